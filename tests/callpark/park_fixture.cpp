#include "park_fixture.h"

#include <algorithm>
#include <cstring>

#include "CallPark/callpark_api.h"
#include "CallPark/callpark_testing.h"
#include "XSIActionHelper/XSIActionHelper.h"
#include "XSIActionHelper/xsiactionhelper_testing.h"
#include "config/configParser.h"

namespace parktest {

namespace {

// Holds the same user id as Uid(); if the two differ, paths keep this prefix and no longer match
// the short labels.
const char* const kUserPrefix = "/com.broadsoft.xsi-actions/v2.0/user/park0@xsi.test/";

void SetLine(const char* key, const std::string& value)
{
    configParser_SetConfigString(configParser_GetAccountConfigName(key, 0).c_str(), value.c_str());
}

}  // namespace

void ParkTest::SetUp()
{
    callflow::CallFlowTest::SetUp();
    xsiactionhelper_testing::Reset();
    callpark_testing::Reset();
    std::string why;
    const tatest::StartResult started = server.Start(why);
    PHONE_REQUIRE_PROGRAM(started != tatest::kMissing, why);
    ASSERT_EQ(started, tatest::kStarted) << why;
    configParser_SetConfigInt("AllowSipAuth", 0);
    SetLine("AccountBroadsoftXSIUserID", Uid());
    SetLine("AccountBroadsoftXSIPassword", "xsi-secret");
    SetLine("AccountBroadsoftXSIHostAddr", "127.0.0.1");
    SetLine("AccountBroadsoftXSIPort", std::to_string(server.Port()));
    SetLine("AccountBroadsoftXSIServerType", "http");
    SetLine("AccountXSIVersion", "");
    server.Put(Uid(), "auth", Uid() + ":xsi-secret");
    callPark_Init();
    clearSeen();
}

void ParkTest::TearDown()
{
    server.Release(Uid());
    // Runs while the server is still up, because jobs in flight need its answers; the resets
    // follow after the wait.
    EXPECT_TRUE(WaitIdle());
    platform::runUntilIdle();
    callpark_testing::Reset();
    xsiactionhelper_testing::Reset();
    for (const char* key : {"CallParkMode", "CallParkVisualNotifySwitch", "BSFTActive"}) {
        configParser_SetConfigInt(key, 0);
    }
    for (const char* key : {"CallParkCode", "GroupCallParkCode", "RetriveParkCode"}) {
        configParser_SetConfigString(key, "");
    }
    server.Stop();
    callflow::CallFlowTest::TearDown();
}

std::vector<std::string> ParkTest::Requests(size_t from) const
{
    std::vector<std::string> out;
    size_t index = 0;
    for (const tatest::XsiRequest& request : server.Requests()) {
        // The order of the conditions matters: index moves on only for requests with credentials.
        // With from = 1 and a log of challenge, A, challenge, B, A has index 0 and is skipped, and
        // B is kept.
        if (request.authorization.empty() || index++ < from) {
            continue;  // the challenge before the credentials, or earlier
        }
        std::string path = request.path;
        if (path.compare(0, strlen(kUserPrefix), kUserPrefix) == 0) {
            path.erase(0, strlen(kUserPrefix));
        }
        out.push_back(request.method + " " + path);
    }
    return out;
}

std::string ParkTest::BodyOf(const std::string& wanted) const
{
    std::vector<tatest::XsiRequest> all = server.Requests();
    // Drops the same requests as Requests() does, so that labels[i] and all[i] are the same
    // request.
    all.erase(std::remove_if(all.begin(), all.end(),
                             [](const tatest::XsiRequest& r) { return r.authorization.empty(); }),
              all.end());
    const std::vector<std::string> labels = Requests();
    // The log is read twice and may grow in between, so the loop stops at the shorter of the two.
    // A repeated request gives its first body.
    for (size_t i = 0; i < labels.size() && i < all.size(); ++i) {
        if (labels[i] == wanted) {
            return all[i].body;
        }
    }
    return "<not sent>";
}

bool ParkTest::WaitIdle()
{
    const bool idle = PumpUntil([] { return CXSIActionHelper::GetInstance()->JobsInFlight() == 0; });
    platform::runUntilIdle();
    return idle;
}

std::vector<std::string> ParkTest::Notes(unsigned int id)
{
    std::vector<std::string> out;
    for (const platform::Notification& note : platform::notifications()) {
        if (note.id != id) {
            continue;
        }
        std::string text(note.data.begin(), note.data.end());
        // Makes one final NUL visible, so that a block sent with its terminator differs from one
        // sent without.
        if (!text.empty() && text.back() == '\0') {
            text.pop_back();
            text += "\\0";
        }
        out.push_back(std::to_string(static_cast<long>(note.wParam)) + " " + text);
    }
    return out;
}

// No ids give a well-formed list without calls. The ids go into the XML unescaped, so they must
// not contain characters such as & or <.
void ParkTest::ServeCalls(const std::vector<std::string>& ids) const
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Calls xmlns=\"http://schema.broadsoft.com/xsi\">\n";
    for (const std::string& id : ids) {
        xml += "  <call><callId>" + id + "</callId><extTrackingId>1:1</extTrackingId></call>\n";
    }
    server.Put(Uid(), "calls.xml", xml + "</Calls>\n");
}

// userDN fills both the address and the userDN of the remote party, so a test cannot tell from the
// number which of them was read.
void ParkTest::ServeDetail(const std::string& id, const std::string& userDN) const
{
    server.Put(Uid(), "calls/" + id + ".xml",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Calls xmlns=\"http://schema.broadsoft.com/xsi\">\n"
               "  <callId>" + id + "</callId>\n  <personality>Originator</personality>\n"
               "  <state>Active</state>\n  <remoteParty><address>" + userDN + "</address><userDN>" + userDN +
               "</userDN><callType>Network</callType></remoteParty>\n</Calls>\n");
}

}  // namespace parktest
