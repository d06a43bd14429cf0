// The hot-desking service.
#include "hotDesking/HotDesking.h"

#include <string>

#include "Account/AccountManager.h"
#include "config/configParser.h"
#include "qel/registry.h"
#include "qel/trace.h"
#include "ui/framework.h"
#include "ui/screens.h"

namespace {

enum {
    MSG_PUBLIC_VALUE_CHANGED = 0x30016,
};
// wParam of MSG_PUBLIC_VALUE_CHANGED that ends the logon wizard.
const QEL_WPARAM kPublicValueLogonWizardDone = 3;
// Wait between Init and the opening of the hot-desking page.
const unsigned int kStartUpDelayMs = 150;
// Configuration group of the lines.
const QEL_WPARAM kConfigGroupLine = 3;
// Both the account configuration keys and the file name, here sipAccount0.cfg, are built from this
// number, so the two stores describe the same line.
const int kHotDeskLine = 0;
const char* const kHotDeskPage = "hotdesk_base";
const int kLogModule = 18;

// Created by the first GetInstance call and deleted only by the testing Reset. Creation takes no
// lock.
CHotDesking* g_instance = nullptr;

std::string lineKey(const char* key)
{
    return configParser_GetAccountConfigName(key, kHotDeskLine);
}

bool setLineInt(const char* key, int value)
{
    return configParser_SetConfigInt(lineKey(key).c_str(), value);
}

bool setLineString(const char* key, const std::string& value)
{
    return configParser_SetConfigString(lineKey(key).c_str(), value.c_str());
}

// An ini value of line 0's file; changed when the stored value differed and
// the write went through.
bool setLineFileValue(const char* section, const std::string& value)
{
    const std::string file = "/config/user/voip/sipAccount" + std::to_string(kHotDeskLine) + ".cfg";
    // Read before the write, which would replace the value needed for the comparison.
    const std::string before = QEL_SubClass::qelGetRegistryString(file.c_str(), section, "server", "");
    const bool written = qelSetRegistryString(file.c_str(), section, "server", value.c_str());
    return written && before != value;
}

}  // namespace

CHotDesking* CHotDesking::GetInstance()
{
    if (g_instance == nullptr) {
        g_instance = new CHotDesking();
    }
    return g_instance;
}

// The wizard is on only if its setting is exactly 1 and all accounts are disabled. Both handlers
// are registered in either case, but the timer that opens the page starts only with the wizard on.
// Returns whether it is on.
bool CHotDesking::Init()
{
    m_iLogonWizard = configParser_GetConfigInt("LogonWizard") == 1 &&
                             CAccountManager::GetInstance()->IsAllAccountDisable()
                         ? 1
                         : 0;
    QelMsgHandler_RegisterMsgHandle(TM_TIMER, TM_TIMER, &CHotDesking::HotDesk_ProcessTimer);
    QelMsgHandler_RegisterMsgHandle(MSG_PUBLIC_VALUE_CHANGED, MSG_PUBLIC_VALUE_CHANGED,
                                    &CHotDesking::OnPublicValueChange);
    if (m_iLogonWizard != 0) {
        timerSetThreadTimer(TimerId(), kStartUpDelayMs);
    }
    app_log(kLogModule, APP_LOG_INFO, "hotDesking: logon wizard %s\n", m_iLogonWizard != 0 ? "on" : "off");
    return m_iLogonWizard != 0;
}

// Other timers arrive under the same message, so a foreign id returns 0 and is left alone.
int CHotDesking::OnTimer(QEL_WPARAM id)
{
    if (id != TimerId()) {
        return 0;
    }
    // Stopped before the page opens, so the start-up delay opens it only once.
    timerKillThreadTimer(id);
    ProcessLocalHotDesking();
    return 1;
}

// Shows only the idle screen's popup; the page itself is opened by ProcessLocalHotDesking.
void CHotDesking::StartLocalHotDesking()
{
    IdleScreenUI_PopupHoteDeskBaseMessage();
}

void CHotDesking::ProcessLocalHotDesking()
{
    BaseUI_CreateSubPage(kHotDeskPage, 0);
}

void CHotDesking::SetHotDesk(HotDeskBaseData& data)
{
    // Each name stands in for the other when that is empty: user name "201" without a register
    // name stores "201" for both.
    const std::string name = !data.m_strUserName.empty() ? data.m_strUserName : data.m_strRegisterName;
    const std::string registerName = !data.m_strRegisterName.empty() ? data.m_strRegisterName : data.m_strUserName;
    bool changed = false;
    // The setter stands left of || on purpose: with changed first, short-circuit evaluation would
    // skip every write after the first change.
    changed = setLineInt("AccountEnable", 1) || changed;
    changed = setLineInt("AccountIsHotDeskAccount", 1) || changed;
    changed = setLineString("AccountLabel", name) || changed;
    changed = setLineString("AccountDisplayName", name) || changed;
    changed = setLineString("AccountRegisterName", registerName) || changed;
    changed = setLineString("AccountUserName", name) || changed;
    // The wizard has its own switch for storing the password. If the chosen switch is 0, the
    // password already stored stays.
    const char* passwordSwitch = IsLogonWizard() ? "Start_HotDeskingPassword" : "HotDeskingPassword";
    if (configParser_GetConfigInt(passwordSwitch) != 0) {
        changed = setLineString("AccountPassword", data.m_strPassword) || changed;
    }
    // One given server is enough to write both, so an empty second server overwrites an old one
    // and doesn't remain beside the new first server.
    if (!data.m_strSipServer1.empty() || !data.m_strSipServer2.empty()) {
        changed = setLineFileValue("sipserver1", data.m_strSipServer1) || changed;
        changed = setLineFileValue("sipserver2", data.m_strSipServer2) || changed;
    }
    if (!data.m_strOutboundProxy.empty()) {
        changed = setLineInt("AccountOutboundSwitch", data.m_bOutboundOn ? 1 : 0) || changed;
        changed = setLineString("AccountOutboundProxy", data.m_strOutboundProxy) || changed;
    }
    app_log(kLogModule, APP_LOG_INFO, "hotDesking: line %d saved for user [%s], changed %d\n", kHotDeskLine,
            name.c_str(), changed ? 1 : 0);
    // Saving identical data again stays silent, which spares the listeners a needless reload of
    // the line.
    if (changed) {
        msgBroadpostThreadMsg(CONFIG_MSG_BCAST_CHANGED, kConfigGroupLine, 0);
        QelMsgHandler_NotifyApp(false, CONFIG_MSG_BCAST_CHANGED, kConfigGroupLine, 0);
    }
}

// Static, because the message registration takes a plain function; it passes the timer id on to
// the single instance.
int CHotDesking::HotDesk_ProcessTimer(QEL_MsgQueueHelper::msgObject& msg)
{
    return GetInstance()->OnTimer(msg.wParam);
}

// The message also reports other values, so only wParam 3 switches the wizard off; the rest return
// 0.
int CHotDesking::OnPublicValueChange(QEL_MsgQueueHelper::msgObject& msg)
{
    if (msg.wParam != kPublicValueLogonWizardDone) {
        return 0;
    }
    GetInstance()->SetLogonWizard(0);
    return 1;
}

namespace hotdesking_testing {
// Without an instance there is nothing to undo, and a repeated call does nothing.
void Reset()
{
    if (g_instance == nullptr) {
        return;
    }
    // Handlers go before the instance: a later message would call GetInstance and create a new
    // object. The timer also needs the old object for its id.
    QelMsgHandler_UnregisterMsgHandle(TM_TIMER, TM_TIMER, &CHotDesking::HotDesk_ProcessTimer);
    QelMsgHandler_UnregisterMsgHandle(MSG_PUBLIC_VALUE_CHANGED, MSG_PUBLIC_VALUE_CHANGED,
                                      &CHotDesking::OnPublicValueChange);
    timerKillThreadTimer(g_instance->TimerId());
    delete g_instance;
    g_instance = nullptr;
}
}  // namespace hotdesking_testing
