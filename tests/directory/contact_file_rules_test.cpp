// The platform's rules for contact exchange files: the format of a file and
// the size check.
#include <gtest/gtest.h>

#include "common/commonapi.h"
#include "test_root.h"

namespace {

class ContactFileRulesTest : public phonetest::RootedTest {
protected:
    const char* Write(const std::string& content)
    {
        root.write(kPath, content);
        return kPath;
    }
    static constexpr const char* kPath = "/config/data/x.xml";
};

TEST_F(ContactFileRulesTest, FileType)
{
    const struct {
        const char* content;
        int type;
    } cases[] = {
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
    for (const auto& c : cases) {
        EXPECT_EQ(CommonAPI_ParseContactFileType(Write(c.content)), c.type) << c.content;
    }
    EXPECT_EQ(CommonAPI_ParseContactFileType(nullptr), -1);
    EXPECT_EQ(CommonAPI_ParseContactFileType(""), -1);
    EXPECT_EQ(CommonAPI_ParseContactFileType("/config/data/none.xml"), -1);
}

std::string Repeat(const std::string& before, int n, const std::string& after)
{
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += before + std::to_string(i) + after;
    }
    return out;
}

TEST_F(ContactFileRulesTest, SizeCheck)
{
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
    EXPECT_EQ(CommonAPI_CanContactFileImported(Write("<root_contact/>"), 0, 0, 0), 2) << "no room for the fixed groups";
}

}  // namespace
