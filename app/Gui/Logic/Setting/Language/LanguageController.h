// The user-interface language: the languages the language service offers,
// the current one ("LanguageGuiLang"), kept to one the service offers, and the
// service switched whenever it changes, by the settings page or by a
// configuration change (group 16).
#pragma once

#include <string>

#include "Setting/Framework/SettingFramework.h"
#include "Setting/Language/LanguageData.h"
#include "_chArray.h"
#include "qel/msgqueue.h"
#include "ui/framework.h"

namespace NS_SETTING {

// Reads and writes the stored language; holds nothing.
class CLanguageModel {
public:
    std::string GetCurrentLanguage() const;
    // Writes the name; sends 1618 with the name and its NUL when the store
    // reports a change.
    void SetCurrentLanguage(const std::string& name);
};

class CLanguageController {
public:
    // The controller, made on first use, with its model; the stored language
    // is made one the service offers (VeryfyLanguage).
    static CLanguageController* GetInstance();
    static void ReleaseInstance();
    bool MyInit();
    bool MyFinal();
    NS_SETTING_PAGE_OPERATIONS

    // "LanguageGuiLang" as stored; "" without a model.
    std::string GetCurrentLanguage() const;
    // For a name other than the current one: stores it (1618), unloads the
    // service's language and loads this one. An equal name does nothing.
    void SetCurrentLanguage(const std::string& name);
    // Appends every language the service offers, in its order; false for a
    // null list, without a model or when the service cannot list them.
    bool GetLanguageList(LanguageItemListData* list) const;
    // Repairs a stored language the service does not offer: "English" when
    // offered, else the first offered; nothing when the service fails or
    // offers none.
    void VeryfyLanguage();
    // True when the name is not empty and is exactly the name of an entry.
    static bool FindLanguage(const LangInfoArray& languages, std::string name);
    // Configuration change of group 16: re-reads the language, sends 1618
    // with it, re-initialises the service and sends 1618 again (flag true, no
    // data). 0 for every message.
    static int OnLanguageMessage(QEL_MsgQueueHelper::msgObject& msg);

    CLanguageController(const CLanguageController&) = delete;
    CLanguageController& operator=(const CLanguageController&) = delete;

private:
    CLanguageController();
    ~CLanguageController();

    CLanguageModel* m_pModel;
    static CLanguageController* m_pController;
};

}  // namespace NS_SETTING
