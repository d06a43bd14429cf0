// Dial rules on rule files written under a fresh root, through the real
// regular expressions.
#include <gtest/gtest.h>

#include <string>

#include "Talk/DialRule/DialRuleController.h"
#include "config/configParser.h"
#include "platform/log_capture.h"
#include "test_root.h"

namespace {

// The paths are resolved under the fixture's root, so a rule file exists only once a test has
// written it or a load has created it.
const char kPlan[] = "/config/data/DialPlan.xml";
const char kNow[] = "/config/data/DialNow.xml";
const char kBlock[] = "/config/data/DialBlock.xml";

// The rule files live under a root of their own, but the controller is one shared instance.
// Writing a file changes nothing until a load call reads it, so the tests write, then load, then
// look numbers up.
class DialRuleTest : public phonetest::RootedTest {
protected:
    // The controller outlives the test object. Without this unload the rules of one test would
    // still match numbers in the next.
    void TearDown() override { dr().UnLoadDialRule(DIAL_RULE_ALL); }

    static CDialRuleController& dr() { return *CDialRuleController::GetControllerInstance(); }

    // Writes the file without loading it, so the caller must follow with LoadDialPlan or
    // LoadDialRule before a lookup.
    void plan(const std::string& rules) { root.write(kPlan, "<dialrule>" + rules + "</dialrule>"); }

    // Folds the return value and the output into one string for comparison. The start value
    // "unset" would show up as "miss:unset" if the lookup left the output alone; the cases expect
    // "miss:9123", so a miss must copy the number through.
    std::string replaced(const std::string& number, int account)
    {
        std::string out = "unset";
        const bool hit = dr().GetReplaceNumber(number, out, false, account);
        return (hit ? "hit:" : "miss:") + out;
    }
};

TEST_F(DialRuleTest, DialPlanCases)
{
    // File order matters, because "5." and "55" both match 55. LineID counts lines from 1 while
    // lookups take accounts from 0, so LineID "2" means account 1. A missing, empty or "0" LineID
    // stands for every line.
    plan("<data Prefix=\"9xxx\" Replace=\"0\" LineID=\"2\"/>"
         "<data Prefix=\"5.\" Replace=\"first\" LineID=\"\"/>"
         "<data Prefix=\"55\" Replace=\"second\"/>"
         "<data Prefix=\"*xx\" Replace=\"star\" LineID=\"0\"/>"
         "<data Prefix=\"\" Replace=\"skipped\"/>"
         "<data Prefix=\"7\" Replace=\"\"/>"
         "<data Prefix=\"(12\" Replace=\"broken\"/>"
         "<other Prefix=\"8\" Replace=\"other\"/>"
         "<DATA Prefix=\" 44 \" Replace=\"upper\" LineID=\"1,3\"/>");
    // The capture has to exist before the load, since the pattern that does not compile is
    // reported while loading.
    platform::LogCapture log;
    dr().LoadDialRule(DIAL_RULE_PLAN);
    EXPECT_TRUE(log.contains("(12"));  // the rule that does not compile is named

    struct Case {
        const char* number;
        int account;
        const char* result;
    };
    const Case cases[] = {
        {"9123", 1, "hit:0"},         // 9xxx on line 2 (account 1) rewrites the whole number
        {"9123", 0, "miss:9123"},     // never on line 1
        {"91234", 1, "miss:91234"},   // five characters
        {"55", 0, "hit:first"},       // both match: the first in the file wins
        {"5", 3, "hit:first"},        // '.' is any run, also none
        {"*12", 4, "hit:star"},       // lines "0": every line
        {"112", 0, "miss:112"},       // '*' is a literal star
        {"7", 0, "miss:7"},           // no replacement: skipped
        {"8", 0, "miss:8"},           // other element name
        {"44", 0, "hit:upper"},       // element name lowered, attribute blanks dropped
        {"44", 1, "miss:44"},
        {"9123", -1, "miss:9123"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, replaced(c.number, c.account)) << c.number << " on " << c.account;
    }
    // Logged by the first case above. The number stands in clear here because this test sets no
    // password-dial prefix.
    EXPECT_TRUE(log.contains("Replace Dialnum  [9123]-->[0]"));
}

TEST_F(DialRuleTest, ReplacementWithGroupsAndOverlongResults)
{
    // A pattern may hold groups that the replacement reuses. For 112, $1 is 1 and $2 is 2, so
    // "$2$1$$" gives 21 followed by a literal dollar sign.
    plan("<data Prefix=\"0(x+)\" Replace=\"+49$1\"/>"
         "<data Prefix=\"1(x)(x)\" Replace=\"$2$1$$\"/>"
         "<data Prefix=\"2.\" Replace=\"" +
         std::string(1100, 'r') + "\"/>");
    dr().LoadDialPlan();
    EXPECT_EQ("hit:+4930123", replaced("030123", 0));
    EXPECT_EQ("hit:21$", replaced("112", 0));
    // The result does not fit the 1024-byte buffer: the number stays, still a match.
    EXPECT_EQ("hit:2345", replaced("2345", 0));
    // The rule's literal 0 takes the first digit and the group the other 249. With "+49" in front
    // the result has 252 characters and still fits the buffer.
    const std::string longNumber(250, '0');
    EXPECT_EQ("hit:+49" + std::string(249, '0'), replaced(longNumber, 0));
}

TEST_F(DialRuleTest, PasswordNumbersAreMaskedInTheLog)
{
    // Prefix 88 with length 4 hides the four characters after the prefix: 88123456 is logged as
    // 88****56. The rewritten number is masked the same way, while the caller receives it in
    // clear.
    configParser_SetConfigInt("EnablePSWDial", 1);
    configParser_SetConfigString("PSWDialPrefix", "88");
    configParser_SetConfigInt("PSWDialLength", 4);
    plan("<data Prefix=\"88.\" Replace=\"$0#\"/>");
    dr().LoadDialPlan();
    platform::LogCapture log;
    EXPECT_EQ("hit:88123456#", replaced("88123456", 0));
    EXPECT_TRUE(log.contains("Replace Dialnum  [88****56]-->[88****56#]"));
    // 1234 are exactly the hidden digits, so this fails if any captured line shows them.
    EXPECT_FALSE(log.contains("1234"));
}

TEST_F(DialRuleTest, AreaCode)
{
    // Both length limits are inclusive, so numbers of five to seven digits get the code. The
    // account list counts from 1: "1,2" means accounts 0 and 1.
    configParser_SetConfigString("AreaCode", "021");
    configParser_SetConfigInt("AreaCodeMinLen", 5);
    configParser_SetConfigInt("AreaCodeMaxLen", 7);
    configParser_SetConfigString("AreaCodeAccount", "1,2");
    dr().LoadAreaCode();
    struct Case {
        const char* number;
        int account;
        bool added;
        const char* out;
    };
    // A wrong length or line returns false but still copies the number to the output. An empty
    // number or a negative account returns false and leaves the output untouched, hence "unset".
    const Case cases[] = {
        {"123456", 0, true, "021123456"}, {"12345", 1, true, "02112345"}, {"1234567", 0, true, "0211234567"},
        {"1234", 0, false, "1234"},       {"12345678", 0, false, "12345678"}, {"123456", 2, false, "123456"},
        {"", 0, false, "unset"},          {"123456", -1, false, "unset"},
    };
    for (const Case& c : cases) {
        std::string out = "unset";
        EXPECT_EQ(c.added, dr().GetAreaCodeNumber(c.number, out, c.account)) << c.number;
        EXPECT_EQ(c.out, out) << c.number;
    }
    // With the maximum at 0 no length can lie between 5 and 0, so the number that matched above is
    // refused after the reload.
    configParser_SetConfigInt("AreaCodeMaxLen", 0);
    dr().LoadDialRule(DIAL_RULE_AREA_CODE);
    std::string out;
    EXPECT_FALSE(dr().GetAreaCodeNumber("123456", out, 0));

    // The dial plan is asked first; a number it rewrites keeps only that rewrite.
    configParser_SetConfigInt("AreaCodeMaxLen", 7);
    dr().LoadAreaCode();
    plan("<data Prefix=\"12xxxx\" Replace=\"99\"/>");
    dr().LoadDialPlan();
    std::string dialled;
    // 123456 also fits the area-code limits on this account, so a result such as 02199 would mean
    // that both rewrites were applied.
    ASSERT_TRUE(dr().GetReplaceNumber("123456", dialled, false, 0));
    EXPECT_EQ("99", dialled);
}

TEST_F(DialRuleTest, DialNowAndBlockOut)
{
    // The two files use different attribute names for the same ideas: DialNowRule and LineID here,
    // rule and lines in the block-out file.
    root.write(kNow, "<DialNow><data DialNowRule=\"1xx\" LineID=\"1\"/><data DialNowRule=\"*.\"/></DialNow>");
    root.write(kBlock, "<dialblock><data rule=\"900.\" lines=\"2\"/><data rule=\"666\"/></dialblock>");
    dr().LoadDialRule(DIAL_RULE_ALL);
    EXPECT_TRUE(dr().IsDialNowNumber("112", 0));
    EXPECT_FALSE(dr().IsDialNowNumber("112", 1));
    EXPECT_TRUE(dr().IsDialNowNumber("*72", 1));
    // Dial-now refuses account -1 even for a rule without a line list. Block-out differs: there
    // the same account matches rules meant for every line.
    EXPECT_FALSE(dr().IsDialNowNumber("*72", -1));
    // The whole number must match, so the fourth digit defeats the three-character rule 1xx.
    EXPECT_FALSE(dr().IsDialNowNumber("1123", 0));

    EXPECT_TRUE(dr().IsBlockOutNumber("900123", 1));
    EXPECT_FALSE(dr().IsBlockOutNumber("900123", 0));
    EXPECT_TRUE(dr().IsBlockOutNumber("666", -1));  // line 0: only rules for every line
    EXPECT_FALSE(dr().IsBlockOutNumber("900123", -1));
    EXPECT_FALSE(dr().IsBlockOutNumber("", 0));

    // Unloading one kind must leave the others loaded, as the dial-now lookup after it shows.
    dr().UnLoadDialRule(DIAL_RULE_BLOCK_OUT);
    EXPECT_FALSE(dr().IsBlockOutNumber("666", 0));
    EXPECT_TRUE(dr().IsDialNowNumber("112", 0));
}

TEST_F(DialRuleTest, MissingAndBrokenFiles)
{
    // Three states are loaded at once: no dial-now file, a block-out file whose root has the wrong
    // case, and a dial plan whose differently cased root is accepted.
    root.write(kBlock, "<DialBlock><data rule=\"666\"/></DialBlock>");
    root.write(kPlan, "<DialRule><data Prefix=\"1\" Replace=\"2\"/></DialRule>");
    platform::LogCapture log;
    dr().LoadDialRule(DIAL_RULE_ALL);

    // Missing: created with its empty root.
    EXPECT_TRUE(log.contains("create new dialnow xml file"));
    EXPECT_EQ("<?xml version=\"1.0\"?>\n<dialnow />\n", root.read(kNow));
    // A block-out root written "DialBlock" is not the block-out file.
    EXPECT_FALSE(dr().IsBlockOutNumber("666", 0));
    EXPECT_TRUE(log.contains("create new dialblock xml file"));
    EXPECT_EQ("<?xml version=\"1.0\"?>\n<dialblock />\n", root.read(kBlock));
    // The rejected file is kept beside the new one under ".bad" with its content unchanged, so the
    // user's rules are not lost.
    EXPECT_EQ("<DialBlock><data rule=\"666\"/></DialBlock>", root.read(std::string(kBlock) + ".bad"));
    // A dial-plan root written "DialRule" is accepted.
    EXPECT_FALSE(log.contains("create new dialrule xml file"));
    EXPECT_EQ("hit:2", replaced("1", 0));

    struct Case {
        const char* name;
        const char* content;
    };
    // Two of these contents hold the rule 1 to 2, which would give "hit:2" if a file were used in
    // part.
    const Case broken[] = {
        {"Empty", ""}, {"NotXml", "this is no xml"}, {"WrongRoot", "<rules><data Prefix=\"1\" Replace=\"2\"/></rules>"},
        {"Unclosed", "<dialrule><data Prefix=\"1\" Replace=\"2\">"},
    };
    // The rule 1 to 2 is still loaded when the loop starts, so the first miss also shows that a
    // failed load drops the earlier rules. A later case overwrites the ".bad" copy of the one
    // before.
    for (const Case& c : broken) {
        root.write(kPlan, c.content);
        platform::LogCapture caseLog;
        dr().LoadDialPlan();
        EXPECT_EQ("miss:1", replaced("1", 0)) << c.name;
        EXPECT_TRUE(caseLog.contains("create new dialrule xml file")) << c.name;
        EXPECT_EQ(c.content, root.read(std::string(kPlan) + ".bad")) << c.name;
        EXPECT_EQ("<?xml version=\"1.0\"?>\n<dialrule />\n", root.read(kPlan)) << c.name;
    }
    // The empty file written is read back without being replaced.
    platform::LogCapture again;
    dr().LoadDialPlan();
    EXPECT_FALSE(again.contains("create new dialrule xml file"));
}

// No fixture is needed: the rule object stands alone and the pattern transform is static, so
// neither reads a rule file.
TEST(RuleData, LinesTextAndPatternTransform)
{
    CRuleData rule;
    // Blanks are dropped, "12abc" counts as 12 and negatives are kept, while 0, empty parts and
    // plain text add nothing. A list of just "0" therefore ends up empty, which means every line.
    rule.SetLineId("1, 3,0,,x,12abc,-2");
    EXPECT_EQ((std::list<int>{1, 3, 12, -2}), rule.m_listLineId);
    EXPECT_TRUE(rule.IsValidLineId(3));
    EXPECT_FALSE(rule.IsValidLineId(2));
    rule.SetLineId("");
    EXPECT_TRUE(rule.IsValidLineId(7));

    std::string pattern = "*9x.x";
    // A star is escaped, x becomes one arbitrary character and '.' becomes any run. The dot made
    // from an x must not be widened again, or "9x" would match more than one character after the
    // 9.
    CDialRuleController::TransformString(pattern);
    EXPECT_EQ("\\*9..*.", pattern);
}

}  // namespace
