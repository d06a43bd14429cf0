// The call services' XSI documents: the bodies the phone sends (as the XSI
// server received them) and how the answers are read, answers that must be
// refused among them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "BWCallControl/bwcallcontrol_api.h"
#include "xsi_fixture.h"

using testing::HasSubstr;
using xsitest::XsiTest;

namespace {

// Expected bodies are compared byte for byte, so the line feed after the declaration counts. The
// mobility row writes out its own declaration, because that body goes out as UTF-8.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
// The attributes of an element without a value. They serve both ways: in bodies the phone must
// send and, for the nil number row, in an answer it must read.
const std::string kNil = "xs:nil=\"true\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema-instance\"";

// Keeps the locations in the order given, which the expected bodies rely on. Empty addresses are
// passed on unchanged, so dropping them is left to the code under test.
SSimultaneousRing SimRing(bool active, bool doNotRing, const std::vector<std::pair<std::string, bool>>& locations)
{
    SSimultaneousRing info;
    info.bActive = active;
    info.m_bDoNotRingIfOnCall = doNotRing;
    for (const auto& l : locations) {
        SSimRingLocation location;
        location.m_strAddress = l.first.c_str();
        location.m_bAnswerConfirmationRequired = l.second;
        info.m_vecLocations.push_back(location);
    }
    return info;
}

// The active state is text of its own rather than taken from the record, because the two can
// differ: a ring list set active but without locations is sent as false. The caller supplies the
// whole simRingLocations element with its tab and line feed.
std::string SimRingBody(const std::string& active, const std::string& incoming, const std::string& locations)
{
    return kDecl + "<SimultaneousRingPersonal xmlns=\"http://schema.broadsoft.com/xsi\">\n\t<active>" + active +
           "</active>\n\t<incomingCalls>" + incoming + "</incomingCalls>\n" + locations +
           "</SimultaneousRingPersonal>\n";
}

// The address goes in without escaping or conversion, so a row must give the bytes as they travel,
// such as the single byte E9 for an accented e.
std::string Location(const std::string& address, const std::string& confirm)
{
    return "\t\t<simRingLocation>\n\t\t\t<address>" + address +
           "</address>\n\t\t\t<answerConfirmationRequired>" + confirm +
           "</answerConfirmationRequired>\n\t\t</simRingLocation>\n";
}

// Flattens the list into one string for a single comparison. Each location ends in ";" and "!"
// marks a required confirmation, so 1001 with confirmation, 1002 without and a location lacking an
// address give "1001!;1002;;". An empty list gives an empty string.
std::string Addresses(const SSimultaneousRing& info)
{
    std::string out;
    for (const SSimRingLocation& location : info.m_vecLocations) {
        out += std::string(static_cast<const char*>(location.m_strAddress)) +
               (location.m_bAnswerConfirmationRequired ? "!" : "") + ";";
    }
    return out;
}

// Ties the two ends of one service together: Serve lays down the document the next query fetches,
// and Last reads back what the phone sent.
class XsiDocumentTest : public XsiTest {
protected:
    // The last request the server logged for the service of line 0.
    tatest::XsiRequest Last(const std::string& service) const
    {
        // With nothing logged, a default request is returned, so the caller's comparison of the
        // method fails instead of back() running on an empty vector.
        const std::vector<tatest::XsiRequest> requests = RequestsFor(0, "services/" + service);
        return requests.empty() ? tatest::XsiRequest() : requests.back();
    }
    // The stored name ends in ".xml" while the request path has no ending. The tests call this
    // again for the same service and count on the later document being the one served.
    void Serve(const std::string& service, const std::string& document, int line = 0) const
    {
        server.Put(Uid(line), "services/" + service + ".xml", document);
    }
};

// Each row calls one setter, waits for its notice and compares the logged PUT. The rows share one
// fixture and run in order, and the checks after the loop read what the last row of each service
// left in the cache, so moving or adding rows can change those expected values.
TEST_F(XsiDocumentTest, PutBodiesAreTheServicesDocuments)
{
    // The setter is stored as a function, so building the table sends nothing; it runs inside the
    // loop once the old notifications are cleared. The service is the last part of the request
    // path, which for mobility is spelled differently from the root element of its body.
    struct Row {
        const char* name;
        std::function<bool()> set;
        unsigned int notice;
        const char* service;
        const char* charset;
        std::string body;
    };
    // Two kinds of empty list are kept apart: no locations at all gives a nil element and forces
    // active to false, while a list holding only empty addresses gives a plain empty element. In
    // the Latin-1 row the accented e becomes one byte and the euro sign, which that character set
    // lacks, becomes "?".
    const Row rows[] = {
        {"two locations",
         [] { return SRP_SetSimultaneousRing(SimRing(true, true, {{"1001", true}, {"+15551234", false}}), 0); },
         SIMRING_MSG_SET, "SimultaneousRingPersonal", "ISO-8859-1",
         SimRingBody("true", "Do not Ring if on a Call",
                     "\t<simRingLocations>\n" + Location("1001", "true") + Location("+15551234", "false") +
                         "\t</simRingLocations>\n")},
        {"no location: nil and inactive",
         [] { return SRP_SetSimultaneousRing(SimRing(true, false, {}), 0); }, SIMRING_MSG_SET,
         "SimultaneousRingPersonal", "ISO-8859-1",
         SimRingBody("false", "Ring for all Incoming Calls", "\t<simRingLocations " + kNil + " />\n")},
        {"an empty address is skipped",
         [] { return SRP_SetSimultaneousRing(SimRing(true, true, {{"", true}, {"1002", false}}), 0); },
         SIMRING_MSG_SET, "SimultaneousRingPersonal", "ISO-8859-1",
         SimRingBody("true", "Do not Ring if on a Call",
                     "\t<simRingLocations>\n" + Location("1002", "false") + "\t</simRingLocations>\n")},
        {"only empty addresses", [] { return SRP_SetSimultaneousRing(SimRing(false, true, {{"", false}}), 0); },
         SIMRING_MSG_SET, "SimultaneousRingPersonal", "ISO-8859-1",
         SimRingBody("false", "Do not Ring if on a Call", "\t<simRingLocations />\n")},
        {"Latin-1 text", [] { return SRP_SetSimultaneousRing(SimRing(true, true, {{"Jos\xC3\xA9\xE2\x82\xAC", false}}), 0); },
         SIMRING_MSG_SET, "SimultaneousRingPersonal", "ISO-8859-1",
         SimRingBody("true", "Do not Ring if on a Call",
                     "\t<simRingLocations>\n" + Location("Jos\xE9?", "false") + "\t</simRingLocations>\n")},
        {"remote office with a number", [] { return RO_SetRemoteOffice(true, "5551234", 0); },
         REMOTEOFFICE_MSG_SET, "RemoteOffice", "ISO-8859-1",
         kDecl + "<RemoteOffice xmlns=\"http://schema.broadsoft.com/xsi\">\n\t<active>true</active>\n"
                 "\t<remoteOfficeNumber>5551234</remoteOfficeNumber>\n</RemoteOffice>\n"},
        {"remote office without a number", [] { return RO_SetRemoteOffice(false, "", 0); }, REMOTEOFFICE_MSG_SET,
         "RemoteOffice", "ISO-8859-1",
         kDecl + "<RemoteOffice xmlns=\"http://schema.broadsoft.com/xsi\">\n\t<active>false</active>\n"
                 "\t<remoteOfficeNumber " + kNil + " />\n</RemoteOffice>\n"},
        {"delivery blocking", [] { return CLID_SetAnonymousCallState(true, 0); }, CLID_MSG_BLOCKING_SET,
         "CallingLineIDDeliveryBlocking", "ISO-8859-1",
         kDecl + "<CallingLineIDDeliveryBlocking xmlns=\"http://schema.broadsoft.com/xsi\">\n"
                 "\t<active>true</active>\n</CallingLineIDDeliveryBlocking>\n"},
        {"anonymous call rejection", [] { return CLID_SetAnonymousCallRejectonState(false, 0); },
         CLID_MSG_REJECTION_SET, "AnonymousCallRejection", "ISO-8859-1",
         kDecl + "<AnonymousCallRejection xmlns=\"http://schema.broadsoft.com/xsi\">\n"
                 "\t<active>false</active>\n</AnonymousCallRejection>\n"},
        {"mobility, written to the line last read",
         [] {
             // A read of line 0 makes it the current line; the set's own line is not used.
             SMobility read;
             CMobilityManager::GetInstance()->GetMobilityInfo(read, 0);
             SMobility info;
             // Four fields are set here. The other four flags in the expected body, all false,
             // come from the defaults of SMobility.
             info.m_bActive = true;
             info.m_nPhonesToRing = MOBILITY_RING_BOTH;
             info.m_strMobilePhoneNumber = "0170123";
             info.m_bRequireAnswerConfirmation = true;
             return CMobilityManager::GetInstance()->SetMobility(info, 3);
         },
         MOBILITY_MSG_SET, "BroadworksMobility", "UTF-8",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BroadWorksMobility xmlns=\"http://schema.broadsoft.com/xsi\">\n"
         "\t<active>true</active>\n\t<phonesToRing>Both</phonesToRing>\n\t<mobilePhoneNumber>0170123</mobilePhoneNumber>\n"
         "\t<alertClickToDialCalls>false</alertClickToDialCalls>\n\t<alertGroupPagingCalls>false</alertGroupPagingCalls>\n"
         "\t<enableDiversionInhibitor>false</enableDiversionInhibitor>\n"
         "\t<requireAnswerConfirmation>true</requireAnswerConfirmation>\n"
         "\t<broadworksCallControl>false</broadworksCallControl>\n</BroadWorksMobility>\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Several rows wait for the same message id. Without clearing, the count of 1 left by the
        // row before would end the wait at once, and Last could return the earlier request.
        platform::clearNotifications();
        ASSERT_TRUE(row.set());
        // The setter's true result is not the end of the exchange; the main queue has to be pumped
        // until the notice arrives, and only then is the request looked up.
        ASSERT_TRUE(PumpUntil([&row] { return platform::notificationCount(row.notice) == 1; }));
        const tatest::XsiRequest sent = Last(row.service);
        EXPECT_EQ(sent.method, "PUT");
        EXPECT_EQ(sent.status, 200);
        EXPECT_EQ(sent.contentType, std::string("application/xml;charset=") + row.charset);
        // The whole text is compared, so tabs, line feeds, element order and the space before "/>"
        // are all part of what the test holds fixed.
        EXPECT_EQ(sent.body, row.body);
    }
    // The cache takes the values as the document carried them.
    SSimultaneousRing cached;
    ASSERT_TRUE(SRP_GetSimultaneousRingInfo(cached, 0));
    // The value has been through the conversion and back: the accented e returns to its two UTF-8
    // bytes, but the euro sign stays "?". There is no "!" because that row asked for no
    // confirmation.
    EXPECT_EQ(Addresses(cached), "Jos\xC3\xA9?;");
    // The second remote office row, inactive and without a number, came last and must have
    // replaced the 5551234 of the row before it.
    SRemoteOffice office;
    ASSERT_TRUE(RO_GetRemoteOfficeInfo(office, 0));
    EXPECT_FALSE(office.m_bActive);
    EXPECT_TRUE(office.m_strRemoteNumber.IsEmpty());
    EXPECT_TRUE(CLID_GetAnonymousCallState(0));
    EXPECT_FALSE(CLID_GetAnonymousCallRejectionState(0));
}

// Covers a failure before anything reaches the network: the setter returns false, one failure
// notice is posted, the log names the file and the server sees no request.
TEST_F(XsiDocumentTest, ABodyThatCannotBeWrittenIsNotSent)
{
    // The first temporary name is taken by a folder: the document cannot be saved.
    std::filesystem::create_directories(root.file(TmpFile(0)));
    EXPECT_FALSE(RO_SetRemoteOffice(true, "5551234", 0));
    // Read without pumping the queue first, so the failure has to be reported within the call
    // itself and not by a later job.
    const std::vector<platform::Notification> failed = Notes(REMOTEOFFICE_MSG_FAILED);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].wParam, 80u);
    EXPECT_TRUE(testLog.contains("CXSIActionHelper(SaveRequestCmdToFile) failed(/tmp/xsiaction_cmd0)."));
    EXPECT_TRUE(server.Requests().empty());
}

// Each row starts from a known cached record, serves one answer and checks whether the record was
// replaced or left alone. A refused answer must change nothing, not even the fields it did carry:
// the row without incomingCalls says active true, yet the cache stays inactive.
TEST_F(XsiDocumentTest, SimultaneousRingAnswers)
{
    // Only the opening tag; each row that uses it must close the root element itself.
    const std::string head = "<SimultaneousRingPersonal xmlns=\"http://schema.broadsoft.com/xsi\">";
    // The last three values before the failure flag describe the cache after the query. For a
    // refused answer they repeat the seeded record: inactive, do not ring, "seed;".
    struct Row {
        const char* name;
        std::string document;
        bool notified;
        bool active;
        bool doNotRing;
        std::string addresses;
        bool failed = false;  // refused by the download layer
    };
    // In the full answer a missing confirmation counts as false and a location without an address
    // is still kept, hence the lone ";" at the end. "TRUE" in capitals reads as inactive. The two
    // long texts fail differently: 102400 characters are dropped without any notice, 1048576 also
    // raise the failure message.
    const Row rows[] = {
        {"full answer",
         head + "<active>true</active><incomingCalls>Ring for all Incoming Calls</incomingCalls><simRingLocations>"
                "<simRingLocation><address>1001</address><answerConfirmationRequired>true</answerConfirmationRequired>"
                "</simRingLocation><simRingLocation><address>1002</address></simRingLocation>"
                "<simRingLocation><answerConfirmationRequired>false</answerConfirmationRequired></simRingLocation>"
                "</simRingLocations></SimultaneousRingPersonal>",
         true, true, false, "1001!;1002;;"},
        {"no locations element keeps none",
         head + "<active>TRUE</active><incomingCalls>Do not Ring if on a Call</incomingCalls></SimultaneousRingPersonal>",
         true, false, true, ""},
        {"missing incomingCalls", head + "<active>true</active></SimultaneousRingPersonal>", false, false, true, "seed;"},
        {"another root", "<RemoteOffice><active>true</active><incomingCalls/></RemoteOffice>", false, false, true,
         "seed;"},
        {"not XML", "SimultaneousRingPersonal: on", false, false, true, "seed;"},
        {"a 100 KB text",
         head + "<active>true</active><incomingCalls>" + std::string(100 << 10, 'x') +
             "</incomingCalls></SimultaneousRingPersonal>",
         false, false, true, "seed;"},
        {"a 1 MB text",
         head + "<active>true</active><incomingCalls>" + std::string(1 << 20, 'x') +
             "</incomingCalls></SimultaneousRingPersonal>",
         false, false, true, "seed;", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Seeded again for every row, since an accepted answer replaces the record and would
        // otherwise be taken for the result of the next, refused one.
        CSimultaneousRingManager::GetInstance()->SaveSimultaneousRingInfo(SimRing(false, true, {{"seed", false}}), 0);
        Serve("SimultaneousRingPersonal", row.document);
        platform::clearNotifications();
        ASSERT_TRUE(SRP_QuerySimultaneousRing(0));
        // Waits for the jobs rather than for a notice, because most rows expect none and such a
        // wait would run to its time limit.
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(platform::notificationCount(SIMRING_MSG_GET), row.notified ? 1 : 0);
        EXPECT_EQ(platform::notificationCount(SIMRING_MSG_FAILED), row.failed ? 1 : 0);
        SSimultaneousRing cached;
        ASSERT_TRUE(SRP_GetSimultaneousRingInfo(cached, 0));
        EXPECT_EQ(cached.bActive, row.active);
        EXPECT_EQ(cached.m_bDoNotRingIfOnCall, row.doNotRing);
        EXPECT_EQ(Addresses(cached), row.addresses);
    }
    // The log is gathered over the whole loop. This entry belongs to the row with another root,
    // which names both the element found and the one expected.
    EXPECT_TRUE(testLog.contains("ParseReponseCmdFromFile ReponseCmd RemoteOffice do not match SimultaneousRingPersonal"));
    EXPECT_TRUE(testLog.contains("parse xml error status["));
}

// Unlike the ring test, nothing is seeded between rows: the cache carries over, and a refused
// answer is checked against what an earlier row left. The order of the rows is therefore part of
// the test.
TEST_F(XsiDocumentTest, RemoteOfficeAndIdentityAnswers)
{
    struct Row {
        const char* name;
        const char* service;
        std::string document;
        std::function<bool()> query;
        unsigned int notice;  // 0: none
        std::function<void()> check;
    };
    const std::string ro = "<RemoteOffice xmlns=\"http://schema.broadsoft.com/xsi\">";
    // Returns a check to be run after the query. It captures the bare pointer, which stays valid
    // because the rows pass string literals.
    auto office = [](bool active, const char* number) {
        return [active, number] {
            SRemoteOffice info;
            RO_GetRemoteOfficeInfo(info, 0);
            EXPECT_EQ(info.m_bActive, active);
            EXPECT_STREQ(static_cast<const char*>(info.m_strRemoteNumber), number);
        };
    };
    // Also used by the rejection row: the answer of the wrong service says false, and the blocking
    // state must still be the true read earlier.
    auto blocking = [](bool on) { return [on] { EXPECT_EQ(CLID_GetAnonymousCallState(0), on); }; };
    // The services differ in strictness. Remote office takes "1" as off and still notifies, while
    // blocking refuses "FALSE" and "0" without a notice and keeps its state. The office answer
    // without active carries the number 9, which must not reach the cache; the empty number from
    // the nil row stays.
    const Row rows[] = {
        {"remote office on", "RemoteOffice",
         ro + "<active>true</active><remoteOfficeNumber>5551234</remoteOfficeNumber></RemoteOffice>",
         [] { return RO_QueryRemoteOffice(0); }, REMOTEOFFICE_MSG_GET, office(true, "5551234")},
        {"active 1 is off", "RemoteOffice", ro + "<active>1</active><remoteOfficeNumber>77</remoteOfficeNumber></RemoteOffice>",
         [] { return RO_QueryRemoteOffice(0); }, REMOTEOFFICE_MSG_GET, office(false, "77")},
        {"no number", "RemoteOffice", ro + "<active>true</active></RemoteOffice>", [] { return RO_QueryRemoteOffice(0); },
         REMOTEOFFICE_MSG_GET, office(true, "")},
        {"nil number", "RemoteOffice",
         ro + "<active>false</active><remoteOfficeNumber " + kNil + "/></RemoteOffice>",
         [] { return RO_QueryRemoteOffice(0); }, REMOTEOFFICE_MSG_GET, office(false, "")},
        {"remote office without active", "RemoteOffice", ro + "<remoteOfficeNumber>9</remoteOfficeNumber></RemoteOffice>",
         [] { return RO_QueryRemoteOffice(0); }, 0, office(false, "")},
        {"blocking on", "CallingLineIDDeliveryBlocking",
         "<CallingLineIDDeliveryBlocking><active>true</active></CallingLineIDDeliveryBlocking>",
         [] { return CLID_QueryAnonymousCallState(0); }, CLID_MSG_BLOCKING_GET, blocking(true)},
        {"blocking in capitals", "CallingLineIDDeliveryBlocking",
         "<CallingLineIDDeliveryBlocking><active>FALSE</active></CallingLineIDDeliveryBlocking>",
         [] { return CLID_QueryAnonymousCallState(0); }, 0, blocking(true)},
        {"blocking as a digit", "CallingLineIDDeliveryBlocking",
         "<CallingLineIDDeliveryBlocking><active>0</active></CallingLineIDDeliveryBlocking>",
         [] { return CLID_QueryAnonymousCallState(0); }, 0, blocking(true)},
        {"rejection answered with the other service", "AnonymousCallRejection",
         "<CallingLineIDDeliveryBlocking><active>false</active></CallingLineIDDeliveryBlocking>",
         [] { return CLID_QueryAnonymousCallRejectionState(0); }, 0, blocking(true)},
        {"blocking off", "CallingLineIDDeliveryBlocking",
         "<CallingLineIDDeliveryBlocking><active>false</active></CallingLineIDDeliveryBlocking>",
         [] { return CLID_QueryAnonymousCallState(0); }, CLID_MSG_BLOCKING_GET, blocking(false)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Serve(row.service, row.document);
        platform::clearNotifications();
        ASSERT_TRUE(row.query());
        ASSERT_TRUE(WaitIdle());
        // Counts notifications of every id, so an unexpected failure message breaks a row just as
        // a missing or doubled notice does.
        const size_t all = platform::notifications().size();
        if (row.notice != 0) {
            // An assertion that ends the test, because the next line reads the first element.
            ASSERT_EQ(all, 1u);
            EXPECT_EQ(platform::notifications()[0].id, row.notice);
        } else {
            EXPECT_EQ(all, 0u);
        }
        // Runs for refused answers too, where it shows that the cached state was left alone.
        row.check();
    }
    // The state read travels in wParam.
    EXPECT_EQ(Notes(CLID_MSG_BLOCKING_GET).at(0).wParam, 0u);
    EXPECT_TRUE(testLog.contains("CLID:ParseReponseCmdFromFile ReponseCmd CallingLineIDDeliveryBlocking do not match "
                                 "AnonymousCallRejection"));
}

// Covers mobility answers row by row, then a mobility set without a line, then night forwarding,
// which is queried with one good and one foreign answer.
TEST_F(XsiDocumentTest, MobilityAndNightForwardingAnswers)
{
    // The root element has a capital W, while the service is stored and requested as
    // "BroadworksMobility". The last row uses the spelling of the path as its root and is refused.
    const std::string mob = "<BroadWorksMobility xmlns=\"http://schema.broadsoft.com/xsi\">";
    struct Row {
        const char* name;
        std::string document;
        bool notified;
        bool active;
        int phones;
        bool confirm;
    };
    // Here "yes" and "1" both read as true, unlike the remote office answer, where "1" is off. The
    // ring choice depends on case: "both" ends as the fixed phone. A missing confirmation element
    // gives false.
    const Row rows[] = {
        {"Both", mob + "<active>yes</active><phonesToRing>Both</phonesToRing><requireAnswerConfirmation>1"
                       "</requireAnswerConfirmation></BroadWorksMobility>",
         true, true, MOBILITY_RING_BOTH, true},
        {"both in small letters", mob + "<active>false</active><phonesToRing>both</phonesToRing></BroadWorksMobility>",
         true, false, MOBILITY_RING_FIXED, false},
        {"Mobile, active 1", mob + "<active>1</active><phonesToRing>Mobile</phonesToRing></BroadWorksMobility>", true,
         true, MOBILITY_RING_MOBILE, false},
        {"root as in the URL", "<BroadworksMobility><active>true</active></BroadworksMobility>", false, false,
         MOBILITY_RING_FIXED, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CMobilityManager::GetInstance()->SaveMobilityInfo(SMobility(), 0);
        Serve("BroadworksMobility", row.document);
        platform::clearNotifications();
        ASSERT_TRUE(CMobilityManager::GetInstance()->QueryMobility(0));
        ASSERT_TRUE(WaitIdle());
        const std::vector<platform::Notification> notes = Notes(MOBILITY_MSG_GET);
        // Must hold before notes[0] is read below; a refused answer leaves the list empty.
        ASSERT_EQ(notes.size(), row.notified ? 1u : 0u);
        SMobility info;
        ASSERT_TRUE(CMobilityManager::GetInstance()->GetMobilityInfo(info, -1));
        EXPECT_EQ(info.m_bActive, row.active);
        EXPECT_EQ(info.m_nPhonesToRing, row.phones);
        EXPECT_EQ(info.m_bRequireAnswerConfirmation, row.confirm);
        if (row.notified) {
            EXPECT_EQ(notes[0].wParam, row.active ? 1u : 0u);
        }
    }
    EXPECT_TRUE(testLog.contains("ParseReponseCmdFromFile ReponseCmd BroadworksMobility do not match BroadWorksMobility"));
    // A set with line -1 sends nothing.
    const size_t before = server.Requests().size();
    // Reading with line -1 worked above, but writing with it must fail. The request count is
    // compared with the one taken before, as the queries of this test have already filled the log.
    EXPECT_FALSE(CMobilityManager::GetInstance()->SetMobility(SMobility(), -1));
    EXPECT_EQ(server.Requests().size(), before);

    // Night forwarding: read only; a missing schedule stays empty.
    SGroupNightForward gnf;
    // Nothing has been queried yet, so there is no record to return; the same call succeeds once
    // the answer below has arrived.
    EXPECT_FALSE(CGroupNightForwardManager::GetInstance()->GetGroupNightForwardInfo(gnf, -1));
    Serve("GroupNightForwarding",
          "<GroupNightForwarding xmlns=\"http://schema.broadsoft.com/xsi\"><userNightForwardingMode>Auto On"
          "</userNightForwardingMode><holidaySchedule><name>Xmas</name><level>Group</level></holidaySchedule>"
          "</GroupNightForwarding>");
    ASSERT_TRUE(CGroupNightForwardManager::GetInstance()->QueryGroupNightForward(0));
    ASSERT_TRUE(PumpUntil([] { return platform::notificationCount(GNF_MSG_GET) == 1; }));
    ASSERT_TRUE(CGroupNightForwardManager::GetInstance()->GetGroupNightForwardInfo(gnf, -1));
    EXPECT_STREQ(static_cast<const char*>(gnf.m_strUserNightForwardingMode), "Auto On");
    EXPECT_STREQ(static_cast<const char*>(gnf.m_strHolidayScheduleName), "Xmas");
    EXPECT_STREQ(static_cast<const char*>(gnf.m_strHolidayScheduleLevel), "Group");
    EXPECT_TRUE(gnf.m_strBusinessHoursName.IsEmpty());
    EXPECT_TRUE(gnf.m_strBusinessHoursLevel.IsEmpty());
    // Another root: no notification.
    Serve("GroupNightForwarding", "<NightForwarding/>");
    ASSERT_TRUE(CGroupNightForwardManager::GetInstance()->QueryGroupNightForward(0));
    // No notice is expected, so the end of the jobs is awaited instead.
    ASSERT_TRUE(WaitIdle());
    // Nothing was cleared between the two queries: the 1 is the notice of the first, and a second
    // notice would make it 2.
    EXPECT_EQ(platform::notificationCount(GNF_MSG_GET), 1);
}

}  // namespace
