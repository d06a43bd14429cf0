// The line-setting controllers over the real line accounts: a fresh root,
// line files and keys written by the test, and readers of the configuration
// changes the controllers broadcast and notify.
#pragma once

#include <string>
#include <vector>

#include "lines_fixture.h"

namespace linesettingtest {

// One configuration change (0x10007): its group and lParam.
struct Change {
    long group;
    long lParam;
    bool operator==(const Change& o) const { return group == o.group && lParam == o.lParam; }
};
std::ostream& operator<<(std::ostream& out, const Change& c);

class LineSettingTest : public linestest::LinesTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // 0x10007 broadcast to every queue (as the SIP server queue received it).
    std::vector<Change> broadcasts() const;
    // 0x10007 as the main thread's handlers got it (posted or broadcast to
    // "app_phoneCore", or handed to the local handlers), in order.
    std::vector<Change> dispatched() const;
    // 0x10007 handed to the local handlers.
    std::vector<Change> changesNotified() const;
    // Notifications with that id as (wParam, lParam).
    std::vector<Change> notes(unsigned int id) const;
    // Whether the idle screen's status list shows the status.
    bool statusShown(int id) const;
    // Records every configuration write from now on as "key=value".
    void recordWrites();
    std::vector<std::string> writes;

    void setKey(const char* key, int value);
    void setKey(const char* key, const std::string& value);
    int storedInt(const char* key) const;
    std::string storedText(const char* key) const;
    int lineInt(int id, const char* key) const;
    std::string lineText(int id, const char* key) const;
    // A file under the root made unreadable: a folder in its place.
    void makeUnreadable(const std::string& devicePath);
};

}  // namespace linesettingtest
