// The table-driven ini copy: each record of /phone/resource/cfgshift.xml
// copies one key of an ini file to another, in document order.
#include "TranslateTable.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "cfgshift.h"
#include "platform/bytes.h"
#include "qel/inifile.h"
#include "qel/misc.h"
#include "qel/paths.h"
#include "qel/registry.h"
#include "qel/trace.h"

namespace cfgshift {

const char* const kTableFieldNames[TableRecord::kFieldCount] = {"srcFile", "srcSec", "srcKey",
                                                               "dstFile", "dstSec", "dstKey"};

namespace {

using platform::bytesEqual;
using platform::load64;
using platform::sameBytes;

// The scan of a plain table. It takes only what TinyXML reads one way
// without doubt, and declines everything else, which TinyXML then parses:
//   text     = [BOM] blank* [declaration] misc* root misc*
//   misc     = blank | "<!--" ... "-->"
//   root     = "<" name attrs blank* ("/>" | ">" (misc | record)* "</" name blank* ">")
//   record   = "<" name attrs blank* ("/>" | ">" blank* "</" name blank* ">")
//   attrs    = (blank+ name blank* "=" blank* quoted)*, no name twice
//   quoted   = '"' characters but '"' and '&' '"', or the same in "'"
//   declaration = "<?xml" (blank+ letters blank* "=" blank* quoted of letters, digits and ".-_")* blank* "?>"
// Blanks are space, tab, CR and LF; names are ASCII letters, digits and
// "_-.:", starting with a letter or "_". TinyXML keeps the characters of a
// quoted value as they stand, but for references ("&...;"), which it
// replaces. The scan's loops stop at a character outside their class; the
// text's closing NUL is in none, so none runs past the end.
enum CharClass : unsigned char {
    kBlank = 1,
    kNameStart = 2,
    kNameChar = 4,
    kLetter = 8,
    kDeclarationChar = 16,  // may stand in a quoted value of the declaration
};

struct CharClasses {
    unsigned char of[256];
};

constexpr CharClasses MakeCharClasses()
{
    CharClasses t{};
    for (int c = 0; c < 256; ++c) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        unsigned char k = 0;
        k |= (c == ' ' || c == '\t' || c == '\n' || c == '\r') ? kBlank : 0;
        k |= (letter || c == '_') ? kNameStart : 0;
        k |= (letter || digit || c == '_' || c == '-' || c == '.' || c == ':') ? kNameChar : 0;
        k |= letter ? kLetter : 0;
        k |= (letter || digit || c == '.' || c == '-' || c == '_') ? kDeclarationChar : 0;
        t.of[c] = k;
    }
    return t;
}

constexpr CharClasses kCharClasses = MakeCharClasses();

inline bool Is(char c, unsigned char kind)
{
    return (kCharClasses.of[static_cast<unsigned char>(c)] & kind) != 0;
}

template <size_t N>
bool Ahead(const char* p, const char* end, const char (&s)[N])
{
    return static_cast<size_t>(end - p) >= N - 1 && memcmp(p, s, N - 1) == 0;
}

// Whether two texts are the same; a value of a record that equals the one
// of the record before is mostly the same part of the table.
inline bool SameText(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && (a.data() == b.data() || sameBytes(a.data(), b.data(), a.size()));
}

// Passes blanks; true when there was one.
inline bool SkipBlanks(const char*& p)
{
    const char* from = p;
    while (Is(*p, kBlank)) {
        ++p;
    }
    return p != from;
}

inline bool ReadName(const char*& p, std::string_view& name)
{
    const char* from = p;
    if (!Is(*p, kNameStart)) {
        return false;
    }
    ++p;
    while (Is(*p, kNameChar)) {
        ++p;
    }
    name = std::string_view(from, static_cast<size_t>(p - from));
    return true;
}

// The field an attribute name stands for; kFieldCount for another name.
inline int FieldOf(std::string_view name)
{
    for (int f = 0; f < TableRecord::kFieldCount; ++f) {
        if (name == kTableFieldNames[f]) {
            return f;
        }
    }
    return TableRecord::kFieldCount;
}

// The low n bytes of a word, n up to eight.
inline uint64_t LowBytes(size_t n)
{
    return n >= 8 ? ~0ull : (1ull << (8 * n)) - 1;
}

// A part of the shape of a record (TableScan::LearnShape): its text (in the
// record it was learnt from), the field of the value after it (kFieldCount
// for another attribute, and after the last part) and the quote that closes
// that value; its first eight bytes (masked to its size) and last eight,
// for a compare in words.
struct Part {
    const char* text;
    size_t size;
    int field;
    char quote;
    // The values after it that differed from the one of the record before,
    // one after another (see TableScan::SameShape).
    uint8_t misses = 0;
    uint64_t head = 0;
    uint64_t tail = 0;
    uint64_t mask = 0;
};

class TableScan {
public:
    TableScan(const std::string& text, std::vector<TableRecord>& records)
        : m_begin(text.c_str()),
          m_end(text.c_str() + text.size()),
          m_anyReference(memchr(m_begin, '&', text.size()) != nullptr),
          m_records(records)
    {
    }

    bool Run()
    {
        m_records.clear();
        const char* p = m_begin;
        if (Ahead(p, m_end, "\xEF\xBB\xBF")) {
            p += 3;
        }
        SkipBlanks(p);
        if (Ahead(p, m_end, "<?") && !Declaration(p)) {
            return false;
        }
        return Misc(p) && Root(p) && Misc(p) && p == m_end;
    }

private:
    // The field whose name and "=" (and for a name of six letters, a double
    // quote) the eight bytes at p are, as ReadName and the "=" after it
    // read them; kFieldCount for any other bytes. The first and fourth
    // letters tell which it can be.
    int FieldAhead(const char* p) const
    {
        static constexpr char kAhead[TableRecord::kFieldCount][9] = {"srcFile=", "srcSec=\"", "srcKey=\"",
                                                                     "dstFile=", "dstSec=\"", "dstKey=\""};
        if (m_end - p < 8) {
            return TableRecord::kFieldCount;
        }
        int f = 0;
        if (p[0] == 'd') {
            f = TableRecord::kDstFile;
        } else if (p[0] != 's') {
            return TableRecord::kFieldCount;
        }
        f += p[3] == 'F' ? 0 : p[3] == 'S' ? 1 : p[3] == 'K' ? 2 : TableRecord::kFieldCount;
        return f < TableRecord::kFieldCount && memcmp(p, kAhead[f], 8) == 0 ? f : TableRecord::kFieldCount;
    }

    // The closing quote of a value that starts at from, or nullptr when
    // there is none or a reference comes first. Eight bytes at a time: a
    // byte equal to c in the word w shows as the high bit of its byte in
    // bytesEqual(w, c), and the lowest such bit is the first such byte.
    const char* CloseQuote(const char* from, char quote) const
    {
        const char* q = from;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        while (m_end - q >= 8) {
            uint64_t w;
            memcpy(&w, q, 8);
            const uint64_t quotes = bytesEqual(w, static_cast<unsigned char>(quote));
            const uint64_t hit = quotes | (m_anyReference ? bytesEqual(w, '&') : 0);
            if (hit != 0) {
                // The first is the quote unless a reference comes before it.
                return (quotes & hit & (~hit + 1)) != 0 ? q + (__builtin_ctzll(hit) >> 3) : nullptr;
            }
            q += 8;
        }
#endif
        for (; q < m_end; ++q) {
            if (*q == quote) {
                return q;
            }
            if (*q == '&') {
                return nullptr;
            }
        }
        return nullptr;
    }

    // name blank* "=" blank* and the quoted value; a declaration's holds
    // kDeclarationChar characters alone.
    bool Attribute(const char*& p, std::string_view& name, std::string_view& value, bool declaration = false) const
    {
        if (!ReadName(p, name)) {
            return false;
        }
        SkipBlanks(p);
        if (*p != '=') {
            return false;
        }
        ++p;
        SkipBlanks(p);
        return QuotedValue(p, value, declaration);
    }

    bool QuotedValue(const char*& p, std::string_view& value, bool declaration = false) const
    {
        const char quote = *p;
        if (quote != '"' && quote != '\'') {
            return false;
        }
        const char* close = p + 1;
        if (declaration) {
            while (Is(*close, kDeclarationChar)) {
                ++close;
            }
            close = *close == quote ? close : nullptr;
        } else {
            close = CloseQuote(close, quote);
        }
        if (close == nullptr) {
            return false;
        }
        value = std::string_view(p + 1, static_cast<size_t>(close - p - 1));
        p = close + 1;
        return true;
    }

    bool Declaration(const char*& p) const
    {
        if (!Ahead(p, m_end, "<?xml")) {
            return false;
        }
        p += 5;
        for (;;) {
            const bool blank = SkipBlanks(p);
            if (Ahead(p, m_end, "?>")) {
                p += 2;
                return true;
            }
            std::string_view name;
            std::string_view value;
            if (!blank || !Attribute(p, name, value, true)) {
                return false;
            }
            for (const char c : name) {
                if (!Is(c, kLetter)) {
                    return false;
                }
            }
        }
    }

    bool Comment(const char*& p) const
    {
        for (const char* c = p + 4; m_end - c >= 3; ++c) {  // after "<!--"
            if (c[0] == '-' && c[1] == '-' && c[2] == '>') {
                p = c + 3;
                return true;
            }
        }
        return false;
    }

    bool Misc(const char*& p) const
    {
        for (;;) {
            SkipBlanks(p);
            if (!Ahead(p, m_end, "<!--")) {
                return true;
            }
            if (!Comment(p)) {
                return false;
            }
        }
    }

    // After "<" and the name: the attributes to "/>" or ">". record (when
    // given) gets the six fields; empty tells which of the two it was.
    bool Attributes(const char*& p, TableRecord* record, bool& empty)
    {
        // Other attribute names, to find one named twice (an error to
        // TinyXML); left unset beyond others.
        const char* otherName[kMaxOthers];
        size_t otherSize[kMaxOthers];
        size_t others = 0;
        bool fields[TableRecord::kFieldCount] = {};
        for (;;) {
            const bool blank = SkipBlanks(p);
            if (*p == '/' && p[1] == '>') {
                p += 2;
                empty = true;
                return true;
            }
            if (*p == '>') {
                ++p;
                empty = false;
                return true;
            }
            if (!blank) {
                return false;
            }
            std::string_view name;
            std::string_view value;
            int f = FieldAhead(p);
            if (f < TableRecord::kFieldCount) {
                // The common case: one of the six names, "=" and no blank.
                p += f == TableRecord::kSrcFile || f == TableRecord::kDstFile ? 8 : 7;
                if (!QuotedValue(p, value)) {
                    return false;
                }
            } else if (Attribute(p, name, value)) {
                f = FieldOf(name);
            } else {
                return false;
            }
            if (record != nullptr) {
                m_values.push_back(Value{value, f});
            }
            if (f < TableRecord::kFieldCount) {
                if (fields[f]) {
                    return false;
                }
                fields[f] = true;
                if (record != nullptr) {
                    record->offset[f] = static_cast<uint32_t>(value.data() - m_begin);
                    record->size[f] = static_cast<uint32_t>(value.size());
                    record->present |= static_cast<uint8_t>(1u << f);
                }
                continue;
            }
            if (others == kMaxOthers) {
                return false;
            }
            for (size_t i = 0; i < others; ++i) {
                if (std::string_view(otherName[i], otherSize[i]) == name) {
                    return false;
                }
            }
            otherName[others] = name.data();
            otherSize[others++] = name.size();
        }
    }

    // "</" name blank* ">", the name the start tag had.
    bool EndTag(const char*& p, std::string_view name) const
    {
        if (!(p[0] == '<' && p[1] == '/')) {
            return false;
        }
        p += 2;
        std::string_view end;
        if (!ReadName(p, end) || end != name) {
            return false;
        }
        SkipBlanks(p);
        if (*p != '>') {
            return false;
        }
        ++p;
        return true;
    }

    // At "<" and a name start.
    bool Record(const char*& p)
    {
        if (SameShape(p)) {
            return true;
        }
        const char* const start = p;
        ++p;
        std::string_view name;
        ReadName(p, name);
        m_records.emplace_back();
        m_values.clear();
        bool empty = false;
        if (!Attributes(p, &m_records.back(), empty)) {
            return false;
        }
        if (!empty) {
            SkipBlanks(p);
            if (!EndTag(p, name)) {
                return false;
            }
        }
        LearnShape(start, p);
        return true;
    }

    // The shape of the record read last: its text without the values of its
    // attributes, as parts that stand before each value and after the last.
    // A record that has the same parts is read the same way, as the scan
    // takes the same steps over the same bytes; only its values differ, each
    // ending at its closing quote (where the part after it begins).
    void LearnShape(const char* start, const char* end)
    {
        m_shape.clear();
        const char* at = start;
        for (const Value& v : m_values) {
            m_shape.push_back(MakePart(at, v.text.data(), v.field, v.text.data()[-1]));
            at = v.text.data() + v.text.size();
        }
        m_shape.push_back(MakePart(at, end, TableRecord::kFieldCount, 0));
        m_shapePresent = m_records.back().present;
    }

    static Part MakePart(const char* from, const char* to, int field, char quote)
    {
        Part part;
        part.text = from;
        part.size = static_cast<size_t>(to - from);
        part.field = field;
        part.quote = quote;
        const size_t n = std::min<size_t>(part.size, 8);
        memcpy(&part.head, from, n);
        part.mask = LowBytes(n);
        if (part.size > 8 && part.size <= 16) {
            memcpy(&part.tail, to - 8, 8);
        }
        return part;
    }

    // Whether the part stands at q: up to sixteen bytes compared as words
    // (the last may overlap the first) where the text goes on far enough.
    bool PartAt(const Part& part, const char* q) const
    {
        const size_t left = static_cast<size_t>(m_end - q);
        if (left < 16 || part.size > 16) {
            return left >= part.size && sameBytes(q, part.text, part.size);
        }
        if (part.size <= 8) {
            return (load64(q) & part.mask) == part.head;
        }
        return ((load64(q) ^ part.head) | (load64(q + part.size - 8) ^ part.tail)) == 0;
    }

    // A record of the shape of the one before, read at p (to its end);
    // false, and nothing read, for any other.
    bool SameShape(const char*& p)
    {
        if (m_shape.empty()) {
            return false;
        }
        // Made in place (fields stored one by one and copied whole make the
        // copy wait for them), and taken back when the shape differs.
        m_records.emplace_back();
        const TableRecord& before = m_records[m_records.size() - 2];
        TableRecord& record = m_records.back();
        const char* q = p;
        const size_t values = m_shape.size() - 1;
        for (size_t i = 0; i < values; ++i) {
            Part& part = m_shape[i];
            if (!PartAt(part, q)) {
                m_records.pop_back();
                return false;
            }
            q += part.size;
            const int f = part.field;
            if (f < TableRecord::kFieldCount && part.misses < kMaxMisses) {
                // The value of the record before (which holds neither its
                // quote nor a reference) and the quote again: the same text,
                // read where it stood before. Tried until it failed a few
                // times in a row.
                const size_t size = before.size[f];
                const char* const was = m_begin + before.offset[f];
                if (static_cast<size_t>(m_end - q) > size && q[size] == part.quote &&
                    (size_t(m_end - q) >= 16 && size <= 8 ? ((load64(q) ^ load64(was)) & LowBytes(size)) == 0
                                                          : sameBytes(q, was, size))) {
                    record.offset[f] = before.offset[f];
                    record.size[f] = static_cast<uint32_t>(size);
                    q += size;
                    part.misses = 0;
                    continue;
                }
                ++part.misses;
            }
            const char* const close = CloseQuote(q, part.quote);
            if (close == nullptr) {
                m_records.pop_back();
                return false;
            }
            if (f < TableRecord::kFieldCount) {
                record.offset[f] = static_cast<uint32_t>(q - m_begin);
                record.size[f] = static_cast<uint32_t>(close - q);
            }
            q = close;
        }
        if (!PartAt(m_shape.back(), q)) {
            m_records.pop_back();
            return false;
        }
        p = q + m_shape.back().size;
        record.present = m_shapePresent;
        return true;
    }

    bool Root(const char*& p)
    {
        std::string_view name;
        if (*p != '<') {
            return false;
        }
        ++p;
        bool empty = false;
        if (!ReadName(p, name) || !Attributes(p, nullptr, empty)) {
            return false;
        }
        if (empty) {
            return true;
        }
        for (;;) {
            SkipBlanks(p);
            if (p[0] == '<' && Is(p[1], kNameStart)) {
                if (!Record(p)) {
                    return false;
                }
            } else if (Ahead(p, m_end, "<!--")) {
                if (!Comment(p)) {
                    return false;
                }
            } else {
                return EndTag(p, name);
            }
        }
    }

    static const size_t kMaxOthers = 32;
    static const uint8_t kMaxMisses = 4;
    const char* const m_begin;
    const char* const m_end;
    const bool m_anyReference;  // whether the text holds an "&" at all
    std::vector<TableRecord>& m_records;
    // The values of the record being read, in text order, with their fields
    // (kFieldCount for another attribute).
    struct Value {
        std::string_view text;
        int field;
    };
    std::vector<Value> m_values;
    std::vector<Part> m_shape;
    uint8_t m_shapePresent = 0;
};

}  // namespace

bool ScanPlainTable(const std::string& text, std::vector<TableRecord>& records)
{
    return TableScan(text, records).Run();
}

XmlLoad TranslateTable::Load(const std::string& path, std::string& error)
{
    std::string content;
    const XmlLoad read = ReadXmlFile(path, content, error);
    if (read != kXmlLoaded) {
        m_records.clear();
        m_scanned = false;
        return read;
    }
    return Parse(std::move(content), error);
}

XmlLoad TranslateTable::Parse(std::string content, std::string& error, bool scan)
{
    m_records.clear();
    m_scanned = false;
    m_converted.clear();
    m_parsed.clear();
    m_content = std::move(content);
    const std::string* text = nullptr;
    if (scan && CheckXmlText(m_content, m_converted, text, error) == kXmlLoaded) {
        // A record takes a hundred bytes or more of the text.
        m_records.reserve(text->size() / 100 + 1);
        if (ScanPlainTable(*text, m_records)) {
            m_base = text->data();
            m_scanned = true;
            return kXmlLoaded;
        }
    }
    m_records.clear();
    TiXmlDocument doc;
    const XmlLoad loaded = ParseXmlText(m_content, doc, error);
    const TiXmlElement* root = loaded == kXmlLoaded ? doc.RootElement() : nullptr;
    for (const TiXmlElement* e = root != nullptr ? root->FirstChildElement() : nullptr; e != nullptr;
         e = e->NextSiblingElement()) {
        TableRecord record;
        for (int f = 0; f < TableRecord::kFieldCount; ++f) {
            const char* value = e->Attribute(kTableFieldNames[f]);
            if (value != nullptr) {
                record.offset[f] = static_cast<uint32_t>(m_parsed.size());
                record.size[f] = static_cast<uint32_t>(strlen(value));
                record.present |= static_cast<uint8_t>(1u << f);
                m_parsed.append(value, record.size[f]);
            }
        }
        m_records.push_back(record);
    }
    m_base = m_parsed.data();
    return loaded;
}

namespace {

const char* const kVersionFile = "/config/version.ini";
const char* const kTableFile = "/phone/resource/cfgshift.xml";
// Names longer than this are no section or key of the phone's files.
const size_t kMaxName = 511;

// A text of the table for a "%.*s" of a log line.
int logLength(std::string_view text, size_t most = std::string_view::npos)
{
    return static_cast<int>(std::min(text.size(), std::min(most, static_cast<size_t>(INT_MAX))));
}

// Paths already judged (a table names the same few files thousands of times).
bool safePath(std::string_view path, bool target)
{
    static const std::vector<std::string> kTargets = {"/config/"};
    static std::map<std::string, bool, std::less<>> judged[2];
    auto it = judged[target].find(path);
    if (it == judged[target].end()) {
        const std::string name(path);
        it = judged[target].emplace(name, IsSafeDevicePath(name, target ? kTargets : std::vector<std::string>())).first;
    }
    return it->second;
}

// The ini files the table names, each read once and written once at the end
// (a table of thousands of records over large files would otherwise replace
// a file for every record). A record reads what an earlier one wrote.
class TableFiles {
public:
    enum Side { kSource, kTarget };

    // Whether the path may be used on that side; remembered with its file
    // for the records after it that name the same (most of them do).
    bool Usable(std::string_view path, Side side)
    {
        Named& named = m_named[side];
        if (named.path.data() == nullptr || !SameText(named.path, path)) {
            named.path = path;
            named.safe = safePath(path, side == kTarget);
            named.file = nullptr;
        }
        return named.safe;
    }

    // The value of a key of the source file Usable passed last. False when
    // the file exists but cannot be read (its value is unknown); a missing
    // file or key reads as the empty text.
    bool Read(std::string_view section, std::string_view key, std::string_view& value)
    {
        const std::string_view path = m_named[kSource].path;
        const Entry& e = file(kSource);
        if (!e.readable) {
            app_log(kLogModule, APP_LOG_WARNING, "%.*s: exists but cannot be read, [%.*s] %.*s not copied\n",
                    logLength(path), path.data(), logLength(section), section.data(), logLength(key), key.data());
            NoteFault(kExitInputMissing);
            return false;
        }
        // GetTextValue, with the section of the record before when it is
        // the same one (a table reads the keys of a section one after
        // another).
        if (&e != m_readEntry || !SameText(section, m_readName)) {
            m_readEntry = &e;
            m_readName = section;
            m_readSection = e.doc.FindSection(section);
            m_readKey = 0;
        }
        // The key after the one read last, as a table mostly reads the keys
        // of a section in file order; any other is looked up.
        const QEL_FileHelper::iniKey* k = nullptr;
        if (m_readSection != nullptr) {
            const std::vector<QEL_FileHelper::iniKey>& keys = m_readSection->GetKeys();
            const size_t next = m_readKey + 1;
            k = next < keys.size() && SameText(keys[next].Name(), key) ? &keys[next] : m_readSection->FindKey(key);
            m_readKey = k != nullptr ? static_cast<size_t>(k - keys.data()) : m_readKey;
        }
        value = k != nullptr ? k->Value() : std::string_view();
        return true;
    }

    // Sets a key of the target file Usable passed last. False when the value
    // cannot be written: a malformed name or value, or a file that exists but
    // cannot be read (writing would replace it).
    bool Write(std::string_view section, std::string_view key, std::string_view value)
    {
        const std::string_view path = m_named[kTarget].path;
        Entry& e = file(kTarget);
        if (!e.readable) {
            app_log(kLogModule, APP_LOG_WARNING, "%.*s: exists but cannot be read, [%.*s] %.*s not written\n",
                    logLength(path), path.data(), logLength(section), section.data(), logLength(key), key.data());
            NoteFault(kExitInputMissing);
            return false;
        }
        if (&e == m_readEntry) {
            m_readEntry = nullptr;  // a write may add sections, which moves them
        }
        bool changed = false;
        if (!e.doc.SetTextValue(section, key, value, &changed)) {
            app_log(kLogModule, APP_LOG_WARNING,
                    "%.*s: [%.*s] %.*s refused (malformed name or a line break in the value)\n", logLength(path),
                    path.data(), logLength(section), section.data(), logLength(key), key.data());
            return false;
        }
        e.dirty = e.dirty || changed;
        return true;
    }

    bool Flush()
    {
        bool ok = true;
        for (auto& entry : m_files) {
            if (entry.second.dirty && !entry.second.doc.Save(entry.first)) {
                app_log(kLogModule, APP_LOG_WARNING, "%s: cannot be written, its copied values are lost\n",
                        entry.first.c_str());
                NoteFault(kExitWriteFailed);
                ok = false;
            }
        }
        m_files.clear();
        m_named[kSource] = Named();
        m_named[kTarget] = Named();
        m_readEntry = nullptr;
        return ok;
    }

private:
    struct Entry {
        QEL_FileHelper::iniDocument doc;
        bool readable = true;
        bool dirty = false;
    };

    // The path a side named last (a part of the table), whether it is safe
    // and its file once one was used.
    struct Named {
        std::string_view path;
        bool safe = false;
        Entry* file = nullptr;
    };

    Entry& file(Side side)
    {
        Named& named = m_named[side];
        if (named.file == nullptr) {
            auto it = m_files.find(named.path);
            if (it == m_files.end()) {
                it = m_files.emplace(std::string(named.path), Entry()).first;
                Entry& e = it->second;
                if (!e.doc.Load(it->first) && !e.doc.IsMissing()) {
                    e.readable = false;
                }
            }
            named.file = &it->second;
        }
        return *named.file;
    }

    // Written in path order.
    std::map<std::string, Entry, std::less<>> m_files;
    Named m_named[2];
    // The section read last (nullptr: it is not in the file), its name (a
    // part of the table), the file's entry (nullptr: none) and the key read
    // last in it.
    const Entry* m_readEntry = nullptr;
    std::string_view m_readName;
    const QEL_FileHelper::iniSection* m_readSection = nullptr;
    size_t m_readKey = 0;
};

bool usableNames(TableFiles& files, std::string_view path, std::string_view section, std::string_view key,
                 TableFiles::Side side)
{
    if (!files.Usable(path, side)) {
        app_log(kLogModule, APP_LOG_WARNING, "translate table: path [%.*s] refused (%s)\n", logLength(path, 255),
                path.data(),
                side == TableFiles::kTarget ? "targets must be files under /config/" : "not a plain absolute path");
        return false;
    }
    if (section.size() > kMaxName || key.size() > kMaxName) {
        app_log(kLogModule, APP_LOG_WARNING, "translate table: a section or key of %.*s is over %zu characters\n",
                logLength(path), path.data(), kMaxName);
        return false;
    }
    return true;
}

// The value a record copies; false when its source cannot be used or read
// (the record then fails and writes nothing). A record without srcFile,
// srcSec or srcKey copies the empty text, as does one whose source file or
// key is missing.
bool ReadTranslateSource(TableFiles& files, const TranslateTable& table, const TableRecord& record,
                         std::string_view& value)
{
    value = std::string_view();
    if (!table.Has(record, TableRecord::kSrcFile) || !table.Has(record, TableRecord::kSrcSec) ||
        !table.Has(record, TableRecord::kSrcKey)) {
        return true;
    }
    const std::string_view file = table.Value(record, TableRecord::kSrcFile);
    const std::string_view section = table.Value(record, TableRecord::kSrcSec);
    const std::string_view key = table.Value(record, TableRecord::kSrcKey);
    return usableNames(files, file, section, key, TableFiles::kSource) && files.Read(section, key, value);
}

bool WriteTranslateTarget(TableFiles& files, const TranslateTable& table, const TableRecord& record,
                          std::string_view value)
{
    if (!table.Has(record, TableRecord::kDstFile) || !table.Has(record, TableRecord::kDstSec) ||
        !table.Has(record, TableRecord::kDstKey)) {
        return false;
    }
    const std::string_view file = table.Value(record, TableRecord::kDstFile);
    const std::string_view section = table.Value(record, TableRecord::kDstSec);
    const std::string_view key = table.Value(record, TableRecord::kDstKey);
    return usableNames(files, file, section, key, TableFiles::kTarget) && files.Write(section, key, value);
}

}  // namespace

bool IsSyncFromOldEnabled()
{
    return qelGetRegistryInt(kVersionFile, "SyncConfig", "bEnableFromOld", 1) != 0;
}

bool TranslateConfigByTable()
{
    if (!QEL_MiscHelper::pathFileExist(kTableFile)) {
        app_log(kLogModule, APP_LOG_WARNING, "The file [%s] not exist !\n", kTableFile);
        NoteFault(kExitInputMissing);
        return false;
    }
    TranslateTable table;
    std::string error;
    const XmlLoad loaded = table.Load(kTableFile, error);
    if (table.Records().empty()) {
        if (loaded != kXmlLoaded) {
            app_log(kLogModule, APP_LOG_WARNING, "%s: cannot be read: %s\n", kTableFile, error.c_str());
            NoteFault(kExitInputMissing);
        }
        app_log(kLogModule, APP_LOG_WARNING, "No config translate record!\n");
        return false;
    }
    TableFiles files;
    int number = 0;
    std::string_view value;  // a part of the source file's document
    for (const TableRecord& record : table.Records()) {
        ++number;
        if (!ReadTranslateSource(files, table, record, value) || !WriteTranslateTarget(files, table, record, value)) {
            app_log(kLogModule, APP_LOG_WARNING, "Sync config fail!\n");
            app_log(kLogModule, APP_LOG_WARNING, "%s: record %d not copied\n", kTableFile, number);
        }
    }
    return files.Flush();
}

}  // namespace cfgshift
