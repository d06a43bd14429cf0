// Key addresses, the key-type names and the key record.
#include <gtest/gtest.h>

#include <string>

#include "DssKey/DssKeyInfo.h"
#include "DssKey/DssKeyLogicData.h"
#include "DssKey/DssKeyModule.h"
#include "DssKey/DssKeyType.h"
#include "DssKey/dsskey_api.h"

namespace {

// One row holds the three constructor arguments, the packed word and what each accessor must give
// back. keyIndex and expIndex stand apart from key and exp because an index that is too large for
// its field reads back as a different one.
struct AddressCase {
    int type;
    int key;
    int exp;
    unsigned int word;
    int moduleType;
    int keyIndex;
    int expIndex;
    int absolute;
};

TEST(DssKeyInfoTest, PacksAndReadsBack)
{
    // The type fills the top byte, and the expansion index times 64 plus the key index lies below
    // it: {38, key 3, exp 2} gives 0x26 and 2 * 64 + 3 = 0x83. The absolute index of an expansion
    // key is 30 + 40 * expansion index + key index, here 30 + 80 + 3 = 113, while line and memory
    // keys use the key index itself.
    const AddressCase cases[] = {
        // line key 5: all of bits 6-23 set by expansion index -1
        {DMT_LINEKEY_MODULE, 5, -1, 0x00FFFFC5u, 0, 5, -1, 5},
        {DMT_MEMKEY_MODULE, 17, -1, 0x01FFFFD1u, 1, 17, -1, 17},
        {DMT_EXP38_MODULE, 3, 2, 0x26000083u, 38, 3, 2, 113},
        {DMT_EXP40_MODULE, 39, 5, 0x28000167u, 40, 39, 5, 269},
        // expansion index 16 is written but reads back modulo 16
        {DMT_EXP39_MODULE, 1, 16, 0x27000401u, 39, 1, 0, 31},
        // key index 64 is added, not masked: it spills into the expansion bits
        {DMT_EXP38_MODULE, 64, 0, 0x26000040u, 38, 0, 1, 70},
        // a module type that is neither keys nor expansion: absolute index 0
        {DMT_EHS_MODULE, 4, 1, 0x29000044u, 41, 4, 1, 0},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.key) + "/" + std::to_string(c.exp));
        const DSSKEYINFO info(c.type, c.key, c.exp);
        EXPECT_EQ(static_cast<unsigned int>(static_cast<int>(info)), c.word);
        EXPECT_EQ(info.ModuleType(), c.moduleType);
        EXPECT_EQ(info.KeyIndex(), c.keyIndex);
        EXPECT_EQ(info.ExpIndex(), c.expIndex);
        EXPECT_EQ(info.GetAbsoluteIndex(), c.absolute);
        // Holds for the overflowing rows and the EHS row too, so valid() says nothing about
        // whether the indexes are in range.
        EXPECT_TRUE(info.valid());
        // The int carries the whole address, so an address rebuilt from it must compare equal even
        // where the fields spilled.
        EXPECT_EQ(DSSKEYINFO(static_cast<int>(info)), info);
    }
}

TEST(DssKeyInfoTest, EmptyAddress)
{
    // The default address has type 255 and zeros in the low 24 bits. ExpIndex() still reads -1, so
    // that answer does not come from the expansion bits alone.
    const DSSKEYINFO empty;
    EXPECT_EQ(static_cast<unsigned int>(static_cast<int>(empty)), 0xFF000000u);
    EXPECT_EQ(empty.ModuleType(), 255);
    EXPECT_EQ(empty.KeyIndex(), 0);
    EXPECT_EQ(empty.ExpIndex(), -1);
    EXPECT_EQ(empty.GetAbsoluteIndex(), 0);
    EXPECT_FALSE(empty.valid());
    DSSKEYINFO copy(DMT_LINEKEY_MODULE, 2, -1);
    // Assigning a plain int replaces the whole word, so a valid line-key address turns into the
    // empty one.
    copy = static_cast<int>(empty);
    EXPECT_EQ(copy, empty);
    EXPECT_FALSE(DSSKEYINFO::IsEXPModule(37));
    EXPECT_TRUE(DSSKEYINFO::IsEXPModule(38));
    EXPECT_TRUE(DSSKEYINFO::IsEXPModule(40));
    EXPECT_FALSE(DSSKEYINFO::IsEXPModule(41));
}

TEST(DssKeyTypeTest, NameTableAndLookup)
{
    // Table order is fixed; the end pair carries 67.
    EXPECT_STREQ(g_DssKeyTypeNames[0].name, "N/A");
    // The position in the table is not the type number: entry 1 carries type 15 and entry 42
    // carries 48.
    EXPECT_STREQ(g_DssKeyTypeNames[1].name, "Line");
    EXPECT_EQ(g_DssKeyTypeNames[1].type, 15);
    EXPECT_STREQ(g_DssKeyTypeNames[42].name, "GetBalance");
    EXPECT_EQ(g_DssKeyTypeNames[42].type, 48);
    EXPECT_STREQ(g_DssKeyTypeNames[43].name, "");
    EXPECT_EQ(g_DssKeyTypeNames[43].type, 67);

    // The match is exact in case, length and blanks, and a miss gives 0. The empty string also
    // gives 0, not the 67 of the end pair whose name is empty.
    const std::pair<const char*, int> lookups[] = {
        {"Autoboard", 41}, {"Meet-me", 55}, {"ShareLine", 21}, {"DTMF", 11}, {"Emergency", 60},
        {"PublicHold", 19}, {"line", 0},    {"", 0},           {"Lin", 0},   {"Line ", 0},
    };
    for (const auto& l : lookups) {
        EXPECT_EQ(DssKeyType_FromName(l.first), l.second) << '"' << l.first << '"';
    }
}

TEST(DssKeyTypeTest, ValidTypesAreTheNamedOnes)
{
    int valid = 0;
    // Runs from below 0 to past 67. The 43 valid types are as many as the named entries 0 to 42 of
    // the name table.
    for (int type = -2; type <= 70; ++type) {
        if (CDssKeyModule::IsValidDsskeyType(type)) {
            ++valid;
        }
    }
    EXPECT_EQ(valid, 43);
    EXPECT_TRUE(CDssKeyModule::IsValidDsskeyType(DT_NA));
    EXPECT_TRUE(CDssKeyModule::IsValidDsskeyType(DT_GET_BALANCE));
    EXPECT_FALSE(CDssKeyModule::IsValidDsskeyType(DT_KEYPADLOCK));   // has a class, but no name
    EXPECT_FALSE(CDssKeyModule::IsValidDsskeyType(DT_RETRIEVE_PARK));
    EXPECT_FALSE(CDssKeyModule::IsValidDsskeyType(DT_TYPE_END));
}

TEST(DssKeyLogicDataTest, ClearAndCopy)
{
    DssKeyLogicData data;
    EXPECT_EQ(data.eDKType, -1);
    EXPECT_EQ(data.eModuleType, 255);
    EXPECT_EQ(data.eLockType, 0);
    EXPECT_EQ(data.iLabelFlag, -1);
    EXPECT_EQ(data.eStatus, -1);
    EXPECT_EQ(data.iEXPIndex, -1);
    EXPECT_EQ(data.iDssKeyID, -1);
    EXPECT_EQ(data.iLineIndex, -1);
    EXPECT_EQ(data.iSelectedIndex, -1);
    EXPECT_FALSE(data.keyInfo.valid());

    data.eDKType = DT_LINE;
    data.strLabel = "Office";
    data.listStatus.push_back(45);
    data.listStatus.push_back(42);
    data.keyInfo = DSSKEYINFO(DMT_LINEKEY_MODULE, 2, -1);
    DssKeyLogicData copy;
    copy = data;
    // Self-assignment must leave the record whole; a copy that emptied its own list before reading
    // the source would lose both statuses.
    copy = copy;
    EXPECT_EQ(copy.eDKType, DT_LINE);
    EXPECT_EQ(copy.strLabel, "Office");
    ASSERT_EQ(copy.listStatus.size(), 2u);
    EXPECT_EQ(copy.listStatus.begin()->value, 45);
    EXPECT_EQ(copy.keyInfo, data.keyInfo);
    // Clearing the source must not reach the copy, so the two records may not share list nodes.
    data.clear();
    EXPECT_EQ(data.listStatus.size(), 0u);
    EXPECT_EQ(copy.listStatus.size(), 2u);
}

}  // namespace
