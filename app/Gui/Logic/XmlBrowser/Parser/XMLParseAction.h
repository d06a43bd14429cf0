// The parse job of the XML browser: turns one object file into the records
// of XmlBrowserRecords.h on a task-action worker thread.
//
// The load pipeline makes one job per file, runs it asynchronously and, when
// the finished job comes back on the main thread, reads GetErrorCode() and
// takes the result out with TakeoutData(). A job holds no state outside
// itself: two parses may run at once on two workers. The only shared data is
// the read-only key-type name table of the configuration object.
//
// Error codes (GetErrorCode): 0 parsed; 1 the file does not exist; 2 not
// loadable as XML; 3 TextMenu of more than 30 items or TextScreen text over
// 2000 bytes; 4 no top-level element of a known type, or a TextMenu without
// an item; 6 TextScreen without Text; 7 TextScreen with an empty Text; 9 any
// other object refused. Every failure leaves no result.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <string>

#include "XmlBrowser/Parser/XMLBrowserAction.h"
#include "XmlBrowser/Records/XmlBrowserRecords.h"

enum {
    XB_PARSE_OK = 0,
    XB_PARSE_NO_FILE = 1,
    XB_PARSE_NOT_XML = 2,
    XB_PARSE_OVER_LIMIT = 3,
    XB_PARSE_UNKNOWN_OBJECT = 4,
    XB_PARSE_NO_TEXT = 6,
    XB_PARSE_EMPTY_TEXT = 7,
    XB_PARSE_REFUSED = 9,
};

// Limits of the objects.
enum {
    XB_MAX_MENU_ITEMS = 30,
    XB_MAX_TITLE_BYTES = 256,
    XB_MAX_TEXT_BYTES = 2000,
    XB_MAX_DIRECTORY_ITEMS = 30,
    XB_MAX_EXECUTE_ITEMS = 30,
    XB_MAX_STATUS_MESSAGES = 10,
    XB_MAX_CONFIG_ITEMS = 1000,
    XB_MAX_INPUT_FIELDS = 999999,
    XB_MAX_SOFTKEYS = 6,
};

// pugixml options of every object document: the defaults (CDATA, character
// and entity references, end-of-line normalisation, attribute whitespace as
// spaces) with attribute values trimmed and inner runs collapsed. No document
// type is read, so no entity of the document's own is ever expanded.
const unsigned int XB_PARSE_OPTIONS = pugi::parse_default | pugi::parse_wnorm_attribute;

class CXMLParseAction : public CXMLBrowserAction {
public:
    // path: the object file (a device path); null leaves it empty.
    explicit CXMLParseAction(const char* path);
    ~CXMLParseAction() override;

    // The whole parse of the file; true when an object was parsed.
    bool Exec() override;

    const std::string& GetFileName() const { return m_strFileName; }
    int GetErrorCode() const { return m_nErrorCode; }
    // Hands the result over (null when there is none); the caller frees it
    // with ReleaseParseData.
    XMLParseData* TakeoutData();
    // Frees a result still held.
    void ReleaseData();

    // Exec's parse of a document already in memory (steps after the file
    // check): 2 when it is not XML, else as Exec.
    bool ParseBuffer(const char* data, size_t size);
    // Makes a new result and fills it by the parser of the type; on failure
    // no result is held and the error code is set (9 unless the parser
    // chose another).
    bool ParseData(XML_ELEMENT_TYPE eType, pugi::xml_node node);
    // The type of a root name by its suffix; 0 when none. A name without the
    // maker prefix is logged once per parse.
    XML_ELEMENT_TYPE GetTypeByName(const std::string& name);

    // The per-object parsers (the tip is a scratch value nobody reads).
    bool ParseTextMenu(pugi::xml_node root, XB_TIP_TYPE& tip);
    bool ParseTextScreen(pugi::xml_node root, XB_TIP_TYPE& tip);
    bool ParseInputScreen(pugi::xml_node root, XB_TIP_TYPE& tip);
    bool ParseDirectory(pugi::xml_node root, XB_TIP_TYPE& tip);
    bool ParseExecute(pugi::xml_node root, XB_TIP_TYPE& tip);
    bool ParseStatus(pugi::xml_node root, XB_TIP_TYPE& tip);
    bool ParseConfiguration(pugi::xml_node root, XB_TIP_TYPE& tip);
    bool ParseImageMenu(pugi::xml_node root, XB_TIP_TYPE& tip) { return ParseImageScreen(root, tip); }
    bool ParseImageScreen(pugi::xml_node root, XB_TIP_TYPE& tip);
    bool ParseFormattedTextScreen(pugi::xml_node root, XB_TIP_TYPE& tip);

    // Configuration forms: lines, sections, keys. Each returns whether items
    // were added.
    bool ParseConfigV7(XBConfigData* pData, pugi::xml_node root, XB_TIP_TYPE& tip);
    bool ParseConfigV1(XBConfigData* pData, pugi::xml_node root, XB_TIP_TYPE& tip);
    bool ParseConfigV2(XBConfigData* pData, pugi::xml_node root, XB_TIP_TYPE& tip);
    // Splits one key-form item into its trimmed section, parameter and value;
    // false for no item, an empty node or text, or a text without "=".
    bool ConfigParser(ConfigItem* pItem, pugi::xml_node item);
    // section.param=value; without "." the section is the whole text and the
    // parameter the text before "="; without "=" the parameter is the rest
    // after "." and the value the whole text.
    static void ScanConfig(std::string& section, std::string& param, std::string& value, const std::string& text);
    // The key type of a name of the key-type table (case-sensitive); -1 when
    // the name is not in it.
    static int TransformDsskeyType(const char* name);

    // Fills the soft keys from the root's SoftKey children (index 1 to 6).
    static bool ParseSoftkey(pugi::xml_node root, KRVector<SoftkeyParam>& vecSoftkey);
    // True when the attribute exists with a non-empty value; out gets the
    // value ("" when absent).
    static bool DetectAttr(pugi::xml_node node, const char* name, std::string& out);
    // out gets the text of the named child ("" when none); true for any
    // non-empty node.
    static bool GetItemValue(pugi::xml_node node, const char* childName, std::string& out);
    // Reads Prompt, Parameter, Selection and Default into the field; false
    // (field refused) when Parameter is empty.
    static bool ParserInputField(pugi::xml_node node, InputField* pField);
    // An empty value of a time or date field gets its default.
    static void GetInputValue(INPUT_TYPE eType, std::string& value);
    // The 0-based position of the first field not of type empty; false when
    // there is none.
    static bool GetFirstUnEmptyIndex(int& index, const KRList<InputField*>& listField);
    // A new image item from an Image element (null when none can be made).
    static ImageItem* GetImageItem(pugi::xml_node node);
    // Where the image of a URL is stored: "/tmp/" and the URL's last path
    // piece when that is a plain image file name, else "/tmp/xb_img_<n>".
    static std::string GetImagePathByURL(std::string url);
    // A new line from a Line element (null when none can be made).
    static LineData* GetLineData(pugi::xml_node node);
    // The text without leading and trailing spaces (only ' ').
    static std::string TrimString(const std::string& text);

    // Keyword mappers (exact, case-sensitive; unknown words give the default).
    static int GetMenuStyle(const std::string& value);
    static INPUT_TYPE GetInputType(const std::string& value);
    static int GetInputLanguage(const std::string& value);
    static INPUT_DISPLAY_MODE GetInputDisplayMode(const std::string& value);
    static X_FONT_TYPE GetLineSize(const std::string& value);
    static TEXT_FONT_ALIGN GetLineAlign(const std::string& value);
    static TEXT_FONT_COLOR GetLineColor(const std::string& value);
    static IMAGE_MODE GetImageMode(const std::string& value);
    static int GetHorizontalAlign(const std::string& value);
    static int GetVerticalAlign(const std::string& value);
    // "/phone/resource/xml_pic/<file>.png" of an icon name; "" for others.
    static std::string GetIconPath(const std::string& name);

private:
    // Loaded document: steps 3 and 4 of the parse.
    bool ParseDocument(const pugi::xml_document& doc);
    // Attaches a new record to the held result; null (logged) when either is
    // missing or no record can be made.
    template <class T>
    T* AttachRecord(int line);

    std::string m_strFileName;
    XMLParseData* m_pParseData;
    int m_nErrorCode;
    // The warning about a root of another maker was logged in this parse.
    bool m_bOtherProviderLogged;
};

// The soft-key type of a URI.
XB_SOFTKEY_TYPE parse_softkey_helper(const char* uri);
// Parameter name of the key configuration for a key-form parameter name
// ("DKtype" "type", "Line" "line", "Value" "value", "Label" "label",
// "PickupValue" "pickup_value"); "" for any other.
std::string TransToM7Param(const std::string& name);
// Frees the key-type name table (run at process exit).
void transform_dsskey_type_callback();
