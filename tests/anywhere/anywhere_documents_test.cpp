// The anywhere documents: what the list and the single-location commands
// write, how they read answers, their URLs and what they refuse.
#include <gtest/gtest.h>

#include "AnyWhere/AnywhereCmdParsers.h"
#include "anywhere_fixture.h"
#include "test_root.h"

namespace {

using anywheretest::Location;

// The common base of the list, add and change parsers, shortened because the tests use its method
// values, its location limit and its number check.
typedef IAnywhereCmdParser P;

// Drives the parsers directly, without a server: a test fills a parser and reads back the file it
// saved, or writes an answer file and lets the parser read it.
class AnywhereDocumentsTest : public phonetest::RootedTest {
protected:
    // One device path serves for requests and answers alike, so within a test each write replaces
    // the document before it. Use root.file(path) where the real file name is needed.
    const std::string path = "/tmp/anywhere_cmd0";

    // Puts a file into /tmp so that the directory is there for tests that only save and never
    // write a file of their own.
    void SetUp() override { root.write("/tmp/.keep", ""); }

    // Returns the text of the request the parser saved. A failed save is reported but does not end
    // the test, and a file that is not there gives "", so the caller's comparison fails as well.
    std::string Saved(IAnywhereCmdParser& cmd)
    {
        EXPECT_TRUE(cmd.SaveRequestCmdToFile(path));
        return root.exists(path) ? root.read(path) : "";
    }
};

TEST_F(AnywhereDocumentsTest, ListDocumentIsWrittenAsTheServerReadsIt)
{
    CAnywhereLocationsCmdParser cmd(P::EAM_PUT);
    SAYWLocationArray list;
    list.m_bAlertAllLocationsForClickToDialCalls = true;
    // This location carries the special cases: an ampersand that must be escaped, a country code
    // that becomes an attribute of phoneNumber, and two fields that the list document leaves out.
    SAYWLocation first = Location("+4930123", "Office & lab", true);
    first.m_strCountryCode = "49";
    first.m_strLocationUri = "/not/written";
    first.m_strOutboundAlternateNumber = "not written";
    list.m_vecLocations.push_back(first);
    // With no description and no country code, the list still writes an empty description element
    // and an empty countryCode attribute, unlike the add document, which drops empty texts.
    list.m_vecLocations.push_back(Location("0555", "", false));
    cmd.SetLocationArray(list);
    // The whole text is compared, so element order, tabs and the final newline count too.
    EXPECT_EQ(Saved(cmd),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<BroadWorksAnywhere xmlns=\"http://schema.broadsoft.com/xsi\">\n"
              "\t<alertAllLocationsForClickToDialCalls>true</alertAllLocationsForClickToDialCalls>\n"
              "\t<locations>\n"
              "\t\t<location>\n"
              "\t\t\t<phoneNumber countryCode=\"49\">+4930123</phoneNumber>\n"
              "\t\t\t<active>true</active>\n"
              "\t\t\t<description>Office &amp; lab</description>\n"
              "\t\t\t<criteriaActivations />\n"
              "\t\t</location>\n"
              "\t\t<location>\n"
              "\t\t\t<phoneNumber countryCode=\"\">0555</phoneNumber>\n"
              "\t\t\t<active>false</active>\n"
              "\t\t\t<description />\n"
              "\t\t\t<criteriaActivations />\n"
              "\t\t</location>\n"
              "\t</locations>\n"
              "</BroadWorksAnywhere>\n");

    // Setting a default array replaces the flag as well as the locations: true becomes false, and
    // locations shrinks to a single empty element instead of disappearing.
    cmd.SetLocationArray(SAYWLocationArray());
    EXPECT_EQ(Saved(cmd),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<BroadWorksAnywhere xmlns=\"http://schema.broadsoft.com/xsi\">\n"
              "\t<alertAllLocationsForClickToDialCalls>false</alertAllLocationsForClickToDialCalls>\n"
              "\t<locations />\n"
              "</BroadWorksAnywhere>\n");
}

TEST_F(AnywhereDocumentsTest, EmptyTextsAreLeftOutOfAnAddAndClearedByAChange)
{
    // Description and alternate number stay empty here, so the same record shows how the add and
    // the change treat empty texts differently.
    SAYWLocation location = Location("5551234", "", true);
    location.m_bBroadworksCallControl = true;
    location.m_bAnswerConfirmationRequired = true;

    CAnywhereAddLocationCmdParser add;
    add.SetActionType(5);
    add.SetLocationData(location);
    EXPECT_EQ(Saved(add),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<BroadWorksAnywhereLocation xmlns=\"http://schema.broadsoft.com/xsi\">\n"
              "\t<phoneNumber>5551234</phoneNumber>\n"
              "\t<active>true</active>\n"
              "\t<broadworksCallControl>true</broadworksCallControl>\n"
              "\t<useDiversionInhibitor>false</useDiversionInhibitor>\n"
              "\t<answerConfirmationRequired>true</answerConfirmationRequired>\n"
              "</BroadWorksAnywhereLocation>\n");

    CAnywhereModifyLoactionCmdParser modify(P::EAM_PUT);
    modify.SetActionType(4);
    // The key 5550000 is the number the location is known by, while the record holds the new
    // number 5551234. Only the new one appears in the document; the key goes into the URL.
    modify.SetLocationData("5550000", location);
    // An empty text is written as a nil element, which tells the server to clear the value.
    // Leaving the element out, as the add does, would not say that.
    EXPECT_EQ(Saved(modify),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<BroadWorksAnywhereLocation xmlns=\"http://schema.broadsoft.com/xsi\">\n"
              "\t<phoneNumber>5551234</phoneNumber>\n"
              "\t<description xs:nil=\"true\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema-instance\" />\n"
              "\t<active>true</active>\n"
              "\t<outboundAlternateNumber xs:nil=\"true\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema-instance\" />\n"
              "\t<broadworksCallControl>true</broadworksCallControl>\n"
              "\t<useDiversionInhibitor>false</useDiversionInhibitor>\n"
              "\t<answerConfirmationRequired>true</answerConfirmationRequired>\n"
              "</BroadWorksAnywhereLocation>\n");

    // Texts go as texts, for an add and a change alike.
    location.m_strDescription = "Home";
    location.m_strOutboundAlternateNumber = "5559999";
    add.SetLocationData(location);
    const std::string written = Saved(add);
    // The search text runs from the tab before description to the start of active, so it checks
    // the position of the element as well as its content.
    EXPECT_NE(written.find("\t<description>Home</description>\n\t<active>"), std::string::npos) << written;
    EXPECT_NE(written.find("<outboundAlternateNumber>5559999</outboundAlternateNumber>"), std::string::npos);
}

TEST_F(AnywhereDocumentsTest, ListAnswersAreReadByTheirOwnRules)
{
    const std::string head = "<BroadWorksAnywhere xmlns=\"http://schema.broadsoft.com/xsi\">";
    // One answer and what must come of it: result is what the parse returns, the other fields are
    // what the list holds afterwards. firstUri and firstActive are checked only in rows that
    // expect at least one number.
    struct Row {
        const char* name;
        std::string text;
        bool result;
        bool alert;
        std::vector<std::string> numbers;
        std::string firstUri;
        bool firstActive;
    };
    // The return value and the list are separate results. In "flag without locations" the parse
    // returns false, yet the flag has been read as true; in "no location at all" it returns true
    // with an empty list, because the locations element is present.
    const Row rows[] = {
        {"two locations",
         head + "<alertAllLocationsForClickToDialCalls>true</alertAllLocationsForClickToDialCalls><locations>"
                "<location><locationUri>/u/1</locationUri><phoneNumber>111</phoneNumber>"
                "<description>A</description><active>true</active></location>"
                "<location><phoneNumber>222</phoneNumber></location></locations></BroadWorksAnywhere>",
         true, true, {"111", "222"}, "/u/1", true},
        {"\"TRUE\" is not true",
         head + "<alertAllLocationsForClickToDialCalls>TRUE</alertAllLocationsForClickToDialCalls><locations>"
                "<location><phoneNumber>1</phoneNumber><active>TRUE</active></location></locations>"
                "</BroadWorksAnywhere>",
         true, false, {"1"}, "", false},
        {"\"1\" is not true",
         head + "<locations><location><phoneNumber>1</phoneNumber><active>1</active></location></locations>"
                "</BroadWorksAnywhere>",
         true, false, {"1"}, "", false},
        {"no locationUri", head + "<locations><location><phoneNumber>7</phoneNumber></location></locations>"
                                  "</BroadWorksAnywhere>",
         true, false, {"7"}, "", false},
        {"flag without locations",
         head + "<alertAllLocationsForClickToDialCalls>true</alertAllLocationsForClickToDialCalls>"
                "</BroadWorksAnywhere>",
         false, true, {}, "", false},
        {"only siblings named location",
         head + "<locations><location><phoneNumber>1</phoneNumber></location><note><phoneNumber>9</phoneNumber>"
                "</note><location><phoneNumber>2</phoneNumber></location></locations></BroadWorksAnywhere>",
         true, false, {"1", "2"}, "", false},
        {"no location at all", head + "<locations><note/></locations></BroadWorksAnywhere>", true, false, {}, "",
         false},
        {"another root", "<BroadWorksAnywhereLocation><phoneNumber>1</phoneNumber></BroadWorksAnywhereLocation>",
         false, false, {}, "", false},
        {"not XML", "<BroadWorksAnywhere><locations>", false, false, {}, "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CAnywhereLocationsCmdParser cmd(P::EAM_GET);
        // The parser starts with a location already in its list, so rows that expect no numbers
        // prove that the old content was dropped. "another root" is such a row: the parse fails,
        // but the list is emptied.
        SAYWLocationArray stale;
        stale.m_vecLocations.push_back(Location("stale", "", true));
        cmd.SetLocationArray(stale);
        root.write(path, row.text);
        EXPECT_EQ(cmd.ParseReponseCmd(path), row.result);
        SAYWLocationArray list;
        cmd.GetLocationArray(list);
        // The name is a plain character pointer, so one side is made a string to compare the text
        // and not the addresses. This row ends here and skips the text form below.
        if (row.name == std::string("not XML")) {
            // A file that does not load leaves the list as it was.
            ASSERT_EQ(list.size(), 1u);
            EXPECT_EQ(list.m_vecLocations[0].m_strPhoneNumber, "stale");
            continue;
        }
        EXPECT_EQ(list.m_bAlertAllLocationsForClickToDialCalls, row.alert);
        std::vector<std::string> numbers;
        for (const SAYWLocation& location : list) {
            numbers.push_back(location.m_strPhoneNumber);
        }
        EXPECT_EQ(numbers, row.numbers);
        if (!row.numbers.empty()) {
            EXPECT_EQ(list.m_vecLocations[0].m_strLocationUri, row.firstUri);
            EXPECT_EQ(list.m_vecLocations[0].m_bActive, row.firstActive);
        }
        // The text form reads the same.
        CAnywhereLocationsCmdParser fromText(P::EAM_GET);
        // Only the return value is compared for the text form; the list it fills is not looked at.
        EXPECT_EQ(fromText.ParseGetResponseCmd(row.text.c_str()), row.result);
    }
    // A null file name, a null text and a path with no file each make the parse return false.
    CAnywhereLocationsCmdParser cmd(P::EAM_GET);
    EXPECT_FALSE(cmd.ParseGetResponseCmdFile(nullptr));
    EXPECT_FALSE(cmd.ParseGetResponseCmd(nullptr));
    EXPECT_FALSE(cmd.ParseReponseCmd("/tmp/missing"));
}

TEST_F(AnywhereDocumentsTest, OversizedAnswersAreBounded)
{
    CAnywhereLocationsCmdParser cmd(P::EAM_GET);
    // Over the answer limit: not read at all.
    root.write(path, "<BroadWorksAnywhere><locations><location><phoneNumber>1</phoneNumber><description>" +
                         std::string(1000000, 'x') + "</description></location></locations></BroadWorksAnywhere>");
    // The document is well formed and has a location, so its size is what makes the parse fail:
    // the description alone is 1000000 characters.
    EXPECT_FALSE(cmd.ParseReponseCmd(path));
    CAnywhereModifyLoactionCmdParser detail(P::EAM_GET);
    EXPECT_FALSE(detail.ParseReponseCmd(path));

    // Many small locations: the list keeps the first 1000.
    std::string many = "<BroadWorksAnywhere><locations>";
    // Each number equals its index, 0 to 1499. A last entry of "999" therefore shows that the
    // first 1000 were kept; keeping the last 1000 would end in "1499".
    for (int i = 0; i < 1500; ++i) {
        many += "<location><phoneNumber>" + std::to_string(i) + "</phoneNumber></location>";
    }
    root.write(path, many + "</locations></BroadWorksAnywhere>");
    // Reaching the limit is not an error: the parse still returns true, with the list cut short.
    ASSERT_TRUE(cmd.ParseReponseCmd(path));
    SAYWLocationArray list;
    cmd.GetLocationArray(list);
    ASSERT_EQ(list.size(), static_cast<size_t>(P::kMaxLocations));
    EXPECT_EQ(list.m_vecLocations.back().m_strPhoneNumber, "999");
}

TEST_F(AnywhereDocumentsTest, DetailAnswerSetsTheLocationAndTheKeyNumber)
{
    CAnywhereModifyLoactionCmdParser cmd(P::EAM_GET);
    // Old values are set first, so the empty description further down shows that a nil element
    // overwrites "kept" and does not merely leave the field alone.
    cmd.SetLocationData("old", Location("old", "kept", true));
    root.write(path,
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BroadWorksAnywhereLocation xmlns=\"x\">"
               "<phoneNumber>+15551234</phoneNumber>"
               "<description xs:nil=\"true\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema-instance\"/>"
               "<active>true</active><outboundAlternateNumber>777</outboundAlternateNumber>"
               "<broadworksCallControl>true</broadworksCallControl><useDiversionInhibitor>false"
               "</useDiversionInhibitor><answerConfirmationRequired>true</answerConfirmationRequired>"
               "</BroadWorksAnywhereLocation>");
    ASSERT_TRUE(cmd.ParseReponseCmd(path));
    SAYWLocation read;
    cmd.GetLocationData(read);
    EXPECT_EQ(read.m_strPhoneNumber, "+15551234");
    EXPECT_EQ(read.m_strDescription, "");
    EXPECT_EQ(read.m_strOutboundAlternateNumber, "777");
    EXPECT_TRUE(read.m_bActive);
    EXPECT_TRUE(read.m_bBroadworksCallControl);
    EXPECT_FALSE(read.m_bUseDiversionInhibitor);
    EXPECT_TRUE(read.m_bAnswerConfirmationRequired);
    // The key follows the number in the answer, from "old" to "+15551234", so a later change
    // addresses the location by the number the server gave.
    EXPECT_EQ(cmd.GetKeyNumber(), "+15551234");

    // No root: an empty location and an empty key number.
    root.write(path, "<BroadWorksAnywhere/>");
    // This file loads but has the wrong root, which clears the location and the key. A file that
    // cannot be loaded, tested next, leaves both as they were.
    EXPECT_FALSE(cmd.ParseReponseCmd(path));
    cmd.GetLocationData(read);
    EXPECT_TRUE(read.m_strPhoneNumber.empty());
    EXPECT_FALSE(read.m_bActive);
    EXPECT_EQ(cmd.GetKeyNumber(), "");

    // A missing or broken file changes nothing.
    for (const char* text : {"", "<BroadWorksAnywhereLocation>"}) {
        cmd.SetLocationData("key", Location("key", "d", true));
        if (*text == '\0') {
            std::remove(root.file(path).c_str());
        } else {
            root.write(path, text);
        }
        EXPECT_FALSE(cmd.ParseReponseCmd(path));
        cmd.GetLocationData(read);
        EXPECT_EQ(read.m_strDescription, "d");
        EXPECT_EQ(cmd.GetKeyNumber(), "key");
    }
}

TEST_F(AnywhereDocumentsTest, MethodsDecideWhatIsWrittenAndRead)
{
    // A good detail answer lies at the path throughout, so whether the change parser reads it
    // depends on the method alone.
    root.write(path, "<BroadWorksAnywhereLocation><phoneNumber>1</phoneNumber></BroadWorksAnywhereLocation>");
    struct Row {
        P::EActionMethod method;
        bool listSaves;
        bool modifySaves;
        bool modifyReads;
    };
    // The list parser saves for GET and PUT. The change parser splits the two: it saves only for
    // PUT and reads only for GET.
    const Row rows[] = {
        {P::EAM_POST, false, false, false},
        {P::EAM_GET, true, false, true},
        {P::EAM_PUT, true, true, false},
        {P::EAM_DELETE, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.method));
        CAnywhereLocationsCmdParser list(row.method);
        EXPECT_EQ(list.SaveRequestCmdToFile("/tmp/list"), row.listSaves);
        CAnywhereModifyLoactionCmdParser modify(row.method);
        EXPECT_EQ(modify.GetActionMethod(), row.method);
        EXPECT_EQ(modify.SaveRequestCmdToFile("/tmp/modify"), row.modifySaves);
        EXPECT_EQ(modify.ParseReponseCmd(path), row.modifyReads);
        // Both files are removed so that no row finds one left by the row before. Where nothing
        // was saved, the failed removal does no harm.
        std::remove(root.file("/tmp/list").c_str());
        std::remove(root.file("/tmp/modify").c_str());
    }
    // The add parser takes no method: it is fixed to POST, and it refuses even the good answer at
    // the path.
    CAnywhereAddLocationCmdParser add;
    EXPECT_EQ(add.GetActionMethod(), P::EAM_POST);
    EXPECT_EQ(add.GetCharset(), "UTF-8");
    EXPECT_FALSE(add.ParseReponseCmd(path));
}

TEST_F(AnywhereDocumentsTest, NumbersAreOnePathSegmentEach)
{
    CAnywhereLocationsCmdParser list(P::EAM_GET);
    EXPECT_EQ(list.GetURISuffix(), "services/BroadWorksAnywhere");
    CAnywhereAddLocationCmdParser add;
    add.SetLocationData(Location("+4930 123", "", false));
    // The space becomes %20, while the plus sign stays as it is.
    EXPECT_EQ(add.GetURISuffix(), "services/BroadWorksAnywhere/Location/+4930%20123");
    // A change names the location by its key, whatever number it gets.
    CAnywhereModifyLoactionCmdParser modify(P::EAM_PUT);
    modify.SetLocationData("12/../34?x#y", Location("999", "", false));
    // Slash, question mark and hash are escaped, so the key cannot split the path or start a query
    // or fragment. Dots are kept, and the record's own number 999 does not appear.
    EXPECT_EQ(modify.GetURISuffix(), "services/BroadWorksAnywhere/Location/12%2F..%2F34%3Fx%23y");
    // Escaping leaves dots alone, so "." and ".." would still act as path steps, and an empty
    // number would leave no segment. They have to be refused beforehand; three dots are an
    // ordinary name.
    for (const char* bad : {"", ".", ".."}) {
        EXPECT_FALSE(P::IsUsableNumber(bad)) << bad;
    }
    EXPECT_TRUE(P::IsUsableNumber("..."));
    EXPECT_TRUE(P::IsUsableNumber("+15551234"));
}

TEST(AnywhereRecordsTest, ClearCopyAndCompare)
{
    SAYWLocation location = Location("123", "d", true);
    location.m_strCountryCode = "1";
    location.m_bUseDiversionInhibitor = true;
    // A location compares with a string by its phone number as exact text: "0123" does not match
    // "123".
    EXPECT_TRUE(location == "123");
    EXPECT_FALSE(location == "0123");
    SAYWLocationArray list;
    list.m_bAlertAllLocationsForClickToDialCalls = true;
    list.m_bReserved = true;
    list.m_vecLocations.push_back(location);
    // The copy must carry the flags and the fields of each location, here the reserved flag and
    // the country code.
    SAYWLocationArray copy = list;
    EXPECT_TRUE(copy.m_bReserved);
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy.begin()->m_strCountryCode, "1");
    // Clearing resets both flags along with the locations, so begin equals end afterwards.
    list.clear();
    EXPECT_FALSE(list.m_bAlertAllLocationsForClickToDialCalls || list.m_bReserved);
    EXPECT_EQ(list.begin(), list.end());
    location.clear();
    EXPECT_TRUE(location.m_strPhoneNumber.empty() && location.m_strCountryCode.empty());
    EXPECT_FALSE(location.m_bActive || location.m_bUseDiversionInhibitor);
}

}  // namespace
