// The translation table's scan against TinyXML: a plain table is read by a
// scan of its text, any other by TinyXML, and both must give the same
// records, the same result and the same copy. Run in the process, on the
// steps of the program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "TranslateTable.h"
#include "XmlHelpers.h"
#include "cfgshift.h"
#include "platform/log_capture.h"
#include "qel/strhelper.h"
#include "test_root.h"

using cfgshift::TableRecord;
using cfgshift::TranslateTable;

namespace {

// The records as text, a field "-" when absent.
std::vector<std::string> Records(const TranslateTable& table)
{
    // One line of text per record, built from copies, so two readings can be compared after their
    // tables are gone. An empty value and an absent one stay apart: a record with an empty srcSec
    // gives "srcSec=", one without it gives "srcSec=-".
    std::vector<std::string> out;
    for (const TableRecord& record : table.Records()) {
        std::string line;
        for (int f = 0; f < TableRecord::kFieldCount; ++f) {
            const auto field = static_cast<TableRecord::Field>(f);
            line += std::string(f == 0 ? "" : "|") + cfgshift::kTableFieldNames[f] + "=" +
                    (TranslateTable::Has(record, field) ? std::string(table.Value(record, field)) : "-");
        }
        out.push_back(line);
    }
    return out;
}

// All that one reading leaves behind, held by value because the table it came from lives only as
// long as the call to Read.
struct Reading {
    cfgshift::XmlLoad loaded;
    std::string error;
    std::vector<std::string> records;
    bool scanned;
};

// The scan flag only permits the scan. A text that is not plain still goes to TinyXML, which is
// why the way really taken is asked from Scanned() after Parse. The table is new for each call, so
// no records of an earlier text can remain.
Reading Read(const std::string& text, bool scan)
{
    TranslateTable table;
    Reading r;
    r.loaded = table.Parse(text, r.error, scan);
    r.records = Records(table);
    r.scanned = table.Scanned();
    return r;
}

// Both ways; true when the scan read it.
bool ExpectSameReading(const std::string& text)
{
    const Reading scan = Read(text, true);
    const Reading tinyxml = Read(text, false);
    // If this failed, the comparison below would set the scan against itself and prove nothing.
    EXPECT_FALSE(tinyxml.scanned);
    EXPECT_EQ(scan.loaded, tinyxml.loaded) << "[" << text << "]";
    EXPECT_EQ(scan.records, tinyxml.records) << "[" << text << "]";
    // The error texts must agree only for a text that did not load; after a successful load the
    // error string is left uncompared.
    if (scan.loaded != cfgshift::kXmlLoaded) {
        EXPECT_EQ(scan.error, tinyxml.error) << "[" << text << "]";
    }
    return scan.scanned;
}

// A plain record with six different fields, self-closed and in double quotes. The tests below
// build their tables around it.
const char* const kRecord =
    "<r srcFile=\"/config/old.ini\" srcSec=\"A\" srcKey=\"k\" dstFile=\"/config/new.ini\" dstSec=\"B\" dstKey=\"k\"/>";

TEST(CfgshiftTableTest, TheScanReadsWhatTinyXmlReads)
{
    // Gives a0="" to a32="", 33 attributes with different names, so the record that carries them
    // is turned down for their number and not for a repeated name.
    const std::string others = [] {
        std::string s;
        for (int i = 0; i < 33; ++i) {
            s += " a" + std::to_string(i) + "=\"\"";
        }
        return s;
    }();
    struct Case {
        std::string text;
        // False says only that the text must go to TinyXML, not that it is malformed. The document
        // type case loads in the copy test below, for example.
        bool scanned;  // taken by the scan
    };
    // Several cases differ in one detail to fix the border of a plain table: an ampersand inside a
    // comment leaves the table plain, one inside a value does not; a byte order mark is taken at
    // the very start but not after spaces. The case with a zero byte passes its length, 23,
    // because a string built from the bare literal would end at that byte.
    const std::vector<Case> cases = {
        {std::string("<t>") + kRecord + kRecord + "</t>", true},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone='yes'?>\r\n<!-- table -->\r\n"
         "<cfgshift a='1' b=\"2\">\r\n  <!-- one -->\r\n  <r srcFile='/a' srcSec = \"S\" dstKey=\"k\" other=\"x\"></r >"
         "\r\n\t<rec dstSec=\"\"   ></rec>\n</cfgshift >\r\n<!-- end --->\r\n",
         true},
        {"<t><r srcSec=\"a\tb\nc\rd\" srcKey=\"x<y>z/\" dstSec='say \"hi\"' dstKey=\"\xc3\xa9\x01\" /></t>", true},
        {"<t/>", true},
        {"<t></t>", true},
        {"<t>\n</t>\n", true},
        {"<t><r srcFile2=\"x\" SrcFile=\"y\" srcFil=\"z\" dstKeys=\"w\"/><_r/><r.x-y:z/></t>", true},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><t><r srcSec=\"\xe9t\xe9\"/></t>", true},
        {"<t><r" + others + "/></t>", false},
        {"<t><r srcSec=\"a&amp;b\" srcKey=\"&#65;&bogus;\"/></t>", false},
        {"<!-- & --><t><r srcSec=\"a\"/></t>", true},
        {"<t><r srcSec=\"a\"srcKey=\"b\"/></t>", false},
        {"<t><r srcSec=\"a\" srcSec=\"b\"/></t>", false},
        {"<t><r x=\"a\" x=\"b\"/></t>", false},
        {"<t x=\"a\" x=\"b\"><r/></t>", false},
        {"<t><r srcSec=a/></t>", false},
        {"<t><r srcSec=\"a/></t>", false},
        {"<t><r srcSec=\"a\"><x/></r></t>", false},
        {"<t><r><!-- c --></r></t>", false},
        {"<t>text<r srcSec=\"a\"/></t>", false},
        {"<t><r/></tx>", false},
        {"<t><r></rx></t>", false},
        {"<t><r srcSec=\"a\"/></t>junk", false},
        {"<t><r srcSec=\"a\"/></t><u><r srcSec=\"b\"/></u>", false},
        {"<!DOCTYPE t><t><r srcSec=\"a\"/></t>", false},
        {"<t><![CDATA[x]]><r/></t>", false},
        {"<?other x?><t><r/></t>", false},
        {"<t><r/><!-- </t>", false},
        {"<?xml version=\"1 0\"?><t><r/></t>", false},
        {"<?xml version=\"1>0\"?><t/>", false},
        {"<?xml version=\"1.0\"encoding=\"UTF-8\"?><t/>", false},
        {"<?XML version=\"1.0\"?><t/>", false},
        {"<?xml?><t/>", true},
        {"<t/><?xml version=\"1.0\"?>", false},
        {"", false},
        {"   ", false},
        {"<!-- only -->", false},
        {"  \xEF\xBB\xBF<t/>", false},
        {"<t><\xc3\xa9 srcSec=\"a\"/></t>", false},
        {"<t>< r/></t>", false},
        {"<t><r srcSec=\"a\" /  ></t>", false},
        {"<t><r\x0b srcSec=\"a\"/></t>", false},
        {std::string("<t><r srcSec=\"a\0\"/></t>", 23), false},
        {"<t><r srcSec=\"\xff\"/></t>", false},
        {"<?xml version=\"1.0\" encoding=\"UTF-16\"?><t/>", false},
    };
    for (const Case& c : cases) {
        // Two checks in one: the helper compares both readings, and its result must match the way
        // expected for the case. The check does not stop the loop, so one run reports every case
        // that differs.
        EXPECT_EQ(ExpectSameReading(c.text), c.scanned) << "[" << c.text << "]";
    }
}

TEST(CfgshiftTableTest, RandomEditsOfATableReadTheSameBothWays)
{
    // Holds what a plain table may have: a declaration, comments, both kinds of quotes, a
    // self-closed record and one with an end tag. Edits can therefore hit each of these forms.
    const std::string base = std::string("<?xml version=\"1.0\"?>\n<!-- the table -->\n<cfgshift v='2'>\n  ") + kRecord +
                             "\n  <r srcFile='/config/a.ini' srcSec=\"S 1\" srcKey=\"k\" dstFile=\"/config/b.ini\" "
                             "dstSec=\"T\" dstKey=\"k\" note=\"x\"></r>\n  <!-- more -->\n  " +
                             kRecord + "\n</cfgshift>\n";
    const std::string pieces[] = {"<", ">", "/", "\"", "'", "=", "&", " ", "\n", "\t", "!", "-", "?",
                                  "a", "r", "\xc3\xa9", "<!--", "-->", "&amp;", "</r>", "<r/>", "srcKey=\"x\""};
    // The fixed seed makes the generator give the same numbers on each run, so a failure can be
    // repeated.
    std::mt19937 random(7);
    int scanned = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = base;
        const int edits = 1 + static_cast<int>(random() % 3);
        for (int e = 0; e < edits; ++e) {
            // The position may equal the size. An insertion then appends, and an erasure removes
            // nothing, which std::string allows there but not one place further.
            const size_t at = random() % (text.size() + 1);
            switch (random() % 3) {
            case 0:
                text.insert(at, pieces[random() % (sizeof(pieces) / sizeof(pieces[0]))]);
                break;
            case 1:
                // Takes out one to three bytes, fewer at the end of the text. It can cut a
                // two-byte character in half, so invalid UTF-8 is reached as well.
                text.erase(at, 1 + random() % 3);
                break;
            default:
                // Repeats up to 11 bytes of the text at another place, which can double an
                // attribute or part of a tag. The remainder by the size is defined because three
                // edits erase nine bytes at most, far fewer than the base has.
                text.insert(at, text.substr(random() % text.size(), random() % 12));
                break;
            }
        }
        scanned += ExpectSameReading(text) ? 1 : 0;
        // Stops at the first text that differs; its message already shows the whole text, and
        // later rounds would only bury it.
        if (HasFailure()) {
            break;
        }
    }
    // Guards the test itself. If the scan turned down every text, TinyXML would be compared with
    // TinyXML and all rounds would pass.
    EXPECT_GT(scanned, 300) << "the edits should leave many tables plain";
}

TEST(CfgshiftTableTest, LongRunsOfRecordsOfOneShapeReadTheSameBothWays)
{
    // Values that repeat from one record to the next for a while and then
    // change, several times in a row or for good, in records mostly of one
    // shape.
    const std::string values[] = {"",    "/config/old.ini", "/config/new.ini", "S1", "S10", "k", "key0",
                                  "key1", "a value of more than sixteen bytes", "'", "\xc3\xa9", "a&amp;b"};
    // Each % is a place for a value. The second entry is the quote that a value in this shape
    // should mostly avoid, as it would end the value early.
    const std::string shapes[][2] = {
        {"<r srcFile=\"%\" srcSec=\"%\" srcKey=\"%\" dstFile=\"%\" dstSec=\"%\" dstKey=\"%\"/>", "\""},
        {"<r dstKey='%' srcSec='%' x=\"%\" srcKey='%'></r>", "'"},
        {"<rec  srcFile = \"%\"\tdstSec=\"%\" />", "\""},
    };
    std::mt19937 random(5);
    int scanned = 0;
    for (int round = 0; round < 300; ++round) {
        std::string text = "<t>\n";
        size_t shape = random() % 3;
        // The last value used at each place, counted from the left and not by field name. It
        // outlives a change of shape, so a value can move to another field. Six is the largest
        // number of places in a shape.
        std::vector<size_t> last(6, 0);
        const int records = 1 + static_cast<int>(random() % 80);
        for (int r = 0; r < records; ++r) {
            // About one record in 16 draws a shape again, and the draw may give the same one, so
            // runs of equal shape are long but do get broken.
            if (random() % 16 == 0) {
                shape = random() % 3;
            }
            std::string record = shapes[shape][0];
            // The search starts from the front each time and finds the next open place, because
            // the filled ones are gone. This holds only while no entry of values contains a %.
            for (size_t field = 0, at = record.find('%'); at != std::string::npos; ++field, at = record.find('%')) {
                if (random() % 3 == 0) {
                    do {
                        last[field] = random() % (sizeof(values) / sizeof(values[0]));
                    } while (random() % 8 != 0 && (values[last[field]] == shapes[shape][1] ||
                                                   values[last[field]].find('&') != std::string::npos));
                }
                record.replace(at, 1, values[last[field]]);
            }
            text += record + (random() % 10 == 0 ? "<!-- c -->" : "\n");
        }
        text += "</t>\n";
        scanned += ExpectSameReading(text) ? 1 : 0;
        if (HasFailure()) {
            break;
        }
    }
    EXPECT_GT(scanned, 100) << "most of the tables should be plain";
}

// The first byte that is no part of a valid character, found the plain way.
size_t FirstInvalidByte(const std::string& text)
{
    const char* p = text.c_str();
    while (*p != '\0') {
        const char* at = p;
        QEL_StringHelper::chUTF8Word(p);
        // A valid character outside ASCII has at least two bytes in UTF-8, so a high byte that was
        // stepped over alone is invalid. For "a" followed by 0xC3 the walk stops at the second
        // byte and gives 1.
        if (static_cast<unsigned char>(*at) >= 0x80 && p == at + 1) {
            return static_cast<size_t>(at - text.c_str());
        }
    }
    return std::string::npos;
}

TEST(CfgshiftTableTest, TheEncodingCheckFindsTheFirstInvalidByteOfAnyRun)
{
    // Valid characters of one to four bytes, long ASCII runs that shift what follows, and broken
    // ones: a lone lead byte, a lone continuation byte, a surrogate, an overlong form, a value
    // above the Unicode range and a cut character.
    const std::string pieces[] = {"a", "abcdefgh", std::string(40, 'x'), "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80",
                                  "\xc3", "\x80", "\xed\xa0\x80", "\xc0\xaf", "\xf5\x80\x80\x80", "\xe2\x82"};
    std::mt19937 random(11);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int parts = static_cast<int>(random() % 12);
        for (int i = 0; i < parts; ++i) {
            text += pieces[random() % (sizeof(pieces) / sizeof(pieces[0]))];
        }
        std::string converted;
        const std::string* checked = nullptr;
        std::string error;
        const cfgshift::XmlLoad loaded = cfgshift::CheckXmlText(text, converted, checked, error);
        // The pieces drawn cannot tell the answer: 0xC3 followed by the piece 0x80 makes a valid
        // character. The finished text is therefore walked again. With no parts drawn it is empty
        // and must pass.
        const size_t invalid = FirstInvalidByte(text);
        if (invalid == std::string::npos) {
            EXPECT_EQ(loaded, cfgshift::kXmlLoaded) << error;
        } else {
            EXPECT_EQ(error, "is not valid UTF-8 (byte " + std::to_string(invalid) + ")");
        }
    }
}

class CfgshiftTableCopyTest : public phonetest::RootedTest {
protected:
    // Runs the copy on a fresh copy of the files; what it wrote and logged.
    std::string Copy(const std::string& table, std::string& log)
    {
        // All three files are written anew, so the second call does not start from what the first
        // one copied.
        root.write("/phone/resource/cfgshift.xml", table);
        root.write("/config/a.ini", "; settings\n[A]\nk1 = one\nk2 = \" two \"\n\n# end of A\n[B]\nx = 1\n");
        root.write("/config/b.ini", "[T]\nold = 1\n");
        platform::LogCapture capture;
        // The run status outlives a run within the process; without the reset the second result
        // could carry marks of the first.
        cfgshift::ResetRunStatus();
        const bool ok = cfgshift::TranslateConfigByTable();
        // Messages, return value and run status go into one string, so a single comparison of two
        // logs covers all three.
        log = capture.all() + (ok ? "ok" : "failed") + " " + std::to_string(cfgshift::RunStatus());
        return root.read("/config/a.ini") + "----\n" + root.read("/config/b.ini");
    }
};

TEST_F(CfgshiftTableCopyTest, APlainTableCopiesWhatTinyXmlReadingCopies)
{
    // The first record finds a section missing that the second makes (which
    // moves the sections of the file the third reads again), the fourth
    // reads what the second wrote.
    const std::string records =
        "<r srcFile=\"/config/a.ini\" srcSec=\"New\" srcKey=\"k1\" dstFile=\"/config/b.ini\" dstSec=\"T\" "
        "dstKey=\"before\"/>"
        "<r srcFile=\"/config/a.ini\" srcSec=\"A\" srcKey=\"k1\" dstFile=\"/config/a.ini\" dstSec=\"New\" "
        "dstKey=\"k1\"/>"
        "<r srcFile=\"/config/a.ini\" srcSec=\"A\" srcKey=\"k2\" dstFile=\"/config/b.ini\" dstSec=\"T\" dstKey=\"old\"/>"
        "<r srcFile=\"/config/a.ini\" srcSec=\"New\" srcKey=\"k1\" dstFile=\"/config/a.ini\" dstSec=\"A\" "
        "dstKey=\"k3\"/>"
        "<r srcFile=\"/config/a.ini\" srcSec=\"A\" srcKey=\"k2\" dstFile=\"/config/b.ini\" dstSec=\"T\" dstKey=\"new\"/>"
        "<r srcFile=\"/config/a.ini\" srcSec=\"B\" srcKey=\"x\" dstFile=\"/config/a.ini\" dstSec=\"B\" dstKey=\"x\"/>"
        "<r srcFile=\"/config/none.ini\" srcSec=\"A\" srcKey=\"k\" dstFile=\"/config/b.ini\" dstSec=\"U\" "
        "dstKey=\"empty\"/>"
        "<r srcFile=\"/config/a.ini\" srcSec=\"A\" srcKey=\"k1\" dstFile=\"/config/b.ini\" dstSec=\"a]b\" dstKey=\"k\"/>"
        "<r srcFile=\"/config/a.ini\" srcSec=\"A\" srcKey=\"k1\" dstFile=\"/tmp/x.ini\" dstSec=\"T\" dstKey=\"k\"/>"
        "<r srcFile=\"/config/a.ini\" srcSec=\"A\" srcKey=\"k1\" dstFile=\"/config/b.ini\" dstSec=\"T\"/>";
    std::string scannedLog;
    const std::string scanned = Copy("<table>" + records + "</table>", scannedLog);
    std::string parsedLog;
    // The declaration of a document type is no part of a plain table.
    const std::string parsed = Copy("<!DOCTYPE table><table>" + records + "</table>", parsedLog);
    EXPECT_EQ(scanned, parsed);
    EXPECT_EQ(scannedLog, parsedLog);
    // Equal results could still be wrong in the same way, so the text is fixed too. The quotes of
    // k2 travel with its value, k3 lands before the blank line and comment that end section A, and
    // a missing section or file as source gives an empty value.
    EXPECT_EQ(scanned,
              "; settings\n[A]\nk1 = one\nk2 = \" two \"\nk3 = one\n\n# end of A\n[B]\nx = 1\n\n[New]\nk1 = one\n"
              "----\n[T]\nold = \" two \"\nbefore = \nnew = \" two \"\n\n[U]\nempty = \n");
    // Records count from 1: the eighth has a bracket in its section name, the tenth has no dstKey.
    // Both are passed over with a message.
    EXPECT_THAT(scannedLog, testing::HasSubstr("record 8 not copied"));
    EXPECT_THAT(scannedLog, testing::HasSubstr("record 10 not copied"));
}

}  // namespace
