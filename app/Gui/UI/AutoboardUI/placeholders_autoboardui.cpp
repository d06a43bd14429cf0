// Zero-touch wizard screens: record what the flow shows until the dialog is
// built (see docs/placeholders.md).
#include "AutoboardUI/autoboardui_api.h"
#include "platform/journal.h"
#include "ui/framework.h"

void Autoboard_OpenDlg(const std::string& page, bool repaintNow)
{
    platform::journal::record("Autoboard_OpenDlg(\"" + page + "\", " + (repaintNow ? "true" : "false") + ")");
    platform::ui::setTopWndZero(true);
}

void Autoboard_Destroy()
{
    platform::journal::record("Autoboard_Destroy()");
    platform::ui::setTopWndZero(false);
}
