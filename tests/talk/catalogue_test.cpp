// The SIP side's message names and the readers of the records it sends.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Talk/Common/SipMessageDefine.h"
#include "qel/msgqueue.h"

namespace {

// Names run without a gap from 0xa0000 to 0xa0029, and two later ids, 0xa0034 and 0xa0046, are
// named as well. An id outside these, such as 0xa002a or 0x9ffff, must give an empty string, not
// null, because EXPECT_STREQ tells the two apart.
TEST(SipCatalogue, NamesOfTheTableAndTheTwoLaterIds)
{
    EXPECT_STREQ("PHONE_MSG_FIRST", GetSipMessageName(0xa0000));
    EXPECT_STREQ("PHONE_MSG_CALL_INCOME", GetSipMessageName(PHONE_MSG_CALL_INCOME));
    EXPECT_STREQ("PHONE_MSG_BLA_SEIZE_LINE", GetSipMessageName(0xa001c));
    EXPECT_STREQ("PHONE_MSG_PBXNSIP_BUTTON_MESSAGE", GetSipMessageName(0xa0028));
    EXPECT_STREQ("PHONE_MSG_LAST", GetSipMessageName(0xa0029));
    EXPECT_STREQ("PHONE_MSG_SCA_CALLSTATUS_INFO", GetSipMessageName(0xa0034));
    EXPECT_STREQ("PHONE_MSG_CALL_INFORMATION_UPDATE", GetSipMessageName(0xa0046));
    EXPECT_STREQ("", GetSipMessageName(0xa002a));
    EXPECT_STREQ("", GetSipMessageName(0xa0049));
    EXPECT_STREQ("", GetSipMessageName(0x9ffff));
    // Both ends are included, so 42 ids are checked; a hole in the table shows up as a zero
    // length, with the id printed in hex.
    for (unsigned int id = 0xa0000; id <= 0xa0029; ++id) {
        EXPECT_NE(0u, strlen(GetSipMessageName(id))) << std::hex << id;
    }
}

// A caller record as the SIP user agent lays it out.
std::vector<unsigned char> callerRecord(bool alertInfo)
{
    // The zero fill ends every string, since put copies the characters without their terminator.
    // 1100 bytes reach just past the last field, 100 bytes at offset 1000.
    std::vector<unsigned char> rec(1100, 0);
    auto put = [&rec](int offset, const char* text) { memcpy(rec.data() + offset, text, strlen(text)); };
    put(0, "Alice");
    put(100, "1001");
    put(200, "pbx.example.org");
    put(300, "0");
    put(400, "ringtone-3");
    if (alertInfo) {
        put(440, "Alert-Info");
        put(640, "http://ring.example.org/r.wav");
        // The ring URL takes 29 characters and one zero byte, so the picture URL starts right
        // behind it at 670.
        put(640 + 30, "http://pic.example.org/p.png");
    } else {
        // With no header name at 440, the picture URL moves up to 640, where the ring URL would
        // otherwise be.
        put(640, "http://pic.example.org/p.png");
    }
    rec[501] = 1;
    rec[502] = 1;
    put(600, "ring info");
    put(1000, "2002");
    return rec;
}

TEST(SipCallerRecord, FieldsAtTheirOffsets)
{
    std::vector<unsigned char> rec = callerRecord(true);
    CSipCallerRecord r(rec.data(), static_cast<int>(rec.size()));
    EXPECT_EQ("Alice", r.GetDisplayName());
    EXPECT_EQ("1001", r.GetUserName());
    EXPECT_EQ("pbx.example.org", r.GetServerName());
    EXPECT_EQ("0", r.GetCallInfo());
    EXPECT_EQ("ringtone-3", r.GetRingText());
    EXPECT_EQ("Alert-Info", r.GetHeaderName());
    EXPECT_TRUE(r.IsAlwaysForwardExempt());
    EXPECT_TRUE(r.HasPicture());
    EXPECT_EQ("ring info", r.GetRingUrlInfo());
    EXPECT_EQ("http://ring.example.org/r.wav", r.GetRingUrl());
    EXPECT_EQ("http://pic.example.org/p.png", r.GetPictureUrl());
    EXPECT_EQ("", r.GetDiverterName());
    EXPECT_EQ("2002", r.GetDiverterNumber());

    // The same offset 640 must now be read as the picture, leaving the ring URL empty.
    std::vector<unsigned char> plain = callerRecord(false);
    CSipCallerRecord p(plain.data(), static_cast<int>(plain.size()));
    EXPECT_EQ("", p.GetRingUrl());
    EXPECT_EQ("http://pic.example.org/p.png", p.GetPictureUrl());
}

TEST(SipCallerRecord, ShortOrUnterminatedBlocksReadOnlyWhatCame)
{
    std::vector<unsigned char> rec = callerRecord(true);
    // Cut inside the user part: the display name whole, the number cut, the rest empty.
    CSipCallerRecord cut(rec.data(), 102);
    EXPECT_EQ("Alice", cut.GetDisplayName());
    EXPECT_EQ("10", cut.GetUserName());
    EXPECT_EQ("", cut.GetServerName());
    EXPECT_FALSE(cut.HasPicture());
    EXPECT_EQ("", cut.GetDiverterNumber());
    sipua_user_info_t info;
    // A false result still fills the struct with whatever part of the record came.
    EXPECT_FALSE(cut.GetUserInfo(info));
    EXPECT_STREQ("10", info.user_name);
    EXPECT_STREQ("", info.server);

    // A field with no terminator stops at its width.
    std::vector<unsigned char> full(1100, 'x');
    CSipCallerRecord r(full.data(), static_cast<int>(full.size()));
    // A 100-byte field gives at most 99 characters, and the 40 bytes from 400 to 439 give 39.
    EXPECT_EQ(std::string(99, 'x'), r.GetDisplayName());
    EXPECT_EQ(std::string(39, 'x'), r.GetRingText());
    EXPECT_EQ(std::string(99, 'x'), r.GetDiverterNumber());

    // A null block counts as empty even when a size of 50 is claimed.
    CSipCallerRecord none(nullptr, 50);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ("", none.GetDisplayName());

    QEL_MsgQueueHelper::msgObject msg(PHONE_MSG_CALL_INCOME, 1, 0);
    EXPECT_EQ("", CSipCallerRecord(msg).GetUserName());
    // The message carries no record, and info was already written by the cut read, so a failed
    // read must still leave display_name empty.
    EXPECT_FALSE(ReadSipUserInfo(msg, info));
    EXPECT_STREQ("", info.display_name);
}

TEST(SipCallerRecord, CopyTakesTheDiverterWithoutTouchingTheBlock)
{
    std::vector<unsigned char> rec = callerRecord(false);
    rec.resize(320);  // a block that ends before the diverter's fields
    CSipCallerRecordCopy copy(rec.data(), static_cast<int>(rec.size()));
    // The copy is at least 1100 bytes however short its source, which gives the diverter's field
    // room; 150 characters are cut to 99.
    copy.SetDiverterName(std::string(150, 'd'));
    EXPECT_EQ(std::string(99, 'd'), copy.View().GetDiverterName());
    EXPECT_EQ("Alice", copy.View().GetDisplayName());
    EXPECT_EQ(320u, rec.size());
    EXPECT_GE(copy.GetSize(), 1100);
}

}  // namespace
