// Talk screens stand-in: journals the calls, keeps each session's talk clock.
#include "ui/talkui.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <utility>

#include "platform/journal.h"
#include "qel/msgqueue.h"
#include "qel/thread.h"

namespace {

// Journals the calls to the talk screens and keeps their state in one structure behind a mutex.
// Reader callbacks turn the opaque records into journal text; they are copied under the lock and
// called after it is released, so a reader may itself call functions that take the lock. A
// session's clock starts with its first talking record and ends with talkUI_DestroyUI. A time set
// by setTalkTime takes precedence over the clock. The menu pointer is borrowed, and once stored it
// is only compared with null.
struct TalkScreens {
    std::mutex mutex;
    std::string input;
    std::map<std::pair<std::string, int>, std::string> chars;
    std::map<int, std::string> fixedTimes;
    std::map<int, unsigned long long> talkStart;  // session -> tick of the first talking record
    platform::ui::TalkRecordReader reader = nullptr;
    platform::ui::TalkErrorReader errorReader = nullptr;
    bool keyGuardTakes = false;
    platform::ui::ScaMenuReader scaReader = nullptr;
    ScaMenuData* scaMenu = nullptr;
};

// Built on first use, so it is ready even for callers that run during static initialisation.
TalkScreens& S()
{
    static TalkScreens s;
    return s;
}

}  // namespace

void talkUI_UpdateWnd(void* data)
{
    platform::ui::TalkRecordReader reader;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        reader = S().reader;
    }
    std::string entry = "talkUI_UpdateWnd(";
    // Without a reader or data the entry has empty brackets and no clock starts.
    if (reader != nullptr && data != nullptr) {
        // Starts invalid, so a reader that sets no session starts no clock.
        int sessionId = -1;
        bool talking = false;
        entry += reader(data, sessionId, talking);
        if (talking && sessionId >= 0) {
            std::lock_guard<std::mutex> lock(S().mutex);
            // emplace() keeps an existing entry, so later records of the same talk do not restart
            // its clock.
            S().talkStart.emplace(sessionId, qelGetTickCount());
        }
    }
    platform::journal::record(entry + ")");
}

void talkUI_ChangeUI(int sessionId)
{
    platform::journal::record("talkUI_ChangeUI(" + std::to_string(sessionId) + ")");
}

void talkUI_DestroyUI(int sessionId)
{
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        // Lets the next talk with this id count from zero. A time fixed by setTalkTime stays.
        S().talkStart.erase(sessionId);
    }
    platform::journal::record("talkUI_DestroyUI(" + std::to_string(sessionId) + ")");
}

void talkUI_EnterPickupMenu()
{
    platform::journal::record("talkUI_EnterPickupMenu()");
}

void talkUI_UpdatePickupMenu()
{
    platform::journal::record("talkUI_UpdatePickupMenu()");
}

void talkUI_ExitPickupMenu()
{
    platform::journal::record("talkUI_ExitPickupMenu()");
}

// Entering with null data is still journaled, but the menu then counts as not open.
void talkUI_EnterSCAMenu(ScaMenuData* data)
{
    platform::ui::ScaMenuReader reader;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        S().scaMenu = data;
        reader = S().scaReader;
    }
    platform::journal::record("talkUI_EnterSCAMenu(" + (reader != nullptr && data != nullptr ? reader(data) : "") +
                              ")");
}

bool talkUI_IsExistSCAMenu()
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().scaMenu != nullptr;
}

void talkUI_ExitSCAMenu()
{
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        S().scaMenu = nullptr;
    }
    platform::journal::record("talkUI_ExitSCAMenu()");
}

void talkUI_UpdateErrorInfo(void* data)
{
    platform::ui::TalkErrorReader reader;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        reader = S().errorReader;
    }
    std::string entry = "talkUI_UpdateErrorInfo(";
    if (reader != nullptr && data != nullptr) {
        entry += reader(data);
    }
    platform::journal::record(entry + ")");
}

std::string talkUI_GetInputContent()
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().input;
}

// Looks in the table first, then lets a printable ASCII key stand for itself: 0x41 gives "A".
// Other keys give an empty string.
std::string talkUI_GetInputChar(const std::string& imeName, int key)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    auto it = S().chars.find(std::make_pair(imeName, key));
    if (it != S().chars.end()) {
        return it->second;
    }
    if (key >= 0x20 && key < 0x7f) {
        return std::string(1, static_cast<char>(key));
    }
    return std::string();
}

// Returns the fixed time if there is one, else the running clock, else an empty string for a
// session that has not started talking.
std::string talkUI_GetTalkTimeBySessionId(int sessionId)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    auto fixed = S().fixedTimes.find(sessionId);
    if (fixed != S().fixedTimes.end()) {
        return fixed->second;
    }
    auto it = S().talkStart.find(sessionId);
    if (it == S().talkStart.end()) {
        return std::string();
    }
    // Ticks are divided by 1000 to get seconds: 3725000 ticks give 3725 seconds, shown as
    // 01:02:05. Hours wrap to 00 after 99, which keeps the field at two digits.
    const unsigned long long seconds = (qelGetTickCount() - it->second) / 1000;
    char text[32];
    snprintf(text, sizeof(text), "%02llu:%02llu:%02llu", seconds / 3600 % 100, seconds / 60 % 60, seconds % 60);
    return text;
}

// The message is not changed; its number goes to the journal and the answer is the flag from
// setKeyGuardTakesCallRequests.
bool keyGuard_ProcessMsg(QEL_MsgQueueHelper::msgObject& msg)
{
    bool takes;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        takes = S().keyGuardTakes;
    }
    char entry[64];
    snprintf(entry, sizeof(entry), "keyGuard_ProcessMsg(0x%x)", msg.message);
    platform::journal::record(entry);
    return takes;
}

void powerled_FlushPowerLed()
{
    platform::journal::record("powerled_FlushPowerLed()");
}

namespace platform {
namespace ui {

void setKeyGuardTakesCallRequests(bool takes)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().keyGuardTakes = takes;
}


void setTalkRecordReader(TalkRecordReader reader)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().reader = reader;
}

void setTalkErrorReader(TalkErrorReader reader)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().errorReader = reader;
}

void setScaMenuReader(ScaMenuReader reader)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().scaReader = reader;
}

void setTalkInputContent(const std::string& text)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().input = text;
}

void setTalkInputChar(const std::string& imeName, int key, const std::string& text)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    // An empty text is stored too and then hides the ASCII fallback for that key.
    S().chars[std::make_pair(imeName, key)] = text;
}

void setTalkTime(int sessionId, const std::string& hhmmss)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().fixedTimes[sessionId] = hhmmss;
}

void startTalkTime(int sessionId)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    // Assigns, so unlike a talking record this restarts a clock that is already running.
    S().talkStart[sessionId] = qelGetTickCount();
}

// Clears contents, times, the flag and the menu, but keeps the three readers, so they need not be
// set again.
void resetTalkScreens()
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().input.clear();
    S().chars.clear();
    S().fixedTimes.clear();
    S().talkStart.clear();
    S().keyGuardTakes = false;
    S().scaMenu = nullptr;
}

}  // namespace ui
}  // namespace platform
