// What the browser-window tests do and read as the user would: keys as the
// keypad sends them, the soft-key bar as it is shown.
#pragma once

#include <string>
#include <vector>

#include "ui/dialog.h"
#include "ui/framework.h"
#include "ui/mainwnd.h"

namespace xbuitest {

// The labels of the four soft keys ("-" for a key not shown).
inline std::vector<std::string> Softkeys()
{
    std::vector<std::string> out;
    for (int i = 0; i < CMainWnd::kSoftkeyCount; ++i) {
        qSoftButton* b = GetMainWndInstance()->GetSoftButton(i);
        out.push_back(b != nullptr && b->isVisibleTo(GetMainWndInstance()) ? b->text().toStdString() : "-");
    }
    return out;
}

// A key pressed and released, and what it caused delivered.
inline void Key(int key)
{
    inputHook_SendKey(key, true);
    inputHook_SendKey(key, false);
    platform::ui::processScreenEvents();
}

}  // namespace xbuitest
