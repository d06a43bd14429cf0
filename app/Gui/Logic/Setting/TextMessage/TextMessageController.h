// SIP text messaging: messages received from the SIP side are stored in the
// inbox; a message written on the phone is filed in the outbox, sent through
// its line and moved to the sent box when the line reports it accepted
// (results are matched to sends in send order); drafts are kept; the
// screens read lists, details and unread counts by the click action of a
// box ("OpenSubPage(text_message_inbox)", ..._draftbox, ..._outbox,
// ..._sentbox). Made by the settings start-up and released at teardown.
#pragma once

#include <list>
#include <string>

#include "Account/Account.h"
#include "Setting/Framework/SettingFramework.h"
#include "Setting/TextMessage/TextMessageData.h"
#include "Setting/TextMessage/TextMessageModel.h"
#include "qel/msgqueue.h"

namespace NS_SETTING {

class CTextMessageController {
    NS_SETTING_MODEL_CONTROLLER_WITH_HANDLERS(CTextMessageController, CTextMessageModel, m_pInst)

    // Files the message in the outbox and sends it through its line: the
    // recipient gets "sip:" in front unless it has it, and "@" with the
    // line's server unless it has an "@". False without a store, when the
    // store refuses it, without the line, or when the line does not take it
    // (the message stays in the outbox).
    bool SendTheMessage(const TextMsgSendItemData& item);
    // The store's result (-1 refused); 0 without a store.
    int AddDraftMessage(const TextMsgSendItemData& item);

    bool GetMessageList(TextMsgSimpListData* list, const std::string& clickAction) const;
    bool GetMessageDetail(TextMsgItemDetailData* detail, const std::string& clickAction, int index);
    bool RemoveMessage(const std::string& clickAction, int index);
    bool RemoveMessageList(const std::string& clickAction, const std::list<int>& indexes);
    bool RemoveAllMessage(const std::string& clickAction);
    int GetAccountUnRead(int lineId) const;
    int GetTotalUnRead() const;
    int GetFirstUnReadInMessageIndex() const;
    bool GetAccountMsgList(AccountTextMsgListData* list) const;
    // The lines that are not special; false for a null list.
    bool GetAccountList(std::list<CAccount>* list) const;

    // 0xa0010 received, 0xa0013 send result, 0x8113 the save timer,
    // 0x10007 group 24 (lParam 0 save, 1 reload).
    static int OnMessage(QEL_MsgQueueHelper::msgObject& msg);

    // The group a click action names; 0 for none.
    static int GroupTypeByClickAction(const std::string& clickAction);

private:
    void RegisterHandlers();
    void UnregisterHandlers();
    // The text and its 1200-byte sender record; refused (logged) when the
    // block is shorter than the length says.
    bool OnReceivedMessage(QEL_MsgQueueHelper::msgObject& msg);
    bool OnMessageSendResult(QEL_MsgQueueHelper::msgObject& msg);
};

}  // namespace NS_SETTING
