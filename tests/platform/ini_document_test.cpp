// Whole-file ini documents, the stored-password forms, the configuration-name
// translator and the directory listing the configuration tools use.
#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/commonapi.h"
#include "config/configMapper.h"
#include "config/nameTranslator.h"
#include "config/pw_data.h"
#include "platform_fixture.h"
#include "qel/inifile.h"
#include "qel/registry.h"

using platformtest::PlatformTest;
using testing::ElementsAre;

namespace {

using IniDocumentTest = PlatformTest;

// Flattens a document to "section/key=value" strings in list order, so that one comparison covers
// order, merged sections, twins and values.
std::vector<std::string> Keys(const QEL_FileHelper::iniFile& ini)
{
    std::vector<std::string> out;
    for (const auto& section : ini.GetSections()) {
        for (const auto& key : section.GetKeys()) {
            out.push_back(section.GetName() + "/" + key.GetName() + "=" + key.GetValue());
        }
    }
    return out;
}

TEST_F(IniDocumentTest, FileOrderFirstOfTwinsAndTheRegistryDialect)
{
    root.write("/config/a.ini",
               "; head\n[B]\nz = 1\ny = \"  two \"\nz = shadowed\n# tail of B\n\n[A]\nx = 3\nnot a key line\n[B]\nw = 4\n");
    QEL_FileHelper::iniDocument doc;
    ASSERT_TRUE(doc.Load("/config/a.ini"));
    // The second [B] adds w to the section opened first, so it is listed before A although it
    // stands after it in the file. The second z is hidden by the first.
    EXPECT_THAT(Keys(doc), ElementsAre("B/z=1", "B/y=  two ", "B/w=4", "A/x=3"));
    EXPECT_EQ(doc.GetIntValue("A", "x", 0), 3);
    EXPECT_EQ(doc.GetTextValue("A", "none", "d"), "d");
    EXPECT_EQ(doc.FindSection("C"), nullptr);

    EXPECT_TRUE(doc.SetTextValue("B", "z", "one"));
    // The outer blanks force quotes in the written line; without them the value would read back as
    // "blank".
    EXPECT_TRUE(doc.SetTextValue("A", "v", " blank "));
    EXPECT_TRUE(doc.SetTextValue("New", "k", "n"));
    // A line break in a value or an '=' in a key would not read back as written, so both are
    // refused and leave no trace in the file below.
    EXPECT_FALSE(doc.SetTextValue("A", "bad", "line\nbreak"));
    EXPECT_FALSE(doc.SetTextValue("A", "a=b", "x"));
    ASSERT_TRUE(doc.Save("/config/a.ini"));
    // Comments, twins and the unreadable line stay; new keys go after the
    // section's last key, a new section to the end.
    EXPECT_EQ(root.read("/config/a.ini"),
              "; head\n[B]\nz = one\ny = \"  two \"\nz = shadowed\n# tail of B\n\n[A]\nx = 3\nv = \" blank \"\n"
              "not a key line\n[B]\nw = 4\n\n[New]\nk = n\n");
    // Reads the saved file through the registry functions, which must take the added quotes off
    // again.
    EXPECT_EQ(QEL_SubClass::qelGetRegistryString("/config/a.ini", "A", "v", ""), " blank ");
    EXPECT_EQ(QEL_SubClass::qelGetRegistryString("/config/a.ini", "New", "k", ""), "n");
}

TEST_F(IniDocumentTest, AMissingFileIsNoDocument)
{
    QEL_FileHelper::iniFile ini;
    EXPECT_FALSE(ini.Load("/config/none.ini"));
    // Load fails in both cases here; IsMissing() tells a file that is not there from one that is
    // there but cannot be read. The same object is used twice, so the flag must be cleared by the
    // second Load.
    EXPECT_TRUE(ini.IsMissing());
    ASSERT_TRUE(std::filesystem::create_directories(root.file("/config/folder.ini")));
    EXPECT_FALSE(ini.Load("/config/folder.ini"));
    EXPECT_FALSE(ini.IsMissing());
}

TEST_F(IniDocumentTest, BinaryFilesAreWrittenWhole)
{
    // The length is passed along, so the NUL in the middle does not end the data.
    ASSERT_TRUE(QEL_FileHelper::qelWriteBinFile("/tmp/out.bin", "a\0b", 3, 0600));
    EXPECT_EQ(root.read("/tmp/out.bin"), std::string("a\0b", 3));
    struct stat st;
    ASSERT_EQ(stat(root.file("/tmp/out.bin").c_str(), &st), 0);
    // st_mode also holds the file type, so only the permission bits are compared.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A plain file stands where the folder would have to be, so the target cannot be created and
    // the write must report failure.
    root.write("/blocked", "a file");
    EXPECT_FALSE(QEL_FileHelper::qelWriteBinFile("/blocked/out.bin", "x", 1));
}

TEST(PasswordFormTest, EncodingRoundTripsAndRefusesTheWrongForm)
{
    char coded[PW_DATA_BUFFER_SIZE];
    char plain[PW_DATA_BUFFER_SIZE];
    // 114 bytes is the longest text that is accepted; 115 is refused further down.
    for (const std::string& text : {std::string("a"), std::string("ab"), std::string("p@ss w=rd;#"),
                                   std::string(114, 'x'), std::string("\xc3\xa9t\xc3\xa9")}) {
        ASSERT_EQ(pw_data_encrypt(text.c_str(), coded), PW_DATA_OK) << text;
        EXPECT_EQ(std::string(coded).find(text), std::string::npos) << text;
        // An encoded text is known by its form and refused as input, so encoding a stored value
        // again cannot bury it under a second layer.
        EXPECT_EQ(pw_data_encrypt(coded, plain), PW_DATA_WRONG_FORM) << "never encoded twice";
        ASSERT_EQ(pw_data_decrypt(coded, plain), PW_DATA_OK) << text;
        EXPECT_EQ(plain, text);
    }
    EXPECT_EQ(pw_data_encrypt(std::string(115, 'x').c_str(), coded), PW_DATA_TOO_LONG);
    // A failed call empties the output, so the result of the loop's last round is not mistaken for
    // a new one.
    EXPECT_STREQ(coded, "");
    // Without the {pw64} mark the text is not in the encoded form at all. With the mark but a
    // broken rest, as in the next cases, it counts as damaged instead.
    EXPECT_EQ(pw_data_decrypt("plain", plain), PW_DATA_WRONG_FORM);
    EXPECT_EQ(pw_data_decrypt("{pw64}abc", plain), PW_DATA_DAMAGED);
    EXPECT_EQ(pw_data_decrypt("{pw64}a!==", plain), PW_DATA_DAMAGED);
    EXPECT_EQ(pw_data_decrypt("{pw64}YQpi", plain), PW_DATA_DAMAGED) << "a line break inside";
    EXPECT_EQ(pw_data_encrypt(nullptr, coded), PW_DATA_BAD_ARGUMENT);
}

TEST(ConfigMapperTest, PasswordItemsOfTheLinesAndTheSystem)
{
    std::list<CIniConfigInfo*> items;
    ASSERT_TRUE(CConfigMapper::GetInstance().GetAllEncryptConfig(items));
    std::vector<std::string> encrypted;
    for (const CIniConfigInfo* item : items) {
        if (item->m_bEncrypt) {
            // Items that belong to a phone line are shown as "<line>" instead of by their path, so
            // the check does not depend on how that path is written.
            encrypted.push_back((item->m_bAccount ? std::string("<line>") : item->m_strIniPath) + " [" +
                                item->m_strSection + "] " + item->m_strKey);
        }
    }
    // Contains rather than a full list, so further encrypted items do not break the test.
    EXPECT_THAT(encrypted, testing::Contains("<line> [account] password"));
    EXPECT_THAT(encrypted, testing::Contains("/config/system/system.ini [AutoProvision] strPassword"));
}

using NameTranslatorTest = PlatformTest;

TEST_F(NameTranslatorTest, NamesKindsAndLinePatterns)
{
    root.write("/boot/bin/nameBridge.xml",
               "<bridge>"
               "<item file=\"/config/user/user.ini\" section=\"F\" key=\"k\" name=\"features.k\"/>"
               "<item file=\"/config/user/user.ini\" section=\"F\" key=\"p\" name=\"features.p\" kind=\"0x101\"/>"
               "<item file=\"/config/user/voip/sipAccount%d.cfg\" section=\"account\" key=\"u\" "
               "name=\"account.%d.user\" kind=\"2\"/>"
               "<item file=\"/config/x.ini\" section=\"S\" name=\"no.key\"/>"
               "<item file=\"/config/y.ini\" section=\"S\" key=\"k\" name=\"" + std::string(512, 'n') + "\"/>"
               "</bridge>");
    // The load succeeds although one item has no key and another a name too long for the buffers
    // used here; such items do not spoil the others.
    ASSERT_EQ(load_trans("/boot/bin/nameBridge.xml"), 0);
    char name[512];
    int kind = -1;
    EXPECT_EQ(get_config_name_by_path("/config/user/user.ini", "F", "k", name, sizeof(name), &kind), 0);
    EXPECT_STREQ(name, "features.k");
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(get_config_name_by_path("/config/user/user.ini", "F", "p", name, sizeof(name), &kind), 0);
    // The kind was given in hex as 0x101; its low byte is 1.
    EXPECT_EQ(kind & 0xff, 1);
    EXPECT_EQ(get_config_name_by_path("/config/user/voip/sipAccount11.cfg", "account", "u", name, sizeof(name),
                                      &kind),
              0);
    // Files count lines from 0 and names from 1, so the 11 matched by %d in the path becomes 12 in
    // the name.
    EXPECT_STREQ(name, "account.12.user");
    EXPECT_EQ(kind, 2);
    // The %d in the pattern matches digits only, so "X" finds nothing.
    EXPECT_NE(get_config_name_by_path("/config/user/voip/sipAccountX.cfg", "account", "u", name, sizeof(name), &kind),
              0);
    EXPECT_NE(get_config_name_by_path("/config/user/user.ini", "F", "none", name, sizeof(name), &kind), 0);
    // The name has 512 characters and the buffer 512 bytes, which leaves no room for the ending
    // NUL.
    EXPECT_NE(get_config_name_by_path("/config/y.ini", "S", "k", name, sizeof(name), &kind), 0);
    char small[8];
    // "features.k" needs 11 bytes with its NUL, and small has 8.
    EXPECT_NE(get_config_name_by_path("/config/user/user.ini", "F", "k", small, sizeof(small), &kind), 0)
        << "a name that does not fit is refused, not cut";
    release_trans();
    // Releasing empties the table, so a lookup that worked before must now fail.
    EXPECT_NE(get_config_name_by_path("/config/user/user.ini", "F", "k", name, sizeof(name), &kind), 0);
    // The length is needed because the junk begins with a NUL; without it the file would be empty.
    root.write("/boot/bin/nameBridge.xml", std::string("\x00\x01junk", 6));
    EXPECT_NE(load_trans("/boot/bin/nameBridge.xml"), 0);
    EXPECT_NE(load_trans("/boot/bin/none.xml"), 0);
}

using DirectoryEntriesTest = PlatformTest;

TEST_F(DirectoryEntriesTest, EveryEntryInByteOrderWithLinksSeenAsLinks)
{
    // The files are created out of order, so the sorted result cannot come from the order of
    // creation.
    root.write("/d/b.crt", "b");
    root.write("/d/.hidden", "h");
    root.write("/d/A.crt", "a");
    ASSERT_TRUE(std::filesystem::create_directories(root.file("/d/sub")));
    ASSERT_EQ(symlink(root.file("/d/b.crt").c_str(), root.file("/d/link").c_str()), 0);
    std::vector<CommonAPI_DirEntry> entries;
    ASSERT_TRUE(CommonAPI_ListDirectoryEntries(&entries, "/d"));
    std::vector<std::string> seen;
    for (const auto& e : entries) {
        seen.push_back(e.name + ":" + std::to_string(e.kind));
    }
    // Byte order puts '.' before capitals and capitals before small letters. The link leads to a
    // plain file yet has kind 2, not 0, so links are not followed; "." and ".." are left out.
    EXPECT_THAT(seen, ElementsAre(".hidden:0", "A.crt:0", "b.crt:0", "link:2", "sub:1"));
    EXPECT_FALSE(CommonAPI_ListDirectoryEntries(&entries, "/none"));
}

}  // namespace
