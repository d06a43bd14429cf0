// The user-interface language of the settings core.
#pragma once

#include <string>

namespace NS_SETTING {

class CLanguageController {
public:
    // The controller, made on first use.
    static CLanguageController* GetInstance();
    // The configured language name ("LanguageGuiLang" as stored).
    std::string GetCurrentLanguage() const;

    CLanguageController(const CLanguageController&) = delete;
    CLanguageController& operator=(const CLanguageController&) = delete;

private:
    CLanguageController() = default;
};

}  // namespace NS_SETTING
