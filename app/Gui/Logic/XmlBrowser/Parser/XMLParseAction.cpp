// The parse job: file and document, object type, result ownership, and the
// reading helpers and keyword mappers the object parsers share.
#include "XmlBrowser/Parser/XMLParseAction.h"

#include <strings.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

#include "XmlBrowser/Parser/XMLParseInternal.h"
#include "platform/device.h"
#include "qel/misc.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace {

// A root name without this prefix is still parsed; the prefix only decides whether GetTypeByName
// logs its warning.
const char kMakerPrefix[] = "KorvaneIPPhone";

// Root name suffixes in the order they are tried: a suffix that ends another
// one ("TextScreen" of "FormattedTextScreen") comes after it.
struct TypeSuffix {
    // Holds the terminating zero as well, so a suffix may have at most 31 characters.
    char szSuffix[32];
    XML_ELEMENT_TYPE eType;
};
// The XET_NONE row ends the loop in GetTypeByName, so new suffixes go above it; a row below it
// would not be reached.
const TypeSuffix kTypeSuffixes[] = {
    {"TextMenu", XET_TEXTMENU},
    {"FormattedTextScreen", XET_FORMATTEDTEXTSCREEN},
    {"TextScreen", XET_TEXTSCREEN},
    {"InputScreen", XET_INPUTSCREEN},
    {"Directory", XET_DIRECTORY},
    {"Execute", XET_EXECUTE},
    {"Status", XET_STATUS},
    {"Configuration", XET_CONFIGURATION},
    {"ImageMenu", XET_IMAGEMENU},
    {"ImageScreen", XET_IMAGESCREEN},
    {"", XET_NONE},
};

// Soft-key URIs in the order they are searched; the empty URI is the last row.
struct SoftkeyName {
    const char* szName;
    XB_SOFTKEY_TYPE eType;
};
// Compared as whole strings with case. The last row makes an empty URI XB_SOFTKEY_EMPTY instead of
// letting it fall through to XB_SOFTKEY_URI.
const SoftkeyName kSoftkeyNames[] = {
    {"SoftKey:Exit", XB_SOFTKEY_EXIT},
    {"SoftKey:Select", XB_SOFTKEY_SELECT},
    {"SoftKey:Dial", XB_SOFTKEY_DIAL},
    {"SoftKey:Submit", XB_SOFTKEY_SUBMIT},
    {"SoftKey:Previous", XB_SOFTKEY_PREVIOUS},
    {"SoftKey:Next", XB_SOFTKEY_NEXT},
    {"SoftKey:More", XB_SOFTKEY_MORE},
    {"SoftKey:Dot", XB_SOFTKEY_DOT},
    {"SoftKey:BackSpace", XB_SOFTKEY_BACKSPACE},
    {"SoftKey:NextSpace", XB_SOFTKEY_NEXTSPACE},
    {"SoftKey:ChangeMode", XB_SOFTKEY_CHANGEMODE},
    {"", XB_SOFTKEY_EMPTY},
};

// The value is a plain int so that one lookUp serves tables of different enums; the mappers with
// an enum result cast it back.
struct Keyword {
    const char* szName;
    int nValue;
};

// The value of the keyword, fallback when it is none of them.
template <size_t N>
int lookUp(const Keyword (&table)[N], const std::string& value, int fallback)
{
    // Exact, case-sensitive match, so "Radio" or " radio" gives the fallback.
    for (const Keyword& row : table) {
        if (value == row.szName) {
            return row.nValue;
        }
    }
    return fallback;
}

const Keyword kMenuStyles[] = {{"none", MENU_STYLE_NONE}, {"radio", MENU_STYLE_RADIO}};
const Keyword kInputTypes[] = {{"IP", INPUT_IP},          {"string", INPUT_STRING},    {"number", INPUT_NUMBER},
                               {"timeUS", INPUT_TIME_US}, {"timeInt", INPUT_TIME_INT}, {"dateUS", INPUT_DATE_US},
                               {"dateInt", INPUT_DATE_INT}, {"empty", INPUT_EMPTY}};
const Keyword kInputLanguages[] = {{"English", INPUT_LANGUAGE_ENGLISH},
                                   {"French", INPUT_LANGUAGE_FRENCH},
                                   {"German", INPUT_LANGUAGE_GERMAN},
                                   {"Italian", INPUT_LANGUAGE_ITALIAN},
                                   {"Spanish", INPUT_LANGUAGE_SPANISH}};
// "normal" has no row: it reaches X_FONT_NORMAL as the fallback of GetLineSize, just as "left"
// reaches TEXT_FONT_ALIGN_LEFT in GetLineAlign.
const Keyword kLineSizes[] = {{"small", X_FONT_SMALL}, {"double", X_FONT_DOUBLE}, {"large", X_FONT_LARGE}};
const Keyword kLineAligns[] = {{"center", TEXT_FONT_ALIGN_CENTER}, {"right", TEXT_FONT_ALIGN_RIGHT}};
const Keyword kLineColors[] = {{"black", TEXT_FONT_COLOR_BLACK},
                               {"red", TEXT_FONT_COLOR_RED},
                               {"green", TEXT_FONT_COLOR_GREEN},
                               {"brown", TEXT_FONT_COLOR_BROWN},
                               {"blue", TEXT_FONT_COLOR_BLUE},
                               {"magenta", TEXT_FONT_COLOR_MAGENTA},
                               {"cyan", TEXT_FONT_COLOR_CYAN},
                               {"lightgray", TEXT_FONT_COLOR_LIGHTGRAY},
                               {"darkgray", TEXT_FONT_COLOR_DARKGRAY},
                               {"lightred", TEXT_FONT_COLOR_LIGHTRED},
                               {"lightgreen", TEXT_FONT_COLOR_LIGHTGREEN},
                               {"yellow", TEXT_FONT_COLOR_YELLOW},
                               {"lightblue", TEXT_FONT_COLOR_LIGHTBLUE},
                               {"lightmagenta", TEXT_FONT_COLOR_LIGHTMAGENTA},
                               {"lightcyan", TEXT_FONT_COLOR_LIGHTCYAN}};
const Keyword kHorizontalAligns[] = {{"left", IMAGE_ALIGN_LEFT}, {"right", IMAGE_ALIGN_RIGHT}};
const Keyword kVerticalAligns[] = {{"top", IMAGE_ALIGN_TOP}, {"bottom", IMAGE_ALIGN_BOTTOM}};

struct IconName {
    const char* szName;
    const char* szPath;
};
// The file names do not follow from the icon names ("Forward" is FWD-Icon.png), so a path has to
// be looked up and cannot be built from the name.
const IconName kIcons[] = {
    {"Forward", "/phone/resource/xml_pic/FWD-Icon.png"}, {"DND", "/phone/resource/xml_pic/DND.png"},
    {"Message", "/phone/resource/xml_pic/TextMessage.png"}, {"Note", "/phone/resource/xml_pic/note.png"},
    {"Warning", "/phone/resource/xml_pic/warning.png"},
};

// Names of images stored under /tmp by the browser when the URL's own name
// is not a plain image file name.
std::atomic<unsigned int> s_imageNameCounter{0};

bool endsWithNoCase(const std::string& text, const char* suffix)
{
    const size_t n = strlen(suffix);
    // The size test has to come first: for a text shorter than the suffix the pointer would land
    // before the start of the string.
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

// A name the phone may store a downloaded image under in /tmp: letters,
// digits, '.', '_' and '-', starting with a letter or digit, of a sensible
// length and with an image extension, so it can neither leave /tmp, nor be
// taken as an option by the scaling script, nor replace one of the phone's
// own files there.
bool isPlainImageName(const std::string& name)
{
    // The cast matters because isalnum is undefined for negative values, which a plain char
    // holding a non-ASCII byte can have.
    if (name.empty() || name.size() > 128 || !isalnum(static_cast<unsigned char>(name[0]))) {
        return false;
    }
    // Refuses '/', '%', '?' and spaces among others, so a last piece with a query such as
    // "logo.png?s=2" is not a plain name.
    for (char c : name) {
        if (!isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') {
            return false;
        }
    }
    static const char* const kExtensions[] = {".png", ".jpg", ".jpeg", ".bmp", ".gif"};
    for (const char* extension : kExtensions) {
        if (endsWithNoCase(name, extension) && name.size() > strlen(extension)) {
            return true;
        }
    }
    return false;
}

}  // namespace

XB_SOFTKEY_TYPE parse_softkey_helper(const char* uri)
{
    const char* text = uri != nullptr ? uri : "";
    // Null was turned into "" above and so matches the last row. A text that matches no row is
    // taken as an ordinary URI, including a soft-key name in the wrong case such as
    // "SoftKey:exit".
    for (const SoftkeyName& row : kSoftkeyNames) {
        if (strcmp(text, row.szName) == 0) {
            return row.eType;
        }
    }
    return XB_SOFTKEY_URI;
}

// A null path becomes an empty name, since a std::string must not be built from null; Exec then
// reports XB_PARSE_NO_FILE for it.
CXMLParseAction::CXMLParseAction(const char* path)
    : CXMLBrowserAction(LOAD_OPT_PARSE),
      m_strFileName(path != nullptr ? path : ""),
      m_pParseData(nullptr),
      m_nErrorCode(XB_PARSE_OK),
      m_bOtherProviderLogged(false)
{
}

CXMLParseAction::~CXMLParseAction()
{
    // Frees only a result nobody took: after TakeoutData the held pointer is null.
    ReleaseData();
}

XMLParseData* CXMLParseAction::TakeoutData()
{
    XMLParseData* data = m_pParseData;
    // Ownership moves to the caller here. If the pointer stayed set, the destructor would free the
    // record the caller is still using. A second call returns null.
    m_pParseData = nullptr;
    return data;
}

void CXMLParseAction::ReleaseData()
{
    ReleaseParseData(m_pParseData);
    // Cleared because the release can run again for the same job: a failed ParseData releases, and
    // the destructor does so once more.
    m_pParseData = nullptr;
}

bool CXMLParseAction::Exec()
{
    m_nErrorCode = XB_PARSE_OK;
    // Checked before loading so that a missing file gets its own code; a failed load_file below is
    // reported as XB_PARSE_NOT_XML whatever its cause.
    if (m_strFileName.empty() || !QEL_MiscHelper::pathFileExist(m_strFileName)) {
        m_nErrorCode = XB_PARSE_NO_FILE;
        return false;
    }
    // The document is destroyed on return, so the object parsers must copy the text they need into
    // their records and keep no node or pointer into it.
    pugi::xml_document doc;
    const std::string path = platform::devicePath(m_strFileName);
    if (!doc.load_file(path.c_str(), XB_PARSE_OPTIONS, pugi::encoding_auto)) {
        m_nErrorCode = XB_PARSE_NOT_XML;
        return false;
    }
    return ParseDocument(doc);
}

bool CXMLParseAction::ParseBuffer(const char* data, size_t size)
{
    m_nErrorCode = XB_PARSE_OK;
    pugi::xml_document doc;
    // load_buffer works on its own copy, so the caller's bytes stay unchanged and may be freed
    // once this returns.
    if (data == nullptr || !doc.load_buffer(data, size, XB_PARSE_OPTIONS, pugi::encoding_auto)) {
        m_nErrorCode = XB_PARSE_NOT_XML;
        return false;
    }
    return ParseDocument(doc);
}

bool CXMLParseAction::ParseDocument(const pugi::xml_document& doc)
{
    // Reset here and not in the constructor, so that a job parsing a second document can warn
    // again.
    m_bOtherProviderLogged = false;
    XML_ELEMENT_TYPE type = XET_NONE;
    pugi::xml_node root;
    // The first top-level element of a known type wins. Unknown elements before it are skipped,
    // and whatever follows it is ignored.
    for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) {
            continue;  // text between top-level elements names nothing
        }
        type = GetTypeByName(node.name());
        if (type != XET_NONE) {
            root = node;
            break;
        }
    }
    if (type == XET_NONE) {
        m_nErrorCode = XB_PARSE_UNKNOWN_OBJECT;
        return false;
    }
    return ParseData(type, root);
}

XML_ELEMENT_TYPE CXMLParseAction::GetTypeByName(const std::string& name)
{
    // Comparing from position 0 is valid for names shorter than the prefix too; they simply count
    // as different.
    if (name.compare(0, sizeof(kMakerPrefix) - 1, kMakerPrefix) != 0 && !m_bOtherProviderLogged) {
        m_bOtherProviderLogged = true;
        app_log(XB_LOG_MODULE, APP_LOG_WARNING, "Warning! Receive other provider object [%s]!\n", name.c_str());
    }
    for (const TypeSuffix* row = kTypeSuffixes; row->eType != XET_NONE; ++row) {
        const size_t n = strlen(row->szSuffix);
        // Case-sensitive comparison of the name's end: for "MyTextMenu" (10 characters) and
        // "TextMenu" (8) it starts at position 2. The size test must stay first, because size() -
        // n would wrap for a shorter name and compare would throw.
        if (name.size() >= n && name.compare(name.size() - n, n, row->szSuffix) == 0) {
            return row->eType;
        }
    }
    return XET_NONE;
}

template <class T>
T* CXMLParseAction::AttachRecord(int line)
{
    // The record needs a result to hang on, so the parsers that attach one work only after
    // ParseData has created it.
    if (m_pParseData == nullptr) {
        xbparse::logNullPointer(line);
        return nullptr;
    }
    T* record = new (std::nothrow) T();
    if (record == nullptr) {
        xbparse::logNullPointer(line);
        return nullptr;
    }
    // Makes the result own the record at once, so a parser that fails later need not free it. A
    // record attached earlier is not freed here, so attach one per result.
    m_pParseData->pData = record;
    return record;
}

// The template's body is in this file and not in the header, so parsers in other source files can
// link only to the record types instantiated here. A new record type needs its own line.
template XBTextMenuData* CXMLParseAction::AttachRecord<XBTextMenuData>(int);
template XBTextScreenData* CXMLParseAction::AttachRecord<XBTextScreenData>(int);
template XBInputData* CXMLParseAction::AttachRecord<XBInputData>(int);
template XBDirectoryData* CXMLParseAction::AttachRecord<XBDirectoryData>(int);
template XBExecuteData* CXMLParseAction::AttachRecord<XBExecuteData>(int);
template XBStatusData* CXMLParseAction::AttachRecord<XBStatusData>(int);
template XBConfigData* CXMLParseAction::AttachRecord<XBConfigData>(int);
template XBImageScreenData* CXMLParseAction::AttachRecord<XBImageScreenData>(int);
template XBFormattedTextData* CXMLParseAction::AttachRecord<XBFormattedTextData>(int);

bool CXMLParseAction::ParseData(XML_ELEMENT_TYPE eType, pugi::xml_node node)
{
    if (eType == XET_NONE || node.empty()) {
        m_nErrorCode = XB_PARSE_UNKNOWN_OBJECT;
        return false;
    }
    // A job may parse more than once; the result of the previous parse is freed before the pointer
    // is overwritten.
    ReleaseData();
    m_pParseData = new (std::nothrow) XMLParseData();
    if (m_pParseData == nullptr) {
        xbparse::logNullPointer(__LINE__);
        m_nErrorCode = XB_PARSE_REFUSED;
        return false;
    }
    // Cleared before the parser runs, so that a code found afterwards is known to come from that
    // parser.
    m_nErrorCode = XB_PARSE_OK;
    XB_TIP_TYPE tip = XB_TIP_NONE;
    bool parsed = false;
    // Each parser fills the result just created. A type without a case leaves parsed false and
    // ends as XB_PARSE_REFUSED.
    switch (eType) {
    case XET_TEXTMENU:
        parsed = ParseTextMenu(node, tip);
        break;
    case XET_TEXTSCREEN:
        parsed = ParseTextScreen(node, tip);
        break;
    case XET_INPUTSCREEN:
        parsed = ParseInputScreen(node, tip);
        break;
    case XET_DIRECTORY:
        parsed = ParseDirectory(node, tip);
        break;
    case XET_EXECUTE:
        parsed = ParseExecute(node, tip);
        break;
    case XET_STATUS:
        parsed = ParseStatus(node, tip);
        break;
    case XET_CONFIGURATION:
        parsed = ParseConfiguration(node, tip);
        break;
    case XET_IMAGEMENU:
        parsed = ParseImageMenu(node, tip);
        break;
    case XET_IMAGESCREEN:
        parsed = ParseImageScreen(node, tip);
        break;
    case XET_FORMATTEDTEXTSCREEN:
        parsed = ParseFormattedTextScreen(node, tip);
        break;
    default:
        break;
    }
    // The record hangs on the result from its creation on; its type tells
    // ReleaseParseData which record it is, also when the parse failed.
    m_pParseData->eType = eType;
    // Both conditions count: a parser that returns true but has set an error code is treated as
    // failed.
    if (parsed && m_nErrorCode == XB_PARSE_OK) {
        return true;
    }
    ReleaseData();
    // Keeps a more exact code chosen by the parser and fills in the general one only where none
    // was set: a menu with too many items stays 3, a plain false becomes 9.
    if (m_nErrorCode == XB_PARSE_OK) {
        m_nErrorCode = XB_PARSE_REFUSED;
    }
    return false;
}

// ---- reading helpers

bool CXMLParseAction::DetectAttr(pugi::xml_node node, const char* name, std::string& out)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    // A missing attribute reads as "". The output is overwritten in either case, so a default
    // placed in it beforehand is lost.
    out = attribute.value();
    return attribute && !out.empty();
}

bool CXMLParseAction::GetItemValue(pugi::xml_node node, const char* childName, std::string& out)
{
    if (node.empty()) {
        out.clear();
        return false;
    }
    // A missing child gives a null node, whose text is "", and the result is still true; callers
    // must test the string to see whether there was a value. Only the child's first text or CDATA
    // piece is read.
    out = node.child(childName).child_value();
    return true;
}

bool CXMLParseAction::ParserInputField(pugi::xml_node node, InputField* pField)
{
    if (pField == nullptr || node.empty()) {
        return false;
    }
    // The return values can be ignored, as the node is known not to be empty; a missing child just
    // leaves its string empty.
    GetItemValue(node, "Prompt", pField->strPrompt);
    GetItemValue(node, "Parameter", pField->strParameter);
    // Prompt has already been written at this point, so a refused field is partly filled and
    // should be dropped by the caller.
    if (pField->strParameter.empty()) {
        return false;
    }
    GetItemValue(node, "Selection", pField->strSelection);
    GetItemValue(node, "Default", pField->strDefault);
    // Chooses the default by eInputType, so the caller must have set the type before calling this
    // method.
    GetInputValue(pField->eInputType, pField->strDefault);
    return true;
}

void CXMLParseAction::GetInputValue(INPUT_TYPE eType, std::string& value)
{
    // A value from the document is kept as it is, without checking that it fits the field's type.
    if (!value.empty()) {
        return;
    }
    switch (eType) {
    case INPUT_TIME_US:
        value = "12:00:00 AM";
        break;
    case INPUT_TIME_INT:
        value = "00:00:00";
        break;
    case INPUT_DATE_US:
    case INPUT_DATE_INT: {
        // Two parses may run at once: the re-entrant form of localtime.
        const time_t now = netGetLocalTime();
        struct tm local;
        // When the time cannot be converted, the value stays empty.
        if (localtime_r(&now, &local) == nullptr) {
            break;
        }
        char text[48];
        if (eType == INPUT_DATE_US) {
            // tm_mon counts from 0 and tm_year from 1900, and nothing is zero-padded: 5 March 2024
            // (month 2, year 124) gives "3/5/2024" here and "5/3/2024" in the other branch.
            snprintf(text, sizeof(text), "%d/%d/%d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
        } else {
            snprintf(text, sizeof(text), "%d/%d/%d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
        }
        value = text;
        break;
    }
    default:
        break;
    }
}

bool CXMLParseAction::GetFirstUnEmptyIndex(int& index, const KRList<InputField*>& listField)
{
    int position = 0;
    for (const KRList<InputField*>::_inner_node* n = listField.begin(); n != listField.end(); n = n->next) {
        if (n->value != nullptr && n->value->eInputType != INPUT_EMPTY) {
            // The position counts skipped entries too, null ones included: for an empty field, a
            // null and a string field it is 2. When nothing is found, index keeps its old value.
            index = position;
            return true;
        }
        ++position;
    }
    return false;
}

ImageItem* CXMLParseAction::GetImageItem(pugi::xml_node node)
{
    // The caller owns the new item. Attributes that are absent or empty leave the item's own
    // defaults in place.
    ImageItem* item = new (std::nothrow) ImageItem();
    if (item == nullptr) {
        xbparse::logNullPointer(__LINE__);
        return nullptr;
    }
    std::string value;
    DetectAttr(node, "type", value);
    // Only the exact word "bin" marks embedded data; a missing type or any other word counts as a
    // URL.
    item->bFromURL = value != "bin";
    if (DetectAttr(node, "verticalAlign", value)) {
        item->nVerticalAlign = GetVerticalAlign(value);
    }
    if (DetectAttr(node, "horizontalAlign", value)) {
        item->nHorizontalAlign = GetHorizontalAlign(value);
    }
    if (DetectAttr(node, "height", value)) {
        const int height = xbparse::readNumber(value);
        // Negative sizes are stored as 0.
        item->nHeight = height < 0 ? 0 : height;
    }
    if (DetectAttr(node, "width", value)) {
        const int width = xbparse::readNumber(value);
        item->nWidth = width < 0 ? 0 : width;
    }
    item->strURL = node.child_value();
    item->strLocalPath = GetImagePathByURL(item->strURL);
    return item;
}

std::string CXMLParseAction::GetImagePathByURL(std::string url)
{
    // "pics/logo.png" gives the name "logo.png" and the path "/tmp/logo.png". Without a slash the
    // whole text is the name; after a trailing slash the name is empty and the numbered form is
    // used.
    const size_t slash = url.rfind('/');
    const std::string name = slash == std::string::npos ? url : url.substr(slash + 1);
    if (isPlainImageName(name)) {
        return "/tmp/" + name;
    }
    // The atomic increment gives parallel parses different numbers, starting at 1 in each process.
    // The same URL gets another path on the next call, so callers must keep the returned path
    // instead of asking again.
    return "/tmp/xb_img_" + std::to_string(++s_imageNameCounter);
}

LineData* CXMLParseAction::GetLineData(pugi::xml_node node)
{
    // The caller owns the new line. An absent attribute keeps the default of LineData, while an
    // unknown word gets the default of its mapper.
    LineData* line = new (std::nothrow) LineData();
    if (line == nullptr) {
        xbparse::logNullPointer(__LINE__);
        return nullptr;
    }
    std::string value;
    if (DetectAttr(node, "Size", value)) {
        line->eFontSize = GetLineSize(value);
    }
    if (DetectAttr(node, "Align", value)) {
        line->eAlign = GetLineAlign(value);
    }
    if (DetectAttr(node, "Color", value)) {
        line->eColor = GetLineColor(value);
    }
    line->strText = node.child_value();
    return line;
}

std::string CXMLParseAction::TrimString(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    // Text that is empty or all spaces ends here; substr would throw for a start of npos.
    if (first == std::string::npos) {
        return std::string();
    }
    const size_t last = text.find_last_not_of(' ');
    // For "  a b " first is 2 and last is 4, so three characters are taken: "a b". Inner spaces
    // stay.
    return text.substr(first, last - first + 1);
}

// ---- keyword mappers

int CXMLParseAction::GetMenuStyle(const std::string& value)
{
    return lookUp(kMenuStyles, value, MENU_STYLE_NUMBERED);
}

INPUT_TYPE CXMLParseAction::GetInputType(const std::string& value)
{
    // The cast is valid because the table rows and the fallback are all INPUT_TYPE values; keep it
    // so when adding rows.
    return static_cast<INPUT_TYPE>(lookUp(kInputTypes, value, INPUT_STRING));
}

int CXMLParseAction::GetInputLanguage(const std::string& value)
{
    return lookUp(kInputLanguages, value, INPUT_LANGUAGE_ENGLISH);
}

INPUT_DISPLAY_MODE CXMLParseAction::GetInputDisplayMode(const std::string& value)
{
    return value == "condensed" ? INPUT_DISPLAY_CONDENSED : INPUT_DISPLAY_NORMAL;
}

X_FONT_TYPE CXMLParseAction::GetLineSize(const std::string& value)
{
    return static_cast<X_FONT_TYPE>(lookUp(kLineSizes, value, X_FONT_NORMAL));
}

TEXT_FONT_ALIGN CXMLParseAction::GetLineAlign(const std::string& value)
{
    return static_cast<TEXT_FONT_ALIGN>(lookUp(kLineAligns, value, TEXT_FONT_ALIGN_LEFT));
}

TEXT_FONT_COLOR CXMLParseAction::GetLineColor(const std::string& value)
{
    return static_cast<TEXT_FONT_COLOR>(lookUp(kLineColors, value, TEXT_FONT_COLOR_DEFAULT));
}

IMAGE_MODE CXMLParseAction::GetImageMode(const std::string& value)
{
    return value == "fullscreen" ? IMAGE_MODE_FULLSCREEN : IMAGE_MODE_REGULAR;
}

int CXMLParseAction::GetHorizontalAlign(const std::string& value)
{
    // "center" has no row and arrives through the fallback, like "middle" in GetVerticalAlign.
    return lookUp(kHorizontalAligns, value, IMAGE_ALIGN_CENTER);
}

int CXMLParseAction::GetVerticalAlign(const std::string& value)
{
    return lookUp(kVerticalAligns, value, IMAGE_ALIGN_MIDDLE);
}

std::string CXMLParseAction::GetIconPath(const std::string& name)
{
    for (const IconName& icon : kIcons) {
        if (name == icon.szName) {
            return icon.szPath;
        }
    }
    // Callers can tell an unknown icon name by the empty path.
    return std::string();
}
