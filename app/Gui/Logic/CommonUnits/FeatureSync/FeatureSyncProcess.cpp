// Process objects of the server feature synchronisation (see
// FeatureSyncProcess.h). The outgoing documents are one line each:
//   <?xml version="1.0" encoding="ISO-8859-1"?><SetDoNotDisturb xmlns="...">
//   <doNotDisturbOn>true</doNotDisturbOn></SetDoNotDisturb>
// (without the line break shown here). The bytes after the declaration are
// ISO-8859-1 as declared.
#include "CommonUnits/FeatureSync/FeatureSyncProcess.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

#include "CallCenter/callcenter_api.h"
#include "CommonUnits/commonunits_featuresync.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"

namespace NS_CU {

// Moves feature state between the phone and CSTA XML in both directions. For sending,
// GetXmlSyncData stores the line id, lets the virtual AddSyncDataToXml fill a document from the
// current DND or forward state, prints it through a size-limited writer and recodes it. For
// receiving, ProcessXmlInfo takes the line as an argument, checks the pushed element and passes
// the values on only when the checks have succeeded, so a refused element leaves the phone's DND
// and forward settings as they were. Only the sending path sets m_iAccountId.
const char* const kCstaNamespace = "http://www.ecma-international.org/standards/ecma-323/csta/ed3";

namespace {

const int kLog = 22;
// Added by hand because printing the document node writes no declaration. The encoding named here
// has to match what Utf8ToLatin1Xml produces.
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";

// Collects printed text up to a limit; past it the output counts as too long.
class LimitedWriter : public pugi::xml_writer {
public:
    explicit LimitedWriter(size_t limit) : m_limit(limit) {}
    void write(const void* data, size_t size) override
    {
        // The subtraction cannot wrap, because text is appended only while it fits. Once a chunk
        // is refused all later ones are too, so m_text never has a gap: with limit 10 and 8
        // characters held, a chunk of 3 sets the flag and a following chunk of 1 is dropped as
        // well.
        if (m_overflow || size > m_limit - m_text.size()) {
            m_overflow = true;
            return;
        }
        m_text.append(static_cast<const char*>(data), size);
    }
    std::string m_text;
    bool m_overflow = false;

private:
    size_t m_limit;
};

std::string Lower(std::string text)
{
    for (char& c : text) {
        // The cast to unsigned char is required: tolower is undefined for negative values, which
        // bytes from 0x80 up would be where char is signed.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// "true" or "false" in any letter case.
bool ParseBool(const std::string& text, bool* value)
{
    // The whole text must match and blanks are not trimmed, so " true" or "1" is refused. On
    // refusal *value keeps what the caller put there.
    const std::string lower = Lower(text);
    if (lower == "true") {
        *value = true;
        return true;
    }
    if (lower == "false") {
        *value = false;
        return true;
    }
    return false;
}

// Leading decimal value: blanks skipped, optional sign, digits up to the first
// other character; 0 without digits; clamped to the int range.
int LeadingInt(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Once value has passed INT_MAX + 1, further digits are skipped, which keeps the
        // multiplication far from the long long limit. "99999999999" stops growing at 9999999999
        // and is then clamped to INT_MAX; "-2147483648" still comes out exactly.
        if (value <= static_cast<long long>(INT_MAX) + 1) {
            value = value * 10 + (text[i] - '0');
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

void SetText(pugi::xml_node node, const std::string& text)
{
    // For an empty text no text node is created; the element itself stays in the document, without
    // content.
    if (!text.empty()) {
        node.text().set(text.c_str());
    }
}

}  // namespace

// ---------------------------------------------------------------- base

void CSyncProcessBase::SetSyncType(int type)
{
    if (m_iSyncType != type) {
        m_iSyncType = type;
    }
}

std::string CSyncProcessBase::GetXmlSyncData(int accountId)
{
    // Must come before AddSyncDataToXml, which gets no line argument and reads this member to pick
    // the line whose state it writes.
    m_iAccountId = accountId;
    pugi::xml_document doc;
    if (!AddSyncDataToXml(doc)) {
        return std::string();
    }
    LimitedWriter writer(FEATURE_SYNC_MAX_TEXT - 1);
    // Prints UTF-8 with an empty indent string, so the layout adds line feeds but no leading
    // blanks; the loop below removes the line feeds.
    doc.print(writer, "", pugi::format_indent, pugi::encoding_auto, 0);
    if (writer.m_overflow) {
        app_log(kLog, APP_LOG_WARNING, "FeatureSync: document of line %d too long, not sent\n", accountId);
        return std::string();
    }
    std::string printed;
    printed.reserve(writer.m_text.size());
    for (char c : writer.m_text) {
        // Drops every line feed, including one inside an element's text, since the result has to
        // be a single line.
        if (c != '\n') {
            printed += c;
        }
    }
    if (printed.empty()) {
        // A declaration alone is no document.
        return std::string();
    }
    std::string text = kDeclaration + Utf8ToLatin1Xml(printed);
    // A second check is needed because the declaration is added and recoding can lengthen the
    // text: a three-byte character such as U+4E32 turns into the eight characters "&#x4E32;".
    if (text.size() > FEATURE_SYNC_MAX_TEXT - 1) {
        app_log(kLog, APP_LOG_WARNING, "FeatureSync: document of line %d too long, not sent\n", accountId);
        return std::string();
    }
    return text;
}

std::string CSyncProcessBase::GetChildElementContent(pugi::xml_node node, const char* name)
{
    if (!node) {
        return std::string();
    }
    return node.child_value(name);
}

// Lets the caller preset a default in out: a missing child leaves it alone and returns it, while
// an existing but empty child overwrites it with "". A null node returns "" even if out holds a
// default.
std::string CSyncProcessBase::GetChildElementContent(pugi::xml_node node, const char* name, std::string& out)
{
    if (!node) {
        return std::string();
    }
    pugi::xml_node child = node.child(name);
    if (child) {
        out = child.child_value();
    }
    return out;
}

// ---------------------------------------------------------------- DND

CSyncDndProcess::CSyncDndProcess()
{
    SetSyncType(FEATURE_SYNC_DND);
}

bool CSyncDndProcess::isDndForbidden() const
{
    return !dnd_IsDNDActive();
}

bool CSyncDndProcess::AddSyncDataToXml(pugi::xml_document& doc) const
{
    pugi::xml_node root = doc.prepend_child("SetDoNotDisturb");
    if (!root) {
        return false;
    }
    // pugixml treats xmlns as an ordinary attribute. Set on the root, it becomes the default
    // namespace of the child elements too, so they need no prefix.
    root.append_attribute("xmlns") = kCstaNamespace;
    pugi::xml_node on = root.prepend_child("doNotDisturbOn");
    SetText(on, dnd_IsDNDOn(m_iAccountId) ? "true" : "false");
    return true;
}

bool CSyncDndProcess::ProcessXmlInfo(pugi::xml_node node, int accountId)
{
    if (!node) {
        return false;
    }
    // Checked before the content is read, so while DND is not active on the phone a pushed state
    // is dropped, not kept for later.
    if (isDndForbidden()) {
        app_log(kLog, APP_LOG_INFO, "[DNDSync] Ignore dnd sync when forbidden!\n");
        return false;
    }
    bool on = false;
    if (!ParseBool(GetChildElementContent(node, "doNotDisturbOn"), &on)) {
        return false;  // neither true nor false: ignored without a word
    }
    dnd_SyncDNDData(accountId, on ? 1 : 0);
    return true;
}

// ---------------------------------------------------------------- forward

ForwardType TransForwardType(unsigned kind)
{
    // Whatever comes in, the result is one of the three enumerators, so it can be used directly to
    // select a forward element.
    switch (kind) {
    case FWD_TYPE_BUSY:
        return FWD_TYPE_BUSY;
    case FWD_TYPE_NO_ANSWER:
        return FWD_TYPE_NO_ANSWER;
    default:
        return FWD_TYPE_ALWAYS;
    }
}

CSyncForwardProcess::CSyncForwardProcess(unsigned kind) : m_uForwardType(kind)
{
    SetSyncType(FEATURE_SYNC_FORWARD);
}

void CSyncForwardProcess::SetForwardType(unsigned kind)
{
    if (m_uForwardType != kind) {
        m_uForwardType = kind;
    }
}

unsigned CSyncForwardProcess::GetForwardType() const
{
    return m_uForwardType;
}

const char* CSyncForwardProcess::MyGetForwardTypeByEnum(unsigned kind) const
{
    switch (kind) {
    case FWD_TYPE_ALWAYS:
        return "forwardImmediate";
    case FWD_TYPE_BUSY:
        return "forwardBusy";
    case FWD_TYPE_NO_ANSWER:
        return "forwardNoAns";
    default:
        return "";
    }
}

bool CSyncForwardProcess::MyIsForwardForbidden() const
{
    return !fwd_IsForwadActive();
}

bool CSyncForwardProcess::AddSyncDataToXml(pugi::xml_document& doc) const
{
    pugi::xml_node root = doc.prepend_child("SetForwarding");
    if (!root) {
        return false;
    }
    root.append_attribute("xmlns") = kCstaNamespace;
    const unsigned kind = GetForwardType();
    // The element is read when the document is built, so it carries the settings as they are now.
    // The line is the one GetXmlSyncData stored; without that call it would still be -1.
    const FWDElem* elem = fwd_GetFWDElemData(m_iAccountId, TransForwardType(kind));
    if (elem == nullptr) {
        app_log(kLog, APP_LOG_WARNING, "FeatureSync: Error! Can't get FWD Data !\n");
        return false;
    }
    // Each child goes first: the document lists them in the reverse order.
    if (kind == FWD_TYPE_NO_ANSWER) {
        // Only a no-answer forward carries a ring count. Being prepended first it ends up last:
        // the printed order is forwardingType, activateForward, forwardDN, ringCount.
        SetText(root.prepend_child("ringCount"), std::to_string(elem->iRingCount));
    }
    SetText(root.prepend_child("forwardDN"), elem->strTarget);
    SetText(root.prepend_child("activateForward"), elem->iOn != 0 ? "true" : "false");
    SetText(root.prepend_child("forwardingType"), MyGetForwardTypeByEnum(kind));
    return true;
}

bool CSyncForwardProcess::MyGetForwardStatusFromXml(pugi::xml_node node, bool* on)
{
    return ParseBool(GetChildElementContent(node, "forwardStatus"), on);
}

bool CSyncForwardProcess::MyGetForwardTypeFromXml(pugi::xml_node node, unsigned* kind)
{
    // Unlike the status, the type is compared with exact letter case. An unknown or missing type
    // fails and leaves *kind unchanged.
    const std::string text = GetChildElementContent(node, "forwardingType");
    if (text == "forwardImmediate") {
        *kind = FWD_TYPE_ALWAYS;
    } else if (text == "forwardBusy") {
        *kind = FWD_TYPE_BUSY;
    } else if (text == "forwardNoAns") {
        *kind = FWD_TYPE_NO_ANSWER;
    } else {
        return false;
    }
    return true;
}

// Does not judge the value and always reports success: "7x" gives 7, and a missing or empty
// element gives 0. The caller has to check the range.
bool CSyncForwardProcess::MyGetForwardTimeFromXml(pugi::xml_node node, int* ringCount)
{
    *ringCount = LeadingInt(GetChildElementContent(node, "ringCount"));
    return true;
}

namespace {

// Ring counts a no-answer forward takes from the server: a ring lasts 6 s,
// so 1 to 20 rings are the 1 to 120 seconds the other ways of setting the
// delay accept.
const int kMinRingCount = 1;
const int kMaxRingCount = 20;

}  // namespace

// Applies a pushed forward in a fixed order: status, type, target, ring count. Each failed check
// returns before fwd_SyncForwardData, so the line gets either a complete setting or none.
bool CSyncForwardProcess::ProcessXmlInfo(pugi::xml_node node, int accountId)
{
    if (!node) {
        return false;
    }
    if (MyIsForwardForbidden()) {
        app_log(kLog, APP_LOG_INFO, "[ForwardSync] Ignore forward sync when forbidden!\n");
        return false;
    }
    bool on = false;
    if (!MyGetForwardStatusFromXml(node, &on)) {
        app_log(kLog, APP_LOG_WARNING, "[ForwardSync] Failed to get forward status.\n");
        return false;
    }
    unsigned kind = 0;
    if (!MyGetForwardTypeFromXml(node, &kind)) {
        app_log(kLog, APP_LOG_WARNING, "[ForwardSync] Failed to get forward type.\n");
        return false;
    }
    // The object takes on the pushed kind whatever it was constructed with. This happens before
    // the target check, so the kind stays changed even if the element is then refused.
    SetForwardType(kind);
    const std::string target = GetChildElementContent(node, "forwardTo");
    // A target is required only to switch a forward on. Switching off with an empty target is
    // accepted, and the empty target is passed on.
    if (on && target.empty()) {
        app_log(kLog, APP_LOG_WARNING, "[ForwardSync] Unexpected empty number.\n");
        return false;
    }
    // For the always and busy kinds this 5 is passed on as it is, and any ringCount in the element
    // is ignored.
    int ringCount = 5;
    if (kind == FWD_TYPE_NO_ANSWER) {
        MyGetForwardTimeFromXml(node, &ringCount);
        if (ringCount < kMinRingCount || ringCount > kMaxRingCount) {
            // Empty, missing or out of range: the element keeps its ring
            // times (a delay of 0 would forward at once).
            const FWDElem* elem = fwd_GetFWDElemData(accountId, FWD_TYPE_NO_ANSWER);
            // The line's own count is kept, so a pushed "25" on a line set to 4 rings leaves 4.
            // The 5 is used only when the element cannot be obtained.
            const int kept = elem != nullptr ? elem->iRingCount : 5;
            app_log(kLog, APP_LOG_INFO, "[ForwardSync] ring count [%s] outside %d to %d, ring times %d kept\n",
                    GetChildElementContent(node, "ringCount").c_str(), kMinRingCount, kMaxRingCount, kept);
            ringCount = kept;
        }
    }
    fwd_SyncForwardData(accountId, TransForwardType(kind), on ? 1 : 0, target, ringCount);
    return true;
}

CSyncForwardAlwaysProcess::CSyncForwardAlwaysProcess() : CSyncForwardProcess(FWD_TYPE_ALWAYS)
{
    SetSyncType(FWD_TYPE_ALWAYS);
}

CSyncForwardBusyProcess::CSyncForwardBusyProcess() : CSyncForwardProcess(FWD_TYPE_BUSY)
{
    SetSyncType(FWD_TYPE_BUSY);
}

CSyncForwardNoAnswerProcess::CSyncForwardNoAnswerProcess() : CSyncForwardProcess(FWD_TYPE_NO_ANSWER)
{
    SetSyncType(FWD_TYPE_NO_ANSWER);
}

// ---------------------------------------------------------------- agent events

bool CSyncAcdProcess::ProcessXmlInfo(pugi::xml_node node, int accountId)
{
    if (!node) {
        return false;
    }
    const std::string name = node.name();
    if (name.empty()) {
        return false;
    }
    // A logon goes straight to the call center and returns its result. The other events are turned
    // into a state and an optional reason, sent as one message below.
    if (name == "AgentLoggedOnEvent") {
        return ACD_ProcessAfterLogin();
    }
    int state = 0;
    std::string reason;
    if (name == "AgentReadyEvent") {
        state = CC_AGENT_READY;
    } else if (name == "AgentNotReadyEvent") {
        state = CC_AGENT_NOT_READY;
        // pugixml returns null nodes for missing children, so the chain needs no checks and a gap
        // at any level gives an empty reason. It does not resolve namespaces: the "pri:" prefix is
        // part of the name and must match literally.
        reason = node.child("extensions")
                     .child("privateData")
                     .child("private")
                     .child("pri:AgentNotReadyReasonValue")
                     .child_value();
    } else if (name == "AgentLoggedOffEvent") {
        state = CC_AGENT_LOGGED_OFF;
    } else if (name == "AgentWorkingAfterCallEvent") {
        state = CC_AGENT_WRAP_UP;
        reason = "Wrap Up";
    } else {
        return false;
    }
    // The length includes the terminating NUL, so an event without a reason still sends one byte,
    // an empty string.
    return QelMsgHandler_NotifyAppEx(false, CALLCENTER_MSG_AGENT_STATE, static_cast<QEL_WPARAM>(accountId), state,
                                     static_cast<int>(reason.size() + 1), reason.c_str()) != 0;
}

// Succeeds without adding anything; GetXmlSyncData then finds the printed text empty and returns
// an empty string instead of a bare declaration.
bool CSyncAcdProcess::AddSyncDataToXml(pugi::xml_document&) const
{
    return true;
}

// ---------------------------------------------------------------- text

std::string Utf8ToLatin1Xml(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    char ref[32];
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        size_t len = 0;
        unsigned long cp = 0;
        unsigned long min = 0;
        // The lead byte gives the length, the first bits of the code point and the smallest value
        // that length may encode. A stray continuation byte, or 0xF8 and above, matches no branch
        // and leaves len at 0, which counts as invalid.
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
            min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
            min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
            min = 0x10000;
        }
        // The length test comes first so that a sequence cut off by the end of the text is never
        // read past it.
        bool valid = len != 0 && i + len <= n;
        for (size_t k = 1; valid && k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) {
                valid = false;
            } else {
                // Each continuation byte adds six bits. E4 B8 B2 starts with 4, becomes 0x138 and
                // then 0x4E32.
                cp = (cp << 6) | (p[i + k] & 0x3F);
            }
        }
        // Refuses overlong forms, values above the Unicode range and surrogates. C0 80 decodes to
        // 0, which is below the minimum of 0x80 for two bytes.
        if (valid && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) {
            valid = false;
        }
        if (!valid) {
            out += "&#xFFFD;";
            // Advances by one byte, not by len, so a valid character right after a broken lead
            // byte is still found. C0 80 therefore gives two replacement references.
            ++i;
            continue;
        }
        // ISO-8859-1 byte values equal the first 256 code points, so C3 A9 (U+00E9) becomes the
        // single byte E9.
        if (cp <= 0xFF) {
            out += static_cast<char>(cp);
        } else {
            snprintf(ref, sizeof(ref), "&#x%lX;", cp);
            out += ref;
        }
        i += len;
    }
    return out;
}

}  // namespace NS_CU
