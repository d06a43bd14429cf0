/*
 * Gives the idle screen one object to talk to, created on first use and kept until it is released.
 * Its own flags live in a model that it owns, and each access checks for the model first, so calls
 * made after MyFinal() get false or 0 instead of failing. Line, status, voice-mail and wallpaper
 * requests are passed to the libraries that hold that data, with little logic added. The parts
 * that decide something here are the switch of the default line, the fallback for the wallpaper
 * and the choice of message that starts auto provisioning.
 */
#include "IdleScreen/IdleScreenController.h"

#include <sys/stat.h>

#include <vector>

#include "Account/Account.h"
#include "Account/AccountManager.h"
#include "CommonUnits/Access/AutoPCodeParser.h"
#include "CommonUnits/commonunits_media.h"
#include "CommonUnits/commonunits_status.h"
#include "FWD_DND/fwd_dnd_api.h"
#include "IdleScreen/IdleScreenModel.h"
#include "Setting/setting_api.h"
#include "platform/journal.h"
#include "qel/msgqueue.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace NS_IDLESCREEN {

namespace {

const int kLog = 31;
const unsigned int kMsgAutoProvision = 0xb0001;

// The path is mapped by devicePath() before the test. Only a regular file counts, so a directory
// of that name gives false.
bool fileExists(const std::string& path)
{
    struct stat info {};
    return stat(platform::devicePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

CIdleScreenController* CIdleScreenController::m_pController = nullptr;

CIdleScreenController* CIdleScreenController::GetInstance()
{
    // There is no lock around the check and the creation, which is why calls must stay on the main
    // thread. After ReleaseInstance() the next call builds a fresh controller, so a pointer kept
    // from before must not be used again.
    if (m_pController == nullptr) {
        m_pController = new CIdleScreenController();
        m_pController->MyInit();
    }
    return m_pController;
}

void CIdleScreenController::ReleaseInstance()
{
    if (m_pController == nullptr) {
        return;
    }
    // MyFinal() has to run before the delete: the destructor is defaulted and doesn't free the
    // model.
    m_pController->MyFinal();
    delete m_pController;
    m_pController = nullptr;
}

bool CIdleScreenController::MyInit()
{
    // A repeated call keeps the existing model and therefore the flags already set in it.
    if (m_pModel == nullptr) {
        m_pModel = new CIdleScreenModel();
    }
    return true;
}

void CIdleScreenController::MyFinal()
{
    if (m_pModel != nullptr) {
        m_pModel->MyFinal();
    }
    delete m_pModel;
    // Cleared so that the getters fall back to their defaults and a later MyInit() can create a
    // new model.
    m_pModel = nullptr;
}

bool CIdleScreenController::IsVpnOn() const
{
    return m_pModel != nullptr && m_pModel->IsVpnOpen();
}

int CIdleScreenController::GetCurrentLine() const
{
    return m_pModel != nullptr ? m_pModel->GetCurrentLine() : 0;
}

bool CIdleScreenController::IsBroadSoftContactUsed() const
{
    return m_pModel != nullptr && m_pModel->IsBroadSoftContactUsed();
}

bool CIdleScreenController::IsCallLogUsed() const
{
    return m_pModel != nullptr && m_pModel->IsCallLogUsed();
}

bool CIdleScreenController::IsContactAndCallLogOpen() const
{
    return m_pModel != nullptr && m_pModel->IsContactAndCallLogOpen();
}

bool CIdleScreenController::IsHotDeskingOpen() const
{
    return m_pModel != nullptr && m_pModel->IsHotDeskingOpen();
}

void CIdleScreenController::SetVpn(bool on)
{
    if (m_pModel != nullptr) {
        m_pModel->SetVpn(on);
    }
}

void CIdleScreenController::SetCurrentLine(int line)
{
    if (m_pModel != nullptr) {
        m_pModel->SetCurrentLine(line);
    }
}

void CIdleScreenController::SetBroadSoftContactUsed(bool used)
{
    if (m_pModel != nullptr) {
        m_pModel->SetBroadSoftContactUsed(used);
    }
}

void CIdleScreenController::SetCallLogUsed(bool used)
{
    if (m_pModel != nullptr) {
        m_pModel->SetCallLogUsed(used);
    }
}

void CIdleScreenController::SetContactAndCallLog(bool open)
{
    if (m_pModel != nullptr) {
        m_pModel->SetContactAndCallLog(open);
    }
}

void CIdleScreenController::SetHotDesking(bool open)
{
    if (m_pModel != nullptr) {
        m_pModel->SetHotDesking(open);
    }
}

bool CIdleScreenController::GetAccountList(std::list<CAccount>& list)
{
    CAccountManager::GetInstance()->GetAccountList(list, true);
    return true;
}

bool CIdleScreenController::SetDefaultAccount(int accountId)
{
    return CAccountManager::GetInstance()->SetDefaultAccount(accountId);
}

CAccount* CIdleScreenController::GetDefaultAccount()
{
    return CAccountManager::GetInstance()->GetDefaultAccount();
}

int CIdleScreenController::GetDefaultAccountID()
{
    const CAccount* account = GetDefaultAccount();
    return account != nullptr ? account->GetAccountId() : -1;
}

std::string CIdleScreenController::GetDefaultAccountLabel()
{
    const CAccount* account = GetDefaultAccount();
    return account != nullptr ? account->GetLabel() : std::string();
}

// Picks a neighbour of the default line in the list of valid lines and makes it the default. It
// looks one step only: if that neighbour is disabled, the default stays and no further line is
// tried.
bool CIdleScreenController::SwitchDefaultAccount(bool next)
{
    platform::journal::record(std::string("CIdleScreenController::SwitchDefaultAccount(") +
                              (next ? "true" : "false") + ")");
    std::list<CAccount> valid;
    CAccountManager::GetInstance()->GetValidAccountList(valid);
    if (valid.size() < 2) {
        return false;
    }
    // The pointers refer to the elements of the local list, which gives access by index without
    // copying the accounts. They hold only while that list is alive and unchanged.
    std::vector<const CAccount*> accounts;
    for (const CAccount& account : valid) {
        accounts.push_back(&account);
    }
    const int defaultId = GetDefaultAccountID();
    // Without the default line among them, the last registered line.
    size_t candidate = accounts.size() - 1;
    for (size_t i = 0; i < accounts.size(); ++i) {
        if (accounts[i]->IsAccountUsable() && accounts[i]->GetAccountId() == defaultId) {
            // Both directions wrap. With three lines, next from index 2 gives 3 % 3 = 0, and
            // previous from index 0 gives (0 + 2) % 3 = 2. Adding the size before subtracting 1
            // keeps the unsigned index from going below zero.
            candidate = next ? (i + 1) % accounts.size() : (i + accounts.size() - 1) % accounts.size();
            break;
        }
    }
    const CAccount* chosen = accounts[candidate];
    // The candidate can still be the default line itself, when that line is last in the list but
    // not usable and the loop therefore passed over it.
    if (chosen->GetAccountId() == defaultId || !chosen->IsAccountEnable()) {
        return false;
    }
    return SetDefaultAccount(chosen->GetAccountId());
}

void CIdleScreenController::SwitchCurrentAccount(int) {}

void CIdleScreenController::ProcessShortcutKey(ShortcutKeyType type, int)
{
    if (type == SHORTCUT_KEY_DND) {
        dnd_OnProgrammableKeyPress();
    }
}

bool CIdleScreenController::EnterMainMenu()
{
    platform::journal::record("CIdleScreenController::EnterMainMenu()");
    NS_MENU::CMenuController* menu = NS_MENU::CMenuController::GetInstance();
    if (menu == nullptr) {
        return false;
    }
    return menu->DoAction("OpenMenu(menu_list.xml)");
}

void CIdleScreenController::ClearPopupFlag(int statusId)
{
    platform::journal::record("CIdleScreenController::ClearPopupFlag(" + std::to_string(statusId) + ")");
    CommonUnits_ClearPopupFlag(statusId);
}

void CIdleScreenController::PopupStatus(int statusId)
{
    CommonUnits_PopupStatus(statusId);
}

void CIdleScreenController::ClickStatus(int statusId)
{
    CommonUnits_ClickStatus(statusId);
}

bool CIdleScreenController::GetTopStateList(TopPhoneStateList* list)
{
    return CommonUnits_GetTopStateList(list);
}

bool CIdleScreenController::GetVoiceMailList(NS_SETTING::VoiceMailInfoListData* list)
{
    return Setting_GetVoiceMailList(list);
}

std::string CIdleScreenController::GetCurrentWallpaper()
{
    const std::string wallpaper = Setting_GetCurrentWallpaper();
    // A path can stay configured after its file has gone, so the file is tested at each call. The
    // default wallpaper's path is returned without this test.
    if (wallpaper.empty() || !fileExists(wallpaper)) {
        return CommonUnits_GetDefaultWallpaper();
    }
    return wallpaper;
}

void CIdleScreenController::LaunchAutoProvision()
{
    platform::journal::record("CIdleScreenController::LaunchAutoProvision()");
    CAutoPCodePaser* parser = GetParserInstance();
    // How provisioning was entered decides the message: without a code the agent gets the bare
    // request, with wParam 0 and no data.
    if (!parser->IsEnterByCfgCode()) {
        app_log(kLog, APP_LOG_INFO, "auto provision not by code\n");
        msgPostMsgToThread(msgGetThreadByName("provAgent"), kMsgAutoProvision, 0, 0);
        return;
    }
    const autop_info* info = parser->GetMatchedAutopData();
    // Entered by code but without matching data, nothing is posted; it doesn't fall back to the
    // request without a code.
    if (info == nullptr) {
        return;
    }
    app_log(kLog, APP_LOG_INFO, "auto provision by code, address = %s\n", info->server_address);
    // The message id is the same as above, so wParam 2 is what tells the agent that an autop_info
    // comes with it.
    msgPostMsgToThreadEx(msgGetThreadByName("provAgent"), kMsgAutoProvision, 2, 0, sizeof(autop_info), info);
}

void CIdleScreenController::OnConfigChange(QEL_MsgQueueHelper::msgObject&) {}

}  // namespace NS_IDLESCREEN
