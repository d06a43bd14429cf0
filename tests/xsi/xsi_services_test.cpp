// The call services as the settings screens use them: each request from the
// exported function to the XSI server and back to the notification and the
// cache, failures, cancels, and the account functions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "BWCallControl/bwcallcontrol_api.h"
#include "TaskAction/BaseHelper.h"
#include "config/configParser.h"
#include "xsi_fixture.h"

using testing::ElementsAre;
using xsitest::XsiTest;

namespace {

class XsiServicesTest : public XsiTest {
protected:
    void Serve(const std::string& service, const std::string& document, int line = 0) const
    {
        server.Put(Uid(line), "services/" + service + ".xml", document);
    }
    static std::string Text(const platform::Notification& note)
    {
        // Built from the begin and end of the data, not from a C string, so a terminating zero
        // byte stays in the text and can be compared.
        return std::string(note.data.begin(), note.data.end());
    }
};

// screens            call services        request layer        XSI server
//   SRP_SetSimultaneousRing(line 1) ->
//                      PUT document  ->  /tmp/xsiaction_cmd0  ->  PUT .../SimultaneousRingPersonal
//                                                             <-  200
//                      body read back <-
//   <- 2601 (0, line 1)   cache of line 1 = what was sent
TEST_F(XsiServicesTest, SimultaneousRingIsWrittenAndCachedForTheLine)
{
    SSimultaneousRing info;
    info.bActive = true;
    info.m_bDoNotRingIfOnCall = false;
    SSimRingLocation location;
    location.m_strAddress = "1001";
    location.m_bAnswerConfirmationRequired = true;
    info.m_vecLocations.push_back(location);
    // The second location has no address. It is sent along to show that such an entry is dropped:
    // two go in, and the cache below holds one.
    location.m_strAddress = "";
    info.m_vecLocations.push_back(location);

    ASSERT_TRUE(SRP_SetSimultaneousRing(info, 1));
    // The true result above only says that the request has left. The outcome arrives as a
    // notification, which needs the message loop to run.
    ASSERT_TRUE(PumpUntil([] { return platform::notificationCount(SIMRING_MSG_SET) == 1; }));
    const platform::Notification note = Notes(SIMRING_MSG_SET)[0];
    // The service was set active and wParam is still 0, so in this notification it does not carry
    // the active flag.
    EXPECT_EQ(note.wParam, 0u);
    EXPECT_EQ(note.lParam, 1);
    const std::vector<tatest::XsiRequest> sent = RequestsFor(1, "services/SimultaneousRingPersonal");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().method, "PUT");
    EXPECT_EQ(sent.back().status, 200);

    SSimultaneousRing cached;
    ASSERT_TRUE(SRP_GetSimultaneousRingInfo(cached, -1));
    EXPECT_TRUE(cached.bActive);
    EXPECT_FALSE(cached.m_bDoNotRingIfOnCall);
    ASSERT_EQ(cached.m_vecLocations.size(), 1u);
    EXPECT_STREQ(static_cast<const char*>(cached.m_vecLocations[0].m_strAddress), "1001");
    // The whole number has to match: "100" is only the beginning of "1001" and is not found. An
    // empty or null number is never found.
    EXPECT_TRUE(SRP_CheckNumberExit("1001"));
    EXPECT_FALSE(SRP_CheckNumberExit("100"));
    EXPECT_FALSE(SRP_CheckNumberExit(""));
    EXPECT_FALSE(SRP_CheckNumberExit(nullptr));
    // Line 0 was never read: an empty default entry.
    ASSERT_TRUE(SRP_GetSimultaneousRingInfo(cached, 0));
    EXPECT_FALSE(cached.bActive);
    EXPECT_TRUE(cached.m_vecLocations.empty());
    EXPECT_FALSE(SRP_CheckNumberExit("1001"));
}

TEST_F(XsiServicesTest, SimultaneousRingNeedsALine)
{
    SSimultaneousRing info;
    // No line has been named yet, so -1 has nothing to refer to and both reads fail.
    EXPECT_FALSE(SRP_GetSimultaneousRingInfo(info, -1));
    EXPECT_FALSE(SRP_CheckNumberExit("1001"));
    // No current line: refused with the warning, nothing sent.
    EXPECT_FALSE(SRP_SetSimultaneousRing(info, -1));
    EXPECT_TRUE(testLog.contains("SimultaneousRingManager.cpp:35: m_nCurrentLineID != -1"));
    // The refusal comes before a job is created, so no notification is to be expected for it.
    EXPECT_EQ(CXSIActionHelper::GetInstance()->JobsInFlight(), 0u);

    // A query names the line that later reads and writes use.
    Serve("SimultaneousRingPersonal",
          "<SimultaneousRingPersonal><active>false</active><incomingCalls>Do not Ring if on a Call</incomingCalls>"
          "<simRingLocations><simRingLocation><address>2002</address></simRingLocation></simRingLocations>"
          "</SimultaneousRingPersonal>",
          2);
    ASSERT_TRUE(SRP_QuerySimultaneousRing(2));
    // The cache is filled when the answer is handled, so the reads below have to wait for this
    // notification.
    ASSERT_TRUE(PumpUntil([] { return platform::notificationCount(SIMRING_MSG_GET) == 1; }));
    EXPECT_EQ(Notes(SIMRING_MSG_GET)[0].lParam, 2);
    ASSERT_TRUE(SRP_GetSimultaneousRingInfo(info, -1));
    ASSERT_EQ(info.m_vecLocations.size(), 1u);
    EXPECT_TRUE(SRP_CheckNumberExit("2002"));
    ASSERT_TRUE(SRP_SetSimultaneousRing(info, -1));
    ASSERT_TRUE(PumpUntil([] { return platform::notificationCount(SIMRING_MSG_SET) == 1; }));
    // The set was called with -1, and the notification carries the line it was resolved to.
    EXPECT_EQ(Notes(SIMRING_MSG_SET)[0].lParam, 2);
}

TEST_F(XsiServicesTest, RemoteOfficeNotifiesWithTheNumber)
{
    Serve("RemoteOffice", "<RemoteOffice><active>true</active><remoteOfficeNumber>+4930 555</remoteOfficeNumber>"
                          "</RemoteOffice>");
    ASSERT_TRUE(RO_QueryRemoteOffice(0));
    ASSERT_TRUE(PumpUntil([] { return platform::notificationCount(REMOTEOFFICE_MSG_GET) == 1; }));
    platform::Notification note = Notes(REMOTEOFFICE_MSG_GET)[0];
    // For this service wParam is the active flag: 1 for the document's "true" here, and 0 after
    // the set with false below.
    EXPECT_EQ(note.wParam, 1u);
    EXPECT_EQ(note.lParam, 0);
    // The data includes the terminating zero: "+4930 555" has 9 characters and arrives as 10
    // bytes, and "0301" further down as 5.
    EXPECT_EQ(Text(note), std::string("+4930 555", 10));

    // A PUT answer carries the values sent, whatever the server keeps.
    ASSERT_TRUE(RO_SetRemoteOffice(false, "0301", 1));
    ASSERT_TRUE(PumpUntil([] { return platform::notificationCount(REMOTEOFFICE_MSG_SET) == 1; }));
    note = Notes(REMOTEOFFICE_MSG_SET)[0];
    EXPECT_EQ(note.wParam, 0u);
    EXPECT_EQ(note.lParam, 1);
    EXPECT_EQ(Text(note), std::string("0301", 5));
    SRemoteOffice info;
    EXPECT_TRUE(RO_GetRemoteOfficeInfo(info, 1));
    EXPECT_STREQ(static_cast<const char*>(info.m_strRemoteNumber), "0301");
    // A line never read: inactive and empty, still true.
    EXPECT_TRUE(RO_GetRemoteOfficeInfo(info, 4));
    EXPECT_FALSE(info.m_bActive);
    EXPECT_TRUE(info.m_strRemoteNumber.IsEmpty());

    // No number: refused before anything is sent.
    const size_t before = server.Requests().size();
    EXPECT_FALSE(RO_SetRemoteOffice(true, nullptr, 0));
    // Compared with the count taken just before, because the server's record already holds the
    // requests made earlier in this test.
    EXPECT_EQ(server.Requests().size(), before);
}

TEST_F(XsiServicesTest, RefusedRequestsReachTheScreensWithTheServersCode)
{
    struct Row {
        const char* service;
        std::function<bool()> start;
        unsigned int notice;
    };
    // The two caller ID rows share one failure notification, and the set among them shows that a
    // failed write is reported in the same way as a failed query.
    const Row rows[] = {
        {"SimultaneousRingPersonal", [] { return SRP_QuerySimultaneousRing(1); }, SIMRING_MSG_FAILED},
        {"RemoteOffice", [] { return RO_QueryRemoteOffice(1); }, REMOTEOFFICE_MSG_FAILED},
        {"AnonymousCallRejection", [] { return CLID_SetAnonymousCallRejectonState(true, 1); }, CLID_MSG_FAILED},
        {"CallingLineIDDeliveryBlocking", [] { return CLID_QueryAnonymousCallState(1); }, CLID_MSG_FAILED},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.service);
        // The .status file makes the server answer this service with 403, whatever the method.
        server.Put(Uid(1), std::string("services/") + row.service + ".status", "403");
        // Without this the failure of the row before would still be counted, and the second caller
        // ID row could never reach a count of exactly 1.
        platform::clearNotifications();
        // The start succeeds even though the server will refuse: the return value covers only the
        // sending, and the refusal follows as a notification.
        ASSERT_TRUE(row.start());
        ASSERT_TRUE(PumpUntil([&row] { return platform::notificationCount(row.notice) == 1; }));
        const platform::Notification note = Notes(row.notice)[0];
        EXPECT_EQ(note.wParam, 403u);
        EXPECT_EQ(note.lParam, 1);
        // The failure is the only notification, so no success notice is sent next to it.
        EXPECT_EQ(platform::notifications().size(), 1u);
    }
    EXPECT_FALSE(CLID_GetAnonymousCallRejectionState(1));

    // Without network nothing leaves, and the screens hear of it at once.
    SetNetworkReady(false);
    platform::clearNotifications();
    // In contrast to a refusal by the server, a request that cannot leave makes the call itself
    // return false.
    EXPECT_FALSE(RO_QueryRemoteOffice(2));
    // Nothing is pumped before this check: the failure notification is sent while the query call
    // is still running. Its code 41 is the one the request layer gives when the network is down.
    ASSERT_EQ(Notes(REMOTEOFFICE_MSG_FAILED).size(), 1u);
    EXPECT_EQ(Notes(REMOTEOFFICE_MSG_FAILED)[0].wParam, 41u);
    EXPECT_TRUE(testLog.contains("QueryRemoteOffice failed."));
}

TEST_F(XsiServicesTest, CancelsDropTheirOwnServiceOnly)
{
    Serve("SimultaneousRingPersonal",
          "<SimultaneousRingPersonal><active>true</active><incomingCalls>x</incomingCalls></SimultaneousRingPersonal>");
    Serve("RemoteOffice", "<RemoteOffice><active>true</active></RemoteOffice>");
    Serve("CallingLineIDDeliveryBlocking", "<CallingLineIDDeliveryBlocking><active>true</active>"
                                           "</CallingLineIDDeliveryBlocking>");
    Serve("AnonymousCallRejection", "<AnonymousCallRejection><active>true</active></AnonymousCallRejection>");
    // All four answers are held back so that the requests are still pending when the cancels run.
    server.Hold(Uid(0));
    ASSERT_TRUE(SRP_QuerySimultaneousRing(0));
    ASSERT_TRUE(RO_QueryRemoteOffice(0));
    ASSERT_TRUE(CLID_QueryAnonymousCallState(0));
    ASSERT_TRUE(CLID_QueryAnonymousCallRejectionState(0));
    // This drops the first query, and the next cancel drops both caller ID queries at once. The
    // remote office query is left as the only one that may report.
    SRP_CancelRequest();
    CLID_CancelRequest();
    // The empty services cancel nothing.
    MBLT_CancelRequest();
    GNF_CancelRequest();
    CFNR_CancelRequest();
    server.Release(Uid(0));
    // Waits for the cancelled jobs too, so an answer that wrongly got through would already show
    // in the list below.
    ASSERT_TRUE(WaitIdle());
    std::vector<unsigned int> ids;
    for (const platform::Notification& note : platform::notifications()) {
        ids.push_back(note.id);
    }
    // Exactly one id: the cancelled queries send neither a success nor a failure notification.
    EXPECT_THAT(ids, ElementsAre(REMOTEOFFICE_MSG_GET));
    // Both documents say active, so a state that is still off proves that the late answers did not
    // reach the cache.
    EXPECT_FALSE(CLID_GetAnonymousCallState(0));
    EXPECT_FALSE(CLID_GetAnonymousCallRejectionState(0));
}

TEST_F(XsiServicesTest, ServicesNotOfferedDoNothing)
{
    // The "keep" texts are marks: a getter that returns false must leave the caller's struct as it
    // was, which the string checks below confirm.
    SMobility mobility;
    mobility.m_strMobilePhoneNumber = "keep";
    SGroupNightForward gnf;
    gnf.m_strUserNightForwardingMode = "keep";
    SCallForwardNotReachable cfnr;
    EXPECT_FALSE(MBLT_QueryMobility(0));
    EXPECT_FALSE(MBLT_SetMobility(mobility, 0));
    EXPECT_FALSE(MBLT_GetMobilityInfo(mobility, 0));
    EXPECT_FALSE(GNF_QueryGnf(0));
    EXPECT_FALSE(GNF_GetGnfInfo(gnf, 0));
    EXPECT_FALSE(CFNR_SetForwardNotReachable(true, "123", 0));
    EXPECT_FALSE(CFNR_QueryForwardNotReachable(0));
    EXPECT_FALSE(CFNR_GetForwardNotReachableInfo(cfnr, 0));
    EXPECT_STREQ(static_cast<const char*>(mobility.m_strMobilePhoneNumber), "keep");
    EXPECT_STREQ(static_cast<const char*>(gnf.m_strUserNightForwardingMode), "keep");
    EXPECT_EQ(CXSIActionHelper::GetInstance()->JobsInFlight(), 0u);
    EXPECT_TRUE(server.Requests().empty());
}

TEST(XsiAccountFunctions, PhoneNumbersAreDigitsWithOneLeadingPlus)
{
    struct Row {
        const char* number;
        int maximum;
        bool valid;
    };
    // The maximum applies to the whole text with plus, blanks and hyphens. "+12 345-67" has 7
    // digits but 10 characters, so it passes with 10 and fails with 9. The limit is inclusive, as
    // "0" with 1 shows. A blank may separate digits, a tab may not.
    const Row rows[] = {
        {"+12 345-67", 10, true}, {"+12 345-67", 9, false}, {"1+2345", 10, false}, {"12345a", 10, false},
        {"", 10, false},          {nullptr, 10, false},     {"0", 1, true},        {"++1", 10, false},
        {"12\t3", 10, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(BWCallControl_CheckPhoneNumberValid(row.number, row.maximum), row.valid)
            << (row.number != nullptr ? row.number : "(null)") << " / " << row.maximum;
    }
}

TEST_F(XsiServicesTest, AccountFunctionsFollowTheLoginMode)
{
    // Valid as configured. Each of the two changes that follow empties a single key, and the host
    // or the user ID missing is enough to turn the result to false.
    EXPECT_TRUE(BWCallControl_IsAccountXSIEnable(1));
    SetLine("AccountBroadsoftXSIHostAddr", 1, "");
    EXPECT_FALSE(BWCallControl_IsAccountXSIEnable(1));
    SetLine("AccountBroadsoftXSIUserID", 0, "");
    EXPECT_FALSE(BWCallControl_IsAccountXSIEnable(0));
    EXPECT_FALSE(BWCallControl_IsAccountXSIEnable(-1));
    // A null password and a negative line are both rejected.
    EXPECT_FALSE(BWCallControl_SetAccountXSIPassword(nullptr, 0));
    EXPECT_FALSE(BWCallControl_SetAccountXSIPassword("x", -1));

    // Counts over everything recorded for the SIP server so far, not since the last call, so the
    // expected values build up from 0 to 1.
    auto accountChanges = [] {
        int n = 0;
        for (const platform::RecordedMessage& message : platform::remoteMessages("app_sipServer")) {
            // The conditions joined by && are evaluated first, then the choice between 1 and 0,
            // and the sum last; a message counts only if all of them hold.
            n += message.id == CONFIG_MSG_BCAST_CHANGED && message.wParam == 3 && message.broadcast ? 1 : 0;
        }
        return n;
    };
    // XSI credentials: the XSI password, no re-registration.
    ASSERT_TRUE(BWCallControl_SetAccountXSIPassword("new-xsi", 2));
    EXPECT_EQ(configParser_GetConfigString(configParser_GetAccountConfigName("AccountBroadsoftXSIPassword", 2).c_str()),
              "new-xsi");
    // The SIP login does not use this password, so the SIP server is not told of the change.
    EXPECT_EQ(accountChanges(), 0);

    // SIP credentials: the line's SIP password; the line re-registers once
    // per change, and line 0 arms the one-shot XSI notification.
    configParser_SetConfigInt("AllowSipAuth", 1);
    // Cleared first, so that a flag left set from earlier cannot stand in for the arming done by
    // the next call.
    CBaseHelper::SetXSINotif(false);
    ASSERT_TRUE(BWCallControl_SetAccountXSIPassword("new-sip", 0));
    // The same password a second time changes nothing, which is why the count below is 1 and not
    // 2.
    ASSERT_TRUE(BWCallControl_SetAccountXSIPassword("new-sip", 0));
    EXPECT_EQ(configParser_GetConfigString(configParser_GetAccountConfigName("AccountPassword", 0).c_str()), "new-sip");
    EXPECT_EQ(accountChanges(), 1);
    EXPECT_EQ(platform::remoteMessages("app_sipServer").back().lParam, 0);

    // Armed: the next successful XSI request of line 0 broadcasts group 54.
    ConfigureLine(0, true);
    // Only the full SIP login is accepted: user 100, then a password made of the XSI user ID, a
    // colon and the SIP secret. The secret is the one ConfigureLine stores, not the "new-sip" set
    // above.
    server.Put(Uid(0), "auth", "100:" + Uid(0) + ":sip-secret0");
    Serve("RemoteOffice", "<RemoteOffice><active>false</active></RemoteOffice>");
    // Drops what the password changes may have sent, so the count below belongs to this one
    // request.
    platform::clearNotifications();
    ASSERT_TRUE(RO_QueryRemoteOffice(0));
    ASSERT_TRUE(PumpUntil([] { return platform::notificationCount(REMOTEOFFICE_MSG_GET) == 1; }));
    int xsiChanged = 0;
    for (const platform::Notification& note : platform::notifications()) {
        xsiChanged += note.id == CONFIG_MSG_BCAST_CHANGED && note.wParam == 54 ? 1 : 0;
    }
    // A single successful request gives a single broadcast.
    EXPECT_EQ(xsiChanged, 1);
}

}  // namespace
