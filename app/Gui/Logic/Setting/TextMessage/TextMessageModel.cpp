// The text-message store.
#include "Setting/TextMessage/TextMessageModel.h"

#include <pugixml.hpp>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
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

// Gives the class constant storage, which it needs wherever it is bound to a reference or has its
// address taken.
const QEL_WPARAM CTextMessageModel::kSaveTimerId;

namespace {
const int kLogModule = 8;
const unsigned int kTimerMessage = 0x8113;
const unsigned int kUnreadChanged = 2637;
const unsigned int kSaveDelayMs = 5000;
const char kFolder[] = "/config/data";
const char kFileName[] = "text_message_list.xml";
const int kNewMessageTone = 10;

// The file's parse: pugixml's defaults with attribute whitespace normalised
// (0xf4), and the same with character references left as written.
const unsigned int kParseOptions = pugi::parse_default | pugi::parse_wnorm_attribute;
const unsigned int kWrittenParseOptions = kParseOptions & ~pugi::parse_escapes;

std::string filePath()
{
    std::string path = kFolder;
    // The folder may be given with or without its closing slash; as it stands, one is added, which
    // gives "/config/data/text_message_list.xml".
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    return path + kFileName;
}

// Whether a character of text, at position i of n, is written other than as
// itself: pugixml escapes '&', '<', '"' and control characters (so tabs and
// line ends become references), and a space that the loader's whitespace
// normalisation would drop or merge - the first, the last, every space of a
// run - is written as "&#32;".
bool IsEscapedInFile(const char* text, size_t i, size_t n)
{
    // Taken as unsigned, so that the bytes of UTF-8 characters, 0x80 and up, are not negative and
    // don't pass for control characters in the test against 0x20.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == ' ') {
        // The tests for the first and last place come first and keep the neighbour look-ups inside
        // the text. In "a  b c" both spaces of the pair are escaped and the single one stays as it
        // is.
        return i == 0 || i + 1 == n || text[i - 1] == ' ' || text[i + 1] == ' ';
    }
    return c == '&' || c == '<' || c == '"' || c < 0x20;
}

// Appends an attribute holding text so that it reads back byte for byte
// (the document is saved with format_no_escapes).
void AppendFileAttribute(pugi::xml_node node, const char* name, const std::string& text)
{
    const char* s = text.c_str();  // up to a NUL, as an attribute takes it
    const size_t n = strlen(s);
    // Finds the first character that needs escaping. A text without one is stored directly, with
    // no second string built; otherwise the loop below goes on from this place.
    size_t i = 0;
    while (i < n && !IsEscapedInFile(s, i, n)) {
        ++i;
    }
    if (i == n) {
        node.append_attribute(name) = s;
        return;
    }
    std::string out;
    out.reserve(n + 16);
    // Characters that need no escaping are copied in runs. For "a<b" the stop at 1 copies "a",
    // moves this to 2 and adds "&lt;"; the append after the loop brings "b".
    size_t plain = 0;  // start of the characters not yet copied
    for (; i < n; ++i) {
        if (!IsEscapedInFile(s, i, n)) {
            continue;
        }
        out.append(s + plain, i - plain);
        plain = i + 1;
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '"') {
            out += "&quot;";
        } else {
            // Two digits are enough, because only the control characters below 32 and the space
            // get here: a tab becomes "&#09;", a line feed "&#10;".
            const char ref[] = {'&', '#', static_cast<char>('0' + c / 10), static_cast<char>('0' + c % 10), ';'};
            out.append(ref, sizeof ref);
        }
    }
    out.append(s + plain, n - plain);
    node.append_attribute(name) = out.c_str();
}

// A text attribute as stored. The normalising parse also drops blanks at the
// end of a value that the file holds as character references; written is
// the same attribute with references left as written. When that ends in a
// reference, its references are decoded on their own (by pugixml, as the
// parse decodes them) and the blanks stay.
std::string StoredText(pugi::xml_attribute attr, pugi::xml_attribute written)
{
    const char* raw = written.value();
    const size_t n = strlen(raw);
    // A null written attribute has an empty value and ends here too, so files without references
    // take the normally parsed text. Blanks are lost only behind a closing reference, and such a
    // value ends in ";".
    if (n == 0 || raw[n - 1] != ';') {
        return attr.as_string();
    }
    // The attribute held one kind of quote at most: the other one encloses it.
    const char quote = strchr(raw, '"') != nullptr ? '\'' : '"';
    std::string wrapped = "<v v=";
    wrapped += quote;
    wrapped.append(raw, n);
    wrapped += quote;
    wrapped += "/>";
    pugi::xml_document value;
    // Decodes references and nothing else, so the blanks they stand for are not normalised away.
    // For a stored "hi&#32;" the normal parse gives "hi" and this one "hi ". Should it fail, the
    // normal value is used.
    if (!value.load_buffer(wrapped.data(), wrapped.size(), pugi::parse_escapes)) {
        return attr.as_string();
    }
    return value.first_child().attribute("v").as_string();
}

// A message's attributes, in the order a saved file holds them: its texts
// first.
enum ItemAttribute {
    kFromName,
    kFromUserName,
    kFromServer,
    kToName,
    kToUserName,
    kToServer,
    kText,
    kTime,
    kGroupType,
    kStatusType,
    kItemAttributes,
    // The texts are the slots below kTime, so this is their count, 7 of the 10. A new text
    // attribute belongs before kTime, in the same place in the names, the field pointers and
    // IsNameAt.
    kItemTexts = kTime
};
const char* const kItemAttributeNames[kItemAttributes] = {
    "from_name", "from_user_name", "from_server", "to_name",     "to_user_name",
    "to_server", "text",           "time",        "group_type", "status_type",
};
// The fields of a message's text attributes, in the same order.
std::string CTextMessageModel::ItemData::* const kItemTextFields[kItemTexts] = {
    &CTextMessageModel::ItemData::m_strFromName,   &CTextMessageModel::ItemData::m_strFromUserName,
    &CTextMessageModel::ItemData::m_strFromServer, &CTextMessageModel::ItemData::m_strToName,
    &CTextMessageModel::ItemData::m_strToUserName, &CTextMessageModel::ItemData::m_strToServer,
    &CTextMessageModel::ItemData::m_strText,
};

// Whether a name is a given one, compared byte by byte up to its end.
template <size_t N>
bool IsName(const char* name, const char (&literal)[N])
{
    // N includes the literal's NUL, so the ends must match too: "to_name2" is not "to_name". A
    // shorter name differs at its own NUL, and the loop stops there without reading past it.
    for (size_t i = 0; i < N; ++i) {
        if (name[i] != literal[i]) {
            return false;
        }
    }
    return true;
}

// Whether a name is the one at a place of the saved order (as
// kItemAttributeNames holds them; each compared with its length known).
bool IsNameAt(const char* name, int slot)
{
    switch (slot) {
    case kFromName: return IsName(name, "from_name");
    case kFromUserName: return IsName(name, "from_user_name");
    case kFromServer: return IsName(name, "from_server");
    case kToName: return IsName(name, "to_name");
    case kToUserName: return IsName(name, "to_user_name");
    case kToServer: return IsName(name, "to_server");
    case kText: return IsName(name, "text");
    case kTime: return IsName(name, "time");
    case kGroupType: return IsName(name, "group_type");
    case kStatusType: return IsName(name, "status_type");
    default: return false;
    }
}

// A message's attribute values as look-ups by name find them (null where
// it has none), in one pass over the element's attributes; false when one
// of the names stands twice, where the look-ups decide which one counts.
bool ItemValues(pugi::xml_node node, const char* (&values)[kItemAttributes])
{
    // One bit for each slot already met, to notice a name that stands twice.
    unsigned int seen = 0;
    int next = 0;  // the one that follows in a saved file
    // A null attribute's name is empty; a parsed one's never is.
    for (pugi::xml_attribute a = node.first_attribute();; a = a.next_attribute()) {
        const char* name = a.name();
        if (*name == '\0') {
            return true;
        }
        // The slot after the last match is tried first, so a file in saved order needs one
        // comparison per attribute. Other orders work as well, through the search over all ten
        // names.
        int slot = IsNameAt(name, next) ? next : -1;
        for (int i = 0; slot < 0 && i < kItemAttributes; ++i) {
            slot = IsNameAt(name, i) ? i : -1;
        }
        // An unknown attribute is passed over and leaves the expected slot as it was.
        if (slot < 0) {
            continue;
        }
        // The values gathered so far are of no use then; the caller reads the element again by
        // name.
        if ((seen & (1u << slot)) != 0) {
            return false;
        }
        seen |= 1u << slot;
        values[slot] = a.value();
        next = slot + 1;
    }
}

// A message read by looking each attribute up by name, each look-up
// starting where the one before ended; written is the same element parsed
// with references left as written (null when the file holds none).
void ReadItem(pugi::xml_node node, pugi::xml_node written, CTextMessageModel::ItemData* item)
{
    // pugixml starts each search at the hint, moves the hint on after a match and wraps round to
    // the start. Attributes in saved order are therefore found at once, and others are still
    // found.
    pugi::xml_attribute hint = node.first_attribute();
    pugi::xml_attribute writtenHint = written.first_attribute();
    for (int i = 0; i < kItemTexts; ++i) {
        const pugi::xml_attribute attr = node.attribute(kItemAttributeNames[i], hint);
        item->*kItemTextFields[i] = StoredText(attr, written.attribute(kItemAttributeNames[i], writtenHint));
    }
    // A missing or unreadable number becomes 0; whether the box and status are acceptable is left
    // to MyInsertItem.
    item->m_tTime = node.attribute(kItemAttributeNames[kTime], hint).as_int(0);
    item->m_iGroupType = node.attribute(kItemAttributeNames[kGroupType], hint).as_int(0);
    item->m_eStatusType = node.attribute(kItemAttributeNames[kStatusType], hint).as_int(0);
}

// The same message from the values of one pass (ItemValues) of an element
// without references. A number attribute of digits alone up to the largest
// int, as a saved file holds them, is read here; others as pugixml's as_int
// reads them.
void ReadItem(pugi::xml_node node, const char* const (&values)[kItemAttributes], CTextMessageModel::ItemData* item)
{
    for (int i = 0; i < kItemTexts; ++i) {
        if (values[i] != nullptr) {
            item->*kItemTextFields[i] = std::string(values[i]);
        }
    }
    // Must follow the order of the enum from kTime on, since slot i is written through entry i -
    // kItemTexts.
    int* const numbers[kItemAttributes - kItemTexts] = {&item->m_tTime, &item->m_iGroupType, &item->m_eStatusType};
    for (int i = kItemTexts; i < kItemAttributes; ++i) {
        const char* s = values[i];
        if (s == nullptr) {
            *numbers[i - kItemTexts] = 0;
            continue;
        }
        long long value = 0;
        int n = 0;
        // Ten digits are as many as the largest int has, and long long holds any ten. "2147483648"
        // is read but exceeds INT_MAX, an eleventh digit leaves s[n] short of the NUL, and "-5" or
        // an empty value stops at n = 0; all of these go to as_int.
        for (; n < 10 && s[n] >= '0' && s[n] <= '9'; ++n) {
            value = value * 10 + (s[n] - '0');
        }
        *numbers[i - kItemTexts] = n > 0 && s[n] == '\0' && value <= INT_MAX
                                       ? static_cast<int>(value)
                                       : node.attribute(kItemAttributeNames[i]).as_int(0);
    }
}

// The element whose start tag a failed parse stopped in (null when the error
// lies elsewhere): the last node the parse made.
pugi::xml_node UnfinishedElement(const pugi::xml_document& doc, const pugi::xml_parse_result& parsed)
{
    // These two results mean that the error lies inside a start tag, so the element exists but may
    // lack some of its attributes.
    if (parsed.status != pugi::status_bad_start_element && parsed.status != pugi::status_bad_attribute) {
        return pugi::xml_node();
    }
    pugi::xml_node last = doc;
    // The parser appends in document order, so the last child of the last child, and so on, is the
    // newest node. For an empty document the walk stays at the document itself, which is no
    // element.
    while (last.last_child()) {
        last = last.last_child();
    }
    return last.type() == pugi::node_element ? last : pugi::xml_node();
}

bool validGroup(int group)
{
    // The range test holds only while the inbox has the lowest group number and the sent box the
    // highest, with the other boxes in between. Accepted values are also used as indexes into
    // m_groups.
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
    // Only the inbox looks at the status; the other boxes have one icon each. An unknown box, or
    // an inbox message with an unknown status, gets an empty path.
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

CTextMessageModel::CTextMessageModel() : m_bDirty(false), m_bKeepFileAside(false), m_pLastInserted(nullptr)
{
    // The members are set before this call because loading already uses them: inserting writes
    // m_pLastInserted, and a failed parse sets m_bKeepFileAside.
    MyInit();
}

CTextMessageModel::~CTextMessageModel()
{
    MyFinal();
}

void CTextMessageModel::MyInit()
{
    MyLoadConfigFile();
    // Loading counts the unread messages without telling anyone; their total is shown once, when
    // the whole file is in.
    MyCheckUnRead();
}

void CTextMessageModel::MyFinal()
{
    // The save has to come before the list is emptied, or the messages would be missing from the
    // file. It stops the timer only when it has written, so the timer is stopped here in any case.
    MySaveConfigFile();
    timerKillThreadTimer(kSaveTimerId);
    RemoveAllMessage();
}

// ---------------------------------------------------------------- inserting

void CTextMessageModel::MyIndexAdd(const ItemData& item)
{
    // The group is used as an index, so the item must have passed validGroup. While the oldest
    // time is unknown it stays so here: the new time alone can't tell whether an older message
    // exists.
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
    // The message leaving may have been the oldest. Finding the next oldest would take a walk over
    // the list, so the time is only marked unknown and MyOlderThanAll looks it up when it is
    // needed.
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
        // The first message of the group sets the time whatever g.oldest still holds from before;
        // later ones only lower it.
        bool first = true;
        for (const ItemData* i : m_listItem) {
            if (i->m_iGroupType == groupType && (first || i->m_tTime < g.oldest)) {
                g.oldest = i->m_tTime;
                first = false;
            }
        }
        g.oldestKnown = true;
    }
    // An equal time counts as older. With messages at 30, 20 and 10, a new one at 10 or 5 gives
    // true and can go to the end, while one at 15 gives false.
    return g.oldest >= time;
}

int CTextMessageModel::MyInsertItem(std::unique_ptr<ItemData> copy)
{
    const ItemData& item = *copy;
    // Checked before anything else, because the group indexes m_groups below. A refused item is
    // freed with the unique_ptr.
    if (!validGroup(item.m_iGroupType) || !validStatus(item.m_eStatusType)) {
        return -1;
    }
    int result = static_cast<int>(m_listItem.size());
    auto place = m_listItem.end();
    // A message no newer than the rest of its box, in a box with room, is appended without a walk.
    // Messages loaded newest first take this way, which spares a walk for each of them.
    if (m_groups[item.m_iGroupType].count >= MAX_GROUP_MESSAGES ||
        !MyOlderThanAll(item.m_iGroupType, item.m_tTime)) {
        int position = 0;
        int placePosition = -1;
        for (auto it = m_listItem.begin(); it != m_listItem.end();) {
            if ((*it)->m_iGroupType != item.m_iGroupType) {
                ++it;
                continue;
            }
            // Places 0 to MAX_GROUP_MESSAGES - 2 of the box stay and the rest are erased, which
            // leaves room for exactly one more. The place found for the new message is never among
            // the erased ones, as it is set only in the branch below.
            if (position >= MAX_GROUP_MESSAGES - 1) {
                // The oldest ones make room.
                it = MyErase(it);
                ++position;
                continue;
            }
            // The first message with a smaller time marks the place, so equal times keep their
            // order of arrival. With 30, 20 and 10 in the box, a second 20 goes before the 10, and
            // the result is 2.
            if (placePosition < 0 && (*it)->m_tTime < item.m_tTime) {
                place = it;
                placePosition = position;
            }
            ++position;
            ++it;
        }
        result = placePosition >= 0 ? placePosition : static_cast<int>(m_listItem.size());
    }
    ItemData* kept = copy.get();
    // The unique_ptr lets go only after the insertion, so if the list throws for want of memory
    // the item is still freed. From then on the list owns it, and MyErase deletes it.
    m_listItem.insert(place, kept);
    copy.release();
    MyIndexAdd(*kept);
    // WaitForSendResult takes the message from here, so each insertion replaces the candidate for
    // sending.
    m_pLastInserted = kept;
    if (kept->IsUnreadInbox()) {
        MyAddUnRead(kept->m_strToUserName, 1);
    }
    return result;
}

void CTextMessageModel::MyAddUnRead(const std::string& user, int change)
{
    // Counts are kept by the receiving user name and don't fall below 0. A count that reaches 0
    // keeps its entry, so 1 with a change of -1 leaves the user in the map with 0.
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
    // Everything that depends on the item is undone while it can still be read: its unread count,
    // its box's count and oldest time, and the pointers held in the sending queue and
    // m_pLastInserted, which would otherwise dangle after the delete.
    if (item->IsUnreadInbox()) {
        MyAddUnRead(item->m_strToUserName, -1);
    }
    MyIndexRemove(*item);
    m_listSending.remove(item);
    if (m_pLastInserted == item) {
        m_pLastInserted = nullptr;
    }
    delete item;
    // The iterator behind the erased one is handed back, so a loop can go on from it.
    return m_listItem.erase(it);
}

int CTextMessageModel::AddDetailMessage(const ItemData& item)
{
    // The store keeps its own copy, so the caller's item stays its own and can still be read
    // below.
    const int result = MyInsertItem(std::unique_ptr<ItemData>(new ItemData(item)));
    if (result < 0) {
        return result;
    }
    // MyInsertItem has already counted the message, so the total shown includes it. The tone is
    // left out while a talk session exists; status and notice are not.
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
    // Without the line the sender fields stay empty and the message is stored all the same, which
    // is what keeps an unsendable message in the outbox.
    if (line != nullptr) {
        data.m_strFromName = line->GetDisplayName();
        data.m_strFromUserName = line->GetUserName();
        data.m_strFromServer = line->GetServerName();
    }
    data.m_strToName = item.m_strTo;
    // Split at the first "@": "200@host" gives user "200" and server "host", while plain "200"
    // takes the server of the sending line, or none without a line.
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
    // The other party is looked up in the directory by user alone; the server plays no part. One
    // of the phone's own lines is looked up by its full name, such as "200@host". Both ways fall
    // back to the user when no name is found.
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
    // A row names the other party: the sender for the inbox, the recipient for the other boxes.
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
    // An empty box asked for from its start is a success without rows. Any other start in an empty
    // box goes on to the range check with a total of 0.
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
        // Both ends are included, so a range of 2 to 4 gives three rows. Rows are added behind
        // those the caller's list already holds.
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
    // Places are counted within the box alone. In a list of inbox, draft, inbox, the inbox index 1
    // is the third element; a negative or too large index matches nothing and gives end().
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
    // The cast is harmless, as the other MyFind changes nothing and only returns an iterator that
    // can be written through.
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
    // In the inbox the sender is the other party and the receiver a line of the phone; in the
    // other boxes it is the reverse, hence the opposite flags here and for the receiver below.
    detail->m_strFromName = MyGetDisplayName(item->m_strFromUserName, item->m_strFromServer, !inbox);
    detail->m_strFromUserName = item->m_strFromUserName;
    detail->m_strFromServer = item->m_strFromServer;
    detail->m_strToName = MyGetDisplayName(item->m_strToUserName, item->m_strToServer, inbox);
    detail->m_strToUserName = item->m_strToUserName;
    detail->m_strToServer = item->m_strToServer;
    detail->m_strText = item->m_strText;
    // Set before the message is marked as read below, so the first opening still carries the
    // unread icon.
    detail->m_strIconPath = TextMessageIcon(item->m_iGroupType, item->m_eStatusType);
    detail->m_strTime = timeText(item->m_tTime);
    detail->m_iGType = item->m_iGroupType;
    // The count is lowered only on the change from unread to read, so opening the same message
    // again leaves it alone.
    if (item->IsUnreadInbox()) {
        MyAddUnRead(item->m_strToUserName, -1);
        item->m_eStatusType = STATUS_READ;
        // The status shows the new total at once.
        const int total = GetTotalUnRead();
        if (total > 0) {
            CommonUnits_RefreshStatus(PHONE_STATUS_TEXT_MESSAGE, std::to_string(total));
            QelMsgHandler_NotifyApp(true, kUnreadChanged, 1, 0);
        } else {
            // With nothing left unread the status has to be removed, not refreshed, and
            // MyCheckUnRead does that.
            MyCheckUnRead();
        }
        MySetDirty(true);
    }
    return true;
}

// ---------------------------------------------------------------- changing

void CTextMessageModel::MyCheckUnRead() const
{
    // Brings the status and the screens in line with the counts, so it has to run after the counts
    // have changed. The notice carries 1 while something is unread and 0 otherwise.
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
    // Taken out of the index under the old box and added under the new one; changing the box first
    // would lower the count of the wrong box.
    MyIndexRemove(*item);
    item->m_iGroupType = newGroupType;
    MyIndexAdd(*item);
    const bool isUnread = item->IsUnreadInbox();
    // The unread count changes only when the message enters or leaves the unread inbox ones;
    // moving a draft to the outbox leaves it alone.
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
    // Sorted and without duplicates, the indexes can be met in a single walk over the list. For 3,
    // 1, 1 the walk looks for 1 and then 3.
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
        // Drops indexes that can no longer be met, which after the sorting are the negative ones.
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
        // Counted for erased messages too, so the indexes keep meaning the places before the call:
        // 1 and 3 remove B and D from A, B, C, D.
        ++position;
    }
    // Indexes that match nothing still return true, but cause no notice and no write.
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
    // Neither the dirty mark nor the status is touched. The teardown calls this after its save and
    // a reload just before reading the file, so emptying the list must not lead to a write of its
    // own.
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
    // Looked up by the line's user name, as the counts are kept, so two lines with the same user
    // name show the same count.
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
    // Starts at -1, which is the result for an empty inbox. Read, read, unread gives 2; when all
    // are read the last index is returned, so read, read gives 1.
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
    // Line ids 0 to 3 are asked in turn and missing ones are passed over, so a row's place is not
    // its line id.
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
    // Users with a count who belong to none of these lines follow under their bare user name, so
    // their messages are not lost from the summary.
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
    // Only the change from clean to dirty starts the timer. Further changes in the meantime don't
    // push the save back, and a burst of them shares one write.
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
    // Marked dirty first, because MySaveConfigFile does nothing for a clean store. It also has the
    // timer running if this attempt fails.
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
        // Gives up before the file is touched, so the saved messages stay; the store remains
        // dirty.
        if (!node) {
            app_log(kLogModule, APP_LOG_ERR, "Text message: an item could not be added, not saved\n");
            return false;
        }
        // Written in enum order, the order ItemValues expects when it guesses the next name.
        for (int i = 0; i < kItemTexts; ++i) {
            AppendFileAttribute(node, kItemAttributeNames[i], item->*kItemTextFields[i]);
        }
        node.append_attribute(kItemAttributeNames[kTime]) = item->m_tTime;
        node.append_attribute(kItemAttributeNames[kGroupType]) = item->m_iGroupType;
        node.append_attribute(kItemAttributeNames[kStatusType]) = item->m_eStatusType;
    }
    std::ostringstream out;
    // The texts already hold their references. Escaping them again would turn "&#32;" into
    // "&amp;#32;", and the loader would read back the reference instead of the space.
    doc.save(out, "\t", pugi::format_indent | pugi::format_no_escapes, pugi::encoding_auto);
    // A file that did not load whole may hold messages missing from memory, so it is not replaced
    // until a copy exists. The store stays dirty for the next attempt.
    if (m_bKeepFileAside && !MyKeepFileAside()) {
        app_log(kLogModule, APP_LOG_ERR, "Text message: %s could not be kept aside, not saved; tried again in %u ms\n",
                filePath().c_str(), kSaveDelayMs);
        return false;
    }
    const bool written = platform::writeFileAtomic(platform::devicePath(filePath()), out.str());
    // Only a completed write clears the mark and stops the timer; after a failure both stay, which
    // brings the next attempt.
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
    m_bKeepFileAside = false;
    const std::string path = platform::devicePath(filePath());
    std::string bytes;
    if (!platform::readFile(path, bytes)) {
        // Saved at once, because the stat call below may overwrite errno.
        const int error = errno;
        struct stat st;
        // A file that isn't there is the normal empty start. One that exists but can't be read
        // must be preserved before a save replaces it.
        if (stat(path.c_str(), &st) == 0) {
            m_bKeepFileAside = true;
            app_log(kLogModule, APP_LOG_WARNING, "Text message: %s cannot be read (%s); kept aside at the first save\n",
                    filePath().c_str(), strerror(error));
        }
        return false;
    }
    // Blanks written as references at the end of a value: see StoredText.
    // That parse reads the bytes as they are, before the one below parses
    // them in place.
    pugi::xml_document written;
    // Only numeric references can stand for blanks, so a file with nothing beyond "&amp;" and its
    // like needs no second parse.
    const bool references = bytes.find("&#") != std::string::npos;
    if (references) {
        written.load_buffer(bytes.data(), bytes.size(), kWrittenParseOptions);
    }
    pugi::xml_document doc;
    // The nodes point into bytes, so the buffer must stay unchanged and outlive doc; being
    // declared earlier, it is destroyed later.
    const pugi::xml_parse_result parsed = doc.load_buffer_inplace(&bytes[0], bytes.size(), kParseOptions);
    const pugi::xml_node unfinished = parsed ? pugi::xml_node() : UnfinishedElement(doc, parsed);
    if (!parsed) {
        // What parsed before the error is taken in; the file itself is kept
        // aside before the first save replaces it.
        m_bKeepFileAside = true;
        app_log(kLogModule, APP_LOG_WARNING,
                "Text message: %s does not load whole (%s at byte %td); kept aside at the first save\n",
                filePath().c_str(), parsed.description(), parsed.offset);
    }
    pugi::xml_node root = doc.child("root_message");
    pugi::xml_node first = root.child("item");
    if (!root || !first) {
        return false;
    }
    pugi::xml_node writtenNode = written.child("root_message").child("item");
    int accepted = 0;
    int skipped = 0;
    // Both trees are walked in step, non-elements included, so each element meets its own written
    // form; without references the second stays null throughout. The walk ends before an element
    // with a broken start tag, whose values may be incomplete.
    for (pugi::xml_node node = first; node && node != unfinished;
         node = node.next_sibling(), writtenNode = writtenNode.next_sibling()) {
        if (node.type() != pugi::node_element) {
            continue;
        }
        std::unique_ptr<ItemData> item(new ItemData);
        const char* values[kItemAttributes] = {};
        // The quick reading serves files without references and elements without repeated names;
        // the rest are read by name.
        if (!references && ItemValues(node, values)) {
            ReadItem(node, values, item.get());
        } else {
            ReadItem(node, writtenNode, item.get());
        }
        // Goes straight to the insertion, so stored messages sound no tone, send no notice and
        // don't mark the store dirty. The limit of each box still applies.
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

bool CTextMessageModel::MyKeepFileAside()
{
    const std::string path = platform::devicePath(filePath());
    const std::string aside = path + ".bad";
    std::string bytes;
    // A readable file is copied, so the original stays until the save replaces it. An unreadable
    // one is renamed, which doesn't need its content.
    const bool kept = platform::readFile(path, bytes) ? platform::writeFileAtomic(aside, bytes)
                                                      : std::rename(path.c_str(), aside.c_str()) == 0;
    if (kept) {
        // Cleared only on success, so a failed attempt is repeated at the next save and a later
        // save doesn't copy a good file.
        m_bKeepFileAside = false;
        app_log(kLogModule, APP_LOG_WARNING, "Text message: %s did not load whole, kept as %s.bad\n",
                filePath().c_str(), filePath().c_str());
    }
    return kept;
}

bool CTextMessageModel::ReloadConfigFile()
{
    // Loading adds to the list, so the messages in memory have to go first or they would stand
    // twice.
    RemoveAllMessage();
    return MyLoadConfigFile();
}

bool CTextMessageModel::HandleTimeoutMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    if (msg.message != kTimerMessage || msg.wParam != kSaveTimerId) {
        return false;
    }
    // The result is not passed on: the timer message was this store's either way, and a failed
    // save stays dirty.
    MySaveConfigFile();
    return true;
}

// ---------------------------------------------------------------- sending

void CTextMessageModel::WaitForSendResult()
{
    // Null when the message has been erased since its insertion. The queue only borrows the
    // pointer; the list keeps ownership.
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
    // Taken off whether accepted or not, since each result answers one send. With A and B waiting,
    // a refusal leaves A in the outbox, and an acceptance after it moves B to the sent box.
    m_listSending.pop_front();
    // A message moved out of the outbox while it waited stays where it was put.
    if (!accepted || item->m_iGroupType != GROUP_OUTBOX) {
        return false;
    }
    // As with any change of box, the index is adjusted under the old box before and the new one
    // after.
    MyIndexRemove(*item);
    item->m_iGroupType = GROUP_SENT;
    MyIndexAdd(*item);
    MyCheckUnRead();
    MySetDirty(true);
    return true;
}

}  // namespace NS_SETTING
