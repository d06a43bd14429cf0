/*
 * Keeps the interface language in the store, tells the screens when it changes and restarts the
 * language helper under the new name. The controller registers for configuration broadcasts on
 * construction, then gets its model, then checks the stored language against the helper's list. A
 * change arrives either through SetCurrentLanguage, which writes the store, or through a broadcast
 * of the language group, which only reads it back; both end in NotifyLanguage and SwitchService.
 */
#include "Setting/Language/LanguageController.h"

#include "Setting/Framework/SettingStore.h"

namespace NS_SETTING {

namespace {
const char kLanguageKey[] = "LanguageGuiLang";
const char kDefaultLanguage[] = "English";
// Notification to the screens: the interface language changed.
const unsigned int kLanguageChanged = 1618;
// Configuration change group of the language.
const QEL_WPARAM kLanguageGroup = 16;

void NotifyLanguage(const std::string& name)
{
    // The size includes the terminating null: "English" is sent as 8 bytes.
    QelMsgHandler_NotifyAppEx(false, kLanguageChanged, 0, 0, static_cast<int>(name.size() + 1), name.c_str());
}

void SwitchService(const std::string& name)
{
    // The helper is shut down before it is set up again with the new name.
    GetLanguageHelper()->UninitializeLangHelper();
    GetLanguageHelper()->InitializeLangHelper(name.c_str());
}
}  // namespace

std::string CLanguageModel::GetCurrentLanguage() const
{
    return StoredText(kLanguageKey);
}

void CLanguageModel::SetCurrentLanguage(const std::string& name)
{
    // Without a change in the store the screens are not notified.
    if (StoreText(kLanguageKey, name)) {
        NotifyLanguage(name);
    }
}

CLanguageController* CLanguageController::m_pController = nullptr;

CLanguageController::CLanguageController() : m_pModel(nullptr)
{
    QelMsgHandler_RegisterMsgHandle(CONFIG_MSG_BCAST_CHANGED, CONFIG_MSG_BCAST_CHANGED, &OnLanguageMessage);
}

CLanguageController::~CLanguageController()
{
    // Unregistered before the model is deleted, with the same ids and function as in the
    // constructor.
    QelMsgHandler_UnregisterMsgHandle(CONFIG_MSG_BCAST_CHANGED, CONFIG_MSG_BCAST_CHANGED, &OnLanguageMessage);
    MyFinal();
}

CLanguageController* CLanguageController::GetInstance()
{
    if (m_pController == nullptr) {
        m_pController = new CLanguageController();
        m_pController->MyInit();
        // Runs once the static member is set: it may change the language, and a handler that then
        // calls GetInstance() gets this controller instead of creating a second one.
        m_pController->VeryfyLanguage();
    }
    return m_pController;
}

void CLanguageController::ReleaseInstance()
{
    if (m_pController != nullptr) {
        // The destructor calls MyFinal() again, which does no harm because the model pointer is
        // null by then.
        m_pController->MyFinal();
        delete m_pController;
        m_pController = nullptr;
    }
}

bool CLanguageController::MyInit()
{
    if (m_pModel == nullptr) {
        m_pModel = new CLanguageModel();
    }
    return m_pModel != nullptr;
}

bool CLanguageController::MyFinal()
{
    delete m_pModel;
    m_pModel = nullptr;
    return true;
}

std::string CLanguageController::GetCurrentLanguage() const
{
    return m_pModel != nullptr ? m_pModel->GetCurrentLanguage() : std::string();
}

void CLanguageController::SetCurrentLanguage(const std::string& name)
{
    // An unchanged name stops here, which spares the helper a restart.
    if (m_pModel == nullptr || name == m_pModel->GetCurrentLanguage()) {
        return;
    }
    m_pModel->SetCurrentLanguage(name);
    SwitchService(name);
}

bool CLanguageController::GetLanguageList(LanguageItemListData* list) const
{
    if (list == nullptr || m_pModel == nullptr) {
        return false;
    }
    LangInfoArray languages;
    if (!CLanguageHelper::GetAllLangInfo(languages)) {
        return false;
    }
    // Items are appended, so entries already in the caller's list stay in front.
    for (int i = 0; i < languages.GetSize(); ++i) {
        LanguageItemData item;
        item.m_strName = languages[i].m_strName;
        item.m_strText2 = languages[i].m_strShownName;
        item.m_strText3 = languages[i].m_strFile;
        list->push_back(item);
    }
    return true;
}

void CLanguageController::VeryfyLanguage()
{
    LangInfoArray languages;
    // Without a list there is nothing to check against, so the stored language is kept.
    if (!CLanguageHelper::GetAllLangInfo(languages)) {
        return;
    }
    const std::string current = GetCurrentLanguage();
    if (!current.empty() && FindLanguage(languages, current)) {
        return;
    }
    // If the stored name is empty or not listed, English is taken when the list has it, otherwise
    // the first language; an empty list changes nothing.
    if (FindLanguage(languages, kDefaultLanguage)) {
        SetCurrentLanguage(kDefaultLanguage);
    } else if (languages.GetSize() > 0) {
        SetCurrentLanguage(languages[0].m_strName);
    }
}

bool CLanguageController::FindLanguage(const LangInfoArray& languages, std::string name)
{
    if (name.empty()) {
        return false;
    }
    for (int i = 0; i < languages.GetSize(); ++i) {
        if (languages[i].m_strName == name) {
            return true;
        }
    }
    return false;
}

int CLanguageController::OnLanguageMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    if (msg.message != CONFIG_MSG_BCAST_CHANGED || msg.wParam != kLanguageGroup) {
        return 0;
    }
    // The handler is static, so it reaches the model through the singleton.
    const std::string current = GetInstance()->GetCurrentLanguage();
    NotifyLanguage(current);
    SwitchService(current);
    QelMsgHandler_NotifyApp(true, kLanguageChanged, 0, 0);
    return 0;
}

}  // namespace NS_SETTING
