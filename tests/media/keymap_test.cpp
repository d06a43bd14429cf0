// Keypad key strings of names.
#include <gtest/gtest.h>

#include "CommonUnits/Media/CharMap.h"
#include "CommonUnits/commonunits_media.h"
#include "test_root.h"

namespace {

class KeyString : public phonetest::RootedTest {};

TEST_F(KeyString, LatinNamesDigitsAndSymbols)
{
    const std::pair<const char*, std::string> cases[] = {
        {"abc", "222"},
        {"Main Office", "62460633423"},
        {"B\xC3\xA4" "cker", "222537"},  // Bäcker
        {"\xC3\x96L", "65"},             // ÖL
        {"\xC3\xBC\xC3\x9C", "88"},      // üÜ
        {"+49 30", "+49030"},
        {"*#0123456789", "*#0123456789"},
        {"", ""},
        // A letter outside the map keeps its UTF-8 bytes.
        {"Caf\xC3\xA9", std::string("223\xC3\xA9")},
        {"Stra\xC3\x9F" "e", std::string("7872\xC3\x9F" "3")},  // Straße
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommonUnits_ToKeyString(c.first), c.second) << c.first;
    }
}

TEST_F(KeyString, OtherScriptsNeverTurnIntoKeys)
{
    // Each of these has a low byte that is a digit, "*", "#", "+" or 0
    // (U+4E32, U+0431, U+0660 Arabic-Indic zero, U+4E00, U+042A, U+0123).
    const char* const names[] = {"\xE4\xB8\xB2", "\xD0\xB1", "\xD9\xA0", "\xE4\xB8\x80", "\xD0\xAA", "\xC4\xA3"};
    for (const char* name : names) {
        const std::string keys = CommonUnits_ToKeyString(name);
        EXPECT_EQ(keys, name) << "kept as its own bytes";
        EXPECT_EQ(std::string::npos, keys.find_first_of("0123456789*#+")) << name;
    }
    // Also in mixed names; emoji (four bytes) too.
    EXPECT_EQ(CommonUnits_ToKeyString("Li \xE6\x9D\x8E 3 \xF0\x9F\x98\x80"),
              "540\xE6\x9D\x8E" "030\xF0\x9F\x98\x80");
    // A byte that starts no character (or a cut one) gives '?'.
    EXPECT_EQ(CommonUnits_ToKeyString("a\x80" "b"), "2?2");
    EXPECT_EQ(CommonUnits_ToKeyString("a\xE6\x9D"), "2??");
}

// One-byte characters are taken from a table made from the map; a key string
// must read as the map gives it, character by character.
TEST_F(KeyString, OneByteCharactersReadAsTheMapGivesThem)
{
    const NS_CU::CCharMap* map = NS_CU::CCharMap::GetInstance();
    std::string all;
    std::string expected;
    for (int c = 1; c < 0x80; ++c) {
        const char key = map->MyFind(static_cast<wchar_t>(c));
        const char wanted = key != '\0' ? key : static_cast<char>(c);
        EXPECT_EQ(CommonUnits_ToKeyString(std::string(1, static_cast<char>(c))), std::string(1, wanted)) << c;
        all += static_cast<char>(c);
        expected += wanted;
    }
    // Mixed with characters of several bytes, which take the map's way.
    EXPECT_EQ(CommonUnits_ToKeyString(all + "\xC3\xA4" + all + "\xE6\x9D\x8E"),
              expected + "2" + expected + "\xE6\x9D\x8E");
    EXPECT_EQ(CommonUnits_ToKeyString(std::string("ab\0cd", 5)), "22") << "the text ends at a zero byte";
}

TEST_F(KeyString, MapHoldsExactlyTheKeypadLettersUmlautsAndSpace)
{
    const NS_CU::CCharMap* map = NS_CU::CCharMap::GetInstance();
    int mapped = 0;
    for (wchar_t c = 0; c < 0x3000; ++c) {
        if (map->MyFind(c) != '\0') {
            ++mapped;
        }
    }
    EXPECT_EQ(mapped, 59);
    EXPECT_EQ(map->MyFind(L'S'), '7');
    EXPECT_EQ(map->MyFind(L'z'), '9');
    EXPECT_EQ(map->MyFind(L'1'), '\0');
}

}  // namespace
