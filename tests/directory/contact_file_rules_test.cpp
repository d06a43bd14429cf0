// The platform's rules for contact exchange files: the format of a file and
// the size check; the import's single parse gives the same format.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <pugixml.hpp>

#include "Directory/XPortBase.h"
#include "common/commonapi.h"
#include "test_root.h"

namespace {

// The fixture lays each case down at one fixed path inside the test root, so a case replaces the
// one before it and must be judged before the next is written.
class ContactFileRulesTest : public phonetest::RootedTest {
protected:
    // Returns the path as the platform functions take it, not the place on the host disk. That
    // lets a call to Write stand as the argument of the function under test: the file is complete
    // before that function starts, and the pointer stays valid because it names a constant.
    const char* Write(const std::string& content)
    {
        root.write(kPath, content);
        return kPath;
    }
    static constexpr const char* kPath = "/config/data/x.xml";
};

// The root element decides the type, and the whole text must parse: an unclosed root_group gives
// -1 although its name is known. A kx_contact root counts as 2 only through what it holds, while
// contactData splits on groupinfo, 0 with it and 1 without. The table also feeds the comparison
// with the import's parse below.
const struct {
    const char* content;
    int type;
} kTypeCases[] = {
        {"<root_group/>", 2},
        {"<?xml version=\"1.0\"?><root_contact><contact/></root_contact>", 2},
        {"<root_group/><root_contact/>", 2},
        {"<kx_contact><root_contact/></kx_contact>", 2},
        {"<kx_contact><other/></kx_contact>", -1},
        {"<contactData><groupinfo/><group/></contactData>", 0},
        {"<contactData><group sGroupName=\"a\"/></contactData>", 1},
        {"<contactData/>", 1},
        {"<a><root_group/></a>", -1},
        {"<root_group>", -1},
        {"", -1},
        {"plain text", -1},
};

TEST_F(ContactFileRulesTest, FileType)
{
    for (const auto& c : kTypeCases) {
        EXPECT_EQ(CommonAPI_ParseContactFileType(Write(c.content)), c.type) << c.content;
    }
    // A null path, an empty path and a missing file give the same -1 as unreadable content, so a
    // caller can't tell these apart by the result.
    EXPECT_EQ(CommonAPI_ParseContactFileType(nullptr), -1);
    EXPECT_EQ(CommonAPI_ParseContactFileType(""), -1);
    EXPECT_EQ(CommonAPI_ParseContactFileType("/config/data/none.xml"), -1);
}

// Puts a running number from 0 to n - 1 between the two parts so that the names differ; with "c"
// and n = 3 they are c0, c1 and c2. Distinct names matter because the size check counts a repeated
// name once.
std::string Repeat(const std::string& before, int n, const std::string& after)
{
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += before + std::to_string(i) + after;
    }
    return out;
}

// The answers are 0 when the file fits, 2 for too many groups, 3 for too many contacts, 4 for too
// many blacklisted ones and 5 when the file can't be read as a contact file.
TEST_F(ContactFileRulesTest, SizeCheck)
{
    // The two fixed groups count against the group limit even when the file doesn't name them: G,
    // N and M make 3 + 2 = 5, over 4. Blacklisted contacts count apart from the others, so the P5X
    // case with five contacts in A and one in Blacklist still fits a limit of five. C1 and c1 are
    // one name, and an empty name isn't counted.
    const struct {
        const char* what;
        std::string content;
        int expected;
    } cases[] = {
        {"V50 fits", "<root_group><group display_name=\"All Contacts\"/><group display_name=\"G\"/></root_group>"
                     "<root_contact><contact display_name=\"a\"/><contact display_name=\"b\" group_id_name=\"H\"/>"
                     "<contact display_name=\"c\" group_id_name=\"Blacklist\"/></root_contact>",
         0},
        {"V50 groups named by contacts count", "<root_group><group display_name=\"G\"/></root_group><root_contact>" +
                                                   Repeat("<contact display_name=\"c", 3, "\" group_id_name=\"N\"/>") +
                                                   "<contact display_name=\"d\" group_id_name=\"M\"/></root_contact>",
         2},
        {"V50 contacts", "<root_contact>" + Repeat("<contact display_name=\"c", 6, "\"/>") + "</root_contact>", 3},
        {"V50 names counted once", "<root_contact>" + Repeat("<contact display_name=\"C", 5, "\"/>") +
                                       "<contact display_name=\"c1\"/><contact display_name=\"\"/></root_contact>",
         0},
        {"V50 blacklist", "<root_contact>" + Repeat("<contact group_id_name=\"Blacklist\" display_name=\"b", 4, "\"/>") +
                              "</root_contact>",
         4},
        {"V40 fixed groups", "<contactData><group sGroupName=\"Anonymous\"/><group sGroupName=\"Black List\">" +
                                 Repeat("<contact sLocalRename=\"b", 3, "\"/>") +
                                 "</group><group sGroupName=\"T\"/><group sGroupName=\"U\"/></contactData>",
         0},
        {"V40 groups", "<contactData>" + Repeat("<group sGroupName=\"g", 4, "\"/>") + "</contactData>", 2},
        {"V40 blacklist", "<contactData><group sGroupName=\"Black List\">" +
                              Repeat("<contact sLocalRename=\"b", 4, "\"/>") + "</group></contactData>",
         4},
        {"P5X", "<contactData><groupinfo><group name=\"A\"/><group name=\"B\"/></groupinfo><group>" +
                    Repeat("<contact sDisplayName=\"c", 5, "\" group=\"A\"/>") +
                    "<contact sDisplayName=\"x\" group=\"Blacklist\"/></group></contactData>",
         0},
        {"P5X groups", "<contactData><groupinfo><group name=\"A\"/><group name=\"B\"/></groupinfo><group>"
                       "<contact sDisplayName=\"c\" group=\"C\"/></group></contactData>",
         2},
        {"P5X contacts", "<contactData><groupinfo/><group>" + Repeat("<contact sDisplayName=\"c", 6, "\"/>") +
                             "</group></contactData>",
         3},
        {"not XML", "<root_contact>", 5},
        {"foreign", "<other/>", 5},
    };
    // Four groups (the two fixed ones and two more), five contacts, three blacklisted.
    for (const auto& c : cases) {
        EXPECT_EQ(CommonAPI_CanContactFileImported(Write(c.content), 4, 5, 3), c.expected) << c.what;
    }
    EXPECT_EQ(CommonAPI_CanContactFileImported("/config/data/none.xml", 4, 5, 3), 5);
    EXPECT_EQ(CommonAPI_CanContactFileImported(nullptr, 4, 5, 3), 5);
    // An empty but well-formed file has no contacts to exceed a limit of zero, so the group answer
    // comes from the fixed groups alone.
    EXPECT_EQ(CommonAPI_CanContactFileImported(Write("<root_contact/>"), 0, 0, 0), 2) << "no room for the fixed groups";
}

// Binary mode keeps the bytes as they are on disk, which the cutting below depends on. A file that
// can't be opened gives an empty string rather than an error.
std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The import parses the file once, with its own options, and reads the
// format from that document: the answer is the platform's for
// the file, for every file of the import's fuzz corpus and of the tests,
// each cut short at every byte, without each single byte and with one of the
// bytes that break or end the markup in its place, and in UTF-16.
TEST_F(ContactFileRulesTest, TheImportsOneParseGivesThePlatformsFormat)
{
    std::vector<std::string> files;
    const std::filesystem::path source = PHONE_SOURCE_DIR;
    for (const auto& entry : std::filesystem::directory_iterator(source / "fuzz/corpus/fuzz_contact_import")) {
        const std::string input = ReadWhole(entry.path());
        // substr(1) throws on an empty string, so empty corpus files are left out.
        if (!input.empty()) {
            files.push_back(input.substr(1));  // the first byte chooses how the fuzz target imports
        }
    }
    // Stops the test if the corpus directory has nearly nothing in it; otherwise the comparison
    // would go on with far fewer inputs and still pass.
    ASSERT_GE(files.size(), 5u);
    files.push_back(ReadWhole(source / "tests/data/tools/migrate/config/data/contactData.xml"));
    for (const auto& c : kTypeCases) {
        files.push_back(c.content);
    }
    // Markup that parses differently or not at all in places where the
    // import's whitespace normalisation of attribute values works.
    const char* const odd[] = {
        "<root_contact><contact display_name=\"  a \t\n b  \"/></root_contact>",
        "<root_contact><contact display_name=\"a\n/></root_contact>",
        "<root_contact><contact display_name='a'  office_number = \" 1 \" /></root_contact>",
        "<root_contact><contact display_name=\"&#x;&bogus;&#9;&#xA;\"/></root_contact>",
        "<root_contact><contact display_name=\"<\"/></root_contact>",
        "<root_contact><contact display_name=\"a\"display_name=\"b\"/></root_contact>",
        "<root_contact><contact display_name=\"a\" \"/></root_contact>",
        "<root_contact><contact display_name=a/></root_contact>",
        "<!DOCTYPE x [<!ENTITY e \"v\">]><root_group><![CDATA[ x ]]><!-- c --><?pi x?></root_group>",
        "\xEF\xBB\xBF<root_group/>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><contactData sGroupName=\"\xE9 \xE9\"/>",
        "<root_group/><other/>",
        "<root_group/>trailing text",
        "<kx_contact><root_contact a=\" \r\n \"/></kx_contact>",
    };
    files.insert(files.end(), std::begin(odd), std::end(odd));

    std::vector<std::string> inputs;
    // The zero byte is appended as a character because the constructor from a literal stops at the
    // first zero. That makes ten breakers.
    const std::string breakers = std::string("<>\"'&= \n/") + '\0';
    for (const std::string& file : files) {
        inputs.push_back(file);
        // Each byte becomes one 16-bit unit of the same value, with no UTF-8 decoding. Going
        // through unsigned char keeps a byte such as 0xE9 at 0x00E9 instead of extending its sign.
        std::u16string wide;
        for (unsigned char c : file) {
            wide.push_back(c);
        }
        // FF FE is the little-endian byte order mark, and the units follow as they lie in memory.
        // The length is doubled because size() counts units, not bytes.
        inputs.push_back(std::string("\xFF\xFE") +
                         std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2));
        // A file of n bytes yields 3n + 2 inputs in total: the 13 bytes of <root_group/> give 41.
        for (size_t at = 0; at < file.size(); ++at) {
            inputs.push_back(file.substr(0, at));
            inputs.push_back(file.substr(0, at) + file.substr(at + 1));
            std::string changed = file;
            // The breaker moves on with the position and starts at a place set by the file's
            // length. For 13 bytes the first index is 13 % 10 = 3, so the opening bracket turns
            // into an apostrophe.
            changed[at] = breakers[(at + file.size()) % breakers.size()];
            inputs.push_back(changed);
        }
    }
    int parsed = 0;
    for (const std::string& input : inputs) {
        // A new file each time: rewriting one in place waits for the disk.
        std::filesystem::remove(root.file(kPath));
        const char* path = Write(input);
        pugi::xml_document doc;
        const int type = NS_DIRECTORY::ParseExchangeFile(path, doc);
        // PrintToString escapes the input, which may hold zero bytes and broken text, so a failure
        // shows exactly which bytes disagreed.
        ASSERT_EQ(type, CommonAPI_ParseContactFileType(path)) << testing::PrintToString(input);
        parsed += type != CONTACT_FILE_UNKNOWN ? 1 : 0;
    }
    // The cases reach every format and many broken files.
    EXPECT_GT(parsed, 1000);
    // Two parsers that refused everything would agree too, so both outcomes have to be frequent
    // for the comparison to mean something.
    EXPECT_GT(static_cast<int>(inputs.size()) - parsed, 1000);
    pugi::xml_document doc;
    EXPECT_EQ(NS_DIRECTORY::ParseExchangeFile("/config/data/none.xml", doc), CONTACT_FILE_UNKNOWN);
    EXPECT_EQ(NS_DIRECTORY::ParseExchangeFile(nullptr, doc), CONTACT_FILE_UNKNOWN);
    EXPECT_EQ(NS_DIRECTORY::ParseExchangeFile("", doc), CONTACT_FILE_UNKNOWN);
}

}  // namespace
