// SIP text messaging.
#include "Setting/TextMessage/TextMessageController.h"

#include <cstring>

#include "Account/AccountManager.h"
#include "platform/device.h"
#include "qel/trace.h"
#include "ui/screens.h"

namespace NS_SETTING {

CTextMessageController* CTextMessageController::m_pInst = nullptr;

namespace {
const int kLogModule = 8;
const unsigned int kReceived = 0xa0010;
const unsigned int kSendResult = 0xa0013;
const unsigned int kTimer = 0x8113;
const unsigned int kConfigChanged = 0x10007;
const QEL_WPARAM kConfigGroupTextMessage = 24;
// Registering and unregistering walk the same table, so they stay in step. A new id also needs a
// case in OnMessage, or it ends in the default branch.
const unsigned int kHandled[] = {kReceived, kSendResult, kTimer, kConfigChanged};
// The sender record behind the text: three texts of 100 bytes each at its
// start.
const size_t kSenderRecordSize = 1200;
// Name, user and server fill bytes 0 to 299 of the record; the rest of its 1200 bytes is not read
// here.
const size_t kSenderFieldSize = 100;
const size_t kSenderNameAt = 0;
const size_t kSenderUserAt = 100;
const size_t kSenderServerAt = 200;

std::string senderField(const char* record, size_t at)
{
    // A field that fills all 100 bytes has no NUL; the bound ends it there instead of letting it
    // run on into the next field.
    return std::string(record + at, strnlen(record + at, kSenderFieldSize));
}
}  // namespace

int CTextMessageController::GroupTypeByClickAction(const std::string& clickAction)
{
    if (clickAction == "OpenSubPage(text_message_inbox)") {
        return CTextMessageModel::GROUP_INBOX;
    }
    if (clickAction == "OpenSubPage(text_message_outbox)") {
        return CTextMessageModel::GROUP_OUTBOX;
    }
    if (clickAction == "OpenSubPage(text_message_sentbox)") {
        return CTextMessageModel::GROUP_SENT;
    }
    if (clickAction == "OpenSubPage(text_message_draftbox)") {
        return CTextMessageModel::GROUP_DRAFT;
    }
    return 0;
}

void CTextMessageController::RegisterHandlers()
{
    for (unsigned int id : kHandled) {
        QelMsgHandler_RegisterMsgHandle(id, id, &CTextMessageController::OnMessage);
    }
}

void CTextMessageController::UnregisterHandlers()
{
    for (unsigned int id : kHandled) {
        QelMsgHandler_UnregisterMsgHandle(id, id, &CTextMessageController::OnMessage);
    }
}

int CTextMessageController::OnMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    CTextMessageController* self = m_pInst;
    if (self == nullptr) {
        return 0;
    }
    switch (msg.message) {
    case kTimer:
        // The model compares wParam with its own timer id, so the same message from another timer
        // gives 0.
        return self->m_pModel != nullptr && self->m_pModel->HandleTimeoutMessage(msg) ? 1 : 0;
    case kConfigChanged:
        if (msg.wParam != kConfigGroupTextMessage || self->m_pModel == nullptr) {
            return 0;
        }
        app_log(kLogModule, APP_LOG_INFO, "TextMessage: Receive [BROAD_MSG_CONFIG_CHANGE] wParam[ST_SMS] lParam[%d]\n",
                static_cast<int>(msg.lParam));
        // 0 writes the file even when nothing changed, since SaveConfigFile marks the store dirty
        // first; 1 drops the messages in memory and reads the file again.
        if (msg.lParam == 0) {
            return self->m_pModel->SaveConfigFile() ? 1 : 0;
        }
        if (msg.lParam == 1) {
            return self->m_pModel->ReloadConfigFile() ? 1 : 0;
        }
        return 0;
    case kReceived:
        return self->OnReceivedMessage(msg) ? 1 : 0;
    case kSendResult:
        return self->OnMessageSendResult(msg) ? 1 : 0;
    default:
        return 0;
    }
}

bool CTextMessageController::OnReceivedMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    // lParam is the text's length and the sender record follows the text directly; a length of 0
    // or less is refused.
    const long length = static_cast<long>(msg.lParam);
    if (length <= 0 || m_pModel == nullptr) {
        return false;
    }
    const char* data = static_cast<const char*>(msg.GetExtraData());
    const long size = msg.GetExtraSize();
    // A negative size is ruled out before the casts, and the sum is made in unsigned long, where a
    // huge length plus 1200 can't overflow. A text of 5 bytes needs a block of at least 1205, with
    // the sender's name at byte 5 and the user at byte 105.
    if (data == nullptr || size < 0 || static_cast<unsigned long>(size) < static_cast<unsigned long>(length) + kSenderRecordSize) {
        app_log(kLogModule, APP_LOG_WARNING,
                "Text message refused: %ld bytes of data for a text of %ld bytes and its %zu-byte sender record\n",
                size, length, kSenderRecordSize);
        return false;
    }
    CTextMessageModel::ItemData item;
    const char* sender = data + length;
    item.m_strFromName = senderField(sender, kSenderNameAt);
    item.m_strFromUserName = senderField(sender, kSenderUserAt);
    item.m_strFromServer = senderField(sender, kSenderServerAt);
    CAccount* line = CAccountManager::GetInstance()->GetAccountByAccountId(static_cast<int>(msg.wParam));
    // Without the line, the message is still kept, with empty receiver fields.
    if (line != nullptr) {
        item.m_strToName = line->GetDisplayName();
        item.m_strToUserName = line->GetUserName();
        item.m_strToServer = line->GetServerName();
    }
    // The text ends at its length, or at a NUL before it.
    item.m_strText.assign(data, strnlen(data, static_cast<size_t>(length)));
    app_log(kLogModule, APP_LOG_INFO, "Text message, recieved message(%s)\n", item.m_strText.c_str());
    item.m_tTime = static_cast<int>(netGetLocalTime());
    item.m_iGroupType = CTextMessageModel::GROUP_INBOX;
    item.m_eStatusType = CTextMessageModel::STATUS_UNREAD;
    if (m_pModel->AddDetailMessage(item) < 0) {
        return false;
    }
    // AddDetailMessage has already counted the message and updated the status; the screen is told
    // last, when the inbox holds the message.
    MessageUI_ReceivedNewMessage();
    return true;
}

bool CTextMessageController::OnMessageSendResult(QEL_MsgQueueHelper::msgObject& msg)
{
    if (m_pModel == nullptr) {
        return false;
    }
    // Nothing in the result is used to find the message: the model applies it to the send that has
    // waited longest.
    return m_pModel->ApplySendResult(msg.lParam == 0);
}

bool CTextMessageController::SendTheMessage(const TextMsgSendItemData& item)
{
    if (m_pModel == nullptr) {
        return false;
    }
    // Filed before the line is looked up, so a failed send still leaves the message in the outbox,
    // and before WaitForSendResult, which takes the message inserted last.
    if (m_pModel->AddMessage(item, CTextMessageModel::GROUP_OUTBOX, CTextMessageModel::STATUS_UNREAD) < 0) {
        return false;
    }
    CAccount* line = CAccountManager::GetInstance()->GetAccountByAccountId(item.m_iAccountId);
    if (line == nullptr) {
        app_log(kLogModule, APP_LOG_WARNING, "Text message: line %d missing, the message stays in the outbox\n",
                item.m_iAccountId);
        return false;
    }
    // A recipient shorter than 4 characters just compares unequal. With the line's server "host",
    // "200" and "sip:200" both become "sip:200@host", and "200@other" becomes "sip:200@other".
    std::string uri = item.m_strTo.compare(0, 4, "sip:") == 0 ? item.m_strTo : "sip:" + item.m_strTo;
    if (item.m_strTo.find('@') == std::string::npos) {
        uri += "@" + line->GetServerName();
    }
    if (!line->SendTextMessage(uri.c_str(), item.m_strText.c_str())) {
        return false;
    }
    // Only a send the line took joins the queue; one that gets no result would make later results
    // fall on the wrong messages. No other message may be inserted between AddMessage and here.
    m_pModel->WaitForSendResult();
    return true;
}

int CTextMessageController::AddDraftMessage(const TextMsgSendItemData& item)
{
    if (m_pModel == nullptr) {
        return 0;
    }
    return m_pModel->AddMessage(item, CTextMessageModel::GROUP_DRAFT, CTextMessageModel::STATUS_UNREAD);
}

bool CTextMessageController::GetMessageList(TextMsgSimpListData* list, const std::string& clickAction) const
{
    return m_pModel != nullptr && m_pModel->GetMessageList(list, GroupTypeByClickAction(clickAction));
}

// Not const, because fetching an unread inbox message also marks it as read.
bool CTextMessageController::GetMessageDetail(TextMsgItemDetailData* detail, const std::string& clickAction,
                                              int index)
{
    return m_pModel != nullptr && m_pModel->GetMessageDetail(detail, GroupTypeByClickAction(clickAction), index);
}

bool CTextMessageController::RemoveMessage(const std::string& clickAction, int index)
{
    return m_pModel != nullptr && m_pModel->RemoveMessage(GroupTypeByClickAction(clickAction), index);
}

bool CTextMessageController::RemoveMessageList(const std::string& clickAction, const std::list<int>& indexes)
{
    // The indexes are places in the box as it stands before the call, not shifted by the removals.
    return m_pModel != nullptr && m_pModel->RemoveMessageList(GroupTypeByClickAction(clickAction), indexes);
}

bool CTextMessageController::RemoveAllMessage(const std::string& clickAction)
{
    return m_pModel != nullptr && m_pModel->RemoveAllMessage(GroupTypeByClickAction(clickAction));
}

int CTextMessageController::GetAccountUnRead(int lineId) const
{
    return m_pModel != nullptr ? m_pModel->GetAccountUnRead(lineId) : 0;
}

int CTextMessageController::GetTotalUnRead() const
{
    return m_pModel != nullptr ? m_pModel->GetTotalUnRead() : 0;
}

int CTextMessageController::GetFirstUnReadInMessageIndex() const
{
    // -1 also stands for an empty inbox.
    return m_pModel != nullptr ? m_pModel->GetFirstUnReadInMessageIndex() : -1;
}

bool CTextMessageController::GetAccountMsgList(AccountTextMsgListData* list) const
{
    return m_pModel != nullptr && m_pModel->GetAccountMsgList(list);
}

bool CTextMessageController::GetAccountList(std::list<CAccount>* list) const
{
    if (list == nullptr) {
        return false;
    }
    // Old entries go here, whereas GetAccountMsgList adds to what the list holds.
    list->clear();
    CAccountManager::GetInstance()->GetAccountList(*list, true);
    return true;
}

}  // namespace NS_SETTING
