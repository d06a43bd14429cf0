// Shared set-up of the call-log tests: a fresh root with two registered lines
// ("100@sip.example.net" line 0, "200@sip2.example.net" line 1), a fresh call
// log, and readers for what leaves the log (the file, the status list, the
// backlight events).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "CallLog/CallLogModel.h"
#include "CallLog/calllog_api.h"
#include "test_root.h"

namespace calllogtest {

extern const char* const kFile;  // "/config/data/call_data.xml"

// Click actions of the local lists: all, missed, placed, received, forwarded.
namespace lists {
const char* const kAll = "OpenSubPage(call_log_1)";
const char* const kMissed = "OpenSubPage(call_log_2)";
const char* const kPlaced = "OpenSubPage(call_log_3)";
const char* const kReceived = "OpenSubPage(call_log_4)";
const char* const kForwarded = "OpenSubPage(call_log_5)";
}  // namespace lists

// One active status of the idle screen.
typedef std::pair<int, std::string> Status;

class CallLogTest : public phonetest::RootedTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static NS_CALLLOG::CCallLogModel* model() { return NS_CALLLOG::CCallLogModel::GetInstance(); }
    // A finished call on line 0.
    static CallLogAddItemData Call(int type, int tick, const std::string& number, const std::string& name = "");
    static int Add(int type, int tick, const std::string& number, const std::string& name = "");
    // Starts the lines (again) and reports each listed line registered.
    void StartLines(const std::vector<int>& registered);

    // Numbers of one page of a list, in order.
    static std::vector<std::string> Numbers(const std::string& action, int from = 0, int count = 0);
    // Status entries 12 and 15 as the idle screen shows them, by id.
    static std::vector<Status> Notices();
    // Which of the backlight events 6 and 7 are active.
    static std::pair<bool, bool> Backlight();
    // Writes the log file (and forgets the model, so the next use loads it).
    void WriteLogFile(const std::string& items);
    static std::string Item(int type, int tick, const std::string& number, const std::string& name = "",
                            int duration = 0);
};

}  // namespace calllogtest
