#include "DssKey/BLFList/BLFListParse.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include <pugixml.hpp>

#include "DssKey/DssKeyBLFStatus.h"
#include "config/configParser.h"
#include "qel/trace.h"

const char* const BLF_CALLPARK_NAMESPACE = "http://schema.broadsoft.com/callpark";

namespace {

const int kLog = 27;
const unsigned int kParseOptions = pugi::parse_default | pugi::parse_wnorm_attribute;
const char kRlmiType[] = "application/rlmi+xml";
const char kDialogType[] = "application/dialog-info+xml";
const size_t kDialogTypeLength = sizeof(kDialogType) - 1;  // 27

// Finds needle in [from, end); null when absent.
const char* Find(const char* from, const char* end, const char* needle)
{
    const size_t n = strlen(needle);
    if (from == nullptr || from >= end || static_cast<size_t>(end - from) < n) {
        return nullptr;
    }
    const char* last = end - n;
    for (const char* p = from; p <= last; ++p) {
        p = static_cast<const char*>(memchr(p, needle[0], static_cast<size_t>(last - p) + 1));
        if (p == nullptr) {
            return nullptr;
        }
        if (memcmp(p, needle, n) == 0) {
            return p;
        }
    }
    return nullptr;
}

// The name without its namespace prefix.
const char* LocalName(const char* name)
{
    const char* colon = strrchr(name, ':');
    return colon != nullptr ? colon + 1 : name;
}

bool IsNamed(const pugi::xml_node& node, const char* local)
{
    return node.type() == pugi::node_element && strcmp(LocalName(node.name()), local) == 0;
}

// The first child element of that local name (any prefix or namespace).
pugi::xml_node Child(const pugi::xml_node& node, const char* local)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (IsNamed(c, local)) {
            return c;
        }
    }
    return pugi::xml_node();
}

// The first element child of a document.
pugi::xml_node RootElement(const pugi::xml_document& doc)
{
    for (pugi::xml_node c = doc.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element) {
            return c;
        }
    }
    return pugi::xml_node();
}

std::string Trim(const char* text)
{
    const char* b = text;
    while (*b != '\0' && isspace(static_cast<unsigned char>(*b))) {
        ++b;
    }
    const char* e = b + strlen(b);
    while (e > b && isspace(static_cast<unsigned char>(e[-1]))) {
        --e;
    }
    return std::string(b, e);
}

std::string Lower(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// A decimal integer filling the whole text (blanks around allowed).
bool ParseInt(const char* text, int& value)
{
    const std::string t = Trim(text);
    if (t.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long v = strtol(t.c_str(), &end, 10);
    if (end == t.c_str() || *end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) {
        return false;
    }
    value = static_cast<int>(v);
    return true;
}

// ---- multipart bodies -------------------------------------------------------

struct Line {
    const char* begin;
    const char* end;  // without the line break
};

std::vector<Line> SplitLines(const char* body, size_t length)
{
    std::vector<Line> lines;
    const char* p = body;
    const char* stop = body + length;
    while (p < stop) {
        const char* nl = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(stop - p)));
        const char* e = nl != nullptr ? nl : stop;
        const char* content = e;
        if (content > p && content[-1] == '\r') {
            --content;
        }
        lines.push_back(Line{p, content});
        p = nl != nullptr ? nl + 1 : stop;
    }
    return lines;
}

bool IsBlank(const Line& l)
{
    for (const char* p = l.begin; p < l.end; ++p) {
        if (*p != ' ' && *p != '\t') {
            return false;
        }
    }
    return true;
}

// "Name: value" with a token for the name.
bool IsHeaderLine(const Line& l, std::string& name, std::string& value)
{
    const char* p = l.begin;
    while (p < l.end && *p != ':' && (isalnum(static_cast<unsigned char>(*p)) || *p == '-' || *p == '_')) {
        ++p;
    }
    if (p == l.begin || p >= l.end || *p != ':') {
        return false;
    }
    name = Lower(std::string(l.begin, p));
    value = Trim(std::string(p + 1, l.end).c_str());
    return true;
}

bool IsContinuation(const Line& l)
{
    return l.begin < l.end && (*l.begin == ' ' || *l.begin == '\t');
}

// A content type: lower-case media type and its parameters (names lower-case).
struct ContentType {
    std::string media;
    std::unordered_map<std::string, std::string> params;
};

ContentType ParseContentType(const std::string& value)
{
    ContentType ct;
    size_t i = value.find(';');
    ct.media = Lower(Trim(value.substr(0, i).c_str()));
    while (i != std::string::npos && i < value.size()) {
        ++i;  // past ';'
        while (i < value.size() && isspace(static_cast<unsigned char>(value[i]))) {
            ++i;
        }
        const size_t eq = value.find('=', i);
        if (eq == std::string::npos) {
            break;
        }
        const std::string name = Lower(Trim(value.substr(i, eq - i).c_str()));
        size_t v = eq + 1;
        while (v < value.size() && isspace(static_cast<unsigned char>(value[v]))) {
            ++v;
        }
        std::string text;
        if (v < value.size() && value[v] == '"') {
            ++v;
            while (v < value.size() && value[v] != '"') {
                if (value[v] == '\\' && v + 1 < value.size()) {
                    ++v;
                }
                text += value[v++];
            }
            i = value.find(';', v);
        } else {
            i = value.find(';', v);
            text = Trim(value.substr(v, i == std::string::npos ? std::string::npos : i - v).c_str());
        }
        ct.params[name] = text;
    }
    return ct;
}

// One part of a multipart body: its content type and its body bytes.
struct Part {
    ContentType type;
    const char* begin;
    const char* end;
};

// Reads the header block of lines [from, to): headers end at a blank line or
// at the first line that is neither a header nor a continuation. Gives the
// index of the first body line.
size_t ReadHeaders(const std::vector<Line>& lines, size_t from, size_t to, ContentType& type, bool& sawHeader)
{
    std::string current;
    std::string currentName;
    sawHeader = false;
    size_t i = from;
    auto flush = [&]() {
        if (currentName == "content-type") {
            type = ParseContentType(current);
        }
        currentName.clear();
        current.clear();
    };
    for (; i < to; ++i) {
        std::string name;
        std::string value;
        if (IsBlank(lines[i])) {
            ++i;
            break;
        }
        if (sawHeader && IsContinuation(lines[i])) {
            current += " " + Trim(std::string(lines[i].begin, lines[i].end).c_str());
            continue;
        }
        if (!IsHeaderLine(lines[i], name, value)) {
            break;
        }
        flush();
        sawHeader = true;
        currentName = name;
        current = value;
    }
    flush();
    return i;
}

// "--boundary" (transport padding allowed after it); close is set for the
// closing delimiter "--boundary--".
bool IsDelimiter(const Line& l, const std::string& boundary, bool& close)
{
    const size_t n = static_cast<size_t>(l.end - l.begin);
    if (n < boundary.size() + 2 || l.begin[0] != '-' || l.begin[1] != '-' ||
        memcmp(l.begin + 2, boundary.data(), boundary.size()) != 0) {
        return false;
    }
    const char* rest = l.begin + 2 + boundary.size();
    close = false;
    if (l.end - rest >= 2 && rest[0] == '-' && rest[1] == '-') {
        close = true;
        rest += 2;
    }
    for (; rest < l.end; ++rest) {
        if (*rest != ' ' && *rest != '\t') {
            return false;
        }
    }
    return true;
}

// The parts of a multipart body; false when the body is not one.
bool SplitMultipart(const char* body, size_t length, std::vector<Part>& parts)
{
    const std::vector<Line> lines = SplitLines(body, length);
    std::string boundary;
    size_t start = 0;
    // A leading header block naming a multipart type with its boundary.
    ContentType top;
    bool sawHeader = false;
    const size_t afterHeaders = ReadHeaders(lines, 0, lines.size(), top, sawHeader);
    if (sawHeader && top.media.compare(0, 10, "multipart/") == 0) {
        auto it = top.params.find("boundary");
        if (it != top.params.end() && !it->second.empty()) {
            boundary = it->second;
            start = afterHeaders;
        }
    }
    if (boundary.empty()) {
        // Else the first line that starts with "--" opens the first part.
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line& l = lines[i];
            if (l.end - l.begin > 2 && l.begin[0] == '-' && l.begin[1] == '-') {
                std::string b(l.begin + 2, l.end);
                while (!b.empty() && (b.back() == ' ' || b.back() == '\t')) {
                    b.pop_back();
                }
                if (!b.empty()) {
                    boundary = b;
                    start = i;
                }
                break;
            }
        }
    }
    if (boundary.empty()) {
        return false;
    }
    // Preamble up to the first delimiter; epilogue after the closing one; a
    // missing closing delimiter ends the last part at the body's end.
    size_t i = start;
    bool close = false;
    while (i < lines.size() && !IsDelimiter(lines[i], boundary, close)) {
        ++i;
    }
    if (i >= lines.size() || close) {
        return false;
    }
    ++i;
    while (i < lines.size()) {
        size_t next = i;
        bool nextClose = false;
        while (next < lines.size() && !IsDelimiter(lines[next], boundary, nextClose)) {
            ++next;
        }
        Part part;
        bool partHeader = false;
        const size_t bodyLine = ReadHeaders(lines, i, next, part.type, partHeader);
        if (bodyLine < next) {
            part.begin = lines[bodyLine].begin;
            part.end = lines[next - 1].end;
        } else {
            part.begin = part.end = nullptr;
        }
        parts.push_back(part);
        if (next >= lines.size() || nextClose) {
            break;
        }
        i = next + 1;
    }
    return true;
}

}  // namespace

std::string BLFList_UserPart(const char* uri)
{
    if (uri == nullptr) {
        return std::string();
    }
    const std::string t = Trim(uri);
    size_t skip = 0;
    if (t.compare(0, 4, "sip:") == 0) {
        skip = 4;
    } else if (t.compare(0, 5, "sips:") == 0) {
        skip = 5;
    } else {
        return std::string();
    }
    if (t.size() <= skip || t[skip] == '@') {
        return std::string();
    }
    const size_t at = t.find('@', skip);
    return t.substr(skip, at == std::string::npos ? std::string::npos : at - skip);
}

const char* GetListXML(const char* body, size_t length, const char*& end, char& saved)
{
    end = nullptr;
    saved = '\0';
    if (body == nullptr) {
        return nullptr;
    }
    const char* stop = body + length;
    const char* type = Find(body, stop, kRlmiType);
    const char* start = type != nullptr ? Find(type, stop, "<?xml") : nullptr;
    const char* close = start != nullptr ? Find(start, stop, "</list>") : nullptr;
    if (close == nullptr) {
        return nullptr;
    }
    end = close + strlen("</list>");
    saved = end < stop ? *end : '\0';
    return start;
}

const char* GetListXML(const char* body, const char*& end, char& saved)
{
    return GetListXML(body, body != nullptr ? strlen(body) : 0, end, saved);
}

CBLFListParse::CBLFListParse() : bFullList(1) {}

CBLFListParse::~CBLFListParse()
{
    Release();
}

void CBLFListParse::Release()
{
    for (BLF_DATE* entry : m_vecIndex) {
        delete entry;
    }
    m_vecIndex.clear();
    m_listData.clear();
    m_mapFirst.clear();
}

bool CBLFListParse::Append(BLF_DATE* entry)
{
    if (entry == nullptr) {
        return false;
    }
    try {
        m_vecIndex.push_back(entry);
    } catch (const std::bad_alloc&) {
        delete entry;
        return false;
    }
    if (!m_listData.push_back(entry)) {
        m_vecIndex.pop_back();
        delete entry;
        return false;
    }
    m_mapFirst.emplace(entry->strUser, m_listData.end()->prev);
    return true;
}

int CBLFListParse::Parse(const char* body)
{
    return Parse(body, body != nullptr ? strlen(body) : 0);
}

int CBLFListParse::Parse(const char* body, size_t length)
{
    if (body == nullptr || length == 0) {
        return 0;
    }
    if (ParseMultipart(body, length)) {
        return 1;
    }
    return ParseByText(body, length);
}

bool CBLFListParse::LoadList(const char* text, size_t length)
{
    // A list that does not load whole is no list: what a damaged document
    // held before its fault would replace every key of the line with a part
    // of the list.
    pugi::xml_document doc;
    const pugi::xml_parse_result loaded = doc.load_buffer(text, length, kParseOptions, pugi::encoding_auto);
    if (!loaded) {
        app_log(kLog, APP_LOG_WARNING, "CBLFListParse: resource list not read (%s at offset %ld)\n",
                loaded.description(), static_cast<long>(loaded.offset));
        return false;
    }
    pugi::xml_node root = RootElement(doc);
    if (!root || !IsNamed(root, "list")) {
        return false;
    }
    ParseList(&root);
    return true;
}

void CBLFListParse::LoadStatus(const char* text, size_t length)
{
    pugi::xml_document doc;
    doc.load_buffer(text, length, kParseOptions, pugi::encoding_auto);
    pugi::xml_node root = RootElement(doc);
    if (root && IsNamed(root, "dialog-info")) {
        ParseStatus(&root);
    }
}

bool CBLFListParse::ParseMultipart(const char* body, size_t length)
{
    std::vector<Part> parts;
    if (!SplitMultipart(body, length, parts)) {
        return false;
    }
    const Part* list = nullptr;
    for (const Part& part : parts) {
        if (part.type.media == kRlmiType && part.begin != nullptr) {
            list = &part;
            break;
        }
    }
    // A part that holds no list is read as the plain text cut reads the
    // body: a damaged list part changes no key unless that cut finds a list
    // that loads whole.
    if (list == nullptr || !LoadList(list->begin, static_cast<size_t>(list->end - list->begin))) {
        return false;
    }
    for (const Part& part : parts) {
        if (part.begin == nullptr || &part == list) {
            continue;
        }
        if (part.type.media == kDialogType) {
            LoadStatus(part.begin, static_cast<size_t>(part.end - part.begin));
        } else if (part.type.media == "multipart/related") {
            app_log(kLog, APP_LOG_INFO, "CBLFListParse: nested list part skipped\n");
        }
    }
    return true;
}

int CBLFListParse::ParseByText(const char* body, size_t length)
{
    const char* stop = body + length;
    const char* end = nullptr;
    char saved = '\0';
    const char* list = GetListXML(body, length, end, saved);
    if (list == nullptr || !LoadList(list, static_cast<size_t>(end - list))) {
        return 0;
    }
    const char* p = Find(body, stop, kDialogType);
    while (p != nullptr) {
        const char* start = Find(p, stop, "<?xml");
        if (start == nullptr) {
            app_log(kLog, APP_LOG_WARNING, "NULL == lpContent\n");
            break;
        }
        const char* close = Find(start, stop, "</dialog-info>");
        if (close != nullptr) {
            LoadStatus(start, static_cast<size_t>(close + strlen("</dialog-info>") - start));
        }
        const char* resume = start + kDialogTypeLength;
        p = resume < stop ? Find(resume, stop, kDialogType) : nullptr;
    }
    return 1;
}

void CBLFListParse::ParseList(pugi::xml_node* listNode)
{
    if (listNode == nullptr) {
        return;
    }
    const pugi::xml_node& list = *listNode;
    const std::string full = Trim(list.attribute("fullState").value());
    if (full == "true" || full == "1") {
        app_log(kLog, APP_LOG_INFO, "TalkLogic:BLF list-Set all Key\n");
        bFullList = 1;
        Release();
    } else {
        app_log(kLog, APP_LOG_INFO, "TalkLogic:BLF list-Only Update\n");
        bFullList = 0;
    }
    for (pugi::xml_node r = list.first_child(); r; r = r.next_sibling()) {
        if (!IsNamed(r, "resource")) {
            continue;
        }
        BLF_DATE* entry = new (std::nothrow) BLF_DATE();
        if (entry == nullptr) {
            return;
        }
        entry->strUser = BLFList_UserPart(r.attribute("uri").value());
        pugi::xml_node name = Child(r, "name");
        entry->strName = name ? name.child_value() : "BLF List";
        if (!Append(entry)) {
            return;
        }
    }
}

void CBLFListParse::ParseStatus(pugi::xml_node* infoNode)
{
    if (infoNode == nullptr) {
        return;
    }
    const pugi::xml_node& info = *infoNode;
    int version = -1;
    if (configParser_GetConfigInt("BLFListVersionActive") == 1) {
        if (!ParseInt(info.attribute("version").value(), version)) {
            return;
        }
    }
    bool callPark = false;
    for (pugi::xml_attribute a = info.first_attribute(); a; a = a.next_attribute()) {
        if (strncmp(a.name(), "xmlns", 5) == 0 && strcmp(a.value(), BLF_CALLPARK_NAMESPACE) == 0) {
            callPark = true;
        }
    }
    std::string monitored = BLFList_UserPart(info.attribute("entity").value());
    bool anyDialog = false;
    for (pugi::xml_node dialog = info.first_child(); dialog; dialog = dialog.next_sibling()) {
        if (!IsNamed(dialog, "dialog")) {
            continue;
        }
        anyDialog = true;
        const std::string direction = dialog.attribute("direction").value();
        pugi::xml_node stateNode = Child(dialog, "state");
        if (!stateNode) {
            continue;
        }
        const std::string state = Trim(stateNode.child_value());
        pugi::xml_node local = Child(dialog, "local");
        pugi::xml_node localIdentity = local ? Child(local, "identity") : pugi::xml_node();
        if (monitored.empty()) {
            if (localIdentity) {
                monitored = BLFList_UserPart(localIdentity.child_value());
            } else if (pugi::xml_node target = local ? Child(local, "target") : pugi::xml_node()) {
                monitored = BLFList_UserPart(target.attribute("uri").value());
            }
        }
        Position found = GetElement(monitored.c_str());
        if (found == End()) {
            continue;
        }
        BLF_DATE* entry = found->value;
        int status = Translate(state.c_str(), direction.c_str());
        if (callPark && !localIdentity && state == "confirmed") {
            status = CN_BLF_STATUS_PARKED;
        }
        std::string remoteName;
        std::string remoteUri;
        pugi::xml_node remote = Child(dialog, "remote");
        if (pugi::xml_node id = remote ? Child(remote, "identity") : pugi::xml_node()) {
            if (pugi::xml_attribute display = id.attribute("display")) {
                remoteName = display.value();
            }
            remoteUri = Trim(id.child_value());
        } else if (pugi::xml_node target = remote ? Child(remote, "target") : pugi::xml_node()) {
            remoteUri = Trim(target.attribute("uri").value());
        }
        pugi::xml_node park = Child(dialog, "callpark");
        pugi::xml_node parked = park ? Child(park, "parked") : pugi::xml_node();
        if (pugi::xml_node id = parked ? Child(parked, "identity") : pugi::xml_node()) {
            if (pugi::xml_attribute display = id.attribute("display")) {
                remoteName = display.value();
            }
            remoteUri = Trim(id.child_value());
        }
        const std::string remoteUser = BLFList_UserPart(remoteUri.c_str());
        entry->iVersion = version;
        std::string extension;
        if (localIdentity) {
            for (pugi::xml_node s = localIdentity.next_sibling(); s; s = s.next_sibling()) {
                if (!IsNamed(s, "identity")) {
                    continue;
                }
                const char* text = s.child_value();
                const char* ext = strstr(text, "ext=");
                if (ext != nullptr) {
                    extension = ext + 4;
                    break;
                }
                extension.clear();
            }
        }
        app_log(kLog, APP_LOG_INFO, "Remote URI:%s, Status:%s, new status:%d Direction:%s, Remote:%s, ext=%s\n",
                monitored.c_str(), state.c_str(), status, direction.c_str(), remoteName.c_str(), extension.c_str());
        app_log(kLog, APP_LOG_INFO, "%d->%d\n", entry->cStatus, status);
        if (entry->strRemoteName.empty() || entry->strRemoteName == remoteName) {
            entry->strRemoteName = remoteName;
            entry->strExtension = extension;
            entry->cStatus = static_cast<char>(status);
            entry->strRemoteUser = remoteUser;
        } else {
            BLF_DATE* more = new (std::nothrow) BLF_DATE();
            if (more == nullptr) {
                return;
            }
            more->strName = entry->strName;
            more->strUser = entry->strUser;
            more->strRemoteName = remoteName;
            more->strExtension = extension;
            more->cStatus = static_cast<char>(status);
            more->strRemoteUser = remoteUser;
            more->iVersion = -1;
            if (!Append(more)) {
                return;
            }
        }
    }
    // A full document without dialogs: the extension has no call.
    if (!anyDialog && Trim(info.attribute("state").value()) == "full") {
        Position found = GetElement(monitored.c_str());
        if (found != End()) {
            BLF_DATE* entry = found->value;
            app_log(kLog, APP_LOG_INFO, "%d->%d\n", entry->cStatus, CN_BLF_STATUS_IDLE);
            entry->cStatus = CN_BLF_STATUS_IDLE;
            entry->strRemoteName.clear();
            entry->strRemoteUser.clear();
            entry->strExtension.clear();
            entry->iVersion = version;
        }
    }
}

int CBLFListParse::Translate(const String& stateText, const String& directionText)
{
    const char* state = stateText;
    const char* direction = directionText;
    if (strcmp(state, "confirmed") == 0 || strcmp(state, "trying") == 0) {
        return CN_BLF_STATUS_TALKING;
    }
    if (strcmp(state, "terminated") == 0 || strcmp(state, "idle") == 0) {
        return CN_BLF_STATUS_IDLE;
    }
    if (strcmp(state, "unavailable") == 0) {
        app_log(kLog, APP_LOG_INFO, "CBLFListParse:unavailable status:%s\n", state);
        return CN_BLF_STATUS_UNKOWN;
    }
    if (strcmp(state, "proceeding") == 0 || strcmp(state, "early") == 0) {
        return strcmp(direction, "initiator") == 0 ? CN_BLF_STATUS_CALLOUT : CN_BLF_STATUS_RINGING;
    }
    app_log(kLog, APP_LOG_INFO, "CBLFListParse:Unkown status string:%s\n", state);
    return CN_BLF_STATUS_UNKOWN;
}

char CBLFListParse::GetStatus(const String& user)
{
    const char* u = user;
    char result = CN_BLF_STATUS_UNKOWN;
    for (BLF_DATE* entry : m_vecIndex) {
        if (entry->strUser == u) {
            Adjust(entry->cStatus, result);
        }
    }
    app_log(kLog, APP_LOG_INFO, "CBLFListParse::GetStatus(strValue = %s): %d\n", u, result);
    return result;
}

CBLFListParse::Position CBLFListParse::GetElement(const String& user)
{
    auto it = m_mapFirst.find(static_cast<const char*>(user));
    return it != m_mapFirst.end() ? it->second : m_listData.end();
}

BLF_DATE* CBLFListParse::GetInfo(int i)
{
    if (i < 0 || static_cast<size_t>(i) >= m_vecIndex.size()) {
        return nullptr;
    }
    return m_vecIndex[static_cast<size_t>(i)];
}
