/*
 * Runs the anywhere model against the test server and records what it does. Set-up resets the
 * model and swaps the platform sleep for a recorder; tear-down waits for running jobs before
 * undoing both. In between, tests put locations on the server, start requests, and compare the
 * notifications and server requests as lines of text.
 */
#include "anywhere_fixture.h"

#include "AnyWhere/anywhere_testing.h"
#include "platform/sleep.h"

namespace anywheretest {

namespace {
// Filled by SetUp and put back by TearDown, because the recording handler captures the fixture and
// must not outlive it.
std::function<void(unsigned int)> s_previousSleep;
}

void AnywhereTest::SetUp()
{
    XsiTest::SetUp();
    anywhere_testing::Reset();
    s_previousSleep = platform::setSleepHandler([this](unsigned int ms) {
        pauses.push_back("sleep " + std::to_string(ms) + " after " +
                         std::to_string(LogCount("Anywhere:TaskAction_ExecAction\n")));
    });
}

void AnywhereTest::TearDown()
{
    // The order matters: release the lines, wait until no job is in flight, and only then reset
    // the model and the sleep handler those jobs may use.
    for (int line = 0; line < 3; ++line) {
        server.Release(Uid(line));
    }
    EXPECT_TRUE(WaitAnywhereIdle());
    anywhere_testing::Reset();
    platform::setSleepHandler(s_previousSleep);
    XsiTest::TearDown();
}

// Texts are placed into the JSON unescaped, so they must not contain quotes or backslashes.
void AnywhereTest::Store(const std::vector<StoredLocation>& locations, int line) const
{
    std::string json = "{\"alert\": true, \"locations\": [";
    for (size_t i = 0; i < locations.size(); ++i) {
        json += i > 0 ? ", " : "";
        json += "{\"phoneNumber\": \"" + locations[i].number + "\", \"description\": \"" + locations[i].description +
                "\", \"active\": " + (locations[i].active ? "true" : "false") + "}";
    }
    server.Put(Uid(line), "anywhere.json", json + "]}");
}

void AnywhereTest::LoadList()
{
    AnyWhere_SetLineID(0);
    // Counting first makes the wait look for a new notification, not an earlier one.
    const size_t before = Ladder().size();
    ASSERT_TRUE(AnyWhere_RequestAllLocationList());
    ASSERT_TRUE(WaitLadder(before + 1));
    ASSERT_EQ(Ladder().back(), "2568 0 0");
}

bool AnywhereTest::WaitAnywhereIdle()
{
    return PumpUntil([] { return helper()->JobsInFlight() == 0; });
}

std::vector<std::string> AnywhereTest::Ladder()
{
    std::vector<std::string> out;
    for (const platform::Notification& note : platform::notifications()) {
        if (note.id >= ANYWHERE_MSG_LIST && note.id <= ANYWHERE_MSG_DETAIL) {
            out.push_back(std::to_string(note.id) + " " + std::to_string(note.wParam) + " " +
                          std::to_string(note.lParam));
        }
    }
    return out;
}

bool AnywhereTest::WaitLadder(size_t lines)
{
    return PumpUntil([lines] { return Ladder().size() >= lines; });
}

std::vector<std::string> AnywhereTest::AnywhereRequests(int line) const
{
    // The closing slash keeps one user's name from matching a longer one.
    const std::string prefix = "/com.broadsoft.xsi-actions/v2.0/user/" + Uid(line) + "/";
    std::vector<std::string> out;
    for (const tatest::XsiRequest& request : server.Requests()) {
        // The XSI login answers the server's challenge: the 401 is not the
        // phone's request.
        if (request.status != 401 && request.path.compare(0, prefix.size(), prefix) == 0 &&
            request.path.find("BroadWorksAnywhere") != std::string::npos) {
            out.push_back(request.method + " " + request.path.substr(prefix.size()));
        }
    }
    return out;
}

}  // namespace anywheretest
