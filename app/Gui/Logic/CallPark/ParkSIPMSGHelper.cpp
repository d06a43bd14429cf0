/*
 * Turns the XML body of a SIP park notice into a number and a display name and posts them to
 * app_phoneCore as a DataParkNotify. The message carries only the bytes of the record, that is two
 * string handles, so PostParkNotify keeps an owning copy in m_queueInFlight.
 * OnParkNotifyDispatched frees older copies as messages come through, which relies on their being
 * dispatched in the order posted.
 */
#include "CallPark/ParkSIPMSGHelper.h"

#include <strings.h>

#include <cstring>

#include <pugixml.hpp>

#include "CallPark/callpark_log.h"
#include "config/configParser.h"

namespace {

// Attribute normalisation trims the display name and folds runs of blanks, so "Front   Desk"
// becomes "Front Desk". It does not touch element text, which is why the identity is trimmed by
// hand.
const unsigned int kParseOptions = pugi::parse_default | pugi::parse_wnorm_attribute;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

void TrimBlanks(std::string& text)
{
    size_t begin = 0;
    while (begin < text.size() && IsBlank(text[begin])) {
        ++begin;
    }
    size_t end = text.size();
    // Stopping at begin makes a text of blanks only come out empty.
    while (end > begin && IsBlank(text[end - 1])) {
        --end;
    }
    text = text.substr(begin, end - begin);
}

// A record with texts of its own, so that its handles are its alone.
DataParkNotify OwnCopy(const QEL_StringHelper::chReferenceStringT<char>& number,
                       const QEL_StringHelper::chReferenceStringT<char>& name)
{
    DataParkNotify record;
    record.strNumber.CopyTextFrom(static_cast<const char*>(number), -1);
    record.strDisplayName.CopyTextFrom(static_cast<const char*>(name), -1);
    return record;
}

}  // namespace

// " <sip:4001@host> " loses its blanks, then its brackets, then scheme and host, leaving 4001. A
// text without either scheme is returned as it stands after trimming, with any host part.
std::string ParkSIPMSGHelper::NumberOfIdentity(const char* lpszText)
{
    std::string number = lpszText != nullptr ? lpszText : "";
    TrimBlanks(number);
    // The size test comes first because front and back need a non-empty string, and it keeps
    // size() - 2 from wrapping.
    if (number.size() >= 2 && number.front() == '<' && number.back() == '>') {
        number = number.substr(1, number.size() - 2);
        TrimBlanks(number);
    }
    for (const char* scheme : {"sip:", "sips:"}) {
        const size_t length = strlen(scheme);
        if (number.size() >= length && strncasecmp(number.c_str(), scheme, length) == 0) {
            // Without an @ find returns npos, and substr cuts the oversized count at the end of
            // the text: sip:4001 gives 4001.
            number = number.substr(length, number.find('@', length) - length);
            CALLPARK_INFO("strNumber = %s\n", number.c_str());
            break;
        }
    }
    return number;
}

void ParkSIPMSGHelper::ProcessParkSIPMsg(QEL_MsgQueueHelper::msgObject& msg)
{
    // Both settings must be non-zero; otherwise the notice is dropped and nothing is posted.
    if (configParser_GetConfigInt("CallParkVisualNotifySwitch") == 0 || configParser_GetConfigInt("BSFTActive") == 0) {
        return;
    }
    const char* data = static_cast<const char*>(msg.GetExtraData());
    const size_t size = data != nullptr && msg.GetExtraSize() > 0 ? static_cast<size_t>(msg.GetExtraSize()) : 0;
    pugi::xml_document doc;
    if (size > 0) {
        // The parse result is not checked: a body that gives no usable tree leads to null nodes
        // below, and so to bFound staying false.
        doc.load_buffer(data, size, kParseOptions, pugi::encoding_auto);
    }
    // The body as far as it is text, never past the block.
    const std::string body(data != nullptr ? data : "", data != nullptr ? strnlen(data, size) : 0);
    CALLPARK_INFO("strTest = %s\n", body.c_str());

    bool bFound = false;
    // The root element may have any name, but the names below it must match exactly. In pugixml a
    // child of a null node is again a null node, so a missing level needs no test of its own.
    const pugi::xml_node identity = doc.first_child().child("callpark").child("parked").child("identity");
    // Without an identity both members keep the texts of the previous notice, so the posted flag,
    // not the texts, tells whether a number was found.
    if (identity) {
        m_strDisplayName = identity.attribute("display").value();
        m_strNumber = NumberOfIdentity(identity.child_value()).c_str();
        bFound = !m_strNumber.IsEmpty();
    }
    const int nLineId = static_cast<int>(msg.wParam);
    CALLPARK_INFO("msg.wParam = %d,bEnable = %d\n", nLineId, bFound ? 1 : 0);
    PostParkNotify(nLineId, bFound);
}

void ParkSIPMSGHelper::PostParkNotify(int nLineId, bool bFound)
{
    QEL_THREAD_HANDLE mainQueue = msgGetThreadByName("app_phoneCore");
    if (m_strNumber.IsEmpty() && m_strDisplayName.IsEmpty()) {
        // Two empty texts hold no buffer: nothing to keep alive.
        const DataParkNotify empty;
        msgPostMsgToThreadEx(mainQueue, CALLPARK_MSG_PARK_NOTIFY, static_cast<QEL_WPARAM>(nLineId), bFound ? 1 : 0,
                             static_cast<int>(sizeof(empty)), &empty);
        return;
    }
    // Queued before the post, because the message may be dispatched as soon as it is posted and
    // its handles must then point to live text.
    m_queueInFlight.push_back(OwnCopy(m_strNumber, m_strDisplayName));
    const DataParkNotify& record = m_queueInFlight.back();
    if (msgPostMsgToThreadEx(mainQueue, CALLPARK_MSG_PARK_NOTIFY, static_cast<QEL_WPARAM>(nLineId), bFound ? 1 : 0,
                             static_cast<int>(sizeof(record)), &record) == 0) {
        // Nothing was posted, so no dispatch would ever match this copy.
        m_queueInFlight.pop_back();
    }
}

namespace {

// The handles of a block of at least a record's size; false for a shorter one.
bool HandlesOf(const void* data, int size, const void* (&handles)[2])
{
    static_assert(sizeof(handles) == sizeof(DataParkNotify), "a record is two handles");
    if (data == nullptr || size < static_cast<int>(sizeof(DataParkNotify))) {
        return false;
    }
    // Copied out rather than read through a cast, as the block need not be aligned for pointers.
    memcpy(handles, data, sizeof(handles));
    return true;
}

}  // namespace

void ParkSIPMSGHelper::OnParkNotifyDispatched(const QEL_MsgQueueHelper::msgObject& msg)
{
    const void* handles[2];
    if (!HandlesOf(msg.GetExtraData(), msg.GetExtraSize(), handles)) {
        return;
    }
    for (size_t i = 0; i < m_queueInFlight.size(); ++i) {
        const DataParkNotify& record = m_queueInFlight[i];
        // Each kept record owns a buffer for one of its texts at least, so
        // its handles name it alone.
        if (memcmp(&record, handles, sizeof(handles)) == 0) {
            // Frees the records before the match but not the match itself, whose texts are still
            // in use by this message. With A, B and C queued, the dispatch of B frees A; B goes
            // when C is dispatched.
            m_queueInFlight.erase(m_queueInFlight.begin(), m_queueInFlight.begin() + static_cast<long>(i));
            return;
        }
    }
}

// Compares handle bytes only and follows no pointer from the block, so it can be asked about data
// of unknown origin.
bool ParkSIPMSGHelper::IsOwnRecord(const void* data, int size) const
{
    const void* handles[2];
    if (!HandlesOf(data, size, handles)) {
        return false;
    }
    // Records with two empty texts are posted without being queued, so they are recognised by
    // comparison with a fresh empty one.
    const DataParkNotify empty;
    if (memcmp(&empty, handles, sizeof(handles)) == 0) {
        return true;
    }
    for (const DataParkNotify& record : m_queueInFlight) {
        if (memcmp(&record, handles, sizeof(handles)) == 0) {
            return true;
        }
    }
    return false;
}
