// Screens of the user-interface framework that the keys open: the directory
// screens, the text-message inbox and sub-pages by name. The stand-in journals
// every call with its arguments (platform/journal.h) and answers with what
// tests set through platform::ui.
#pragma once

#include <cstdint>
#include <string>

// ---- directory screens (each true when the screen opened)
bool DM_EnterLocalDir(int groupIndex, int kind, bool noCall);
bool DM_EnterRemoteDir(int groupIndex, int kind, bool noCall);
bool DM_EnterBroadSoftUI(int groupIndex, int kind, bool noCall);
bool DM_EnterLDAPDir(int index, int kind, bool noCall);

// ---- text messages
// Opens the inbox (with true: straight at the one unread message).
void MessageUI_GotoInboxMessageDlg(bool single);
// A text message was received (the screens re-read the boxes).
void MessageUI_ReceivedNewMessage();

// ---- sub-pages
// The request record of a sub-page: four words and the sub-page's name. The
// second word carries the address of data the sub-page reads while it is
// being opened (pointer-wide on every host); the others stay 0.
struct SubMenuData {
    int32_t iFirst;
    intptr_t pSecond;
    int32_t iThird;
    int32_t iFourth;
    std::string strMenuName;

    SubMenuData() { Reset(); }
    void Reset()
    {
        iFirst = 0;
        pSecond = 0;
        iThird = 0;
        iFourth = 0;
        strMenuName.clear();
    }
};
// Page modes of a settings sub-page, carried in the request's first word:
// 0 a page of the settings screens, 1 a page shown inside the zero-touch
// wizard.
enum PAGE_MODE {
    PAGE_MODE_SETTING = 0,
    PAGE_MODE_ZERO = 1,
};
// Opens the sub-page of the name (the second argument is 0 for the keys).
void BaseUI_CreateSubPage(const char* name, int flag);
// Opens the sub-page of the record.
void BaseUI_CreateSubPage(const SubMenuData& data);

namespace platform {
namespace ui {
// Whether the directory screens open (the DM_Enter* answer; true at start).
void setDirectoryOpens(bool opens);
}  // namespace ui
}  // namespace platform
