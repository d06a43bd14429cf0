/*
 * Turns the body of a BLF list message into entries, one per listed resource plus one for a
 * further remote party, and sets their status from the dialog documents. Parse tries the multipart
 * reading first and falls back to a plain text search. Both load the resource list before the
 * dialog documents, because a status is applied only to a user that m_mapFirst already holds.
 * m_vecIndex owns the entries, while m_listData and m_mapFirst refer to the same objects, so
 * Append and Release keep the three in step.
 */
#include "DssKey/BLFList/BLFListParse.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include <pugixml.hpp>

#include "DssKey/DssKeyBLFStatus.h"
#include "config/configParser.h"
#include "qel/trace.h"

// An identifier that ParseStatus compares as text with the xmlns attributes of a dialog document;
// nothing is fetched from it.
const char* const BLF_CALLPARK_NAMESPACE = "http://schema.broadsoft.com/callpark";

namespace {

const int kLog = 27;
// The added flag trims attribute values and folds their inner runs of white space to one space.
// Element text does not get this treatment, which is why the code below trims it by hand.
const unsigned int kParseOptions = pugi::parse_default | pugi::parse_wnorm_attribute;
// Has to stay lower-case: IsLowerCaseOf lowers only the text it is given, not the name. Find
// compares bytes as they stand.
const char kRlmiType[] = "application/rlmi+xml";
const char kDialogType[] = "application/dialog-info+xml";
const size_t kDialogTypeLength = sizeof(kDialogType) - 1;  // 27

// Finds needle in [from, end); null when absent.
const char* Find(const char* from, const char* end, const char* needle)
{
    // The body comes with a length and need not end in a NUL, so strstr cannot be used. memchr
    // jumps to each candidate first byte. For a needle of 7 in 10 bytes, last is offset 3, so 4
    // start positions are tried and memcmp stays inside the buffer.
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
    // Gives "list" for both "rl:list" and "list", so the readers work with whatever prefix the
    // sender chose.
    const char* colon = strrchr(name, ':');
    return colon != nullptr ? colon + 1 : name;
}

// strcmp(a, b) == 0 for the short names of these documents, without a call.
bool SameText(const char* a, const char* b)
{
    while (*a == *b) {
        if (*a == '\0') {
            return true;
        }
        ++a;
        ++b;
    }
    return false;
}

bool IsNamed(const pugi::xml_node& node, const char* local)
{
    // The type test comes first because text and comment nodes are not elements; an empty node
    // fails it too, so callers may pass one.
    return node.type() == pugi::node_element && SameText(LocalName(node.name()), local);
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

// The first child element of each local name, found in one walk over the
// children (as Child finds each).
template <size_t N>
void Children(const pugi::xml_node& node, const char* const (&names)[N], pugi::xml_node (&found)[N])
{
    // seen keeps the first match of each name, and left ends the walk once all are found. Names
    // that do not occur leave their slot in found untouched, so the caller has to pass empty
    // nodes.
    bool seen[N] = {};
    size_t left = N;
    for (pugi::xml_node c = node.first_child(); c && left > 0; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) {
            continue;
        }
        const char* local = LocalName(c.name());
        for (size_t i = 0; i < N; ++i) {
            if (!seen[i] && SameText(local, names[i])) {
                found[i] = c;
                seen[i] = true;
                --left;
            }
        }
    }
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

// The C library's character classes, without its call for the letters and
// digits of ASCII, which every locale classes alike.
bool IsAsciiAlnum(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAlnum(unsigned char c)
{
    return IsAsciiAlnum(c) || isalnum(c) != 0;
}

bool IsSpace(unsigned char c)
{
    return !IsAsciiAlnum(c) && isspace(c) != 0;
}

// Whether text, lower-cased, is the lower-case name (a character that is
// already the name's needs no lower-casing).
bool IsLowerCaseOf(std::string_view text, std::string_view name)
{
    // The name has to be lower-case already. Comparing sizes first keeps a longer text that merely
    // starts with the name from matching.
    if (text.size() != name.size()) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c != static_cast<unsigned char>(name[i]) && tolower(c) != name[i]) {
            return false;
        }
    }
    return true;
}

// The text without the white space around it.
std::string_view TrimBlanks(std::string_view text)
{
    size_t b = 0;
    while (b < text.size() && IsSpace(static_cast<unsigned char>(text[b]))) {
        ++b;
    }
    size_t e = text.size();
    // The bound e > b stops the second loop when the text is all blanks: for three spaces b and e
    // are both 3 and the result is empty.
    while (e > b && IsSpace(static_cast<unsigned char>(text[e - 1]))) {
        --e;
    }
    return text.substr(b, e - b);
}

// The text up to its first NUL (where a C string ends), without the white
// space around it.
std::string_view TrimView(std::string_view text)
{
    // When there is no NUL, find gives npos and substr takes the whole text. The result points
    // into the caller's buffer and is valid as long as that is.
    return TrimBlanks(text.substr(0, text.find('\0')));
}

// A C string holds no NUL to look for.
std::string_view TrimView(const char* text)
{
    // text must not be null. The callers pass pugixml values, which are an empty string rather
    // than null when the attribute or node is missing.
    return TrimBlanks(text);
}

std::string Trim(const char* text)
{
    return std::string(TrimView(text));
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
    // The copy gives strtol the closing NUL that a view lacks. value is written only on success.
    const std::string t(TrimView(text));
    if (t.empty()) {
        return false;
    }
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an older error would otherwise
    // refuse a good number.
    errno = 0;
    const long v = strtol(t.c_str(), &end, 10);
    // The range test matters where long has 64 bits: 4294967296 converts without an error there
    // but does not fit an int. "12a" fails because end stops at the letter.
    if (end == t.c_str() || *end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) {
        return false;
    }
    value = static_cast<int>(v);
    return true;
}

// ---- multipart bodies -------------------------------------------------------

struct Line {
    // Both pointers lead into the body, so lines and the parts made from them must not outlive it.
    const char* begin;
    const char* end;  // without the line break
};

std::vector<Line> SplitLines(const char* body, size_t length)
{
    std::vector<Line> lines;
    // Room for lines of a usual length, so that the list seldom moves.
    lines.reserve(length / 32 + 1);
    const char* p = body;
    const char* stop = body + length;
    while (p < stop) {
        const char* nl = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(stop - p)));
        const char* e = nl != nullptr ? nl : stop;
        const char* content = e;
        // Accepts both "\r\n" and a bare "\n". The test content > p keeps an empty line from
        // reading the byte before its start. A break at the very end of the body adds no further
        // empty line.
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

std::string_view View(const char* begin, const char* end)
{
    return std::string_view(begin, static_cast<size_t>(end - begin));
}

// "Name: value" with a token for the name (as it stands) and the value
// trimmed.
bool IsHeaderLine(const Line& l, std::string_view& name, std::string_view& value)
{
    // The name may hold letters, digits, '-' and '_' and must run straight up to the colon. A line
    // such as "<?xml version" fails at its first character, which lets ReadHeaders take it as the
    // start of the body when no blank line came before it.
    const char* p = l.begin;
    while (p < l.end && *p != ':' && (IsAlnum(static_cast<unsigned char>(*p)) || *p == '-' || *p == '_')) {
        ++p;
    }
    if (p == l.begin || p >= l.end || *p != ':') {
        return false;
    }
    name = View(l.begin, p);
    value = TrimView(View(p + 1, l.end));
    return true;
}

// Header names are read whatever their case.
bool IsContentTypeName(std::string_view name)
{
    return IsLowerCaseOf(name, "content-type");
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

// For Multipart/Related; Boundary="a;b" this gives the media type multipart/related and the
// parameter boundary with the value a;b. The media type and the parameter names are lowered, while
// values keep their case, because a boundary has to match byte for byte.
ContentType ParseContentType(const std::string& value)
{
    ContentType ct;
    size_t i = value.find(';');
    ct.media = Lower(std::string(TrimView(std::string_view(value).substr(0, i))));
    while (i != std::string::npos && i < value.size()) {
        ++i;  // past ';'
        while (i < value.size() && isspace(static_cast<unsigned char>(value[i]))) {
            ++i;
        }
        const size_t eq = value.find('=', i);
        // Without a further '=' there is no parameter left to read, so the loop ends with those
        // found so far.
        if (eq == std::string::npos) {
            break;
        }
        const std::string name = Lower(Trim(value.substr(i, eq - i).c_str()));
        size_t v = eq + 1;
        while (v < value.size() && isspace(static_cast<unsigned char>(value[v]))) {
            ++v;
        }
        std::string text;
        // Inside quotes a ';' is part of the value and a backslash takes the next character as it
        // stands. The search for the next parameter therefore starts at the closing quote, not at
        // the start of the value.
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
        // When a name is given twice, the later value replaces the earlier one.
        ct.params[name] = text;
    }
    return ct;
}

// The media types a part is read by.
enum Media { MEDIA_OTHER, MEDIA_LIST, MEDIA_DIALOG, MEDIA_RELATED };

// The media type of a content-type value (as ParseContentType reads it).
Media MediaOf(std::string_view value)
{
    const std::string_view media = TrimView(value.substr(0, value.find(';')));
    if (IsLowerCaseOf(media, kRlmiType)) {
        return MEDIA_LIST;
    }
    if (IsLowerCaseOf(media, kDialogType)) {
        return MEDIA_DIALOG;
    }
    return IsLowerCaseOf(media, "multipart/related") ? MEDIA_RELATED : MEDIA_OTHER;
}

// One part of a multipart body: its media type and its body bytes.
struct Part {
    // begin and end are both null when the part has no body lines, so readers test begin before
    // they use the range.
    Media media;
    const char* begin;
    const char* end;
};

// Reads the header block of lines [from, to): headers end at a blank line or
// at the first line that is neither a header nor a continuation. The last
// content type given (with its continuation lines) is the block's: found
// tells whether there is one. Gives the index of the first body line.
size_t ReadHeaders(const std::vector<Line>& lines, size_t from, size_t to, std::string& contentType, bool& found,
                   bool& sawHeader)
{
    // contentType is not cleared here and may still hold the value of an earlier block; it means
    // something only when found is set.
    found = false;
    bool reading = false;  // the header being read is the content type
    sawHeader = false;
    size_t i = from;
    for (; i < to; ++i) {
        // The blank line belongs to neither side, so the index moves past it. A block that starts
        // with a blank line has no headers at all.
        if (IsBlank(lines[i])) {
            ++i;
            break;
        }
        // A line that starts with a blank continues a header only once one has been seen.
        // Continuations of other headers are passed over, so that they do not end the block.
        if (sawHeader && IsContinuation(lines[i])) {
            if (reading) {
                // Folded lines are joined by one space: "multipart/related;" followed by an
                // indented "boundary=x" becomes "multipart/related; boundary=x".
                contentType += ' ';
                contentType += TrimView(View(lines[i].begin, lines[i].end));
            }
            continue;
        }
        std::string_view name;
        std::string_view value;
        if (!IsHeaderLine(lines[i], name, value)) {
            // Leaves without advancing, so that this line is the first of the body and not lost.
            break;
        }
        sawHeader = true;
        reading = IsContentTypeName(name);
        if (reading) {
            contentType.assign(value);
            found = true;
        }
    }
    return i;
}

// "--boundary" (transport padding allowed after it); close is set for the
// closing delimiter "--boundary--".
bool IsDelimiter(const Line& l, const std::string& boundary, bool& close)
{
    // The length test comes first so that the two dashes and the boundary can be compared without
    // leaving the line. For the boundary abc, "--abc" and "--abc  " open a part, "--abc--" closes
    // the body, and "--abcd" is refused because of the letter left over. close means something
    // only when the result is true.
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
    std::string contentType;
    bool typed = false;
    bool sawHeader = false;
    const size_t afterHeaders = ReadHeaders(lines, 0, lines.size(), contentType, typed, sawHeader);
    if (typed) {
        top = ParseContentType(contentType);
    }
    // A header block of another type, or one without a boundary, is not used: start stays 0 and
    // the search below looks through all lines.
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
            // Needs at least one character after the dashes. The first such line decides, even
            // when only blanks follow the dashes; in that case no boundary is found and the body
            // is not multipart.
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
    // No opening delimiter, or a closing one met first, means there is no part to read, and Parse
    // goes on to the text search.
    if (i >= lines.size() || close) {
        return false;
    }
    ++i;
    while (i < lines.size()) {
        size_t next = i;
        bool nextClose = false;
        // The lines from i up to next, the following delimiter, make up one part: its headers,
        // then its body.
        while (next < lines.size() && !IsDelimiter(lines[next], boundary, nextClose)) {
            ++next;
        }
        Part part;
        bool partHeader = false;
        const size_t bodyLine = ReadHeaders(lines, i, next, contentType, typed, partHeader);
        part.media = typed ? MediaOf(contentType) : MEDIA_OTHER;
        if (bodyLine < next) {
            // The range runs through the original bytes, so line breaks inside the body stay,
            // while the one before the delimiter is left out.
            part.begin = lines[bodyLine].begin;
            part.end = lines[next - 1].end;
        } else {
            part.begin = part.end = nullptr;
        }
        parts.push_back(part);
        // Stops at the closing delimiter or at the end of the lines. Otherwise next is an ordinary
        // delimiter, and the following part begins on the line after it.
        if (next >= lines.size() || nextClose) {
            break;
        }
        i = next + 1;
    }
    return true;
}

}  // namespace

namespace {

// uri holds no NUL (a C string, or a view that TrimView gave).
std::string UserPart(std::string_view uri)
{
    // "sip:1001@host" gives 1001, and "sip:1001" also gives 1001, since without an '@' the rest is
    // taken whole. "sip:@host", another scheme or a scheme in capitals gives an empty string.
    const std::string_view t = TrimBlanks(uri);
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
    return std::string(t.substr(skip, at == std::string_view::npos ? std::string_view::npos : at - skip));
}

}  // namespace

std::string BLFList_UserPart(const char* uri)
{
    if (uri == nullptr) {
        return std::string();
    }
    return UserPart(uri);
}

const char* GetListXML(const char* body, size_t length, const char*& end, char& saved)
{
    end = nullptr;
    saved = '\0';
    if (body == nullptr) {
        return nullptr;
    }
    // Each search starts where the one before it matched, so the XML has to follow the list's
    // media type and the closing tag has to follow the XML. If one of the three is missing, the
    // result and end are null.
    const char* stop = body + length;
    const char* type = Find(body, stop, kRlmiType);
    const char* start = type != nullptr ? Find(type, stop, "<?xml") : nullptr;
    const char* close = start != nullptr ? Find(start, stop, "</list>") : nullptr;
    if (close == nullptr) {
        return nullptr;
    }
    end = close + strlen("</list>");
    // end may be one past the buffer, where no byte may be read, so saved is then NUL. The body
    // itself is not written to.
    saved = end < stop ? *end : '\0';
    return start;
}

const char* GetListXML(const char* body, const char*& end, char& saved)
{
    return GetListXML(body, body != nullptr ? strlen(body) : 0, end, saved);
}

CBLFListParse::CBLFListParse() : bFullList(1), m_uVersionStamp(0), m_bVersionActive(false) {}

CBLFListParse::~CBLFListParse()
{
    Release();
}

void CBLFListParse::Release()
{
    // Deletes through m_vecIndex alone, because the other two hold no entries of their own. All
    // three are cleared together, or FirstOf would find positions of deleted entries.
    for (BLF_DATE* entry : m_vecIndex) {
        delete entry;
    }
    m_vecIndex.clear();
    m_listData.clear();
    m_mapFirst.clear();
}

bool CBLFListParse::Append(BLF_DATE* entry)
{
    // Takes ownership of a non-null entry whatever the outcome: on failure it is deleted here, so
    // the caller must not use or delete it after a false.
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
        // Takes back the first insertion, so that the index does not keep a pointer to the entry
        // deleted next.
        m_vecIndex.pop_back();
        delete entry;
        return false;
    }
    // end()->prev is the position just added. try_emplace does nothing for a user already present,
    // so the map keeps leading to the user's first entry when further parties are appended.
    m_mapFirst.try_emplace(entry->strUser, m_listData.end()->prev);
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
    // ParseMultipart gives false only before a list has been taken in, so the text search starts
    // with the entries unchanged and cannot add the same list twice.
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
    // load_buffer works on its own copy, so the body stays intact for the text search that may
    // follow.
    const pugi::xml_parse_result loaded = doc.load_buffer(text, length, kParseOptions, pugi::encoding_auto);
    if (!loaded) {
        app_log(kLog, APP_LOG_WARNING, "CBLFListParse: resource list not read (%s at offset %ld)\n",
                loaded.description(), static_cast<long>(loaded.offset));
        return false;
    }
    // The checks come before ParseList, which may delete the present entries. A document with
    // another root leaves them alone.
    pugi::xml_node root = RootElement(doc);
    if (!root || !IsNamed(root, "list")) {
        return false;
    }
    ParseList(&root);
    return true;
}

void CBLFListParse::LoadStatus(pugi::xml_document& doc, const char* text, size_t length)
{
    // Loading drops the tree of the previous document, which lets the callers use one doc for all.
    // Node handles from an earlier call are no longer valid after this.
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
        // The first list part with a body is the one used. Parts of the same type after it are
        // ignored by the second loop as well.
        if (part.media == MEDIA_LIST && part.begin != nullptr) {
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
    pugi::xml_document doc;  // one for every dialog-info part
    // A second walk over all parts, so dialog documents placed before the list are also applied,
    // once its users are known.
    for (const Part& part : parts) {
        if (part.begin == nullptr || &part == list) {
            continue;
        }
        if (part.media == MEDIA_DIALOG) {
            LoadStatus(doc, part.begin, static_cast<size_t>(part.end - part.begin));
        } else if (part.media == MEDIA_RELATED) {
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
    pugi::xml_document doc;  // one for every dialog-info document
    // Starts again at the beginning of the body rather than after the list, because a dialog
    // document may come before it.
    const char* p = Find(body, stop, kDialogType);
    while (p != nullptr) {
        const char* start = Find(p, stop, "<?xml");
        if (start == nullptr) {
            app_log(kLog, APP_LOG_WARNING, "NULL == lpContent\n");
            break;
        }
        const char* close = Find(start, stop, "</dialog-info>");
        // A document without its closing tag is passed over, and the search goes on with the next
        // one.
        if (close != nullptr) {
            LoadStatus(doc, start, static_cast<size_t>(close + strlen("</dialog-info>") - start));
        }
        // start is never before p, so the search resumes further on each time and the loop ends.
        // The result is compared with stop because a short rest of the body can put it beyond the
        // end.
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
    // Both spellings of a true XML boolean count. A missing attribute reads as an empty string and
    // makes the list a partial one.
    if (full == "true" || full == "1") {
        app_log(kLog, APP_LOG_INFO, "TalkLogic:BLF list-Set all Key\n");
        bFullList = 1;
        // Invalidates pointers handed out by GetInfo. A partial list skips this: its resources are
        // appended behind the entries already held, and m_mapFirst goes on pointing to the older
        // entry of a user.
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
        // A resource whose address is not a SIP one gets an empty user but still takes its place
        // in the list.
        entry->strUser = BLFList_UserPart(r.attribute("uri").value());
        pugi::xml_node name = Child(r, "name");
        // The default is for a missing name element; one that is present but empty gives an empty
        // name.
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
    // With the setting on, a document whose version is missing or not a number is dropped whole.
    // Otherwise version stays -1. The number is stored in the entry and not compared here.
    if (VersionActive()) {
        if (!ParseInt(info.attribute("version").value(), version)) {
            return;
        }
    }
    bool callPark = false;
    for (pugi::xml_attribute a = info.first_attribute(); a; a = a.next_attribute()) {
        // The prefix test covers both a default namespace and a prefixed one such as xmlns:x,
        // declared on the root element.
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
        // Set before the state is looked at, so even a dialog without a state keeps the idle rule
        // at the end from applying.
        anyDialog = true;
        const char* const direction = dialog.attribute("direction").value();
        static const char* const kDialogParts[] = {"state", "local", "remote", "callpark"};
        pugi::xml_node parts[4];
        Children(dialog, kDialogParts, parts);
        const pugi::xml_node& stateNode = parts[0];
        if (!stateNode) {
            continue;
        }
        const std::string state = Trim(stateNode.child_value());
        static const char* const kPartyParts[] = {"identity", "target"};
        pugi::xml_node local[2];
        Children(parts[1], kPartyParts, local);
        const pugi::xml_node& localIdentity = local[0];
        // Used when the entity attribute gave no user. Once a dialog has supplied one, it also
        // serves the dialogs after it.
        if (monitored.empty()) {
            if (localIdentity) {
                monitored = BLFList_UserPart(localIdentity.child_value());
            } else if (local[1]) {
                monitored = BLFList_UserPart(local[1].attribute("uri").value());
            }
        }
        // A user the list does not name has no entry, and its dialog is skipped. The result has to
        // be compared with End() before value is read.
        Position found = FirstOf(monitored);
        if (found == End()) {
            continue;
        }
        BLF_DATE* entry = found->value;
        int status = TranslateState(state.c_str(), direction);
        // Replaces the talking status that "confirmed" translates to: in a document with the
        // call-park namespace, a confirmed dialog without a local identity is a parked call.
        if (callPark && !localIdentity && state == "confirmed") {
            status = CN_BLF_STATUS_PARKED;
        }
        std::string remoteName;
        std::string_view remoteUri;
        pugi::xml_node remote[2];
        Children(parts[2], kPartyParts, remote);
        // The identity is preferred because it can carry a display name; the target supplies only
        // an address.
        if (const pugi::xml_node& id = remote[0]) {
            if (pugi::xml_attribute display = id.attribute("display")) {
                remoteName = display.value();
            }
            remoteUri = TrimView(id.child_value());
        } else if (const pugi::xml_node& target = remote[1]) {
            remoteUri = TrimView(target.attribute("uri").value());
        }
        const pugi::xml_node& park = parts[3];
        pugi::xml_node parked = park ? Child(park, "parked") : pugi::xml_node();
        // Read last so that a parked party takes the place of the remote one. A parked identity
        // without a display attribute keeps the name found above and changes only the address.
        if (pugi::xml_node id = parked ? Child(parked, "identity") : pugi::xml_node()) {
            if (pugi::xml_attribute display = id.attribute("display")) {
                remoteName = display.value();
            }
            remoteUri = TrimView(id.child_value());
        }
        const std::string remoteUser = UserPart(remoteUri);
        entry->iVersion = version;
        std::string extension;
        if (localIdentity) {
            // Looks at the identity elements after the first for one whose text contains "ext="
            // and takes everything behind it: "sip:1001@host;ext=22" gives 22.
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
                monitored.c_str(), state.c_str(), status, direction, remoteName.c_str(), extension.c_str());
        app_log(kLog, APP_LOG_INFO, "%d->%d\n", entry->cStatus, status);
        // Compares with the user's first entry only. If that has no remote name yet, a dialog with
        // Ann fills it. A following dialog with Bob differs, so it gets an entry of its own with
        // the same name and user, and GetStatus takes both into account.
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
    if (!anyDialog && TrimView(info.attribute("state").value()) == "full") {
        Position found = FirstOf(monitored);
        if (found != End()) {
            BLF_DATE* entry = found->value;
            app_log(kLog, APP_LOG_INFO, "%d->%d\n", entry->cStatus, CN_BLF_STATUS_IDLE);
            // Clearing the remote name along with the status lets the next dialog of this user
            // fill the first entry again instead of adding another.
            entry->cStatus = CN_BLF_STATUS_IDLE;
            entry->strRemoteName.clear();
            entry->strRemoteUser.clear();
            entry->strExtension.clear();
            entry->iVersion = version;
        }
    }
}

bool CBLFListParse::VersionActive()
{
    // Read again only when the store changed since (the stamp is taken
    // before the value, so a change in between is seen next time).
    const unsigned long stamp = platform::configChangeCount();
    if (stamp != m_uVersionStamp) {
        // Only the value 1 turns the check on; other non-zero values leave it off.
        m_bVersionActive = configParser_GetConfigInt("BLFListVersionActive") == 1;
        m_uVersionStamp = stamp;
    }
    return m_bVersionActive;
}

int CBLFListParse::Translate(const String& state, const String& direction)
{
    return TranslateState(state, direction);
}

int CBLFListParse::TranslateState(const char* state, const char* direction)
{
    // The comparisons are exact and case-sensitive, so the text has to arrive trimmed, as
    // ParseStatus passes it.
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
        // Before the call is answered the direction decides: "early" with "initiator" is an
        // outgoing call, and any other direction, a missing one included, counts as ringing.
        return strcmp(direction, "initiator") == 0 ? CN_BLF_STATUS_CALLOUT : CN_BLF_STATUS_RINGING;
    }
    app_log(kLog, APP_LOG_INFO, "CBLFListParse:Unkown status string:%s\n", state);
    return CN_BLF_STATUS_UNKOWN;
}

char CBLFListParse::GetStatus(const String& user)
{
    const char* u = user;
    // The starting value is also the answer for a user without entries. Adjust works each entry's
    // status into result, so a user in several calls gets one status.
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
    return FirstOf(static_cast<const char*>(user));
}

CBLFListParse::Position CBLFListParse::FirstOf(const std::string& user)
{
    // The map spares a walk over the list for each dialog. An unknown user gives the list's end
    // position, not null.
    auto it = m_mapFirst.find(user);
    return it != m_mapFirst.end() ? it->second : m_listData.end();
}

BLF_DATE* CBLFListParse::GetInfo(int i)
{
    // The entry stays the parser's property: the caller must not delete it, and it is gone after
    // Release or the next full list.
    if (i < 0 || static_cast<size_t>(i) >= m_vecIndex.size()) {
        return nullptr;
    }
    return m_vecIndex[static_cast<size_t>(i)];
}
