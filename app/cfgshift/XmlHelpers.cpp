// TinyXML helpers of the migrations.
#include "XmlHelpers.h"

#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "DataMigration.h"
#include "cfgshift.h"
#include "qel/paths.h"
#include "qel/strhelper.h"
#include "qel/trace.h"

// Moves XML between device paths and TinyXML documents, and reads attributes and child texts with
// a fallback for whatever is absent. Loading is a chain: LoadOldDataFile calls LoadXmlFile, which
// gets the bytes from ReadXmlFile and passes them to ParseXmlText, where CheckXmlText settles size
// and encoding before TinyXML sees the text. SaveXmlFile sends its own output through ParseXmlText
// before it writes. The inner functions of the chain only return an XmlLoad and a reason;
// LoadOldDataFile and SaveXmlFile do the logging and count the faults.
std::string TinyXml_GetStringAttr(const TiXmlElement* element, const char* name, const std::string& defaultValue)
{
    if (element == nullptr || name == nullptr) {
        return defaultValue;
    }
    const char* value = element->Attribute(name);
    return value != nullptr ? std::string(value) : defaultValue;
}

int TinyXml_GetIntAttr(const TiXmlElement* element, const char* name, int defaultValue)
{
    if (element == nullptr || name == nullptr) {
        return defaultValue;
    }
    const char* value = element->Attribute(name);
    if (value == nullptr) {
        return defaultValue;
    }
    errno = 0;
    // strtoll itself stops at the limits of long long, so a number of any length ends in one of
    // the clamps below: "99999999999" gives INT_MAX. Digits followed by text count, so "12px"
    // gives 12.
    const long long n = strtoll(value, nullptr, 10);
    if (n > INT_MAX) {
        return INT_MAX;
    }
    if (n < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(n);
}

std::string TinyXml_GetChildText(const TiXmlElement* element, const char* child)
{
    const TiXmlElement* node = element != nullptr ? element->FirstChildElement(child) : nullptr;
    // GetText gives null unless the first node inside the element is text, so a child that opens
    // with another element reads as empty.
    const char* text = node != nullptr ? node->GetText() : nullptr;
    return text != nullptr ? std::string(text) : std::string();
}

namespace cfgshift {

namespace {

const char kUtf8Bom[] = "\xEF\xBB\xBF";

// Case is ignored, so "utf-8" matches "UTF-8". The list carries no length: it must end with
// nullptr or the loop runs past it.
bool SameName(const std::string& name, const char* const* names)
{
    for (; *names != nullptr; ++names) {
        if (strcasecmp(name.c_str(), *names) == 0) {
            return true;
        }
    }
    return false;
}

// Encodings whose bytes are read as UTF-8 as they stand.
bool IsUtf8Name(const std::string& name)
{
    // ASCII belongs here because its characters are the same bytes in UTF-8; a file that declares
    // it must still pass FirstInvalidUtf8.
    static const char* const kNames[] = {"UTF-8", "UTF8", "US-ASCII", "ASCII", nullptr};
    return SameName(name, kNames);
}

// ISO-8859-1 under its registered name and aliases.
bool IsLatin1Name(const std::string& name)
{
    static const char* const kNames[] = {"ISO-8859-1", "ISO_8859-1", "ISO_8859-1:1987", "ISO8859-1", "ISO8859_1",
                                         "latin1", "l1", "iso-ir-100", "IBM819", "CP819", "csISOLatin1", nullptr};
    return SameName(name, kNames);
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The encoding named by the XML declaration that opens the text at from
// (blanks before it skipped, as the parser does); false when there is no
// declaration or it names none.
bool DeclaredEncoding(const std::string& text, size_t from, std::string& encoding)
{
    size_t p = from;
    while (p < text.size() && IsBlank(text[p])) {
        ++p;
    }
    // The blank after the five characters tells a declaration from an instruction such as
    // <?xml-stylesheet. p is at most text.size(), so compare cannot throw and simply differs at
    // the end of the text.
    if (text.compare(p, 5, "<?xml") != 0 || p + 5 >= text.size() || !IsBlank(text[p + 5])) {
        return false;
    }
    p += 5;
    // Each turn takes one pair such as version="1.0" and steps over it until encoding turns up. At
    // the closing ?> the name comes out empty, which ends the search with false.
    for (;;) {
        while (p < text.size() && IsBlank(text[p])) {
            ++p;
        }
        const size_t nameAt = p;
        while (p < text.size() && !IsBlank(text[p]) && text[p] != '=' && text[p] != '?') {
            ++p;
        }
        const std::string name = text.substr(nameAt, p - nameAt);
        while (p < text.size() && IsBlank(text[p])) {
            ++p;
        }
        if (name.empty() || p >= text.size() || text[p] != '=') {
            return false;
        }
        ++p;
        while (p < text.size() && IsBlank(text[p])) {
            ++p;
        }
        if (p >= text.size() || (text[p] != '"' && text[p] != '\'')) {
            return false;
        }
        // The value ends at the kind of quote that opened it, so the other kind may stand inside.
        const size_t close = text.find(text[p], p + 1);
        if (close == std::string::npos) {
            return false;
        }
        if (name == "encoding") {
            encoding = text.substr(p + 1, close - p - 1);
            return true;
        }
        p = close + 1;
    }
}

std::string Latin1ToUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            // ISO-8859-1 bytes equal their Unicode numbers, so each one from 0x80 up becomes a
            // two-byte character: 0xE9 gives 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Offset of the first byte that is no part of a valid UTF-8 character;
// npos when there is none (the text holds no NUL). Runs of ASCII are passed
// eight or thirty-two bytes at a time.
size_t FirstInvalidUtf8(const std::string& text)
{
    const char* const begin = text.c_str();
    const char* const end = begin + text.size();
    const char* p = begin;
    // Selects the top bit of each of eight bytes. It is clear in ASCII, so a zero result lets the
    // whole run be skipped.
    const uint64_t high = 0x8080808080808080ull;
    while (p < end) {
        uint64_t w[4];
        // The bytes are copied into w because p may stand at an address not aligned for 64-bit
        // reads.
        if (end - p >= 32 && (memcpy(w, p, 32), ((w[0] | w[1] | w[2] | w[3]) & high) == 0)) {
            p += 32;
            continue;
        }
        if (end - p >= 8 && (memcpy(w, p, 8), (w[0] & high) == 0)) {
            p += 8;
            continue;
        }
        const char* at = p;
        // The call moves p past one character. A valid character that starts at 0x80 or above
        // takes at least two bytes, so a step of one marks the byte as invalid.
        QEL_StringHelper::chUTF8Word(p);
        if (static_cast<unsigned char>(*at) >= 0x80 && p == at + 1) {
            return static_cast<size_t>(at - begin);
        }
    }
    return std::string::npos;
}

// A name from a file, fit for a log line.
std::string Printable(const std::string& text)
{
    std::string out = text.substr(0, 40);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
            c = '?';
        }
    }
    // Replacing bytes keeps the length, so the dots appear only when the text was cut at 40 bytes.
    return text.size() > out.size() ? out + "..." : out;
}

}  // namespace

XmlLoad CheckXmlText(const std::string& content, std::string& converted, const std::string*& text, std::string& error)
{
    // The pointer refers to content or converted, so both must outlive its use by the caller.
    text = &content;
    if (content.size() > kMaxXmlFileSize) {
        error = "larger than " + std::to_string(kMaxXmlFileSize) + " bytes";
        return kXmlDamaged;
    }
    // Tested before the NUL search, because UTF-16 text with ASCII characters contains NUL bytes
    // and would be refused with a less helpful reason.
    if (content.compare(0, 2, "\xFF\xFE") == 0 || content.compare(0, 2, "\xFE\xFF") == 0) {
        error = "is UTF-16, which is not read (UTF-8 and ISO-8859-1 are)";
        return kXmlDamaged;
    }
    // The parser takes a C string, so a NUL would end the document early.
    if (content.find('\0') != std::string::npos) {
        error = "holds NUL bytes";
        return kXmlDamaged;
    }
    // Read as UTF-8; ISO-8859-1 is converted to it, so that what the
    // migrations copy is valid in the UTF-8 files they write.
    const bool bom = content.compare(0, 3, kUtf8Bom) == 0;
    std::string encoding;
    if (DeclaredEncoding(content, bom ? 3 : 0, encoding) && !IsUtf8Name(encoding)) {
        // A UTF-8 byte order mark contradicts any other declared encoding, so even ISO-8859-1 is
        // refused after one.
        if (bom || !IsLatin1Name(encoding)) {
            error = "declares the encoding [" + Printable(encoding) + "], which is not read (UTF-8 and ISO-8859-1 are)";
            return kXmlDamaged;
        }
        // The declaration is converted along with the rest and still names ISO-8859-1.
        converted = Latin1ToUtf8(content);
        text = &converted;
    }
    const size_t invalid = FirstInvalidUtf8(*text);
    if (invalid != std::string::npos) {
        error = "is not valid UTF-8 (byte " + std::to_string(invalid) + ")";
        return kXmlDamaged;
    }
    return kXmlLoaded;
}

XmlLoad ParseXmlText(const std::string& content, TiXmlDocument& doc, std::string& error)
{
    // Cleared before the checks, so a refused text does not leave the nodes of an earlier load in
    // doc.
    doc.Clear();
    std::string converted;
    const std::string* text = nullptr;
    const XmlLoad checked = CheckXmlText(content, converted, text, error);
    if (checked != kXmlLoaded) {
        return checked;
    }
    // The encoding is given outright so that TinyXML does not go by the declaration, which may
    // still name ISO-8859-1. The nodes keep their own copies, so converted may end with this
    // function.
    doc.Parse(text->c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (doc.Error()) {
        error = doc.ErrorDesc() != nullptr ? doc.ErrorDesc() : "parse error";
        error += " (line " + std::to_string(doc.ErrorRow()) + ")";
        return kXmlDamaged;
    }
    return kXmlLoaded;
}

XmlLoad ReadXmlFile(const std::string& path, std::string& content, std::string& error)
{
    errno = 0;
    if (!platform::readFile(path, content)) {
        // Taken at once, before a later call can change errno.
        const int e = errno;
        error = e == ENOENT ? "missing" : strerror(e);
        return e == ENOENT ? kXmlMissing : kXmlUnreadable;
    }
    return kXmlLoaded;
}

XmlLoad LoadXmlFile(const std::string& path, TiXmlDocument& doc, std::string& error)
{
    std::string content;
    const XmlLoad read = ReadXmlFile(path, content, error);
    return read == kXmlLoaded ? ParseXmlText(content, doc, error) : read;
}

TiXmlElement* LoadOldDataFile(const char* path, TiXmlDocument& doc, const char* rootName, const char* missingTrace,
                              const char* damagedTrace)
{
    if (path == nullptr) {
        return nullptr;
    }
    std::string error;
    const XmlLoad loaded = LoadXmlFile(path, doc, error);
    if (loaded == kXmlMissing) {
        // A missing old file is traced at most: no warning is logged and no fault counted, so the
        // exit status stays as it was.
        if (missingTrace != nullptr) {
            QEL_TraceHelper::qelTrace(2, "%s", missingTrace);
        }
        return nullptr;
    }
    if (loaded != kXmlLoaded) {
        char trace[1024];
        // damagedTrace is itself the format and must take two strings, the path and then the
        // reason. missingTrace is printed as plain text.
        snprintf(trace, sizeof(trace), damagedTrace, path, error.c_str());
        QEL_TraceHelper::qelTrace(2, "%s", trace);
        app_log(kLogModule, APP_LOG_WARNING, "%s: %s, not migrated\n", path, error.c_str());
        NoteFault(kExitInputMissing);
        return nullptr;
    }
    // The root belongs to doc, so the returned pointer holds only until doc is cleared, loaded
    // again or destroyed.
    TiXmlElement* root = doc.RootElement();
    if (rootName != nullptr && (root == nullptr || root->ValueStr() != rootName)) {
        app_log(kLogModule, APP_LOG_WARNING, "%s: no %s root, not migrated\n", path, rootName);
        NoteFault(kExitInputMissing);
        return nullptr;
    }
    return root;
}

bool SaveXmlFile(const TiXmlDocument& doc, const std::string& path, unsigned int newFileMode)
{
    // A declaration of the old document is not carried over: the text
    // written is UTF-8 whatever the old file was.
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    // The top-level nodes are printed one by one so that declarations can be left out while
    // comments beside the root stay.
    for (const TiXmlNode* node = doc.FirstChild(); node != nullptr; node = node->NextSibling()) {
        if (node->ToDeclaration() == nullptr) {
            node->Accept(&printer);
        }
    }
    const std::string text = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + printer.Str();
    // Only what reads back is written: a file its reader refuses would lose
    // the data it was meant to carry.
    TiXmlDocument check;
    std::string error;
    // The size limit applies here too: a document that grew past kMaxXmlFileSize is not written.
    if (ParseXmlText(text, check, error) != kXmlLoaded) {
        app_log(kLogModule, APP_LOG_WARNING, "%s: the migrated document would not read back (%s), not written\n",
                path.c_str(), error.c_str());
        NoteFault(kExitInputMissing);
        return false;
    }
    if (!MayWriteMigratedFile()) {
        return false;
    }
    if (!platform::writeFileAtomic(path, text, platform::Durability::kSynced, newFileMode)) {
        app_log(kLogModule, APP_LOG_WARNING, "%s: cannot be written, the old file is kept\n", path.c_str());
        NoteFault(kExitWriteFailed);
        return false;
    }
    return true;
}

}  // namespace cfgshift
