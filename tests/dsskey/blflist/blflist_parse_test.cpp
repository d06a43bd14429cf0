// BLF-list bodies: the list's own multipart form, bodies built from the
// standard examples (resource lists with dialog-info parts, presence parts, a
// nested list; headers in any case, prefixes, no declarations, CRLF), the
// plain text cut, state codes, version mode, and hostile bodies.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DssKey/BLFList/BLFListParse.h"
#include "DssKey/DssKeyBLFStatus.h"
#include "config/configParser.h"
#include "platform/log_capture.h"
#include "test_root.h"

namespace {

// Opens the file in binary, so its line ends reach the parser as stored. A missing or empty file
// gives only a non-fatal failure naming it; the caller then goes on with an empty string.
std::string body(const std::string& name)
{
    std::ifstream in(phonetest::sourceDir() + "/tests/data/dsskey/blflist/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_FALSE(s.str().empty()) << name;
    return s.str();
}

// Puts a '\r' before each '\n' without looking at what precedes it, so the input has to use bare
// LF: "a\nb" becomes "a\r\nb", while a CRLF input would get a second '\r'.
std::string crlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

// A copy of one parsed entry with its own strings, so it stays valid when the parse object is
// reused or gone. The status is an int, so show() prints it as digits and not as a character.
struct Entry {
    std::string user;
    std::string name;
    int status;
    std::string remoteName;
    std::string remoteUser;
    std::string extension;
    int version;
};

// Walks the indexes from 0 to GetListSize() - 1 and dereferences GetInfo() unchecked, relying on
// the rule that an index in that range gives an entry. HostileBodies checks that rule for damaged
// input.
std::vector<Entry> entries(CBLFListParse& p)
{
    std::vector<Entry> out;
    for (int i = 0; i < p.GetListSize(); ++i) {
        const BLF_DATE* e = p.GetInfo(i);
        // The initializer is positional: its order has to follow the member order of Entry, as
        // most neighbours are strings and a swap would still compile.
        out.push_back(Entry{e->strUser, e->strName, e->cStatus, e->strRemoteName, e->strRemoteUser,
                            e->strExtension, e->iVersion});
    }
    return out;
}

// Turns the entries into text so that a failed comparison prints both lists readably. The first
// entry of kListForm becomes "[201|Ann Desk|2|Ann|301||-1]", with nothing between the bars for the
// empty extension; an empty list gives an empty string.
std::string show(const std::vector<Entry>& list)
{
    std::ostringstream s;
    for (const Entry& e : list) {
        s << "[" << e.user << "|" << e.name << "|" << e.status << "|" << e.remoteName << "|" << e.remoteUser
          << "|" << e.extension << "|" << e.version << "]\n";
    }
    return s.str();
}

// One body file and what it must give: result is the return value of Parse(), full that of
// IfFullList(). The two are kept apart because a body can be read well and still not be a full
// list.
struct BodyCase {
    const char* file;
    bool crlf;
    int result;
    int full;
    std::vector<Entry> expected;
};

class BLFListParseTest : public phonetest::RootedTest {};

// User 201 stands here twice: the entry for its second party, Bob, comes after all the resources
// and not next to the first one. The version is -1 throughout, as version mode is off.
const std::vector<Entry> kListForm = {
    {"201", "Ann Desk", 2, "Ann", "301", "", -1},
    {"202", "BLF List", 20, "", "401", "5001", -1},
    {"203", "Carl", 21, "Parker", "501", "", -1},
    {"", "Tel", 3, "", "", "", -1},
    {"201", "Ann Desk", 2, "Bob", "302", "", -1},
};
// The last two resources keep 3, the code for an unknown state. The nested list shows up only as
// its own resource, adam-friends; its members add no entries.
const std::vector<Entry> kRfcLists = {
    {"bob", "Bob Smith", 2, "Alice", "alice", "", -1},
    {"dave", "Dave Jones", 20, "", "carol", "", -1},
    {"ed", "Ed at NET", 3, "", "", "", -1},
    {"adam-friends", "My Friends at ORG", 3, "", "", "", -1},
};
// The two entries of carol hold different states, idle (0) with Dan and ringing (1) with Eve.
// StrongestStateAndLookups relies on that difference and on the idle one coming first.
const std::vector<Entry> kPrefixed = {
    {"bob", "Bob", 0, "", "", "", -1},
    {"carol", "Carol", 0, "Dan", "dan", "", -1},
    {"carol", "Carol", 1, "Eve", "eve", "", -1},
};
const std::vector<Entry> kTextCut = {
    {"201", "A", 3, "", "", "", -1},
    {"202", "B", 2, "", "", "", -1},
};

TEST_F(BLFListParseTest, BodiesGiveTheirEntries)
{
    const BodyCase cases[] = {
        {"list_form.txt", false, 1, 1, kListForm},   {"list_form.txt", true, 1, 1, kListForm},
        {"rfc_lists.txt", false, 1, 1, kRfcLists},   {"rfc_lists.txt", true, 1, 1, kRfcLists},
        {"rfc_prefixed.txt", false, 1, 1, kPrefixed}, {"rfc_prefixed.txt", true, 1, 1, kPrefixed},
        {"text_cut.txt", false, 1, 0, kTextCut},     {"text_cut.txt", true, 1, 0, kTextCut},
    };
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.crlf ? " CRLF" : " LF"));
        const std::string text = c.crlf ? crlf(body(c.file)) : body(c.file);
        CBLFListParse p;
        EXPECT_EQ(c.result, p.Parse(text.c_str()));
        EXPECT_EQ(c.full, p.IfFullList());
        EXPECT_EQ(show(c.expected), show(entries(p)));
    }
}

// A lookup by user gives the first matching entry, so 201 yields Ann and not Bob. An unknown user
// gets state 3 and End(), and an index below zero or equal to the size gives a null pointer.
TEST_F(BLFListParseTest, StrongestStateAndLookups)
{
    CBLFListParse p;
    ASSERT_EQ(1, p.Parse(body("list_form.txt").c_str()));
    EXPECT_EQ(2, p.GetStatus("201"));
    EXPECT_EQ(20, p.GetStatus("202"));
    EXPECT_EQ(3, p.GetStatus("999"));
    EXPECT_EQ(p.End(), p.GetElement("999"));
    ASSERT_NE(p.End(), p.GetElement("201"));
    EXPECT_EQ("Ann", p.GetElement("201")->value->strRemoteName);
    EXPECT_EQ(nullptr, p.GetInfo(-1));
    EXPECT_EQ(nullptr, p.GetInfo(p.GetListSize()));

    // The entry of carol that comes first is idle, so a result of 1 shows that GetStatus() weighs
    // the later entry too instead of stopping at the first match.
    CBLFListParse two;
    ASSERT_EQ(1, two.Parse(body("rfc_prefixed.txt").c_str()));
    EXPECT_EQ(1, two.GetStatus("carol"));  // ringing wins over idle
}

TEST_F(BLFListParseTest, NestedListIsSkippedWithALogLine)
{
    // The capture is set up before Parse() runs, so that the line written during parsing is
    // caught.
    platform::LogCapture log;
    CBLFListParse p;
    ASSERT_EQ(1, p.Parse(body("rfc_lists.txt").c_str()));
    EXPECT_TRUE(log.contains("nested list part skipped"));
    EXPECT_EQ(p.End(), p.GetElement("joe"));
}

// With the closing delimiter cut off, the last part has to run to the end of the body. The entry
// of carol with Eve would be at risk if an open part were dropped.
TEST_F(BLFListParseTest, MissingClosingDelimiterStillReadsTheLastPart)
{
    std::string text = body("rfc_prefixed.txt");
    // Keeps what stands before the closing delimiter, so the data file has to contain exactly this
    // text for the cut to take place.
    text = text.substr(0, text.find("--boundary42--"));
    CBLFListParse p;
    ASSERT_EQ(1, p.Parse(text.c_str()));
    EXPECT_EQ(show(kPrefixed), show(entries(p)));
}

TEST_F(BLFListParseTest, BoundaryFromTheHeaderOnly)
{
    // A preamble line starting with "--" is not taken as the boundary when
    // the header names it.
    std::string text = body("rfc_prefixed.txt");
    // The blank line ends the header, and the preamble comes after it. A parser that took the
    // first line starting with "--" as its delimiter would look for "-- preamble" and find no
    // parts.
    text = "Content-Type: multipart/related; type=\"application/rlmi+xml\"; boundary=boundary42\n\n"
           "-- preamble\n" + text;
    CBLFListParse p;
    ASSERT_EQ(1, p.Parse(text.c_str()));
    EXPECT_EQ(show(kPrefixed), show(entries(p)));
}

// The direction matters for "early": 20 for the initiator, 1 for the recipient or when none is
// given. State names are compared with case, so "Confirmed" falls to 3 like an empty state.
TEST_F(BLFListParseTest, StateCodes)
{
    struct Row {
        const char* state;
        const char* direction;
        int code;
    } rows[] = {
        {"confirmed", "", 2},        {"trying", "initiator", 2}, {"terminated", "", 0},
        {"idle", "", 0},             {"unavailable", "", 3},     {"early", "initiator", 20},
        {"proceeding", "initiator", 20}, {"early", "recipient", 1}, {"early", "", 1},
        {"Confirmed", "", 3},        {"", "", 3},
    };
    CBLFListParse p;
    for (const Row& r : rows) {
        EXPECT_EQ(r.code, p.Translate(r.state, r.direction)) << r.state << "/" << r.direction;
    }
}

// The user part runs from behind "sip:" or "sips:" to the '@', or to the end when there is none.
// Another scheme, or the prefix in capitals, gives an empty string. The 200-character user must
// come back uncut.
TEST_F(BLFListParseTest, UserParts)
{
    EXPECT_EQ("201", BLFList_UserPart("sip:201@pbx.example.com"));
    EXPECT_EQ("201", BLFList_UserPart("sips:201@pbx.example.com"));
    EXPECT_EQ("201", BLFList_UserPart("sip:201"));
    EXPECT_EQ("", BLFList_UserPart("sip:@pbx"));
    EXPECT_EQ("", BLFList_UserPart("sip:"));
    EXPECT_EQ("", BLFList_UserPart("tel:+1555"));
    EXPECT_EQ("", BLFList_UserPart("SIP:201@x"));
    const std::string longUser(200, 'u');
    EXPECT_EQ(longUser, BLFList_UserPart(("sip:" + longUser + "@x").c_str()));
}

TEST_F(BLFListParseTest, VersionMode)
{
    // Has to be set before Parse(), which applies the setting while it builds the entries.
    configParser_SetConfigInt("BLFListVersionActive", 1);
    CBLFListParse p;
    ASSERT_EQ(1, p.Parse(body("list_form.txt").c_str()));
    // 201 from version 1, 202 from version 2; 203's document has no version
    // and changes nothing.
    ASSERT_EQ(5, p.GetListSize());
    EXPECT_EQ(1, p.GetInfo(0)->iVersion);
    EXPECT_EQ(2, p.GetInfo(0)->cStatus);
    EXPECT_EQ(2, p.GetInfo(1)->iVersion);
    EXPECT_EQ(-1, p.GetInfo(2)->iVersion);
    // The same body gives 203 the state 21 in kListForm. Here its document is passed over for want
    // of a version, so the entry keeps the unknown state 3 and version -1.
    EXPECT_EQ(3, p.GetInfo(2)->cStatus);
    EXPECT_EQ(-1, p.GetInfo(4)->iVersion);  // a further party's entry

    // The parse object keeps the setting only while the store is unchanged.
    configParser_SetConfigInt("BLFListVersionActive", 0);
    ASSERT_EQ(1, p.Parse(body("list_form.txt").c_str()));
    EXPECT_EQ(-1, p.GetInfo(0)->iVersion);
    EXPECT_EQ(2, p.GetInfo(0)->cStatus);
    EXPECT_EQ(CN_BLF_STATUS_PARKED, p.GetInfo(2)->cStatus);  // 203's document is read now
}

// The parts of a dialog are found whatever their order; of two of a kind
// the first counts, and elements of other names are passed over.
TEST_F(BLFListParseTest, DialogPartsInAnyOrder)
{
    // In the first dialog the remote side precedes the state and the local side follows it. The
    // state is the first one, early without a direction, hence ringing. The remote user is 301
    // from the identity, not 310 from the target, and the second remote, Zed, is ignored. The
    // extension 77 comes from the second local identity.
    const std::string text =
        "--b\nContent-Type: application/rlmi+xml\n\n<list fullState=\"true\"><resource uri=\"sip:201@x\"/>"
        "<resource uri=\"sip:202@x\"/></list>\n"
        "--b\nContent-Type: application/dialog-info+xml\n\n<dialog-info entity=\"sip:201@x\"><dialog>"
        "<remote><target uri=\" sip:310@x \"/><identity display=\"Ann\">sip:301@x</identity></remote>"
        "<note/><state>early</state><state>confirmed</state>"
        "<local><target uri=\"sip:999@x\"/><identity>sip:201@x</identity><identity>;ext=77</identity></local>"
        "<remote><identity display=\"Zed\">sip:399@x</identity></remote></dialog></dialog-info>\n"
        "--b\nContent-Type: application/dialog-info+xml\n\n<dialog-info><dialog direction=\"initiator\">"
        "<local><target uri=\"sip:202@x\"/></local><state>early</state>"
        "<remote><target uri=\"sip:320@x\"/></remote></dialog></dialog-info>\n--b--\n";
    CBLFListParse p;
    ASSERT_EQ(1, p.Parse(text.c_str()));
    const std::vector<Entry> got = entries(p);
    // Two resources give two entries: the second remote element within one dialog does not add a
    // further party's entry.
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(CN_BLF_STATUS_RINGING, got[0].status);
    EXPECT_EQ("Ann", got[0].remoteName);
    EXPECT_EQ("301", got[0].remoteUser);
    EXPECT_EQ("77", got[0].extension);
    // No entity and no local identity: the local target names the user.
    EXPECT_EQ(CN_BLF_STATUS_CALLOUT, got[1].status);
    // The remote side has no identity here, so its target supplies the user.
    EXPECT_EQ("320", got[1].remoteUser);
}

TEST_F(BLFListParseTest, BodyWithoutResourceList)
{
    CBLFListParse p;
    EXPECT_EQ(0, p.Parse("--b\nContent-Type: application/dialog-info+xml\n\n<dialog-info/>\n--b--\n"));
    EXPECT_EQ(0, p.GetListSize());
    // The full flag is 1 although no list was read, so it says nothing by itself; the result of
    // Parse() tells whether there was a list.
    EXPECT_EQ(1, p.IfFullList());
    EXPECT_EQ(0, p.Parse(""));
    EXPECT_EQ(0, p.Parse(nullptr));
    // A root other than a list is not read: the body counts as the plain
    // text cut counts it (here no list either).
    CBLFListParse q;
    EXPECT_EQ(0, q.Parse("--b\nContent-Type: application/rlmi+xml\n\n<lists><resource uri=\"sip:1@x\"/></lists>\n"));
    EXPECT_EQ(0, q.GetListSize());
}

// On success the returned pointer is at the "<?xml" of the list document, end is just past its
// closing tag, seven characters long, and saved holds the character found at end, here the
// newline. Without a closing tag the result is null.
TEST_F(BLFListParseTest, GetListXMLCutsTheListDocument)
{
    const std::string text = body("text_cut.txt");
    const char* end = nullptr;
    char saved = 'x';
    const char* start = GetListXML(text.c_str(), end, saved);
    ASSERT_NE(nullptr, start);
    EXPECT_EQ(0, std::string(start, 5).compare("<?xml"));
    EXPECT_EQ("</list>", std::string(end - 7, end));
    EXPECT_EQ('\n', saved);
    EXPECT_EQ(nullptr, GetListXML("application/rlmi+xml <?xml <list>", end, saved));
}

// Hostile bodies: each gives a defined result without reading past the body.
TEST_F(BLFListParseTest, HostileBodies)
{
    const std::string form = body("list_form.txt");
    std::vector<std::pair<std::string, std::string>> bodies;
    // The fixed cuts and the subtraction of 30 need a form of at least 70 bytes: substr() throws
    // when its start is past the end, and size() - 30 would wrap on a shorter text.
    for (size_t cut : {size_t(1), size_t(20), size_t(70), form.size() / 3, form.size() / 2, form.size() - 30}) {
        bodies.push_back({"truncated at " + std::to_string(cut), form.substr(0, cut)});
    }
    bodies.push_back({"no delimiter", "Content-Type: application/rlmi+xml\n\n<list fullState=\"true\"/>"});
    std::string junk;
    for (int i = 0; i < 4096; ++i) {
        // Gives the same bytes on each run: 13, 252, 235 and so on. As 7919 is odd, each run of
        // 256 steps holds every byte value once, zero included, so the junk also has embedded
        // terminators.
        junk += static_cast<char>((i * 7919 + 13) & 0xff);
    }
    bodies.push_back({"binary junk", junk});
    bodies.push_back({"binary junk in a part", "--b\nContent-Type: application/rlmi+xml\n\n" + junk + "\n--b--\n"});
    bodies.push_back({"invalid utf-8",
                      "--b\nContent-Type: application/rlmi+xml\n\n<list fullState=\"true\"><resource uri=\"sip:\xff\xfe"
                      "\xc3@x\"><name>\xc3\x28\xa0\xa1</name></resource></list>\n--b--\n"});
    bodies.push_back({"unclosed elements",
                      "--b\nContent-Type: application/rlmi+xml\n\n<list fullState=\"true\"><resource uri=\"sip:7@x\">"
                      "<name>Seven\n--b\nContent-Type: application/dialog-info+xml\n\n<dialog-info entity=\"sip:7@x\">"
                      "<dialog><state>confirmed"});
    bodies.push_back({"only delimiters", "--b\n--b\n--b--\n"});
    bodies.push_back({"header without body", "Content-Type: multipart/related; boundary=\"\"\n"});
    bodies.push_back({"dialog part without declaration after cut",
                      "application/rlmi+xml<?xml?><list/></list>application/dialog-info+xml"});
    for (const auto& b : bodies) {
        SCOPED_TRACE(b.first);
        // A copy in a buffer of its exact length: the sanitizers catch any
        // read past the end.
        std::vector<char> exact(b.second.begin(), b.second.end());
        CBLFListParse p;
        // The buffer has no terminating zero, so the length has to be passed; the one-argument
        // form would have no end to stop at.
        const int r = p.Parse(exact.data(), exact.size());
        // Either result will do for these bodies. What counts is that parsing ends, stays within
        // the buffer and leaves a list whose entries can all be fetched.
        EXPECT_TRUE(r == 0 || r == 1);
        for (int i = 0; i < p.GetListSize(); ++i) {
            ASSERT_NE(nullptr, p.GetInfo(i));
        }
    }
    // A list that does not load whole is no list: the unclosed body gives
    // none and no entry.
    CBLFListParse p;
    // Counts back from the end to the "unclosed elements" body, with three bodies added after it.
    // Adding another one at the end shifts this index.
    EXPECT_EQ(0, p.Parse(bodies[bodies.size() - 4].second.c_str()));
    EXPECT_EQ(0, p.GetListSize());
}

TEST_F(BLFListParseTest, LargeBodies)
{
    // 10,000 resources with 200-character user parts, one dialog each.
    std::string list = "--b\nContent-Type: application/rlmi+xml\n\n<list fullState=\"true\">";
    std::string dialogs;
    for (int i = 0; i < 10000; ++i) {
        // Pads the number with 'x' to 200 characters: 0 gets 199 of them, 9999 gets 196. The
        // digits end at the first 'x', so the users stay distinct.
        const std::string user = std::to_string(i) + std::string(200 - std::to_string(i).size(), 'x');
        list += "<resource uri=\"sip:" + user + "@pbx\"><name>n</name></resource>";
        // Every tenth resource gets a dialog document, 1,000 in all. So 9990 is confirmed (2),
        // while 9999 has no document and stays unknown (3).
        if (i % 10 == 0) {
            dialogs += "--b\nContent-Type: application/dialog-info+xml\n\n<dialog-info entity=\"sip:" + user +
                       "@pbx\"><dialog><state>confirmed</state></dialog></dialog-info>\n";
        }
    }
    const std::string text = list + "</list>\n" + dialogs + "--b--\n";
    CBLFListParse p;
    ASSERT_EQ(1, p.Parse(text.c_str()));
    ASSERT_EQ(10000, p.GetListSize());
    EXPECT_EQ(200u, p.GetInfo(9999)->strUser.size());
    EXPECT_EQ(2, p.GetInfo(9990)->cStatus);
    EXPECT_EQ(3, p.GetInfo(9999)->cStatus);

    // A 1 MiB body of one part without any XML in it: no list.
    std::string big = "--b\nContent-Type: application/rlmi+xml\n\n";
    big += std::string(1 << 20, '<');
    CBLFListParse q;
    EXPECT_EQ(0, q.Parse(big.data(), big.size()));
    EXPECT_EQ(0, q.GetListSize());
    // And 1 MiB of content types alone: the text cut ends.
    std::string types;
    // The content types and XML openings repeat without any closing list tag, so the text cut has
    // many places to start from and none to finish at.
    while (types.size() < (1u << 20)) {
        types += "application/rlmi+xml application/dialog-info+xml <?xml ";
    }
    CBLFListParse r;
    EXPECT_EQ(0, r.Parse(types.data(), types.size()));
}

}  // namespace
