// The records the text-message screens exchange with the text-message
// controller.
#pragma once

#include <list>
#include <string>

namespace NS_SETTING {

// A new draft or outgoing message.
struct TextMsgSendItemData {
    int m_iAccountId = -1;
    std::string m_strText;
    // The "to" address: "user", "user@server", with or without "sip:".
    std::string m_strTo;
    int m_tTime = 0;
};

// One row of a message list.
struct TextMsgItemSimpData {
    std::string m_strName;
    std::string m_strIconPath;
    std::string m_strTime;
    int m_iGType;

    TextMsgItemSimpData() { Reset(); }
    void Reset()
    {
        m_strName.clear();
        m_strIconPath.clear();
        m_strTime.clear();
        m_iGType = 0;
    }
};

// A page of rows: the caller sets the first index and the count, the store
// fills the rows and the group's total.
struct TextMsgSimpListData {
    std::list<TextMsgItemSimpData> m_listMessage;
    int m_nIndexFrom = 0;
    int m_nCountToGet = 0;
    int m_nTotalCount = 0;
};

// One message in full.
struct TextMsgItemDetailData {
    std::string m_strFromName;
    std::string m_strFromUserName;
    std::string m_strFromServer;
    std::string m_strToName;
    std::string m_strToUserName;
    std::string m_strToServer;
    std::string m_strText;
    std::string m_strIconPath;
    std::string m_strTime;
    std::string m_strExtra;  // left as the caller set it
    int m_iGType = 0;
};

// One line in the per-line unread summary.
struct AccountTextMsgData {
    std::string m_strName;
    int m_nUnReadCount;

    AccountTextMsgData() { Reset(); }
    void Reset()
    {
        m_strName.clear();
        m_nUnReadCount = 0;
    }
};

struct AccountTextMsgListData {
    std::list<AccountTextMsgData> m_listData;
};

}  // namespace NS_SETTING
