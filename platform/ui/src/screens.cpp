// Screens stand-in: directory screens, inbox and sub-pages.
#include "ui/screens.h"

#include <atomic>

#include "platform/journal.h"

namespace {

// Stands in for screen navigation by writing each request to the journal in the form of a call,
// without opening a screen. The directory functions share dir(), which logs the name and arguments
// and returns one atomic flag. The flag starts true and setDirectoryOpens changes it for later
// calls; the other functions only record.
std::atomic<bool> g_directoryOpens{true};

std::string b(bool v)
{
    return v ? "true" : "false";
}

// For example, index 2, kind 0 and noCall true are logged as name(2, 0, true). The entry is
// written whether or not the directory opens.
bool dir(const char* name, int index, int kind, bool noCall)
{
    platform::journal::record(std::string(name) + "(" + std::to_string(index) + ", " + std::to_string(kind) + ", " +
                              b(noCall) + ")");
    return g_directoryOpens.load();
}

}  // namespace

bool DM_EnterLocalDir(int groupIndex, int kind, bool noCall)
{
    return dir("DM_EnterLocalDir", groupIndex, kind, noCall);
}

bool DM_EnterRemoteDir(int groupIndex, int kind, bool noCall)
{
    return dir("DM_EnterRemoteDir", groupIndex, kind, noCall);
}

bool DM_EnterBroadSoftUI(int groupIndex, int kind, bool noCall)
{
    return dir("DM_EnterBroadSoftUI", groupIndex, kind, noCall);
}

bool DM_EnterLDAPDir(int index, int kind, bool noCall)
{
    return dir("DM_EnterLDAPDir", index, kind, noCall);
}

void MessageUI_GotoInboxMessageDlg(bool single)
{
    platform::journal::record("MessageUI_GotoInboxMessageDlg(" + b(single) + ")");
}

void MessageUI_ReceivedNewMessage()
{
    platform::journal::record("MessageUI_ReceivedNewMessage()");
}

void BaseUI_CreateSubPage(const char* name, int flag)
{
    // A null name is logged as empty quotes, because a string cannot be built from a null pointer.
    platform::journal::record(std::string("BaseUI_CreateSubPage(\"") + (name != nullptr ? name : "") + "\", " +
                              std::to_string(flag) + ")");
}

void BaseUI_CreateSubPage(const SubMenuData& data)
{
    // The sub-pages opened with a record read an int through the second word
    // (the call id); the journal shows that value.
    const int* value = reinterpret_cast<const int*>(data.pSecond);
    // The ampersand marks a value read through the pointer: 7 appears as &7, a null pointer as
    // null. A non-null second word must point to a readable int during this call.
    platform::journal::record("BaseUI_CreateSubPage(\"" + data.strMenuName + "\", " + std::to_string(data.iFirst) +
                              ", " + (value != nullptr ? "&" + std::to_string(*value) : std::string("null")) + ", " +
                              std::to_string(data.iThird) + ", " + std::to_string(data.iFourth) + ")");
}

namespace platform {
namespace ui {
void setDirectoryOpens(bool opens)
{
    g_directoryOpens = opens;
}
}  // namespace ui
}  // namespace platform
