// The anywhere locations model through its exported functions against the
// XSI server on 127.0.0.1, whose store of the user's locations answers the
// lists and takes the changes. Each test follows a ladder:
//   screens -> AnyWhere_* -> model -> helper -> server, and back as notices.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "anywhere_fixture.h"
#include "qel/msgqueue.h"

using anywheretest::AnywhereTest;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

using anywheretest::Location;

// Flattens the cache into one string per location: number, "+" for active or "-" for inactive,
// then description. An inactive 222 named Car reads "222-Car", and an active 333 without
// description "333+".
std::vector<std::string> CachedNumbers()
{
    SAYWLocationArray list;
    AnyWhere_GetAllLocationsQueryResultList(list);
    std::vector<std::string> numbers;
    for (const SAYWLocation& location : list) {
        numbers.push_back(location.m_strPhoneNumber + (location.m_bActive ? "+" : "-") + location.m_strDescription);
    }
    return numbers;
}

class AnywhereModelTest : public AnywhereTest {};

// list: screens -> GET list -> server (held) ... count 0 ... -> 2568, cache filled
TEST_F(AnywhereModelTest, ListEmptiesTheCacheAtOnceAndTheAnswerFillsIt)
{
    Store({{"111", "Home", true}, {"222", "Car", false}});
    // LoadList leaves one 2568 in the ladder, so the waits after it count from one: WaitLadder(2)
    // means one further notice.
    LoadList();
    EXPECT_EQ(AnyWhere_GetCachedLocationCount(), 2);

    // Holding the answer opens a gap in which the emptied cache can be observed before the new
    // list fills it.
    server.Hold(Uid(0));
    ASSERT_TRUE(AnyWhere_RequestAllLocationList());
    EXPECT_EQ(AnyWhere_GetCachedLocationCount(), 0);
    server.Release(Uid(0));
    ASSERT_TRUE(WaitLadder(2));
    EXPECT_THAT(Ladder(), ElementsAre("2568 0 0", "2568 0 0"));
    EXPECT_THAT(CachedNumbers(), ElementsAre("111+Home", "222-Car"));
    SAYWLocationArray list;
    AnyWhere_GetAllLocationsQueryResultList(list);
    EXPECT_TRUE(list.m_bAlertAllLocationsForClickToDialCalls);
    EXPECT_EQ(list.m_vecLocations[1].m_strLocationUri,
              "/v2.0/user/line0@xsi.test/services/BroadWorksAnywhere/Location/222");
    EXPECT_THAT(AnywhereRequests(), ElementsAre("GET services/BroadWorksAnywhere", "GET services/BroadWorksAnywhere"));
    // The answer file goes once read.
    EXPECT_FALSE(root.exists(CmdFile(0)));
    EXPECT_FALSE(root.exists(CmdFile(1)));
}

// detail 5551234 -> GET -> 2575 1; exist 5551234 -> 2574 1; exist 999 -> 404 -> 2569 6 404
TEST_F(AnywhereModelTest, DetailAndExistenceQueries)
{
    Store({{"5551234", "Desk", true}});
    AnyWhere_SetLineID(0);
    AnyWhere_RequestLocationDetail("5551234");
    ASSERT_TRUE(WaitLadder(1));
    SAYWLocation detail;
    // The notice only says that a result is there; the location itself is fetched with this call.
    ASSERT_TRUE(AnyWhere_GetLocationDetailQueryResult(detail));
    EXPECT_EQ(detail.m_strDescription, "Desk");
    EXPECT_TRUE(detail.m_bActive);

    AnyWhere_RequestQueryLocationExist("5551234");
    ASSERT_TRUE(WaitLadder(2));
    AnyWhere_RequestQueryLocationExist("999");
    // The detail result is emptied when a query goes out.
    EXPECT_FALSE(AnyWhere_GetLocationDetailQueryResult(detail));
    ASSERT_TRUE(WaitLadder(3));
    // A number the server does not know arrives as a failure of type 6 with 404, not as a 2574
    // with a zero count.
    EXPECT_THAT(Ladder(), ElementsAre("2575 1 0", "2574 1 0", "2569 6 404"));
    EXPECT_FALSE(AnyWhere_GetLocationDetailQueryResult(detail));
    // The struct still held 5551234 from the first query, so a getter that returns false also
    // clears what the caller passed in.
    EXPECT_TRUE(detail.m_strPhoneNumber.empty());
}

// add +15550000 -> POST -> 2572 (cache as it was) ; list -> the new one is there
TEST_F(AnywhereModelTest, AnAddLeavesTheCacheAndShowsInTheNextList)
{
    Store({{"111", "Home", true}});
    LoadList();
    AnyWhere_RequestAddLocation(Location("+15550000", "", true));
    ASSERT_TRUE(WaitLadder(2));
    EXPECT_EQ(Ladder().back(), "2572 0 0");
    EXPECT_THAT(CachedNumbers(), ElementsAre("111+Home"));
    const tatest::XsiRequest post = server.Requests().back();
    EXPECT_EQ(post.method, "POST");
    // The plus sign goes into the path unencoded.
    EXPECT_THAT(post.path, HasSubstr("/services/BroadWorksAnywhere/Location/+15550000"));
    EXPECT_EQ(post.contentType, "application/xml;charset=UTF-8");
    EXPECT_THAT(post.body, HasSubstr("<phoneNumber>+15550000</phoneNumber>"));
    // An add leaves an empty description out of the body altogether, whereas a change sends it as
    // a nil element.
    EXPECT_THAT(post.body, testing::Not(HasSubstr("description")));
    // The body file goes once the answer is handled.
    EXPECT_FALSE(root.exists(CmdFile(1)));

    LoadList();
    EXPECT_THAT(CachedNumbers(), ElementsAre("111+Home", "+15550000+"));
}

// modify 222 -> PUT .../222 -> 2573, cached 222 replaced;
// modify 111 with number 333 -> PUT .../111 -> 2573, cached 111 becomes 333
TEST_F(AnywhereModelTest, AChangeReplacesTheCachedLocationOfItsKey)
{
    Store({{"111", "Home", true}, {"222", "Car", false}});
    LoadList();
    // The first argument is the key and names the location in the path; the second holds the new
    // content, whose number may differ.
    AnyWhere_RequestModifyLocation("222", Location("222", "Boat", true));
    ASSERT_TRUE(WaitLadder(2));
    EXPECT_THAT(CachedNumbers(), ElementsAre("111+Home", "222+Boat"));

    // A renumbering: the PUT goes to the old 111 while the new 333 travels in the body. In the
    // cache the entry changes in place and stays first.
    AnyWhere_RequestModifyLocation("111", Location("333", "", true));
    ASSERT_TRUE(WaitLadder(3));
    EXPECT_THAT(Ladder(), ElementsAre("2568 0 0", "2573 0 0", "2573 0 0"));
    EXPECT_THAT(CachedNumbers(), ElementsAre("333+", "222+Boat"));
    SAYWLocation found;
    EXPECT_TRUE(AnyWhere_GetCachedLocationInfoByNumber("333", found));
    EXPECT_FALSE(AnyWhere_GetCachedLocationInfoByNumber("111", found));
    // The nil element tells the server to clear "Home". This has to be looked at before the next
    // LoadList, whose GET would then be the last request.
    EXPECT_THAT(server.Requests().back().body, HasSubstr("<description xs:nil=\"true\""));

    // The server agrees.
    LoadList();
    EXPECT_THAT(CachedNumbers(), ElementsAre("333+", "222+Boat"));
    EXPECT_THAT(AnywhereRequests(),
                ElementsAre("GET services/BroadWorksAnywhere", "PUT services/BroadWorksAnywhere/Location/222",
                            "PUT services/BroadWorksAnywhere/Location/111", "GET services/BroadWorksAnywhere"));
}

// list on line 0, line 1 chosen, modify 111 -> PUT to line 1's user
TEST_F(AnywhereModelTest, AChangeRightAfterChoosingAnotherLineGoesToThatLine)
{
    Store({{"111", "Home", true}});
    Store({{"111", "Desk", true}}, 1);
    LoadList();
    AnyWhere_SetLineID(1);
    AnyWhere_RequestModifyLocation("111", Location("111", "Boat", true));
    ASSERT_TRUE(WaitLadder(2));
    EXPECT_EQ(Ladder().back(), "2573 0 0");
    EXPECT_THAT(AnywhereRequests(1), ElementsAre("PUT services/BroadWorksAnywhere/Location/111"));
    EXPECT_THAT(AnywhereRequests(0), ElementsAre("GET services/BroadWorksAnywhere"));
}

// three locations, two numbers -> PUT, pause 2, PUT, pause 2 -> one 2573 after both
TEST_F(AnywhereModelTest, ChangingSeveralIssuesOnePutPerPairAndEndsOnce)
{
    Store({{"111", "A", false}, {"222", "B", false}});
    LoadList();
    std::vector<std::string> numbers = {"111", "222"};
    SAYWLocationArray locations;
    // The third location has no number to pair with and must be ignored: two PUTs go out, none for
    // 333.
    for (const char* number : {"111", "222", "333"}) {
        locations.m_vecLocations.push_back(Location(number, "new", true));
    }
    ASSERT_TRUE(AnyWhere_RequestModifyMutilLocations(numbers, locations));
    // The second figure counts the requests so far including the GET of LoadList, so the first PUT
    // makes 2 and the second 3.
    EXPECT_THAT(pauses, ElementsAre("sleep 2 after 2", "sleep 2 after 3"));
    ASSERT_TRUE(WaitAnywhereIdle());
    // Waiting for a fixed number of notices would miss a surplus one. Letting the jobs and then
    // the message loop run dry shows that 2573 comes just once.
    platform::runUntilIdle();
    EXPECT_THAT(Ladder(), ElementsAre("2568 0 0", "2573 0 0"));
    EXPECT_THAT(CachedNumbers(), ElementsAre("111+new", "222+new"));

    std::vector<std::string> none;
    EXPECT_FALSE(AnyWhere_RequestModifyMutilLocations(none, locations));
    // One GET and two PUTs: the call with an empty number list returned false and sent nothing.
    EXPECT_EQ(AnywhereRequests().size(), 3u);
}

// delete all of three -> DELETE, pause 20 (x3) -> one 2571 after the third
// answer; with one failing: its 2569, then still one 2571 at the end
TEST_F(AnywhereModelTest, DeletingAllEndsOnceAlsoWhenOneFails)
{
    Store({{"111", "", true}, {"222", "", true}, {"333", "", true}});
    LoadList();
    AnyWhere_RequestDeleteAllLocation();
    EXPECT_THAT(pauses, ElementsAre("sleep 20 after 2", "sleep 20 after 3", "sleep 20 after 4"));
    ASSERT_TRUE(WaitAnywhereIdle());
    platform::runUntilIdle();
    EXPECT_THAT(Ladder(), ElementsAre("2568 0 0", "2571 0 0"));
    // Issued in cache order (the workers may reach the server in any order).
    const std::string log = testLog.all();
    const size_t first = log.find("Location/111), method(4)");
    const size_t second = log.find("Location/222), method(4)");
    const size_t third = log.find("Location/333), method(4)");
    // A missing entry gives npos, the largest value. The two comparisons rule it out for the first
    // and second position, so only the third needs its own check.
    EXPECT_TRUE(first < second && second < third && third != std::string::npos);
    EXPECT_THAT(AnywhereRequests(),
                testing::UnorderedElementsAre("GET services/BroadWorksAnywhere",
                                              "DELETE services/BroadWorksAnywhere/Location/111",
                                              "DELETE services/BroadWorksAnywhere/Location/222",
                                              "DELETE services/BroadWorksAnywhere/Location/333"));
    // The cache stays until the next list.
    EXPECT_EQ(AnyWhere_GetCachedLocationCount(), 3);

    // The server lost its locations in the first round and gets them back, while the cache still
    // lists all three and so supplies the numbers for the second.
    Store({{"111", "", true}, {"222", "", true}, {"333", "", true}});
    // The status file makes the server answer 500 for 222 alone, the middle one of the three.
    server.Put(Uid(0), "services/BroadWorksAnywhere/Location/222.status", "500");
    platform::clearNotifications();
    AnyWhere_RequestDeleteAllLocation();
    ASSERT_TRUE(WaitAnywhereIdle());
    platform::runUntilIdle();
    const std::vector<std::string> ladder = Ladder();
    ASSERT_EQ(ladder.size(), 2u);
    // The end notice waits for the last answer, whatever its outcome, so the failure of 222 comes
    // before it.
    EXPECT_THAT(ladder, ElementsAre("2569 3 500", "2571 0 0"));
}

TEST_F(AnywhereModelTest, CachedNumberQueries)
{
    Store({{"0123", "", true}, {"456", "", true}, {"00789", "", true}});
    LoadList();
    struct Row {
        const char* number;
        bool exists;
        bool exact;
    };
    // The existence check behaves as if one leading zero were dropped from the cached number only:
    // "0123" is found as "123" but not as "0123", and "00789" as "0789" but not as "789". The
    // lookup by number wants the exact text.
    const Row rows[] = {
        {"123", true, false}, {"0123", false, true}, {"456", true, true},
        {"0789", true, false}, {"789", false, false}, {"", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.number);
        EXPECT_EQ(AnyWhere_CheckNumberExit(row.number), row.exists);
        SAYWLocation found;
        // A marker to show that a failed lookup leaves the caller's struct alone, while a match
        // overwrites it with the cached empty description.
        found.m_strDescription = "untouched";
        EXPECT_EQ(AnyWhere_GetCachedLocationInfoByNumber(row.number, found), row.exact);
        EXPECT_EQ(found.m_strDescription, row.exact ? "" : "untouched");
    }
    EXPECT_FALSE(AnyWhere_CheckNumberExit(nullptr));
}

// two requests pending; 0x2002 while up: nothing; down: 2569 x 41 each, the
// jobs' late answers only traced
TEST_F(AnywhereModelTest, NetworkLossAbandonsEveryPendingRequest)
{
    Store({{"111", "", true}});
    LoadList();
    server.Hold(Uid(0));
    AnyWhere_RequestLocationDetail("111");
    AnyWhere_RequestModifyLocation("111", Location("111", "x", true));
    // LoadList used file 0 and the detail query file 1, so this is the body of the change, on disk
    // as long as its request is pending.
    ASSERT_TRUE(root.exists(CmdFile(2)));

    msgPostMsgToThread(platform::mainQueue(), 0x2002, 0, 0);
    platform::runUntilIdle();
    EXPECT_EQ(Ladder().size(), 1u);

    SetNetworkReady(false);
    // Losing the network does nothing to pending requests by itself; the model looks at the state
    // when this message arrives.
    msgPostMsgToThread(platform::mainQueue(), 0x2002, 0, 0);
    platform::runUntilIdle();
    // Both requests fail in the order they were made. The change still ends with its 2573 after
    // the failure, so a screen waiting for the end is not left hanging.
    EXPECT_THAT(Ladder(), ElementsAre("2568 0 0", "2569 2 41", "2569 4 41", "2573 0 0"));
    EXPECT_FALSE(root.exists(CmdFile(2)));
    server.Release(Uid(0));
    ASSERT_TRUE(WaitAnywhereIdle());
    // The released answers find no request any more and must not add a fifth line.
    EXPECT_EQ(Ladder().size(), 4u);
    EXPECT_EQ(LogCount("taskaction not found."), 2u);

    // A request while the network is down does not start.
    AnyWhere_RequestDeleteLocation("111");
    // The delete fails at once with 41 and closes with 2571, without any server answer.
    EXPECT_THAT(Ladder(), ElementsAre("2568 0 0", "2569 2 41", "2569 4 41", "2573 0 0", "2569 3 41", "2571 0 0"));
}

TEST_F(AnywhereModelTest, RequestsWithoutALineOrWithANumberThatNamesNoLocationAreRefused)
{
    Store({{"111", "", true}});
    EXPECT_EQ(AnyWhere_GetLineID(), -1);
    EXPECT_FALSE(AnyWhere_RequestAllLocationList());
    AnyWhere_RequestLocationDetail("111");
    std::vector<std::string> numbers = {"111"};
    SAYWLocationArray locations;
    locations.m_vecLocations.push_back(Location("111", "", true));
    EXPECT_FALSE(AnyWhere_RequestModifyMutilLocations(numbers, locations));
    // Types 1, 2 and 4 are the list, the detail and the change of several. The last is refused as
    // a whole: one failure and no closing 2573.
    EXPECT_THAT(Ladder(), ElementsAre("2569 1 80", "2569 2 80", "2569 4 80"));
    EXPECT_EQ(LogCount("anywhere request without a line"), 3u);

    AnyWhere_SetLineID(0);
    platform::clearNotifications();
    // Encoding does not alter dots, so ".." would remain a step up in the path and is refused
    // before sending. In "12/../34" the slashes become %2F, which keeps it a single harmless name.
    AnyWhere_RequestDeleteLocation("..");
    AnyWhere_RequestAddLocation(Location("", "", true));
    AnyWhere_RequestDeleteLocation("12/../34");
    ASSERT_TRUE(WaitAnywhereIdle());
    platform::runUntilIdle();
    // The refused delete still closes with 2571, but the refused add gives its failure alone,
    // without a 2572. The 404 belongs to the encoded number, which the server looked up and did
    // not find.
    EXPECT_THAT(Ladder(), ElementsAre("2569 3 80", "2571 0 0", "2569 5 80", "2569 3 404", "2571 0 0"));
    // Only the encoded one went out, as one segment.
    EXPECT_THAT(AnywhereRequests(), ElementsAre("DELETE services/BroadWorksAnywhere/Location/12%2F..%2F34"));
}

TEST_F(AnywhereModelTest, AnswersThatAreNoDocumentFail)
{
    AnyWhere_SetLineID(0);
    struct Row {
        const char* name;
        const char* file;
        std::string content;
        int type;
    };
    // Well-formed and with the right root, so that only the number of locations can make this
    // answer fail.
    std::string many = "<BroadWorksAnywhere><locations>";
    for (int i = 0; i < 10000; ++i) {
        many += "<location><phoneNumber>" + std::to_string(i) + "</phoneNumber></location>";
    }
    many += "</locations></BroadWorksAnywhere>";
    const Row rows[] = {
        {"not XML", "services/BroadWorksAnywhere.xml", "Service Unavailable", 1},
        {"no root", "services/BroadWorksAnywhere.xml", "<Other/>", 1},
        {"10 000 locations", "services/BroadWorksAnywhere.xml", many, 1},
        {"1 MB description", "services/BroadWorksAnywhere/Location/1.xml",
         "<BroadWorksAnywhereLocation><phoneNumber>1</phoneNumber><description>" + std::string(1 << 20, 'x') +
             "</description></BroadWorksAnywhereLocation>",
         2},
        {"detail without root", "services/BroadWorksAnywhere/Location/1.xml", "<BroadWorksAnywhere/>", 2},
    };
    // Each row stores a ready-made answer, sends the matching request (type 1 the list, 2 the
    // detail) and expects one failure with 80.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        server.Put(Uid(0), row.file, row.content);
        platform::clearNotifications();
        if (row.type == 1) {
            // True only means that the request went out; the bad answer shows up later, in the
            // notice.
            EXPECT_TRUE(AnyWhere_RequestAllLocationList());
        } else {
            AnyWhere_RequestLocationDetail("1");
        }
        ASSERT_TRUE(WaitLadder(1));
        EXPECT_THAT(Ladder(), ElementsAre(std::to_string(2569) + " " + std::to_string(row.type) + " 80"));
        // Nothing of a rejected list may stay behind, not even from the one with 10 000 readable
        // entries.
        EXPECT_EQ(AnyWhere_GetCachedLocationCount(), 0);
        // Removed so that the stored answer cannot leak into a later row.
        server.Remove(Uid(0), row.file);
    }
}

}  // namespace
