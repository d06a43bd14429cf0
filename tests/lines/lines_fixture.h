// Shared set-up of the line-account tests: line files, per-line settings,
// messages from the SIP side and what the screens and the SIP clients saw.
#pragma once

#include <string>
#include <vector>

#include "Account/AccountManager.h"
#include "platform/loop.h"
#include "test_root.h"

namespace linestest {

// One notification of the line accounts, as the screens see it.
struct Note {
    unsigned int id;
    long wParam;
    long lParam;
    bool operator==(const Note& o) const { return id == o.id && wParam == o.wParam && lParam == o.lParam; }
};
std::ostream& operator<<(std::ostream& out, const Note& n);

class LinesTest : public phonetest::RootedTest {
protected:
    void SetUp() override;

    CAccountManager* mgr() { return CAccountManager::GetInstance(); }
    // A line file with the servers of its two server sections (null: no
    // section), enabled with a user name.
    void writeLine(int id, const char* server1 = "sip.example.net", const char* server2 = nullptr,
                   const char* user = nullptr);
    void setLine(int id, const char* key, const std::string& value);
    void setLine(int id, const char* key, int value);
    void setNetwork(bool ready, bool cable);
    // Starts the manager (as phonegui does) and forgets what start-up sent.
    void start(bool clear = true);
    void clearSeen();

    // Messages from the SIP side, dispatched at once.
    void report(int id, int state, const std::string* text = nullptr);
    void post(unsigned int msg, QEL_WPARAM w, QEL_LPARAM l, const void* data = nullptr, int size = 0);

    // Notifications 2120 to 2122 since the last clear.
    std::vector<Note> lineNotes() const;
    // Action-URL requests since the last clear.
    std::vector<std::string> actionUrls() const;
    // What was posted (not broadcast) to a SIP client queue.
    std::vector<platform::RecordedMessage> posted(const std::string& queue) const;
    int state(int id);
    std::string stateFile();
};

}  // namespace linestest
