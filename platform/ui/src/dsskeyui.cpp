// Key screen stand-in: journals every call with its arguments.
#include "ui/dsskeyui.h"

#include <charconv>
#include <cstring>
#include <initializer_list>
#include <string>

#include "DssKey/DssKeyLogicData.h"
#include "platform/journal.h"

namespace {

std::string num(int n)
{
    return std::to_string(n);
}

// Treats the word as unsigned and pads to eight digits: 26 gives "0x0000001a" and -1 gives
// "0xffffffff".
std::string hex(int word)
{
    static const char kDigits[] = "0123456789abcdef";
    // Exactly ten characters, "0x" and eight digits, with no room for a terminator; the return has
    // to pass the length.
    char buf[10] = {'0', 'x'};
    const unsigned int value = static_cast<unsigned int>(word);
    for (int i = 0; i < 8; ++i) {
        // The highest four bits come first: i = 0 shifts by 28, i = 7 shifts by 0.
        buf[2 + i] = kDigits[(value >> (28 - 4 * i)) & 0xF];
    }
    return std::string(buf, sizeof buf);
}

// Journals "name(a, b, ...)", a call with integer arguments, made without a
// string of its own (the lights are set for every key of every module).
void recordCall(const char* name, std::initializer_list<int> args)
{
    char text[160];
    // The cap on the name keeps the buffer large enough. Five arguments take at most 5 * 11 digits
    // and signs, 4 * 2 separator characters and 2 brackets, 65 in all, and 64 + 65 = 129 fits in
    // 160. Recount when a call gets more arguments or a longer name.
    const size_t nameLength = strnlen(name, 64);
    memcpy(text, name, nameLength);
    char* out = text + nameLength;
    char* const end = text + sizeof text;
    *out++ = '(';
    const char* separator = "";
    for (int arg : args) {
        // Copies nothing before the first argument. The loop moves the pointer to the end of the
        // separator, so it has to be set anew after each number.
        for (; *separator != '\0'; ++separator) {
            *out++ = *separator;
        }
        // to_chars writes no terminator; the pointer it returns is where the next character goes.
        out = std::to_chars(out, end, arg).ptr;
        separator = ", ";
    }
    *out++ = ')';
    // The text is not terminated, so its length goes along.
    platform::journal::record(text, static_cast<size_t>(out - text));
}

}  // namespace

void dsskeyUI_TurnOnLight(int keyIndex, DSS_KEY_COLOR_TYPE color, DSS_KEY_FLUSH_TYPE flush, int arg, int expIndex)
{
    // The colour and flush enums convert to int here and show up as plain numbers in the journal.
    recordCall("dsskeyUI_TurnOnLight", {keyIndex, color, flush, arg, expIndex});
}

void dsskeyUI_TurnOffLight(int keyIndex, int expIndex)
{
    recordCall("dsskeyUI_TurnOffLight", {keyIndex, expIndex});
}

// "dsskeyUI_RefreshDsskey(key=0x..., type=, module=, exp=, id=, line=, status=,
// lock=, labelflag=, label="", value="", ext="", talk=[a,b])"
void dsskeyUI_RefreshDsskey(DssKeyLogicData& data)
{
    std::string talk;
    for (KRList<int>::_inner_node* n = data.listStatus.begin(); n != data.listStatus.end(); n = n->next) {
        // The comma goes in front of each value but the first: 4 and 7 give "4,7", an empty list
        // gives "talk=[]".
        talk += (talk.empty() ? "" : ",") + num(n->value);
    }
    platform::journal::record("dsskeyUI_RefreshDsskey(key=" + hex(data.keyInfo) + ", type=" + num(data.eDKType) +
                              ", module=" + num(data.eModuleType) + ", exp=" + num(data.iEXPIndex) +
                              ", id=" + num(data.iDssKeyID) + ", line=" + num(data.iLineIndex) +
                              ", status=" + num(data.eStatus) + ", lock=" + num(data.eLockType) +
                              ", labelflag=" + num(data.iLabelFlag) + ", label=\"" + data.strLabel +
                              "\", value=\"" + data.strValue + "\", ext=\"" + data.strExtension + "\", talk=[" +
                              talk + "])");
}

void dsskeyUI_TurnOnPageBtnLight(DSSKEYINFO key, DSS_KEY_COLOR_TYPE color, DSS_KEY_FLUSH_TYPE flush, int arg)
{
    // The key is written in the same hex form as key= in dsskeyUI_RefreshDsskey, so entries for
    // one key can be matched by text.
    platform::journal::record("dsskeyUI_TurnOnPageBtnLight(" + hex(key) + ", " + num(color) + ", " + num(flush) +
                              ", " + num(arg) + ")");
}

void dsskeyUI_TurnOffPageBtnLight(DSSKEYINFO key)
{
    platform::journal::record("dsskeyUI_TurnOffPageBtnLight(" + hex(key) + ")");
}

void dsskeyUI_StopEXPPageFlash(int expIndex, int page)
{
    platform::journal::record("dsskeyUI_StopEXPPageFlash(" + num(expIndex) + ", " + num(page) + ")");
}

void dsskeyUI_EnterDssKeyConfigPage(int moduleType, int keyIndex, int expIndex)
{
    platform::journal::record("dsskeyUI_EnterDssKeyConfigPage(" + num(moduleType) + ", " + num(keyIndex) + ", " +
                              num(expIndex) + ")");
}

void dsskey_SwitchPageTip(int on)
{
    platform::journal::record("dsskey_SwitchPageTip(" + num(on) + ")");
}

void dsskeyUI_RefreshEXP()
{
    platform::journal::record("dsskeyUI_RefreshEXP()");
}
