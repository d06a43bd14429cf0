// The remote phonebook list file: five slots from the first five items, the
// search phonebooks, the template written for a missing or unusable file
// (the unusable one kept beside), and a folder that cannot be written.
#include <gmock/gmock.h>

#include <sys/stat.h>

#include <list>

#include "remote_fixture.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace remotetest {
namespace {

const char* const kList = "/config/data/remote_phonebook_list.xml";

class RemoteListTest : public RemoteTest {
protected:
    void SetUp() override
    {
        RemoteTest::SetUp();
        // Nothing is fetched: only the file is read.
        SetNetwork(false);
    }
    static std::vector<std::string> Names()
    {
        std::vector<std::string> out;
        for (int i = 0; i < Model()->GetTotalConfigurableItemCount(); ++i) {
            out.push_back(Model()->GetConfiguredItemName(i));
        }
        return out;
    }
};

TEST_F(RemoteListTest, TheFirstFiveItemsMakeFiveSlots)
{
    std::vector<Book> seven;
    for (int i = 1; i <= 7; ++i) {
        seven.push_back({"B" + std::to_string(i), "http://127.0.0.1:1/b" + std::to_string(i) + ".xml"});
    }
    WriteList(seven, "Company");
    EXPECT_THAT(Names(), ElementsAre("B1", "B2", "B3", "B4", "B5"));
    EXPECT_EQ(Model()->GetDisplayName(), "Company");
    EXPECT_EQ(Model()->GetConfiguredItemUrl(4), "http://127.0.0.1:1/b5.xml");
    EXPECT_EQ(Status("http://127.0.0.1:1/b6.xml"), -1);

    // Two items and one without attributes: the rest are empty slots.
    root.write(kList, "<root_remote_phonebook display_name=\"D\"><item name=\"Staff\" url=\"http://127.0.0.1:1/s.xml\"/>"
                      "<item/></root_remote_phonebook>");
    ASSERT_TRUE(Model()->ReloadConfigure());
    EXPECT_THAT(Names(), ElementsAre("Staff", "", "", "", ""));
    EXPECT_TRUE(Model()->IsItemConfigured(0));
    EXPECT_FALSE(Model()->IsItemConfigured(1));
    EXPECT_TRUE(Model()->IsRemotePhoneBookConfigured());
    std::list<std::string> configured;
    ASSERT_TRUE(Model()->GetConfiguredList(&configured));
    EXPECT_THAT(configured, ElementsAre("Staff"));
    EXPECT_FALSE(Model()->GetConfiguredList(nullptr));
    for (int outside : {-1, 5}) {
        EXPECT_EQ(Model()->GetConfiguredItemName(outside), "");
        EXPECT_EQ(Model()->GetConfiguredItemUrl(outside), "");
        EXPECT_FALSE(Model()->IsItemConfigured(outside));
    }
    // The phonebook's node under the root waits for the network; the empty
    // slots share the one empty key.
    EXPECT_EQ(Status("http://127.0.0.1:1/s.xml"), CContactRemoteModel::FILE_DOWNLOAD_READY);
    EXPECT_EQ(Status(""), CContactRemoteModel::FILE_DOWNLOAD_NO_NEED);
    EXPECT_EQ(Node(kRoot).children.size(), 2u);
}

TEST_F(RemoteListTest, ASearchUrlIsCutAfterItsMark)
{
    const std::string full = "http://127.0.0.1:1/dir/search.php?name=#SEARCH&mac=#MAC";
    WriteList({{"Plain", "http://127.0.0.1:1/plain.xml"}, {"Find", full}});
    const std::string cut = "http://127.0.0.1:1/dir/search.php";
    EXPECT_EQ(Model()->GetConfiguredItemUrl(1), cut);
    EXPECT_TRUE(Model()->IsSearchContact(cut));
    EXPECT_EQ(Model()->GetFulUrl(cut), full);
    EXPECT_EQ(Model()->GetFulUrl("http://127.0.0.1:1/plain.xml"), "") << "not a search phonebook";
    EXPECT_EQ(Model()->GetFulUrl("http://other/"), "http://other/");
    EXPECT_TRUE(Model()->IsSearchType("remote_phonebook_2"));
    EXPECT_FALSE(Model()->IsSearchType("remote_phonebook_1"));
    EXPECT_FALSE(Model()->IsSearchType("remote_phonebook_6"));
    EXPECT_FALSE(Model()->IsSearchType("nothing"));
    EXPECT_EQ(Status(cut), CContactRemoteModel::FILE_DOWNLOAD_NO_NEED);
}

TEST_F(RemoteListTest, AMissingOrUnusableFileBecomesTheTemplate)
{
    // Missing: written with five empty items, tab indented.
    EXPECT_EQ(Model()->GetTotalConfigurableItemCount(), 5);
    EXPECT_FALSE(Model()->IsRemotePhoneBookConfigured());
    const std::string made = root.read(kList);
    EXPECT_THAT(made, HasSubstr("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    EXPECT_THAT(made, HasSubstr("<root_remote_phonebook display_name=\"\">\n\t<item name=\"\" url=\"\" />"));
    size_t items = 0;
    for (size_t at = made.find("<item"); at != std::string::npos; at = made.find("<item", at + 1)) {
        ++items;
    }
    EXPECT_EQ(items, 5u);

    // Another root: the old file is kept beside before the template replaces it.
    const std::string other = "<phonebooks><item name=\"Staff\" url=\"http://127.0.0.1:1/s.xml\"/></phonebooks>";
    root.write(kList, other);
    ASSERT_TRUE(Model()->ReloadConfigure());
    EXPECT_EQ(root.read(std::string(kList) + ".bad"), other);
    EXPECT_THAT(root.read(kList), HasSubstr("<root_remote_phonebook"));
    EXPECT_EQ(Model()->GetTotalConfigurableItemCount(), 5);
    EXPECT_FALSE(Model()->IsRemotePhoneBookConfigured());
}

unsigned int ModeOf(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
}

// Phonebook URLs may carry a user and password: the list the phone makes is
// its owner's alone, a kept copy is as private as the list it copies, and a
// list that is replaced keeps its mode.
TEST_F(RemoteListTest, TheListAndItsCopyAreNoMoreReadableThanTheUserMadeThem)
{
    EXPECT_EQ(Model()->GetTotalConfigurableItemCount(), 5);
    EXPECT_EQ(ModeOf(root.file(kList)), 0600u);

    const std::string bad = std::string(kList) + ".bad";
    const std::string broken = "<phonebooks><item name=\"Staff\" url=\"ftp://alice:secret-pw@127.0.0.1/s.xml\"/>";
    for (unsigned int mode : {0600u, 0640u, 0644u}) {
        SCOPED_TRACE(testing::Message() << "mode " << std::oct << mode);
        std::remove(root.file(bad).c_str());
        root.write(kList, broken);
        ASSERT_EQ(chmod(root.file(kList).c_str(), mode), 0);
        ASSERT_TRUE(Model()->ReloadConfigure());
        EXPECT_EQ(root.read(bad), broken);
        EXPECT_EQ(ModeOf(root.file(bad)), mode);
        EXPECT_THAT(root.read(kList), HasSubstr("<root_remote_phonebook"));
        EXPECT_EQ(ModeOf(root.file(kList)), mode);
    }
}

TEST_F(RemoteListTest, AFolderThatCannotBeWrittenGivesNoSlots)
{
    // A file where the folder should be.
    root.write("/config/data", "not a folder");
    EXPECT_EQ(Model()->GetTotalConfigurableItemCount(), 0);
    EXPECT_FALSE(Model()->IsRemotePhoneBookConfigured());
    EXPECT_EQ(Model()->GetConfiguredItemName(0), "");
    EXPECT_FALSE(Model()->IsSearchType("remote_phonebook_1"));
    EXPECT_FALSE(Model()->MyCreateConfigure(kList));
    EXPECT_FALSE(Model()->MyCreateConfigure(""));
    EXPECT_THAT(Node(kRoot).children, testing::IsEmpty());
}

}  // namespace
}  // namespace remotetest
