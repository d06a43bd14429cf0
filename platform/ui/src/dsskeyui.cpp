// Key screen stand-in: journals every call with its arguments.
#include "ui/dsskeyui.h"

#include <cstdio>
#include <string>

#include "DssKey/DssKeyLogicData.h"
#include "platform/journal.h"

namespace {

std::string num(int n)
{
    return std::to_string(n);
}

std::string hex(int word)
{
    char buf[16];
    snprintf(buf, sizeof buf, "0x%08x", static_cast<unsigned int>(word));
    return buf;
}

}  // namespace

void dsskeyUI_TurnOnLight(int keyIndex, DSS_KEY_COLOR_TYPE color, DSS_KEY_FLUSH_TYPE flush, int arg, int expIndex)
{
    platform::journal::record("dsskeyUI_TurnOnLight(" + num(keyIndex) + ", " + num(color) + ", " + num(flush) + ", " +
                              num(arg) + ", " + num(expIndex) + ")");
}

void dsskeyUI_TurnOffLight(int keyIndex, int expIndex)
{
    platform::journal::record("dsskeyUI_TurnOffLight(" + num(keyIndex) + ", " + num(expIndex) + ")");
}

// "dsskeyUI_RefreshDsskey(key=0x..., type=, module=, exp=, id=, line=, status=,
// lock=, labelflag=, label="", value="", ext="", talk=[a,b])"
void dsskeyUI_RefreshDsskey(DssKeyLogicData& data)
{
    std::string talk;
    for (KRList<int>::_inner_node* n = data.listStatus.begin(); n != data.listStatus.end(); n = n->next) {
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
