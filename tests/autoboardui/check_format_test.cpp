// Edit kinds of the settings pages.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "screen_test.h"
#include "ui/subpage.h"

namespace {

struct FormatCase {
    EDIT_TYPE type;
    const char* text;
    bool valid;
};

TEST(CheckFormat, KindsAcceptTheirTextsOnly)
{
    const FormatCase cases[] = {
        {EDIT_TYPE_IPV4, "192.168.1.20", true},
        {EDIT_TYPE_IPV4, " 192.168.1.20", false},
        {EDIT_TYPE_IPV4, "192.168.1.256", false},
        {EDIT_TYPE_IPV4, "", false},
        {EDIT_TYPE_IPV4, "１９２.168.1.1", false},
        {EDIT_TYPE_IPV6, "2001:db8::1", true},
        {EDIT_TYPE_IPV6, "2001:db8::g", false},
        {EDIT_TYPE_IPV4_MASK, "255.255.255.0", true},
        {EDIT_TYPE_IPV4_MASK, "255.255.255.255", true},
        {EDIT_TYPE_IPV4_MASK, "255.0.255.0", false},
        {EDIT_TYPE_IPV4_MASK, "0.0.0.0", false},
        {EDIT_TYPE_IPV6_PREFIX, "64", true},
        {EDIT_TYPE_IPV6_PREFIX, "128", true},
        {EDIT_TYPE_IPV6_PREFIX, "129", false},
        {EDIT_TYPE_IPV6_PREFIX, "0", false},
        {EDIT_TYPE_IPV6_PREFIX, "6a", false},
        {EDIT_TYPE_NUMBER, "4094", true},
        {EDIT_TYPE_NUMBER, "-1", false},
        {EDIT_TYPE_NUMBER, "12345", false},
        {EDIT_TYPE_TEXT, "alice@example", true},
        {EDIT_TYPE_TEXT, "pass word", true},
        {EDIT_TYPE_TEXT, "jürgen", false},
        {EDIT_TYPE_TEXT, "tab\there", false},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(CCheckFormat::IsFormatValid(QString::fromUtf8(c.text), c.type), c.valid)
            << "kind " << c.type << " text '" << c.text << "'";
    }
    EXPECT_FALSE(CCheckFormat::IsFormatValid(QString(100, 'a'), EDIT_TYPE_TEXT));
    EXPECT_TRUE(CCheckFormat::IsFormatValid(QString(99, 'a'), EDIT_TYPE_TEXT));
}

class CheckFormatEdit : public phonetest::ScreenTest {};

TEST_F(CheckFormatEdit, MaxLengthFollowsTheKind)
{
    QLineEdit edit;
    CCheckFormat::SetMaxLength(&edit, EDIT_TYPE_IPV4);
    EXPECT_EQ(edit.maxLength(), 15);
    CCheckFormat::SetMaxLength(&edit, EDIT_TYPE_IPV6);
    EXPECT_EQ(edit.maxLength(), 45);
    CCheckFormat::SetMaxLength(nullptr, EDIT_TYPE_IPV6);
}

}  // namespace
