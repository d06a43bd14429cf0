/*
 * Splits a URI at its first colon into a command word and an argument, then runs the handler the
 * word selects. ProcessURI checks the length limits of the URI and its word before a handler sees
 * the text. Web links are percent-encoded and go to the browser manager, while the other words
 * turn names such as "LINE2_RED" or "OK" into light codes, key codes and calls into the phone. A
 * handler's result travels back through ProcessURI to the caller. The free functions at the end
 * adapt talk and DSS-key calls to simpler signatures.
 */
#include "XmlBrowser/Uri/URIProcesser.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DssKey/DssKey.h"
#include "DssKey/Keys/DssKeyLine.h"
#include "DssKey/dsskey_api.h"
#include "Talk/talk_api.h"
#include "VoiceChannel/voicechannel_api.h"
#include "XmlBrowser/Elements/ElementManager.h"
#include "XmlBrowser/Manager/XMLBrowserManager.h"
#include "XmlBrowser/Parser/XMLBrowserAction.h"
#include "common/commonapi.h"
#include "qel/trace.h"
#include "ui/framework.h"
#include "ui/screens.h"

namespace {

// One row of a name table. The same name may stand in both tables with different codes: "MUTE" is
// 12 as a light and 0x1000036 as a key.
struct NamedCode {
    const char* name;
    int code;
};

// LED names of the "Led" command; the table ends at index -1.
const NamedCode kLedNames[] = {
    {"HEADSET", 6}, {"HANDFREE", 18}, {"POWER", 0}, {"MUTE", 12}, {nullptr, -1},
};

// Key names of the "Key" command, in their look-up order; ends at code -1.
const NamedCode kKeyNames[] = {
    {"OFF_HOOK", 0x2000081}, {"ON_HOOK", 0x2000080},  {"OK", 0x1000004},       {"CANCEL", 0x100003C},
    {"UP", 0x1000013},       {"DOWN", 0x1000015},     {"LEFT", 0x1000012},     {"RIGHT", 0x1000014},
    {"INCREASE", 0x100003E}, {"DECREASE", 0x100003D}, {"REDIAL", 0x1000038},   {"HOLD", 0x1000043},
    {"CAMERA", 0x1000034},   {"MUTE", 0x1000036},     {"CONFERENCE", 0x1000044}, {"TRANSFER", 0x1000037},
    {"SMS", 0x100003F},      {"HEADSET", 0x1000040},  {"PHONEBOOK", 0x1000035}, {"HANDFREE", 0x1000039},
    {"HOTKEY1", 0x1000030},  {"HOTKEY2", 0x1000031},  {"HOTKEY3", 0x1000032},  {"HOTKEY4", 0x1000033},
    {"KEY_0", 0x30},         {"KEY_1", 0x31},         {"KEY_2", 0x32},         {"KEY_3", 0x33},
    {"KEY_4", 0x34},         {"KEY_5", 0x35},         {"KEY_6", 0x36},         {"KEY_7", 0x37},
    {"KEY_8", 0x38},         {"KEY_9", 0x39},         {"STAR", 0x2A},          {"POUND", 0x23},
    {nullptr, -1},
};

// Must equal the PHONEBOOK code in kKeyNames, because SendKey compares the looked-up code with it
// to open the directory instead of sending key events.
const int kPhonebookKey = 0x1000035;
const int kLineKeyType = 15;
// Highest module and key numbers an EXP light name may carry, counted from 1 as in the URI.
const int kMaxExpModules = 6;
const int kMaxExpKeys = 40;

// Linear, case-sensitive search for the exact name. -1 is both the end mark and the "not found"
// result, so no real entry may use it as its code.
int FindCode(const NamedCode* table, const std::string& name)
{
    // The code is tested before the name is compared, since the end row's name is null and must
    // not reach the string comparison.
    for (const NamedCode* e = table; e->code != -1; ++e) {
        if (name == e->name) {
            return e->code;
        }
    }
    return -1;
}

// The text without any space (also inside it).
std::string RemoveSpaces(const std::string& text)
{
    // A writable, terminated copy, because the text is handed over as a plain char pointer. It has
    // to live until the result has become a std::string.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    return CommonAPI_TrimWhitespace(buffer.data());
}

}  // namespace

// The instance is created on the first call and lives until the process ends; callers must not
// delete it.
CURIProcesser* GetURIProcesserInstance()
{
    static CURIProcesser s_instance;
    return &s_instance;
}

std::string char2hex(char c)
{
    static const char kDigits[] = "0123456789ABCDEF";
    // Without the unsigned cast a byte such as 0xE9 could be negative, and the shift would give an
    // index outside kDigits. As unsigned it gives 14 and 9, so "E9".
    const unsigned char b = static_cast<unsigned char>(c);
    return std::string{kDigits[b >> 4], kDigits[b & 0x0F]};
}

// Builds the result in a second string and assigns it at the end, because text points into url's
// own buffer while the loop reads it. An empty URL is logged and left as it is.
void encodeURI(QEL_StringHelper::chReferenceStringT<char>& url)
{
    const char* text = url;
    const int iMax = url.GetLength();
    if (iMax <= 0) {
        app_log(XB_LOG_MODULE, APP_LOG_ERR, "encodeURI: failed \"iMax > 0\"\n");
        return;
    }
    static const char kKept[] = "~!*()'@#$&=:/,;?-_.";
    std::string out;
    for (int i = 0; i < iMax; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // strchr also finds the terminating zero of kKept, so a zero byte has to be excluded
        // first; it is then encoded as "%00".
        if (std::isalnum(c) != 0 || (c != '\0' && std::strchr(kKept, c) != nullptr)) {
            // Both digits must lie inside the text. In "a%2" the '%' is at 1 and 1 + 2 is not
            // below 3, so it is encoded and the result is "a%252".
            out += static_cast<char>(c);
        } else if (c == '%' && i + 2 < iMax && std::isxdigit(static_cast<unsigned char>(text[i + 1])) != 0 &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2])) != 0) {
            // Already encoded: "%20" is not sent as "%2520".
            out += static_cast<char>(c);
        } else {
            out += '%' + char2hex(static_cast<char>(c));
        }
    }
    url = out.c_str();
}

// Command words are matched exactly, with upper and lower case distinct. An unknown word gives
// false and has no effect.
bool CURIProcesser::ProcessURI(std::string& uri)
{
    if (uri.empty()) {
        return false;
    }
    // The limit holds for the text as received; encoding can make a web URL up to three times as
    // long afterwards.
    if (uri.size() > XB_URI_MAX) {
        app_log(XB_LOG_MODULE, APP_LOG_WARNING, "URI of %u characters refused\n", static_cast<unsigned>(uri.size()));
        return false;
    }
    const size_t colon = uri.find(':');
    if (colon == 0) {
        return false;
    }
    // Without a colon the whole text is the word and the argument stays empty. That is enough for
    // "Wav.Stop", while the handlers that need an argument return false.
    const std::string word = uri.substr(0, colon);
    std::string argument;
    if (colon != std::string::npos) {
        argument = uri.substr(colon + 1);
        // A command argument ends at the first line break, so "Key:OK\r\nx" gives "OK". Web links
        // don't use the argument: their whole text is encoded, line breaks included.
        const size_t lineEnd = argument.find_first_of("\r\n");
        if (lineEnd != std::string::npos) {
            argument.erase(lineEnd);
        }
    }
    if (word.size() > XB_URI_WORD_MAX) {
        app_log(XB_LOG_MODULE, APP_LOG_WARNING, "URI command word of %u characters refused\n",
                static_cast<unsigned>(word.size()));
        return false;
    }
    CXMLBrowserManager* manager = CXMLBrowserManager::GetInstance();
    if (word == "http" || word == "https") {
        QEL_StringHelper::chReferenceStringT<char> url(uri.c_str(), static_cast<int>(uri.size()));
        encodeURI(url);
        // The encoded form goes back into the caller's string, so the caller sees the same URL
        // that is loaded.
        uri = static_cast<const char*>(url);
        app_log(XB_LOG_MODULE, APP_LOG_INFO, "After Encode Url is : %s\n", uri.c_str());
        return ProcessHttp(uri.c_str());
    }
    if (word == "Dial") {
        return ProcessDial(argument.c_str());
    }
    if (word == "Led") {
        // The beep is stopped before the argument is examined, so a Led or Key command that is
        // then refused has still silenced it.
        manager->StopBeep();
        return ProcessLed(argument.c_str());
    }
    if (word == "Key") {
        manager->StopBeep();
        return ProcessKey(argument.c_str());
    }
    if (word == "Wav.Play") {
        return ProcessPlayWave(argument.c_str());
    }
    if (word == "Wav.Stop") {
        return ProcessStopWave();
    }
    if (word == "Command") {
        return ProcessCommand(argument.c_str());
    }
    return false;
}

// Passing false as the second argument keeps the objects already open; the new one is stacked on
// them.
bool CURIProcesser::ProcessHttp(const char* url)
{
    if (IsURIEmpty(url)) {
        return false;
    }
    return CXMLBrowserManager::GetInstance()->Enter(url, false);
}

// Any menu ringing is stopped before the call goes out. The call gets an empty name and -1 as its
// account, and its result decides whether the URI counts as carried out.
bool CURIProcesser::ProcessDial(const char* number)
{
    if (IsURIEmpty(number)) {
        return false;
    }
    voice_StopRingInMenu();
    return talkLogic_CallOut(number, "", -1, nullptr);
}

// Takes "<name>=<status>" and tries three kinds of name in turn: EXP module lights, line-key
// lights and then the fixed LEDs. "LINE2_RED=slowflash" gives key index 1 and light code 7, while
// "POWER=slowflash" posts an event for LED 0 with 1000 and 1000.
bool CURIProcesser::ProcessLed(const char* arg)
{
    if (IsURIEmpty(arg) || std::strlen(arg) >= 50) {
        return false;
    }
    const std::string text = arg;
    const size_t equals = text.find('=');
    if (equals == std::string::npos) {
        return false;
    }
    std::string name = text.substr(0, equals);
    // The status is the first run of non-space characters after '=', so in "POWER= on now" it is
    // "on" and the rest is ignored.
    size_t start = equals + 1;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])) != 0) {
        ++start;
    }
    size_t end = start;
    while (end < text.size() && std::isspace(static_cast<unsigned char>(text[end])) == 0) {
        ++end;
    }
    std::string status = text.substr(start, end - start);
    if (status.size() > XB_LED_STATUS_MAX) {
        app_log(XB_LOG_MODULE, APP_LOG_WARNING, "Led status of %u characters refused\n",
                static_cast<unsigned>(status.size()));
        return false;
    }
    name = RemoveSpaces(name);
    status = RemoveSpaces(status);
    // Checked again after the spaces are gone, since a name made only of spaces is empty by now.
    if (name.empty() || status.empty()) {
        return false;
    }
    // The EXP test comes first because these names carry a module number as well and need their
    // own parser and light call.
    if (name.compare(0, 3, "EXP") == 0) {
        return ProcessExpLed(name.c_str(), status.c_str());
    }
    const LEDSTATUS_TYPE light = GetLightStatus(status.c_str());
    int keyIndex = -1;
    LIGHT_COLOR color = LIGHT_COLOR_UNKNOWN;
    if (GetDsskeyLightInfo(name.c_str(), keyIndex, color)) {
        dsskey_LightCtrl(keyIndex, GetLightType(color, light), light != LEDSTATUS_OFF);
        return true;
    }
    const int index = GetLightIndex(name.c_str());
    if (index == -1) {
        app_log(XB_LOG_MODULE, APP_LOG_INFO, "Unknown light index.\n");
        return false;
    }
    app_log(XB_LOG_MODULE, APP_LOG_INFO, "ledlampPostEvent: lightIndex[%d] status[%d]\n", index, light);
    // Only the fixed LEDs reach this switch. Each status becomes a pair of values for the event:
    // -1 for off, 0 for steady light, 1000 or 300 for the two flash rates.
    switch (light) {
    case LEDSTATUS_OFF:
        ledlamp::ledlamp_PostCustomEvent(index, -1, -1);
        return true;
    case LEDSTATUS_ON:
        ledlamp::ledlamp_PostCustomEvent(index, 0, 0);
        return true;
    case LEDSTATUS_SLOWFLASH:
        ledlamp::ledlamp_PostCustomEvent(index, 1000, 1000);
        return true;
    case LEDSTATUS_FASTFLASH:
        ledlamp::ledlamp_PostCustomEvent(index, 300, 300);
        return true;
    default:
        app_log(XB_LOG_MODULE, APP_LOG_WARNING, "can't parse light status\n");
        return false;
    }
}

// Reads "EXP-<module>-<key>-<colour>", counted from 1, and passes both numbers on counted from 0.
// "EXP-2-5-GREEN" with "on" becomes module 1, key 4 and light code 1.
bool CURIProcesser::ProcessExpLed(const char* name, const char* status)
{
    if (IsURIEmpty(name) || IsURIEmpty(status)) {
        return false;
    }
    int module = 0;
    int key = 0;
    int colourAt = -1;
    // %n stores where the colour starts but isn't counted in sscanf's result, so two numbers give
    // 2. colourAt stays -1 when the last dash is missing; for "EXP-2-5-GREEN" it is 8.
    if (std::sscanf(name, "EXP-%d-%d-%n", &module, &key, &colourAt) < 2 || colourAt < 0 || name[colourAt] == '\0') {
        app_log(XB_LOG_MODULE, APP_LOG_INFO, "error! invalid exp led index.\n");
        return false;
    }
    const std::string colour = name + colourAt;
    if (colour.size() > XB_LED_COLOUR_MAX) {
        app_log(XB_LOG_MODULE, APP_LOG_WARNING, "Led colour of %u characters refused\n",
                static_cast<unsigned>(colour.size()));
        return false;
    }
    const LIGHT_COLOR color = GetLightColor(colour.c_str());
    // Modules 1 to 6 and keys 1 to 40 are accepted; an unknown colour is refused here even when
    // the status is "off".
    if (module < 1 || module > kMaxExpModules || key < 1 || key > kMaxExpKeys || color == LIGHT_COLOR_UNKNOWN) {
        app_log(XB_LOG_MODULE, APP_LOG_INFO, "error! invalid exp led index.\n");
        return false;
    }
    const int light = GetLightType(color, GetLightStatus(status));
    app_log(XB_LOG_MODULE, APP_LOG_INFO, "Exp Light Ctrl ExpIndex-%d, KeyIndex-%d, Light-%d\n", module - 1, key - 1,
            light);
    dsskey_EXPLightCtrl(module - 1, key - 1, light);
    return true;
}

bool CURIProcesser::ProcessKey(const char* name)
{
    if (IsURIEmpty(name)) {
        return false;
    }
    return SendKey(name);
}

// Looks the name up in the key table first, then reads it as a line key and last as an expansion
// key. False means that no form matched or that the DSS-key click itself returned false.
bool CURIProcesser::SendKey(const std::string& name)
{
    const int code = FindCode(kKeyNames, name);
    if (code != -1) {
        app_log(XB_LOG_MODULE, APP_LOG_INFO, "xmlbrowser Send key (%d)\n", code);
        if (code == kPhonebookKey) {
            app_log(XB_LOG_MODULE, APP_LOG_INFO, "Enter Remote Directory!\n");
            DM_EnterRemoteDir(0, 0, true);
            return true;
        }
        // A key stroke is a press followed by a release; without the second call the key would
        // stay reported as down.
        inputHook_SendKey(code, true);
        inputHook_SendKey(code, false);
        return true;
    }
    int first = 0;
    int second = 0;
    char rest = '\0';
    // The extra %c detects trailing text: "LINE3" converts one value and clicks index 2, while
    // "LINE3x" converts two and is refused.
    if (std::sscanf(name.c_str(), "LINE%d%c", &first, &rest) == 1 && first > 0) {
        return dsskey_OnDssKeyClick(DSSKEYINFO(DMT_LINEKEY_MODULE, first - 1, -1));
    }
    // The module is the first number and the key the second, but DSSKEYINFO takes the key before
    // the module: "EXP-1-5" passes 4 and then 0.
    if (std::sscanf(name.c_str(), "EXP-%d-%d%c", &first, &second, &rest) == 2 && first >= 1 &&
        first <= kMaxExpModules && second >= 1) {
        return dsskey_OnDssKeyClick(DSSKEYINFO(40, second - 1, first - 1));
    }
    return false;
}

bool CURIProcesser::ProcessPlayWave(const char* url)
{
    if (IsURIEmpty(url)) {
        return false;
    }
    app_log(XB_LOG_MODULE, APP_LOG_INFO, "Load wave [%s]\n", url);
    if (!CElementManager::GetInstance()->LoadWav(url, LOAD_OPT_DOWNLOAD)) {
        app_log(XB_LOG_MODULE, APP_LOG_WARNING, "Load wave [%s] failed\n", url);
        return false;
    }
    return true;
}

// Reports success whether or not a sound was playing.
bool CURIProcesser::ProcessStopWave()
{
    CXMLBrowserManager::GetInstance()->StopWav();
    return true;
}

// Reset and Reboot are refused while a call session exists, so they can't cut off a call. The
// other commands run during a call too and count as done once their function has been called.
bool CURIProcesser::ProcessCommand(const char* command)
{
    if (IsURIEmpty(command)) {
        return false;
    }
    app_log(XB_LOG_MODULE, APP_LOG_INFO, "[XB_Logic] CURIProcesser::ProcessCommand = %s\n", command);
    const std::string name = CommonAPI_TrimString(command, " ", 3);
    if (name == "Reset") {
        if (talklogic_SessionExist()) {
            app_log(XB_LOG_MODULE, APP_LOG_INFO, "Ignore reset request on talking !\n");
            return false;
        }
        CXMLBrowserManager::GetInstance()->StopBeep();
        commonAPI_ResetFactory();
        return true;
    }
    if (name == "Reboot") {
        if (talklogic_SessionExist()) {
            app_log(XB_LOG_MODULE, APP_LOG_INFO, "Ignore reboot request on talking !\n");
            return false;
        }
        xmlBrowser_Reboot();
        return true;
    }
    if (name == "Lock") {
        keyPadLock_LockAndNotify();
    } else if (name == "Unlock") {
        keyPadLock_UnLock();
    } else if (name == "ClearCallersList") {
        xmlBrowser_RemoveAllHistory();
    } else if (name == "ClearRedialList") {
        xmlBrowser_RemoveDailHistory();
    } else if (name == "ClearDirectory") {
        xmlBrowser_ClearDirectory();
    } else {
        return false;
    }
    return true;
}

// Only examines the text and runs nothing, so it can be asked before ProcessURI. It also says true
// during a call, when ProcessCommand would refuse the command.
bool CURIProcesser::IsRestartCommand(const std::string& uri)
{
    // 8 is the length of "Command:". A shorter URI simply compares unequal, so the substr below is
    // reached only with the full prefix present.
    if (uri.compare(0, 8, "Command:") != 0) {
        return false;
    }
    const std::string name = CommonAPI_TrimString(uri.substr(8), " ", 3);
    return name == "Reboot" || name == "Reset";
}

int CURIProcesser::GetLightIndex(const char* name)
{
    if (IsURIEmpty(name)) {
        return -1;
    }
    return FindCode(kLedNames, name);
}

// Colours must be in upper case, whereas the states in GetLightStatus are in lower case. A null
// text is treated like an empty one and gives the unknown value.
LIGHT_COLOR CURIProcesser::GetLightColor(const char* text)
{
    const std::string t = text != nullptr ? text : "";
    if (t == "RED") {
        return LIGHT_COLOR_RED;
    }
    if (t == "GREEN") {
        return LIGHT_COLOR_GREEN;
    }
    if (t == "ORANGE") {
        return LIGHT_COLOR_ORANGE;
    }
    return LIGHT_COLOR_UNKNOWN;
}

LEDSTATUS_TYPE CURIProcesser::GetLightStatus(const char* text)
{
    const std::string t = text != nullptr ? text : "";
    if (t == "off") {
        return LEDSTATUS_OFF;
    }
    if (t == "on") {
        return LEDSTATUS_ON;
    }
    if (t == "slowflash") {
        return LEDSTATUS_SLOWFLASH;
    }
    if (t == "fastflash") {
        return LEDSTATUS_FASTFLASH;
    }
    return LEDSTATUS_UNKNOWN;
}

// Off is settled before the colour is looked at, so it gives 0 for an unknown colour too.
int CURIProcesser::GetLightType(LIGHT_COLOR color, LEDSTATUS_TYPE status)
{
    if (status == LEDSTATUS_OFF) {
        return 0;
    }
    // Rows: on, slowflash, fastflash; columns: red, green, orange.
    static const int kCodes[3][3] = {{2, 1, 3}, {7, 11, 15}, {5, 9, 13}};
    // Keeps the table index in range, because the enum values serve directly as indices. Fastflash
    // (4) with orange (2) reads row 2, column 2, which is 13; reordering either enum would pick
    // wrong codes.
    if (color < LIGHT_COLOR_RED || color > LIGHT_COLOR_ORANGE || status < LEDSTATUS_ON ||
        status > LEDSTATUS_FASTFLASH) {
        return 255;
    }
    return kCodes[status - LEDSTATUS_ON][color];
}

// index and color are written only when the name fits, so on false they keep the caller's values.
// An unknown colour word still counts as a fit and yields LIGHT_COLOR_UNKNOWN.
bool CURIProcesser::GetDsskeyLightInfo(const char* name, int& index, LIGHT_COLOR& color)
{
    if (IsURIEmpty(name)) {
        return false;
    }
    int number = 0;
    int colourAt = -1;
    // In "LINE4_GREEN" the colour starts at 6 and the index becomes 3. A name without the
    // underscore leaves colourAt at -1, and one ending right after it has no colour; both are
    // refused.
    if (std::sscanf(name, "LINE%d_%n", &number, &colourAt) < 1 || colourAt < 0 || name[colourAt] == '\0') {
        return false;
    }
    index = number - 1;
    color = GetLightColor(name + colourAt);
    return true;
}

// ---------------------------------------------------------------- wrappers

bool talklogic_CallOut(const char* number, const char* name, int account)
{
    // The called function differs from this one only in its capital L. Null texts become empty
    // strings before they are passed on.
    return talkLogic_CallOut(number != nullptr ? number : "", name != nullptr ? name : "", account, nullptr);
}

bool talklogic_SessionExist()
{
    return talkLogic_SessionExist(false);
}

int dsskey_GetDsskeyType(int key, int)
{
    CDssKey* dsskey = dsskey_GetDsskeyAction(key);
    return dsskey != nullptr ? dsskey->GetDsskeyType() : 0;
}

// -1 covers an address without a key, a key of another type and a key object that isn't a
// CDssKeyLine. The second parameter is ignored.
int dsskey_GetDsskeyLine(int key, int)
{
    CDssKey* dsskey = dsskey_GetDsskeyAction(key);
    if (dsskey == nullptr || dsskey->GetDsskeyType() != kLineKeyType) {
        return -1;
    }
    // The type number alone doesn't prove the object's class, so the cast is checked before the
    // account is read.
    CDssKeyLine* line = dynamic_cast<CDssKeyLine*>(dsskey);
    return line != nullptr ? line->GetRealAccount() : -1;
}
