// Settings core: the current language name only, until the settings core is
// built (see docs/placeholders.md).
#include "Setting/LanguageController.h"
#include "config/configParser.h"

namespace NS_SETTING {

CLanguageController* CLanguageController::GetInstance()
{
    static CLanguageController controller;
    return &controller;
}

std::string CLanguageController::GetCurrentLanguage() const
{
    return configParser_GetConfigString("LanguageGuiLang");
}

}  // namespace NS_SETTING
