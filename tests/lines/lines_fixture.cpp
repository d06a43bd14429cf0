/*
 * Drives the line-account manager from outside: tests put files and settings in place, start the
 * manager, post messages to the app_phoneCore queue and read back what was recorded. Each post
 * runs the loop until it is idle, so results can be checked on the next line. SetUp reports a
 * ready network with the cable in; line files and settings that start-up should find must be
 * written before start(). The readers see only what was recorded since the last clearSeen().
 */
#include "lines_fixture.h"

#include <ostream>

#include "config/configParser.h"
#include "platform/journal.h"
#include "qel/msgqueue.h"
#include "qel/registry.h"

namespace linestest {

std::ostream& operator<<(std::ostream& out, const Note& n)
{
    return out << "{" << n.id << ", " << n.wParam << ", " << n.lParam << "}";
}

void LinesTest::SetUp()
{
    setNetwork(true, true);
}

void LinesTest::writeLine(int id, const char* server1, const char* server2, const char* user)
{
    std::string text = "# line " + std::to_string(id) + "\n";
    if (server1 != nullptr) {
        text += "[sipserver1]\nserver = " + std::string(server1) + "\nport = 5060\n";
    }
    if (server2 != nullptr) {
        text += "[sipserver2]\nserver = " + std::string(server2) + "\nport = 5060\n";
    }
    root.write("/config/user/voip/sipAccount" + std::to_string(id) + ".cfg", text);
    setLine(id, "AccountEnable", 1);
    setLine(id, "AccountUserName", user != nullptr ? user : std::to_string(100 + id));
}

void LinesTest::setLine(int id, const char* key, const std::string& value)
{
    configParser_SetConfigString(configParser_GetAccountConfigName(key, id).c_str(), value.c_str());
}

void LinesTest::setLine(int id, const char* key, int value)
{
    configParser_SetConfigInt(configParser_GetAccountConfigName(key, id).c_str(), value);
}

void LinesTest::setNetwork(bool ready, bool cable)
{
    // The whole file is rewritten, so both flags must be given on every call.
    root.write("/config/system/device.ini", std::string("[net]\nmac = 00:15:65:A1:B2:C3\nnetwork_ready = ") +
                                               (ready ? "1" : "0") + "\ncable = " + (cable ? "1" : "0") + "\n");
}

void LinesTest::start(bool clear)
{
    mgr()->InitializeObject();
    // Start-up messages must be dispatched before the clear below; otherwise they would show up in
    // the test's own results.
    platform::runUntilIdle();
    if (clear) {
        clearSeen();
    }
}

void LinesTest::clearSeen()
{
    platform::clearNotifications();
    platform::clearRemoteMessages();
    platform::journal::clear();
}

void LinesTest::report(int id, int state, const std::string* text)
{
    if (text != nullptr) {
        // The size counts the closing NUL: "busy" goes out as 5 bytes.
        post(0x10006, static_cast<QEL_WPARAM>(static_cast<unsigned int>(id)), state, text->c_str(),
             static_cast<int>(text->size() + 1));
    } else {
        post(0x10006, static_cast<QEL_WPARAM>(static_cast<unsigned int>(id)), state);
    }
}

void LinesTest::post(unsigned int msg, QEL_WPARAM w, QEL_LPARAM l, const void* data, int size)
{
    // The queue call takes the size before the data, the reverse of post().
    msgPostMsgToThreadEx(msgGetThreadByName("app_phoneCore"), msg, w, l, size, data);
    platform::runUntilIdle();
}

std::vector<Note> LinesTest::lineNotes() const
{
    std::vector<Note> out;
    for (const auto& n : platform::notifications()) {
        if (n.id >= ACCOUNT_DEFAULT_CHANGED && n.id <= ACCOUNT_VOICE_MAIL_CHANGED) {
            out.push_back({n.id, static_cast<long>(n.wParam), static_cast<long>(n.lParam)});
        }
    }
    return out;
}

std::vector<std::string> LinesTest::actionUrls() const
{
    return platform::journal::entriesStartingWith("ActionUR_SendUrlAndData");
}

std::vector<platform::RecordedMessage> LinesTest::posted(const std::string& queue) const
{
    std::vector<platform::RecordedMessage> out;
    for (const auto& m : platform::remoteMessages(queue)) {
        if (!m.broadcast) {
            out.push_back(m);
        }
    }
    return out;
}

int LinesTest::state(int id)
{
    CAccount* line = mgr()->GetAccountByAccountId(id);
    // -1 tells a missing line from one in state 0.
    return line != nullptr ? static_cast<int>(line->GetAccountState()) : -1;
}

std::string LinesTest::stateFile()
{
    post(0x30005, 0, 0);
    return QEL_SubClass::qelGetProfileString("/tmp/tmpAllAccountState", "Account", "strAllState", "<none>");
}

}  // namespace linestest
