// The zero-touch wizard's flow.
#include "Autoboard/ZeroController.h"

#include "Autoboard/AutopControl.h"
#include "Autoboard/autoboard_api.h"
#include "Autoboard/zero_pages.h"
#include "AutoboardUI/autoboardui_api.h"
#include "config/configParser.h"
#include "platform/device.h"
#include "platform/journal.h"
#include "platform/sleep.h"
#include "qel/registry.h"
#include "qel/trace.h"
#include "ui/framework.h"
#include "ui/screens.h"

namespace {

const int kLogModule = 42;
const int kRedirectLogModule = 43;
const unsigned int kRebootDelayMs = 5000;

bool NetworkChanged()
{
    CNetworkChangeObject* object = GetNetworkChangeObjectInstance();
    return object != nullptr && object->GetNetworkChangeFlag();
}

}  // namespace

CZeroController* CZeroController::m_pZeroController = nullptr;

CZeroController::CZeroController() : m_bZeroLaunched(false)
{
    Init();
}

CZeroController::~CZeroController()
{
    UnInit();
}

CZeroController* CZeroController::GetInstance()
{
    if (m_pZeroController == nullptr) {
        m_pZeroController = new CZeroController;
    }
    return m_pZeroController;
}

void CZeroController::ReleaseInstance()
{
    delete m_pZeroController;
    m_pZeroController = nullptr;
}

void CZeroController::Init()
{
    m_bZeroLaunched = false;
    InitAction();
}

void CZeroController::UnInit()
{
    UnitAction();
}

void CZeroController::InitAction()
{
    UnitAction();
    m_mapPageAction[zero::kPageMain][zero::kActionNext] = zero::kPageNetwork;
    m_mapPageAction[zero::kPageMain][zero::kActionStatus] = zero::kPageStatus;
    m_mapPageAction[zero::kPageNetwork][zero::kActionNext] = zero::kPageAutoProvision;
    m_mapPageAction[zero::kPageNetwork][zero::kActionBack] = zero::kPageMain;
    m_mapPageAction[zero::kPageStatus][zero::kActionBack] = zero::kPageMain;
    m_mapPageAction[zero::kPageAutoProvision][zero::kActionNext] = zero::kPageUpdating;
    m_mapPageAction[zero::kPageAutoProvision][zero::kActionBack] = zero::kPageNetwork;
    m_mapPageAction[zero::kPageUpdating];
    m_mapPageAction[zero::kPageUpdateFinish];
}

void CZeroController::UnitAction()
{
    for (auto& page : m_mapPageAction) {
        page.second.clear();
    }
    m_mapPageAction.clear();
}

bool CZeroController::IsZeroEnable() const
{
    return configParser_GetConfigInt("ForbidZeroSwitch") == 0;
}

void CZeroController::SetRedirectData(std::string user, std::string password)
{
    CAutopControl* control = GetAutopController();
    control->SetUserName(user.c_str());
    control->SetPassword(password.c_str());
}

void CZeroController::Enter()
{
    app_log(kLogModule, APP_LOG_INFO, "Zero enter\n");
    if (ProcessRedirect()) {
        return;
    }
    CAutopControl* control = GetAutopController();
    if (qelGetRegistryInt("/config/user/user.ini", "Zero", "bAutopNow", 0) == 1) {
        // Cleared before the wait: a failed wait does not resume again at
        // the next start.
        control->SetAutopNow(0);
        Autoboard_OpenDlg(zero::kPageNetworkCheck, true);
        if (control->WaitingForNetwork()) {
            control->LaunchAutoP();
        } else {
            Autoboard_OpenDlg(zero::kPageNetworkFail, true);
            app_log(kLogModule, APP_LOG_INFO, "NETWORKING IS NOT AVAIBLELY\n");
        }
        return;
    }
    if (IsZeroLaunched() && !IsZeroEnable()) {
        app_log(kLogModule, APP_LOG_INFO, "zero is forbided\n");
        Autoboard_Destroy();
        return;
    }
    Autoboard_OpenDlg(zero::kPageMain, false);
}

void CZeroController::Exit()
{
    GetAutopController()->Exit();
}

void CZeroController::EnterNextStage(const std::string& page, const std::string& action)
{
    if (DoSpecialCheck(page, action)) {
        return;
    }
    app_log(kLogModule, APP_LOG_INFO, "[Zero]::EnterPage[ current page = %s, softkey action = %s ]\n", page.c_str(),
            action.c_str());
    EnterPage(GetNextPage(page, action));
}

std::string CZeroController::GetNextPage(const std::string& page, const std::string& action) const
{
    auto p = m_mapPageAction.find(page);
    if (p == m_mapPageAction.end()) {
        return std::string();
    }
    auto a = p->second.find(action);
    return a != p->second.end() ? a->second : std::string();
}

void CZeroController::EnterPage(const std::string& page)
{
    app_log(kLogModule, APP_LOG_INFO, "[Zero]::EnterPage[ next page is = %s ]\n", page.c_str());
    if (page.empty()) {
        Autoboard_OpenDlg(zero::kPageMain, false);
    } else if (page == zero::kPageAutoProvision) {
        SubMenuData request;
        request.strMenuName = zero::kPageAutoProvision;
        request.iFirst = PAGE_MODE_ZERO;
        BaseUI_CreateSubPage(request);
    } else if (page == zero::kPageRebooting || page == zero::kPageNetworkCheck) {
        // A blocking wait follows: the page must be painted first.
        Autoboard_OpenDlg(page, true);
    } else {
        Autoboard_OpenDlg(page, false);
    }
}

bool CZeroController::DoSpecialCheck(const std::string& page, const std::string& action)
{
    if (ProcessRedirectAction(page, action)) {
        return true;
    }
    if (page != zero::kPageAutoProvision || action != zero::kActionNext) {
        return false;
    }
    app_log(kLogModule, APP_LOG_INFO, "special check, current page = %s, softkey action = %s\n", page.c_str(),
            action.c_str());
    if (NetworkChanged()) {
        app_log(kLogModule, APP_LOG_INFO, "network is changed, need reboot\n");
        ProcessReboot();
        return true;
    }
    EnterPage(zero::kPageNetworkCheck);
    CAutopControl* control = GetAutopController();
    if (control->WaitingForNetwork()) {
        control->LaunchAutoP();
    } else {
        EnterPage(zero::kPageNetworkFail);
    }
    return true;
}

bool CZeroController::ProcessRedirectAction(const std::string& page, const std::string& action)
{
    CAutopControl* control = GetAutopController();
    if (!control->IsRedirectEnable()) {
        return false;
    }
    app_log(kRedirectLogModule, APP_LOG_INFO, "CRedirectController special check, current page = %s, softkey action = %s\n",
            page.c_str(), action.c_str());
    if (page == zero::kPageRedirectorConfig && action == zero::kActionNext) {
        control->ReadyRedirect();
        return true;
    }
    if (page != zero::kPageNetwork) {
        return false;
    }
    if (action == zero::kActionNext) {
        if (NetworkChanged()) {
            ProcessReboot();
        } else {
            Autoboard_OpenDlg(zero::kPageNetworkCheck, true);
            if (control->WaitingForNetwork()) {
                control->ReadyRedirect();
            } else {
                Autoboard_OpenDlg(zero::kPageNetworkFail, false);
            }
        }
        return true;
    }
    if (action == zero::kActionBack) {
        Autoboard_Destroy();
        return true;
    }
    return false;
}

void CZeroController::ProcessReboot()
{
    GetAutopController()->SetAutopNow(1);
    EnterPage(zero::kPageRebooting);
    platform::sleepFor(kRebootDelayMs);
    sysreboot(1);
}

bool CZeroController::ProcessRedirect()
{
    CAutopControl* control = GetAutopController();
    if (!control->IsRedirectEnable()) {
        return false;
    }
    Autoboard_OpenDlg(zero::kPageNetworkCheck, true);
    if (control->WaitingForNetwork()) {
        control->Init();
        control->ReadyRedirect();
    } else {
        Autoboard_OpenDlg(zero::kPageNetworkFail, true);
    }
    return true;
}

// ---------------------------------------------------------------- exported

void zero_Enter(bool launched)
{
    platform::journal::record(std::string("zero_Enter(") + (launched ? "true" : "false") + ")");
    CZeroController* controller = CZeroController::GetInstance();
    controller->SetZeroLaunched(launched);
    controller->Enter();
}

void zero_EnterNextStage(const std::string& page, const std::string& action)
{
    CZeroController::GetInstance()->EnterNextStage(page, action);
}

void zero_SetRedirectData(std::string user, std::string password)
{
    CZeroController::GetInstance()->SetRedirectData(std::move(user), std::move(password));
}

void zero_Exit()
{
    CZeroController::GetInstance()->Exit();
    CZeroController::ReleaseInstance();
}
