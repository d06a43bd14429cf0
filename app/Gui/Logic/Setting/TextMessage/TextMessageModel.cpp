// The text-message store.
#include "Setting/TextMessage/TextMessageModel.h"

#include <pugixml.hpp>

#include <sstream>
#include <utility>

#include "Account/AccountManager.h"
#include "CommonUnits/commonunits_status.h"
#include "Directory/directory_api.h"
#include "Setting/setting_api.h"
#include "Talk/talk_api.h"
#include "VoiceChannel/voicechannel_api.h"
#include "common/commonapi.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace NS_SETTING {

const QEL_WPARAM CTextMessageModel::kSaveTimerId;

namespace {
const int kLogModule = 8;
const unsigned int kTimerMessage = 0x8113;
const unsigned int kUnreadChanged = 2637;
const unsigned int kSaveDelayMs = 5000;
const char kFolder[] = "/config/data";
const char kFileName[] = "text_message_list.xml";
const int kNewMessageTone = 10;

std::string filePath()
{
    std::string path = kFolder;
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    return path + kFileName;
}

bool validGroup(int group)
{
    return group >= CTextMessageModel::GROUP_INBOX && group <= CTextMessageModel::GROUP_SENT;
}

bool validStatus(int status)
{
    return status == CTextMessageModel::STATUS_UNREAD || status == CTextMessageModel::STATUS_READ;
}

std::string timeText(int time)
{
    return Setting_CallLogTime2String(time, " ");
}
}  // namespace

std::string TextMessageIcon(int groupType, int status)
{
    switch (groupType) {
    case CTextMessageModel::GROUP_INBOX:
        if (status == CTextMessageModel::STATUS_UNREAD) {
            return Setting_GetDefaultIcon(SETTING_ICON_MESSAGE_IN_UNREAD);
        }
        return status == CTextMessageModel::STATUS_READ ? Setting_GetDefaultIcon(SETTING_ICON_MESSAGE_IN_READ)
                                                        : std::string();
    case CTextMessageModel::GROUP_DRAFT:
        return Setting_GetDefaultIcon(SETTING_ICON_MESSAGE_OUT_DRAFT);
    case CTextMessageModel::GROUP_OUTBOX:
        return Setting_GetDefaultIcon(SETTING_ICON_MESSAGE_OUT_SENDING);
    case CTextMessageModel::GROUP_SENT:
        return Setting_GetDefaultIcon(SETTING_ICON_MESSAGE_OUT_SENT);
    default:
        return std::string();
    }
}

void CTextMessageModel::ItemData::Reset()
{
    m_strFromName.clear();
    m_strFromUserName.clear();
    m_strFromServer.clear();
    m_strToName.clear();
    m_strToUserName.clear();
    m_strToServer.clear();
    m_strText.clear();
    m_tTime = 0;
    m_iGroupType = 0;
    m_eStatusType = 0;
}

CTextMessageModel::CTextMessageModel() : m_bDirty(false), m_pLastInserted(nullptr)
{
    MyInit();
}

CTextMessageModel::~CTextMessageModel()
{
    MyFinal();
}

void CTextMessageModel::MyInit()
{
    MyLoadConfigFile();
    MyCheckUnRead();
}

void CTextMessageModel::MyFinal()
{
    MySaveConfigFile();
    timerKillThreadTimer(kSaveTimerId);
    RemoveAllMessage();
}

// ---------------------------------------------------------------- inserting

void CTextMessageModel::MyIndexAdd(const ItemData& item)
{
    GroupIndex& g = m_groups[item.m_iGroupType];
    if (g.count == 0) {
        g.oldest = item.m_tTime;
        g.oldestKnown = true;
    } else if (g.oldestKnown && item.m_tTime < g.oldest) {
        g.oldest = item.m_tTime;
    }
    ++g.count;
}

void CTextMessageModel::MyIndexRemove(const ItemData& item)
{
    GroupIndex& g = m_groups[item.m_iGroupType];
    --g.count;
    if (g.count == 0 || item.m_tTime <= g.oldest) {
        g.oldestKnown = false;
    }
}

bool CTextMessageModel::MyOlderThanAll(int groupType, int time)
{
    GroupIndex& g = m_groups[groupType];
    if (g.count == 0) {
        return true;
    }
    if (!g.oldestKnown) {
        bool first = true;
        for (const ItemData* i : m_listItem) {
            if (i->m_iGroupType == groupType && (first || i->m_tTime < g.oldest)) {
                g.oldest = i->m_tTime;
                first = false;
            }
        }
        g.oldestKnown = true;
    }
    return g.oldest >= time;
}

int CTextMessageModel::MyInsertItem(ItemData item)
{
    if (!validGroup(item.m_iGroupType) || !validStatus(item.m_eStatusType)) {
        return -1;
    }
    int result = static_cast<int>(m_listItem.size());
    auto place = m_listItem.end();
    if (m_groups[item.m_iGroupType].count >= MAX_GROUP_MESSAGES - 1 ||
        !MyOlderThanAll(item.m_iGroupType, item.m_tTime)) {
        int position = 0;
        int placePosition = -1;
        for (auto it = m_listItem.begin(); it != m_listItem.end();) {
            if ((*it)->m_iGroupType != item.m_iGroupType) {
                ++it;
                continue;
            }
            if (position >= MAX_GROUP_MESSAGES - 1) {
                // The oldest ones make room.
                it = MyErase(it);
                ++position;
                continue;
            }
            if (placePosition < 0 && (*it)->m_tTime < item.m_tTime) {
                place = it;
                placePosition = position;
            }
            ++position;
            ++it;
        }
        result = placePosition >= 0 ? placePosition : static_cast<int>(m_listItem.size());
    }
    ItemData* copy = new ItemData(std::move(item));
    m_listItem.insert(place, copy);
    MyIndexAdd(*copy);
    m_pLastInserted = copy;
    if (copy->IsUnreadInbox()) {
        MyAddUnRead(copy->m_strToUserName, 1);
    }
    return result;
}

void CTextMessageModel::MyAddUnRead(const std::string& user, int change)
{
    auto it = m_mapUnRead.find(user);
    if (it == m_mapUnRead.end()) {
        m_mapUnRead[user] = change > 0 ? change : 0;
        return;
    }
    it->second = it->second + change > 0 ? it->second + change : 0;
}

std::list<CTextMessageModel::ItemData*>::iterator CTextMessageModel::MyErase(std::list<ItemData*>::iterator it)
{
    ItemData* item = *it;
    if (item->IsUnreadInbox()) {
        MyAddUnRead(item->m_strToUserName, -1);
    }
    MyIndexRemove(*item);
    m_listSending.remove(item);
    if (m_pLastInserted == item) {
        m_pLastInserted = nullptr;
    }
    delete item;
    return m_listItem.erase(it);
}

int CTextMessageModel::AddDetailMessage(const ItemData& item)
{
    const int result = MyInsertItem(item);
    if (result < 0) {
        return result;
    }
    if (item.IsUnreadInbox()) {
        CommonUnits_AddStatus(PHONE_STATUS_TEXT_MESSAGE, std::to_string(GetTotalUnRead()));
        if (!talkLogic_SessionExist(true)) {
            voice_PlayTone(TONE_TYPE(kNewMessageTone), 500, CHANNEL_MODE(0), 1);
        }
        QelMsgHandler_NotifyApp(true, kUnreadChanged, 1, 0);
    }
    MySetDirty(true);
    return result;
}

int CTextMessageModel::AddMessage(const TextMsgSendItemData& item, int groupType, int status)
{
    if (!validGroup(groupType) || !validStatus(status)) {
        return -1;
    }
    ItemData data;
    CAccount* line = CAccountManager::GetInstance()->GetAccountByAccountId(item.m_iAccountId);
    if (line != nullptr) {
        data.m_strFromName = line->GetDisplayName();
        data.m_strFromUserName = line->GetUserName();
        data.m_strFromServer = line->GetServerName();
    }
    data.m_strToName = item.m_strTo;
    const size_t at = item.m_strTo.find('@');
    if (at == std::string::npos) {
        data.m_strToUserName = item.m_strTo;
        data.m_strToServer = line != nullptr ? line->GetServerName() : std::string();
    } else {
        data.m_strToUserName = item.m_strTo.substr(0, at);
        data.m_strToServer = item.m_strTo.substr(at + 1);
    }
    data.m_strText = item.m_strText;
    data.m_tTime = item.m_tTime;
    data.m_iGroupType = groupType;
    data.m_eStatusType = status;
    return AddDetailMessage(data);
}

// ---------------------------------------------------------------- reading

std::string CTextMessageModel::MyGetDisplayName(const std::string& user, const std::string& server,
                                                bool ownLine) const
{
    if (!ownLine) {
        const std::string name = Directory_GetContactNameByNumber(user.c_str());
        return name.empty() ? user : name;
    }
    const std::string full = server.empty() ? user : user + "@" + server;
    CAccount* line = CAccountManager::GetInstance()->GetAccountByFullName(full.c_str());
    if (line == nullptr) {
        return user;
    }
    const std::string name = line->GetDisplayName();
    return name.empty() ? user : name;
}

void CTextMessageModel::MyFillRow(TextMsgItemSimpData* row, const ItemData& item) const
{
    row->m_strName = item.m_iGroupType == GROUP_INBOX ? MyGetDisplayName(item.m_strFromUserName, item.m_strFromServer, false)
                                                      : MyGetDisplayName(item.m_strToUserName, item.m_strToServer, false);
    row->m_strTime = timeText(item.m_tTime);
    row->m_strIconPath = TextMessageIcon(item.m_iGroupType, item.m_eStatusType);
    row->m_iGType = item.m_iGroupType;
}

bool CTextMessageModel::GetMessageList(TextMsgSimpListData* list, int groupType) const
{
    if (list == nullptr || !validGroup(groupType)) {
        return false;
    }
    int total = 0;
    for (const ItemData* item : m_listItem) {
        total += item->m_iGroupType == groupType ? 1 : 0;
    }
    if (total == 0 && list->m_nIndexFrom == 0) {
        list->m_nTotalCount = 0;
        return true;
    }
    int from = 0;
    int to = 0;
    if (!CommonAPI_GetFromAndToIndex(&from, &to, list->m_nIndexFrom, list->m_nCountToGet, total)) {
        return false;
    }
    int position = 0;
    for (const ItemData* item : m_listItem) {
        if (item->m_iGroupType != groupType) {
            continue;
        }
        if (position >= from && position <= to) {
            TextMsgItemSimpData row;
            MyFillRow(&row, *item);
            list->m_listMessage.push_back(row);
        }
        ++position;
    }
    list->m_nTotalCount = total;
    return true;
}

std::list<CTextMessageModel::ItemData*>::iterator CTextMessageModel::MyFind(int groupType, int index)
{
    int position = 0;
    for (auto it = m_listItem.begin(); it != m_listItem.end(); ++it) {
        if ((*it)->m_iGroupType == groupType) {
            if (position == index) {
                return it;
            }
            ++position;
        }
    }
    return m_listItem.end();
}

std::list<CTextMessageModel::ItemData*>::const_iterator CTextMessageModel::MyFind(int groupType, int index) const
{
    return const_cast<CTextMessageModel*>(this)->MyFind(groupType, index);
}

bool CTextMessageModel::GetMessageDetail(TextMsgItemDetailData* detail, int groupType, int index)
{
    auto it = MyFind(groupType, index);
    if (detail == nullptr || it == m_listItem.end()) {
        return false;
    }
    ItemData* item = *it;
    const bool inbox = item->m_iGroupType == GROUP_INBOX;
    detail->m_strFromName = MyGetDisplayName(item->m_strFromUserName, item->m_strFromServer, !inbox);
    detail->m_strFromUserName = item->m_strFromUserName;
    detail->m_strFromServer = item->m_strFromServer;
    detail->m_strToName = MyGetDisplayName(item->m_strToUserName, item->m_strToServer, inbox);
    detail->m_strToUserName = item->m_strToUserName;
    detail->m_strToServer = item->m_strToServer;
    detail->m_strText = item->m_strText;
    detail->m_strIconPath = TextMessageIcon(item->m_iGroupType, item->m_eStatusType);
    detail->m_strTime = timeText(item->m_tTime);
    detail->m_iGType = item->m_iGroupType;
    if (item->IsUnreadInbox()) {
        MyAddUnRead(item->m_strToUserName, -1);
        item->m_eStatusType = STATUS_READ;
        // The status shows the new total at once.
        const int total = GetTotalUnRead();
        if (total > 0) {
            CommonUnits_RefreshStatus(PHONE_STATUS_TEXT_MESSAGE, std::to_string(total));
            QelMsgHandler_NotifyApp(true, kUnreadChanged, 1, 0);
        } else {
            MyCheckUnRead();
        }
        MySetDirty(true);
    }
    return true;
}

// ---------------------------------------------------------------- changing

void CTextMessageModel::MyCheckUnRead() const
{
    const int total = GetTotalUnRead();
    if (total > 0) {
        CommonUnits_AddStatus(PHONE_STATUS_TEXT_MESSAGE, std::to_string(total));
        QelMsgHandler_NotifyApp(true, kUnreadChanged, 1, 0);
    } else if (total == 0) {
        CommonUnits_RemoveStatus(PHONE_STATUS_TEXT_MESSAGE);
        QelMsgHandler_NotifyApp(true, kUnreadChanged, 0, 0);
    }
}

bool CTextMessageModel::UpdateMessageGType(int groupType, int index, int newGroupType)
{
    auto it = MyFind(groupType, index);
    if (it == m_listItem.end() || !validGroup(newGroupType)) {
        return false;
    }
    ItemData* item = *it;
    const bool wasUnread = item->IsUnreadInbox();
    MyIndexRemove(*item);
    item->m_iGroupType = newGroupType;
    MyIndexAdd(*item);
    const bool isUnread = item->IsUnreadInbox();
    if (wasUnread != isUnread) {
        MyAddUnRead(item->m_strToUserName, isUnread ? 1 : -1);
    }
    MyCheckUnRead();
    MySetDirty(true);
    return true;
}

bool CTextMessageModel::RemoveMessage(int groupType, int index)
{
    auto it = MyFind(groupType, index);
    if (it == m_listItem.end()) {
        return false;
    }
    MyErase(it);
    MyCheckUnRead();
    MySetDirty(true);
    return true;
}

bool CTextMessageModel::RemoveMessageList(int groupType, const std::list<int>& indexes)
{
    std::list<int> wanted = indexes;
    wanted.sort();
    wanted.unique();
    int position = 0;
    bool removed = false;
    for (auto it = m_listItem.begin(); it != m_listItem.end() && !wanted.empty();) {
        if ((*it)->m_iGroupType != groupType) {
            ++it;
            continue;
        }
        while (!wanted.empty() && wanted.front() < position) {
            wanted.pop_front();
        }
        if (!wanted.empty() && wanted.front() == position) {
            wanted.pop_front();
            it = MyErase(it);
            removed = true;
        } else {
            ++it;
        }
        ++position;
    }
    if (removed) {
        MyCheckUnRead();
        MySetDirty(true);
    }
    return true;
}

bool CTextMessageModel::RemoveAllMessage(int groupType)
{
    for (auto it = m_listItem.begin(); it != m_listItem.end();) {
        it = (*it)->m_iGroupType == groupType ? MyErase(it) : std::next(it);
    }
    MyCheckUnRead();
    MySetDirty(true);
    return true;
}

bool CTextMessageModel::RemoveAllMessage()
{
    for (auto it = m_listItem.begin(); it != m_listItem.end();) {
        it = MyErase(it);
    }
    return true;
}

// ---------------------------------------------------------------- counting

int CTextMessageModel::GetAccountUnRead(int lineId) const
{
    CAccount* line = CAccountManager::GetInstance()->GetAccountByAccountId(lineId);
    if (line == nullptr) {
        return 0;
    }
    const auto it = m_mapUnRead.find(line->GetUserName());
    return it != m_mapUnRead.end() ? it->second : 0;
}

int CTextMessageModel::GetTotalUnRead() const
{
    int total = 0;
    for (const auto& entry : m_mapUnRead) {
        total += entry.second;
    }
    return total;
}

int CTextMessageModel::GetFirstUnReadInMessageIndex() const
{
    int position = -1;
    for (const ItemData* item : m_listItem) {
        if (item->m_iGroupType != GROUP_INBOX) {
            continue;
        }
        ++position;
        if (item->m_eStatusType == STATUS_UNREAD) {
            return position;
        }
    }
    return position;
}

bool CTextMessageModel::GetAccountMsgList(AccountTextMsgListData* list) const
{
    if (list == nullptr) {
        return false;
    }
    std::list<std::string> lineUsers;
    for (int id = 0; id < 4; ++id) {
        CAccount* line = CAccountManager::GetInstance()->GetAccountByAccountId(id);
        if (line == nullptr) {
            continue;
        }
        AccountTextMsgData entry;
        entry.m_strName = line->GetDisplayName().empty() ? line->GetUserName() : line->GetDisplayName();
        const auto it = m_mapUnRead.find(line->GetUserName());
        entry.m_nUnReadCount = it != m_mapUnRead.end() ? it->second : 0;
        list->m_listData.push_back(entry);
        lineUsers.push_back(line->GetUserName());
    }
    for (const auto& unread : m_mapUnRead) {
        bool isLine = false;
        for (const std::string& user : lineUsers) {
            isLine = isLine || user == unread.first;
        }
        if (!isLine) {
            AccountTextMsgData entry;
            entry.m_strName = unread.first;
            entry.m_nUnReadCount = unread.second;
            list->m_listData.push_back(entry);
        }
    }
    return true;
}

// ---------------------------------------------------------------- the file

void CTextMessageModel::MySetDirty(bool dirty)
{
    if (dirty == m_bDirty) {
        return;
    }
    m_bDirty = dirty;
    if (dirty) {
        timerSetThreadTimer(kSaveTimerId, kSaveDelayMs);
    }
}

bool CTextMessageModel::SaveConfigFile()
{
    MySetDirty(true);
    return MySaveConfigFile();
}

bool CTextMessageModel::MySaveConfigFile()
{
    if (!m_bDirty) {
        return false;
    }
    app_log(kLogModule, APP_LOG_INFO, "Text message: save xml begin.\n");
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    pugi::xml_node root = doc.append_child("root_message");
    for (const ItemData* item : m_listItem) {
        pugi::xml_node node = root.append_child("item");
        if (!node) {
            app_log(kLogModule, APP_LOG_ERR, "Text message: an item could not be added, not saved\n");
            return false;
        }
        node.append_attribute("from_name") = item->m_strFromName.c_str();
        node.append_attribute("from_user_name") = item->m_strFromUserName.c_str();
        node.append_attribute("from_server") = item->m_strFromServer.c_str();
        node.append_attribute("to_name") = item->m_strToName.c_str();
        node.append_attribute("to_user_name") = item->m_strToUserName.c_str();
        node.append_attribute("to_server") = item->m_strToServer.c_str();
        node.append_attribute("text") = item->m_strText.c_str();
        node.append_attribute("time") = item->m_tTime;
        node.append_attribute("group_type") = item->m_iGroupType;
        node.append_attribute("status_type") = item->m_eStatusType;
    }
    std::ostringstream out;
    doc.save(out, "\t", pugi::format_indent, pugi::encoding_auto);
    const bool written = platform::writeFileAtomic(platform::devicePath(filePath()), out.str());
    if (written) {
        m_bDirty = false;
        timerKillThreadTimer(kSaveTimerId);
    } else {
        app_log(kLogModule, APP_LOG_ERR, "Text message: %s could not be written; tried again in %u ms\n",
                filePath().c_str(), kSaveDelayMs);
    }
    app_log(kLogModule, APP_LOG_INFO, "Text message: save xml end.\n");
    return written;
}

bool CTextMessageModel::MyLoadConfigFile()
{
    pugi::xml_document doc;
    const std::string path = platform::devicePath(filePath());
    if (!doc.load_file(path.c_str(), pugi::parse_default | pugi::parse_wnorm_attribute)) {
        return false;
    }
    pugi::xml_node root = doc.child("root_message");
    pugi::xml_node first = root.child("item");
    if (!root || !first) {
        return false;
    }
    int accepted = 0;
    int skipped = 0;
    for (pugi::xml_node node = first; node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) {
            continue;
        }
        // The attributes stand in this order in a saved file; the hint makes
        // each lookup start where the last one ended.
        pugi::xml_attribute hint = node.first_attribute();
        ItemData item;
        item.m_strFromName = node.attribute("from_name", hint).as_string();
        item.m_strFromUserName = node.attribute("from_user_name", hint).as_string();
        item.m_strFromServer = node.attribute("from_server", hint).as_string();
        item.m_strToName = node.attribute("to_name", hint).as_string();
        item.m_strToUserName = node.attribute("to_user_name", hint).as_string();
        item.m_strToServer = node.attribute("to_server", hint).as_string();
        item.m_strText = node.attribute("text", hint).as_string();
        item.m_tTime = node.attribute("time", hint).as_int(0);
        item.m_iGroupType = node.attribute("group_type", hint).as_int(0);
        item.m_eStatusType = node.attribute("status_type", hint).as_int(0);
        if (MyInsertItem(std::move(item)) >= 0) {
            ++accepted;
        } else {
            ++skipped;
        }
    }
    if (skipped > 0) {
        app_log(kLogModule, APP_LOG_WARNING, "Text message: %d message(s) of %s skipped (unknown box or status)\n",
                skipped, filePath().c_str());
    }
    return accepted > 0;
}

bool CTextMessageModel::ReloadConfigFile()
{
    RemoveAllMessage();
    return MyLoadConfigFile();
}

bool CTextMessageModel::HandleTimeoutMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    if (msg.message != kTimerMessage || msg.wParam != kSaveTimerId) {
        return false;
    }
    MySaveConfigFile();
    return true;
}

// ---------------------------------------------------------------- sending

void CTextMessageModel::WaitForSendResult()
{
    if (m_pLastInserted != nullptr) {
        m_listSending.push_back(m_pLastInserted);
    }
}

bool CTextMessageModel::ApplySendResult(bool accepted)
{
    if (m_listSending.empty()) {
        return false;
    }
    ItemData* item = m_listSending.front();
    m_listSending.pop_front();
    if (!accepted || item->m_iGroupType != GROUP_OUTBOX) {
        return false;
    }
    MyIndexRemove(*item);
    item->m_iGroupType = GROUP_SENT;
    MyIndexAdd(*item);
    MyCheckUnRead();
    MySetDirty(true);
    return true;
}

}  // namespace NS_SETTING
