// Contact import and export: the three formats, the ring references of the
// older format, hostile and oversized files (nothing changes), adding to the
// directory, the export document and the round trip, the start-up import.
#include <gmock/gmock.h>

#include <sys/stat.h>

#include "CommonUnits/commonunits_media.h"
#include "Directory/XPortBase.h"
#include "Directory/XPortFactory.h"
#include "Directory/XPortV40.h"
#include "Directory/XPortV50.h"
#include "Directory/directory_api.h"
#include "platform/log_capture.h"
#include "platform/loop.h"
#include "xport_fixture.h"

using NS_DIRECTORY::CContactGeneralModel;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace dirtest {
namespace {

// Group names in list order.
std::vector<std::string> GroupNames()
{
    std::vector<std::string> out;
    for (const auto& group : CContactGeneralModel::GetInstance()->Groups()) {
        out.push_back(group->m_strDisplayName);
    }
    return out;
}

// A null contact gives "(none)", so a failed lookup shows up as a readable mismatch instead of a
// crash.
std::string GroupOf(const CContactGeneralModel::ItemData* item)
{
    return item != nullptr ? CContactGeneralModel::GetInstance()->MyGId2Name(item->m_nGroupId) : "(none)";
}

// Ids 0 and 1 are the built-in groups. Tests put contacts into Family by its id 2, and an id such
// as 9 belongs to no group here.
const char* const kOldGroups =
    "\t<group id_name=\"0\" display_name=\"All Contacts\" read_only=\"1\" />\n"
    "\t<group id_name=\"1\" display_name=\"Blacklist\" read_only=\"1\" />\n"
    "\t<group id_name=\"2\" display_name=\"Family\" ring=\"Resource:Ring1.wav\" read_only=\"0\" />\n";

// The parameter chooses the layout: false puts root_group and root_contact side by side at top
// level, true wraps both in one kx_contact element.
class XPortV50Test : public XPortTest, public testing::WithParamInterface<bool> {};

TEST_P(XPortV50Test, ReplacesTheDirectoryAndDeletesTheFile)
{
    StartWith(kOldGroups, ContactXml("Old", 2, "mobile_number=\"1\""));
    // Besides the plain Family entry, the list holds a ring outside the ring folders, a group
    // without a name and a second Blacklist. Work must survive without its ring, the nameless
    // group must vanish, and Blacklist must not appear twice.
    const std::string groups =
        "<root_group>\n"
        "  <group display_name=\"Family\" ring=\"Resource:Ring1.wav\"/>\n"
        "  <group display_name=\"Work\" ring=\"/etc/passwd\"/>\n"
        "  <group display_name=\"\"/>\n"
        "  <group display_name=\"Blacklist\"/>\n"
        "</root_group>\n";
    const std::string contacts =
        "<root_contact>\n"
        "  <contact display_name=\"Ann\" office_number=\"100\" mobile_number=\"200\" other_number=\"300\""
        " ring=\"Config:up.wav\" line=\"2\" default_photo=\"Resource:a.png\" group_id_name=\"Family\"/>\n"
        "  <contact display_name=\"Bob\" selected_photo=\"2\" group_id_name=\"Friends\""
        " ring=\"Config:../../etc/passwd\"/>\n"
        "  <contact display_name=\"Cy\" line=\"\" default_photo=\"/etc/passwd\" group_id_name=\"Blacklist\"/>\n"
        "  <contact display_name=\"\" office_number=\"999\"/>\n"
        "</root_contact>\n";
    const bool wrapped = GetParam();
    WriteExchange(Xml(wrapped ? "<kx_contact>\n" + groups + contacts + "</kx_contact>\n" : groups + contacts));

    // A null path stands for the default exchange file. With both adding flags false the import
    // replaces the directory, so the contact "Old" has to be gone afterwards.
    EXPECT_EQ(XPortFactory::ImportByPath(nullptr, false, false, false), 0);
    EXPECT_FALSE(ExchangeExists());
    // Friends is missing from root_group and comes into being through Bob's group_id_name. It is
    // still listed ahead of Work, while All Contacts stays first and Blacklist last.
    EXPECT_THAT(GroupNames(), ElementsAre("All Contacts", "Family", "Friends", "Work", "Blacklist"));
    EXPECT_EQ(Model()->Groups().front()->m_nId, 0);
    EXPECT_EQ(Model()->Groups().back()->m_nId, 1);
    for (const auto& group : Model()->Groups()) {
        EXPECT_EQ(group->m_strRing, group->m_strDisplayName == "Family" ? kSysRing : "") << group->m_strDisplayName;
    }
    EXPECT_EQ(Find("Old"), nullptr);
    // Four contact elements were written, and the one with an empty display_name is not taken.
    ASSERT_EQ(Model()->Contacts().size(), 3u);

    const auto* ann = Find("Ann");
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->m_strOfficeNumber, "100");
    EXPECT_EQ(ann->m_strMobileNumber, "200");
    EXPECT_EQ(ann->m_strOtherNumber, "300");
    EXPECT_EQ(ann->m_strRing, kUserRing);
    EXPECT_EQ(ann->m_nLine, 2);
    EXPECT_EQ(ann->m_strDefaultPhoto, kImage1);
    EXPECT_EQ(ann->m_strNameIndex, "266");
    EXPECT_EQ(GroupOf(ann), "Family");

    const auto* bob = Find("Bob");
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(bob->m_strRing, "") << "a ring outside the ring folders is dropped";
    EXPECT_EQ(bob->m_strDefaultPhoto, kImage2) << "selected_photo 2: the third entry of the image list";
    // In this format a missing line attribute, as here, and an empty one, as for Cy below, both
    // give -1.
    EXPECT_EQ(bob->m_nLine, -1);
    EXPECT_EQ(GroupOf(bob), "Friends");

    const auto* cy = Find("Cy");
    ASSERT_NE(cy, nullptr);
    EXPECT_EQ(cy->m_nLine, -1);
    EXPECT_EQ(cy->m_strDefaultPhoto, "") << "an image outside the image folders is dropped";
    // Naming the group Blacklist puts the contact under the built-in id 1, and it then counts
    // towards the blacklist.
    EXPECT_EQ(cy->m_nGroupId, 1);
    EXPECT_EQ(Model()->GetCurrentBlackCount(), 1);

    // Both files are written and the screens told.
    EXPECT_THAT(ContactFile(), HasSubstr("display_name=\"Ann\""));
    EXPECT_THAT(ContactFile(), Not(HasSubstr("Old")));
    EXPECT_THAT(GroupFile(), HasSubstr("display_name=\"Friends\""));
    // At least one is asked for, so the test does not depend on how many notifications a single
    // import posts.
    EXPECT_GE(platform::notificationCount(1720), 1);
}

INSTANTIATE_TEST_SUITE_P(TopLevelAndWrapped, XPortV50Test, testing::Bool());

// The reader takes the attributes in one pass over each element: each value
// is the first attribute of its name, as ReadAttributeOr gives it.
TEST_F(XPortTest, V50AttributesAreTheFirstOfTheirName)
{
    StartWith(kOldGroups, "");
    // Repeated attributes are not well-formed XML, but pugixml keeps them in document order, so
    // the first can be told from the second. Several first values are empty on purpose: an empty
    // first value must win over a filled second one.
    const std::string contacts =
        "<root_contact>\n"
        "  <contact office_number=\"1\" display_name=\"Ann\" office_number=\"2\" display_name=\"Bea\""
        " line=\"\" line=\"4\" group_id_name=\"Family\" group_id_name=\"Work\" selected_photo=\"1\""
        " selected_photo=\"2\" mobile_number=\"\" mobile_number=\"9\" other_number=\"3\"/>\n"
        "  <contact display_name=\"\" display_name=\"Cy\" office_number=\"5\"/>\n"
        "  <contact display_name=\"Dan\" ring=\"\" ring=\"Config:up.wav\" default_photo=\"\""
        " default_photo=\"Resource:a.png\"/>\n"
        "</root_contact>\n";
    WriteExchange(Xml(contacts));
    ASSERT_EQ(XPortFactory::ImportByPath(nullptr, false, false, false), 0);

    // The same text is parsed separately here, and ReadAttributeOr on the first contact supplies
    // the expected values, so the reader is compared with that function as well as with literals.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(contacts.c_str()));
    const pugi::xml_node first = doc.child("root_contact").child("contact");
    const auto* ann = Find(NS_DIRECTORY::ReadAttributeOr(first, "display_name"));
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->m_strDisplayName, "Ann");
    EXPECT_EQ(ann->m_strOfficeNumber, NS_DIRECTORY::ReadAttributeOr(first, "office_number"));
    EXPECT_EQ(ann->m_strOfficeNumber, "1");
    EXPECT_EQ(ann->m_strMobileNumber, "");
    EXPECT_EQ(ann->m_strOtherNumber, "3");
    EXPECT_EQ(ann->m_nLine, -1) << "the first line attribute is empty";
    EXPECT_EQ(GroupOf(ann), "Family");
    EXPECT_EQ(ann->m_strDefaultPhoto, kImage1) << "selected_photo 1";
    EXPECT_EQ(Find("Bea"), nullptr);
    EXPECT_EQ(Find("Cy"), nullptr) << "its first display_name is empty";
    const auto* dan = Find("Dan");
    ASSERT_NE(dan, nullptr);
    EXPECT_EQ(dan->m_strRing, "") << "the first ring is empty";
    EXPECT_EQ(dan->m_strDefaultPhoto, CommonUnits_GetImagePathByIndex(0))
        << "the first photo is empty: the image of selected_photo, absent here (0)";
    EXPECT_EQ(Model()->Contacts().size(), 2u);
}

TEST_F(XPortTest, V40AnonymousBlackListAndTheBlacklistLimit)
{
    StartWith(kOldGroups, ContactXml("Old", 2));
    std::string black;
    // Numbering starts at 100 and gives the names B100 to B130. That is one contact more than the
    // blacklist takes, so B130, the last one read, is the one left out.
    for (int i = 0; i < 31; ++i) {
        black += "<contact sLocalRename=\"B" + std::to_string(100 + i) + "\" sMobilNumber=\"9" + std::to_string(i) +
                 "\"/>";
    }
    WriteExchange(Xml("<contactData>\n"
                      " <group sGroupName=\"Anonymous\"><contact sLocalRename=\"A1\" sMobilNumber=\"1\"/></group>\n"
                      " <group sGroupName=\"Black List\">" +
                      black +
                      "</group>\n"
                      " <group sGroupName=\"Team\" sGroupRing=\"Resource:Ring2.wav\">"
                      "<contact sLocalRename=\"T1\" sOfficeNumber=\"5\" sOtherNumber=\"6\" sRingFile=\"Resource:Ring1.wav\""
                      " sImagePath=\"Resource:b.png\"/><contact sLocalRename=\"\" sOfficeNumber=\"7\"/></group>\n"
                      "</contactData>\n"));

    // The check flag is false, so a blacklist that is too long is cut at its limit and the import
    // still returns 0. With the flag set, such a file is refused with code 4.
    EXPECT_EQ(XPortFactory::ImportByPath(nullptr, false, false, false), 0);
    EXPECT_FALSE(ExchangeExists());
    EXPECT_THAT(GroupNames(), ElementsAre("All Contacts", "Team", "Blacklist"));
    EXPECT_EQ(Model()->Groups().begin()->get()->m_strRing, "");
    EXPECT_EQ((*std::next(Model()->Groups().begin()))->m_strRing, "/phone/resource/sysdata/sound/Ring2.wav");
    // "Anonymous" does not become a group of its own; its contact lands in All Contacts. In the
    // same way "Black List" is mapped to the built-in Blacklist.
    EXPECT_EQ(GroupOf(Find("A1")), "All Contacts");
    EXPECT_EQ(Model()->GetCurrentBlackCount(), 30) << "the blacklist stops at its limit";
    EXPECT_EQ(Find("B130"), nullptr);
    const auto* t1 = Find("T1");
    ASSERT_NE(t1, nullptr);
    EXPECT_EQ(GroupOf(t1), "Team");
    EXPECT_EQ(t1->m_strOfficeNumber, "5");
    EXPECT_EQ(t1->m_strOtherNumber, "6");
    EXPECT_EQ(t1->m_strRing, kSysRing);
    EXPECT_EQ(t1->m_strDefaultPhoto, kImage2);
    // A contact without a line gets 0 in this format, whereas the V50 format gives -1.
    EXPECT_EQ(t1->m_nLine, 0);
    // One anonymous contact, 30 blacklisted ones and T1 make 32; the contact without a name in
    // Team is dropped.
    EXPECT_EQ(Model()->Contacts().size(), 32u);
}

TEST_F(XPortTest, P5XRingReferencesPhotosAndGroups)
{
    StartWith("", "");
    const std::string longName(300, 'x');
    // This format lists its groups under groupinfo, and each contact names its group in an
    // attribute. The ring references of P4 to P8 each fail in a different way: an unlisted file, a
    // path with "..", a name that is too long, a prefix that is too long, and a backslash.
    WriteExchange(Xml("<contactData>\n"
                      " <groupinfo><group name=\"Club\" Ring=\"Resource:Ring1.wav\"/><group name=\"\"/></groupinfo>\n"
                      " <group>\n"
                      "  <contact sDisplayName=\"P1\" sMobilNumber=\"11\" sRing=\"Config:up.wav\" photoSelect=\"1\""
                      " group=\"Club\"/>\n"
                      "  <contact sDisplayName=\"P2\" sRing=\"Resource: Ring2.wav trailing\" group=\"New\"/>\n"
                      "  <contact sDisplayName=\"P3\" sRing=\"/phone/resource/sysdata/sound/Ring1.wav\"/>\n"
                      "  <contact sDisplayName=\"P4\" sRing=\"missing.wav\"/>\n"
                      "  <contact sDisplayName=\"P5\" sRing=\"Config:../../etc/passwd\"/>\n"
                      "  <contact sDisplayName=\"P6\" sRing=\"Config:" +
                      longName +
                      ".wav\"/>\n"
                      "  <contact sDisplayName=\"P7\" sRing=\"" +
                      longName +
                      ":Ring1.wav\"/>\n"
                      "  <contact sDisplayName=\"P8\" sRing=\"Config:sub\\up.wav\" photoSelect=\"7\"/>\n"
                      " </group>\n"
                      " <group><contact sDisplayName=\"NotRead\"/></group>\n"
                      "</contactData>\n"));

    EXPECT_EQ(XPortFactory::ImportByPath(nullptr, false, false, false), 0);
    // Club comes from groupinfo and New only from P2's group attribute. The nameless group entry
    // adds nothing.
    EXPECT_THAT(GroupNames(), ElementsAre("All Contacts", "Club", "New", "Blacklist"));
    const auto* p1 = Find("P1");
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(p1->m_strRing, kUserRing) << "Config: names the user upload ring folder";
    EXPECT_EQ(p1->m_strDefaultPhoto, kImage1);
    EXPECT_EQ(GroupOf(p1), "Club");
    ASSERT_NE(Find("P2"), nullptr);
    EXPECT_EQ(Find("P2")->m_strRing, "/phone/resource/sysdata/sound/Ring2.wav") << "other prefixes: default folder";
    EXPECT_EQ(Find("P2")->m_strDefaultPhoto, CommonUnits_GetDefaultContactImage());
    EXPECT_EQ(GroupOf(Find("P2")), "New");
    EXPECT_EQ(Find("P3")->m_strRing, kSysRing) << "a listed ring without prefix stays";
    EXPECT_EQ(GroupOf(Find("P3")), "All Contacts");
    // A bad ring reference costs the contact its ring only; the contact itself is still imported.
    for (const char* name : {"P4", "P5", "P6", "P7", "P8"}) {
        ASSERT_NE(Find(name), nullptr) << name;
        EXPECT_EQ(Find(name)->m_strRing, "") << name;
    }
    EXPECT_EQ(Find("P8")->m_strDefaultPhoto, CommonUnits_GetDefaultContactImage()) << "no image at index 7";
    // Contacts are read from the first group element only, so the one in the second never reaches
    // the model.
    EXPECT_EQ(Find("NotRead"), nullptr);
}

TEST_F(XPortTest, RingReferenceRules)
{
    const std::string longPart(256, 'r');
    // The text before the colon picks the folder: Config: means the user folder, any other prefix
    // the system one. From the rest, leading spaces are skipped and the name ends at the next
    // space, so "Config:  up.wav  x" gives up.wav in the user folder. Names with a slash, a
    // backslash or ".." give an empty result.
    const struct {
        const char* reference;
        std::string expected;
    } cases[] = {
        {"", ""},
        {"Config:up.wav", kUserRing},
        {"Resource:Ring1.wav", kSysRing},
        {"Other:Ring1.wav", kSysRing},
        {"Config:  up.wav  x", kUserRing},
        {"Config:", ""},
        {"Config:   ", ""},
        {":up.wav", ""},  // no prefix: the reference itself, which is no ring
        {"/phone/resource/sysdata/sound/Ring1.wav", kSysRing},
        {"/etc/passwd", ""},
        {"Config:../up.wav", ""},
        {"Config:a/up.wav", ""},
        {"Config:a\\up.wav", ""},
        {"Config:..", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NS_DIRECTORY::ResolveImportedRingPath(c.reference), c.expected) << c.reference;
    }
    EXPECT_EQ(NS_DIRECTORY::ResolveImportedRingPath(nullptr), "");
    EXPECT_EQ(NS_DIRECTORY::ResolveImportedRingPath(("Config:" + longPart).c_str()), "");
    EXPECT_EQ(NS_DIRECTORY::ResolveImportedRingPath((longPart + ":a.wav").c_str()), "");
    // A file name of 255 characters is still accepted, while 256 is refused, both for the name and
    // for the prefix. The path is returned although the fixture has no such file, so a prefixed
    // reference is not checked for existence at this point.
    EXPECT_EQ(NS_DIRECTORY::ResolveImportedRingPath(("Config:" + std::string(255, 'r')).c_str()),
              "/data/userdata/sound/" + std::string(255, 'r'));
}

// Files that cannot be imported leave contacts, groups and both files as they
// were, give a non-zero code and are deleted all the same.
TEST_F(XPortTest, RefusedFilesChangeNothing)
{
    // The 1001 contacts and 31 blacklisted ones each go one past their limits of 1000 and 30.
    std::string manyContacts, manyGroups;
    for (int i = 0; i < 1001; ++i) {
        manyContacts += "<contact display_name=\"C" + std::to_string(i) + "\"/>";
    }
    for (int i = 0; i < 49; ++i) {
        manyGroups += "<group display_name=\"G" + std::to_string(i) + "\"/>";
    }
    std::string black;
    for (int i = 0; i < 31; ++i) {
        black += "<contact sLocalRename=\"B" + std::to_string(i) + "\"/>";
    }
    // Code 1 covers files that cannot be parsed or have no known root in the right place; the
    // element "a" is no accepted wrapper. Codes 2, 3 and 4 stand for too many groups, contacts and
    // blacklisted contacts, and these cases set the check flag.
    const struct {
        const char* what;
        std::string content;
        bool check;
        int expected;
    } cases[] = {
        {"not XML", "<root_contact><contact display_name=\"X\"", false, 1},
        {"empty file", "", false, 1},
        {"no roots", Xml("<contacts><contact display_name=\"X\"/></contacts>"), false, 1},
        {"roots inside another element", Xml("<a><root_contact><contact display_name=\"X\"/></root_contact></a>"),
         false, 1},
        {"too many contacts", Xml("<root_contact>" + manyContacts + "</root_contact>"), true, 3},
        {"too many groups", Xml("<root_group>" + manyGroups + "</root_group>"), true, 2},
        {"too many blacklisted", Xml("<contactData><group sGroupName=\"Black List\">" + black + "</group></contactData>"),
         true, 4},
    };
    StartWith(kOldGroups, ContactXml("Old", 2, "mobile_number=\"1\""));
    // The state is captured both in memory and on disk, because a refused import must leave the
    // model and the two saved files alone.
    const std::string groupFile = GroupFile();
    const std::string contactFile = ContactFile();
    const auto groups = Groups();
    const auto contacts = Contacts();
    for (const auto& c : cases) {
        // The file has to be written anew for each case, as every import deletes it, even one that
        // is refused.
        WriteExchange(c.content);
        EXPECT_EQ(XPortFactory::ImportByPath(nullptr, false, false, c.check), c.expected) << c.what;
        EXPECT_FALSE(ExchangeExists()) << c.what;
        EXPECT_EQ(Groups(), groups) << c.what;
        EXPECT_EQ(Contacts(), contacts) << c.what;
        EXPECT_EQ(GroupFile(), groupFile) << c.what;
        EXPECT_EQ(ContactFile(), contactFile) << c.what;
    }
    // The readers check their roots before they clear anything.
    platform::LogCapture log;
    WriteExchange(Xml("<other/>"));
    // The readers are called directly here, without XPortFactory, to show that each one rejects a
    // foreign root by itself.
    NS_DIRECTORY::CXPortV40 v40;
    EXPECT_EQ(v40.Import(kExchange, false, false, false), 1);
    NS_DIRECTORY::CXPortV50 v50;
    EXPECT_EQ(v50.Import(kExchange, false, false, false), 1);
    WriteExchange("not xml at all <");
    EXPECT_EQ(v50.Import(kExchange, false, false, false), 1);
    // A null path has its own code, 7, apart from the 1 for an invalid file.
    EXPECT_EQ(v50.Import(static_cast<const char*>(nullptr)), 7);
    EXPECT_TRUE(log.contains("CXPortV40::Import [/config/data/contact_xported.xml] invalid!\n"));
    EXPECT_TRUE(log.contains("CXPortV50::Import, [/config/data/contact_xported.xml] invalid!\n"));
    EXPECT_EQ(Contacts(), contacts);
    // Notifications were last cleared in StartWith, so this covers every refused file above,
    // including those given directly to the readers.
    EXPECT_EQ(platform::notificationCount(1720), 0);
    // The same files fit without the check.
    WriteExchange(Xml("<root_contact>" + manyContacts + "</root_contact>"));
    EXPECT_EQ(XPortFactory::ImportByPath(nullptr, false, false, false), 0);
    // Without the check the import succeeds and stops at the limit: of 1001 contacts 1000 are
    // kept.
    EXPECT_EQ(Model()->GetCurrentContactCount(), 1000);
}

TEST_F(XPortTest, WithoutModelNothingIsCreated)
{
    // Neither StartWith nor Model() may be called in this test, since they would create the model
    // whose absence is being tested.
    WriteExchange(Xml("<root_contact><contact display_name=\"X\"/></root_contact>"));
    EXPECT_EQ(XPortFactory::ImportByPath(kExchange, false, false, false), 17);
    EXPECT_FALSE(ExchangeExists());
    WriteExchange(Xml("<contactData/>"));
    EXPECT_EQ(XPortFactory::ImportByPath(kExchange, false, false, false), 17);
    EXPECT_EQ(XPortFactory::ExportToPath(nullptr), 1);
    // PeekInstance looks for the model without creating it. Asking through Model() would make this
    // check meaningless.
    EXPECT_EQ(CContactGeneralModel::PeekInstance(), nullptr);
    EXPECT_FALSE(ExchangeExists());
}

TEST_F(XPortTest, AddingKeepsWhatIsThere)
{
    StartWith(kOldGroups, ContactXml("Ann", 2, "mobile_number=\"1\""));
    WriteExchange(Xml("<root_group><group display_name=\"Family\"/><group display_name=\"Work\"/></root_group>"
                      "<root_contact><contact display_name=\"ann\" mobile_number=\"2\"/>"
                      "<contact display_name=\"Zed\" group_id_name=\"Family\"/></root_contact>"));
    // Both flags are true, so the file is merged into the directory. Family exists already and
    // only Work is added. The contact "ann" counts as the existing "Ann" despite the different
    // case, so the number 1 is not overwritten by 2.
    EXPECT_EQ(XPortFactory::ImportByPath(nullptr, true, true, false), 0);
    EXPECT_THAT(GroupNames(), ElementsAre("All Contacts", "Family", "Work", "Blacklist"));
    ASSERT_EQ(Model()->Contacts().size(), 2u);
    EXPECT_EQ(Find("Ann")->m_strMobileNumber, "1") << "a name already present is skipped";
    EXPECT_EQ(GroupOf(Find("Zed")), "Family");
    // A V40 group the directory has takes its contacts.
    WriteExchange(Xml("<contactData><group sGroupName=\"Family\"><contact sLocalRename=\"Kim\"/></group></contactData>"));
    EXPECT_EQ(XPortFactory::ImportByPath(nullptr, true, true, false), 0);
    EXPECT_EQ(GroupOf(Find("Kim")), "Family");
    EXPECT_THAT(GroupNames(), ElementsAre("All Contacts", "Family", "Work", "Blacklist"));
}

TEST_F(XPortTest, FullGroupListPutsContactsInAllContacts)
{
    StartWith("", "");
    // The limit includes the two built-in groups, so 3 leaves room for one more. G1 takes it, G2
    // is refused, and G3 cannot be created when X is read. X is kept and falls back to All
    // Contacts, and the import still returns 0.
    Model()->SetMaxGroupCount(3);
    WriteExchange(Xml("<root_group><group display_name=\"G1\"/><group display_name=\"G2\"/></root_group>"
                      "<root_contact><contact display_name=\"X\" group_id_name=\"G3\"/>"
                      "<contact display_name=\"Y\" group_id_name=\"G1\"/></root_contact>"));
    EXPECT_EQ(XPortFactory::ImportByPath(nullptr, false, false, false), 0);
    EXPECT_THAT(GroupNames(), ElementsAre("All Contacts", "G1", "Blacklist"));
    EXPECT_EQ(GroupOf(Find("X")), "All Contacts");
    EXPECT_EQ(GroupOf(Find("Y")), "G1");
}

TEST_F(XPortTest, ExportOfAnEmptyDirectory)
{
    StartWith("\t<group id_name=\"0\" display_name=\"All Contacts\" read_only=\"1\" />\n", "");
    EXPECT_EQ(XPortFactory::ExportToPath(nullptr), 0);
    // The whole text is compared, so attribute order, tabs and the space before "/>" are all fixed
    // by this test. Blacklist is exported although the group file did not contain it.
    EXPECT_EQ(root.read(kExchange),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<root_group>\n"
              "\t<group display_name=\"All Contacts\" ring=\"\" />\n"
              "\t<group display_name=\"Blacklist\" ring=\"\" />\n"
              "</root_group>\n"
              "<root_contact />\n");
}

TEST_F(XPortTest, ExportThenImportRoundTrip)
{
    // Ann carries every exported field, Bad is in the blacklist, and Lost has the group id 9,
    // which no group has.
    StartWith(kOldGroups, ContactXml("Ann", 2,
                                     "office_number=\"1\" mobile_number=\"2\" other_number=\"3\" line=\"4\" "
                                     "ring=\"Config:up.wav\" default_photo=\"Resource:a.png\" is_favorate=\"1\"") +
                              ContactXml("Bad", 1, "mobile_number=\"66\"") + ContactXml("Lost", 9));
    ASSERT_EQ(Model()->Contacts().size(), 3u);
    // An empty path, like a null one, means the default exchange file.
    EXPECT_EQ(XPortFactory::ExportToPath(""), 0);
    const std::string exported = root.read(kExchange);
    // The short references "Config:up.wav" and "Resource:a.png" have been turned into real paths
    // by now, and the export writes those paths.
    EXPECT_THAT(exported, HasSubstr("<contact display_name=\"Ann\" office_number=\"1\" mobile_number=\"2\" "
                                    "other_number=\"3\" line=\"4\" ring=\"/data/userdata/sound/up.wav\" "
                                    "group_id_name=\"Family\" default_photo=\"" +
                                    std::string(kImage1) + "\" is_favorate=\"1\" />"));
    EXPECT_THAT(exported, HasSubstr("<group display_name=\"Family\" ring=\"" + std::string(kSysRing) + "\" />"));
    EXPECT_THAT(exported, HasSubstr("display_name=\"Bad\" office_number=\"\" mobile_number=\"66\""));
    EXPECT_THAT(exported, Not(HasSubstr("kx_contact")));
    const auto groups = GroupNames();

    // A fresh phone takes the file in at start.
    ReleaseAll();
    // Both lists are emptied so that whatever the new model holds can only have come from the
    // exchange file. The model must already be released, or the Model() call below would not go
    // through the start-up import.
    root.write("/config/data/contact_list.xml", "");
    root.write("/config/data/contact_group_list.xml", "");
    Model();
    EXPECT_FALSE(ExchangeExists());
    EXPECT_EQ(GroupNames(), groups);
    const auto* ann = Find("Ann");
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->m_strRing, kUserRing);
    EXPECT_EQ(ann->m_strDefaultPhoto, kImage1);
    EXPECT_EQ(ann->m_nLine, 4);
    EXPECT_FALSE(ann->m_bFavorate) << "favourite marks are not imported";
    EXPECT_EQ(GroupOf(ann), "Family");
    EXPECT_EQ(Find("Bad")->m_nGroupId, 1);
    // Its unknown group id is not preserved: after the round trip the contact sits in All
    // Contacts.
    EXPECT_EQ(GroupOf(Find("Lost")), "All Contacts");
}

TEST_F(XPortTest, ExportThatCannotBeWrittenFails)
{
    StartWith("", "");
    // A directory with the name of the exchange file makes opening it for writing fail for any
    // user, including root, which file permissions would not do.
    ASSERT_EQ(mkdir(root.file(kExchange).c_str(), 0755), 0);
    EXPECT_EQ(XPortFactory::ExportToPath(nullptr), 1);
}

TEST_F(XPortTest, StartUpImportThatFailsLoadsTheFiles)
{
    WriteGroups(kOldGroups);
    WriteContacts(ContactXml("Old", 2));
    WriteExchange("<root_contact><contact");
    // The start-up call returns 1 here and also after the good import below, so only the loaded
    // contacts and groups tell which source was used.
    EXPECT_EQ(Directory_PreLoadConfigureFile(), 1);
    EXPECT_FALSE(ExchangeExists());
    EXPECT_THAT(Contacts(), ElementsAre("Old:2"));
    EXPECT_THAT(GroupNames(), ElementsAre("All Contacts", "Family", "Blacklist"));

    // A good file replaces them.
    ReleaseAll();
    WriteExchange(Xml("<root_contact><contact display_name=\"New\"/></root_contact>"));
    EXPECT_EQ(Directory_PreLoadConfigureFile(), 1);
    EXPECT_FALSE(ExchangeExists());
    // The file has no groups and its contact names none, so New gets id 0. The old Family group is
    // gone together with the old contact.
    EXPECT_THAT(Contacts(), ElementsAre("New:0"));
    EXPECT_THAT(GroupNames(), ElementsAre("All Contacts", "Blacklist"));
    EXPECT_THAT(ContactFile(), HasSubstr("New"));
}

}  // namespace
}  // namespace dirtest
