// Tests of other areas that need unread text messages: real messages
// received on a line as the SIP user agent posts them (0xa0010: the text,
// then the 1200-byte sender record), and the store released between tests.
// For test programs linked with every feature library.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "Setting/TextMessage/TextMessageController.h"
#include "platform/loop.h"
#include "qel/msgqueue.h"

namespace phonetest {

// The block of a received message: the text without its NUL, then the
// sender's display name, user name and server at offsets 0, 100 and 200 of
// the 1200-byte record.
inline std::vector<unsigned char> TextMessageBlock(const std::string& text, const std::string& name = "Bob",
                                                   const std::string& user = "200",
                                                   const std::string& server = "pbx.example.net")
{
    std::vector<unsigned char> block(text.size() + 1200, 0);
    memcpy(block.data(), text.data(), text.size());
    unsigned char* record = block.data() + text.size();
    memcpy(record, name.data(), std::min<size_t>(name.size(), 99));
    memcpy(record + 100, user.data(), std::min<size_t>(user.size(), 99));
    memcpy(record + 200, server.data(), std::min<size_t>(server.size(), 99));
    return block;
}

// Posts a received message to "app_phoneCore" and dispatches it.
inline void ReceiveTextMessage(int lineId, const std::string& text)
{
    const std::vector<unsigned char> block = TextMessageBlock(text);
    msgPostMsgToThreadEx(msgGetThreadByName("app_phoneCore"), 0xa0010, static_cast<QEL_WPARAM>(lineId),
                         static_cast<QEL_LPARAM>(text.size()), static_cast<int>(block.size()), block.data());
    platform::runUntilIdle();
}

// The line's unread messages become count (the store made when missing;
// its inbox emptied first).
inline void SetUnreadTextMessages(int lineId, int count)
{
    NS_SETTING::CTextMessageController* messages = NS_SETTING::CTextMessageController::GetInstance();
    messages->RemoveAllMessage("OpenSubPage(text_message_inbox)");
    for (int i = 0; i < count; ++i) {
        ReceiveTextMessage(lineId, "message " + std::to_string(i + 1));
    }
    platform::runUntilIdle();
}

// Ends the store as the settings teardown does.
inline void ReleaseTextMessages()
{
    NS_SETTING::CTextMessageController::ReleaseInstance();
}

}  // namespace phonetest
