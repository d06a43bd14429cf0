// A received text message (0xa0010) as the SIP side posts it: the first
// bytes choose the line and the length the message claims, the rest is the
// extra data block. A block shorter than the text and its sender record is
// refused; an accepted one is one more unread message with bounded fields.
#include <cstring>
#include <string>

#include "Setting/TextMessage/TextMessageController.h"
#include "fuzz_support.h"
#include "qel/msgqueue.h"

using NS_SETTING::CTextMessageController;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    if (size < 3) {
        return 0;
    }
    phonefuzz::removeDeviceFile("/config/data/text_message_list.xml");
    CTextMessageController* messages = CTextMessageController::GetInstance();
    messages->RemoveAllMessage("OpenSubPage(text_message_inbox)");
    const int line = data[0] % 8;
    const long length = static_cast<long>(static_cast<int8_t>(data[1])) * 16 + data[2] % 16;
    const uint8_t* block = data + 3;
    const size_t blockSize = size - 3;
    const int before = messages->GetTotalUnRead();
    QEL_MsgQueueHelper::msgObject msg(0xa0010, static_cast<QEL_WPARAM>(line), static_cast<QEL_LPARAM>(length));
    if (blockSize > 0) {
        msg.SetExtraData(block, static_cast<int>(blockSize));
    }
    CTextMessageController::OnMessage(msg);
    const bool fits = length > 0 && blockSize >= static_cast<size_t>(length) + 1200;
    FUZZ_CHECK(messages->GetTotalUnRead() == before + (fits ? 1 : 0));
    if (fits) {
        NS_SETTING::TextMsgItemDetailData detail;
        FUZZ_CHECK(messages->GetMessageDetail(&detail, "OpenSubPage(text_message_inbox)", 0));
        FUZZ_CHECK(detail.m_strText.size() <= static_cast<size_t>(length));
        FUZZ_CHECK(detail.m_strFromName.size() <= 100 && detail.m_strFromUserName.size() <= 100 &&
                   detail.m_strFromServer.size() <= 100);
        FUZZ_CHECK(strlen(detail.m_strText.c_str()) == detail.m_strText.size());
    }
    phonefuzz::drain();
    CTextMessageController::ReleaseInstance();
    return 0;
}
