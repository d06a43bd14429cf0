// An XML browser object as a server sends it (downloaded, pushed or in a SIP
// NOTIFY body): any bytes. The document is parsed the way the parse job
// does, then its top-level element is handed to the parser of every kind.
// A parse succeeds exactly when it leaves a result of its type, and a
// result keeps to the limits of its kind.
#include <pugixml.hpp>

#include <string>

#include "XmlBrowser/Parser/XMLParseAction.h"
#include "fuzz_support.h"

namespace {

// Parses the input twice over: once whole through the parse action's buffer entry, then as a
// document loaded here whose root goes to each kind's parser in turn. Every attempt uses its own
// job and ends in one outcome check, which takes the record out, compares it with the return value
// and error code, tests it by kind and releases it. The list walk used by those tests also proves
// that no entry is null, so later code may dereference entries directly.
template <class T>
unsigned int count(const KRList<T*>& list)
{
    unsigned int n = 0;
    for (const typename KRList<T*>::_inner_node* node = list.begin(); node != list.end(); node = node->next) {
        FUZZ_CHECK(node->value != nullptr);
        ++n;
    }
    FUZZ_CHECK(n == list.size());
    return n;
}

void checkSoftkeys(const SoftkeyList& keys)
{
    // An empty list passes; only the upper bound and each key's type are checked.
    FUZZ_CHECK(keys.size() <= XB_MAX_SOFTKEYS);
    for (int i = 0; i < keys.size(); ++i) {
        FUZZ_CHECK(keys[i].eType >= XB_SOFTKEY_NONE && keys[i].eType <= XB_SOFTKEY_URI);
    }
}

// The limits of each kind, on a successful result.
void checkRecord(const XMLParseData& data)
{
    // The type tag alone decides the cast below, so a record whose tag and data disagree would be
    // read as the wrong struct.
    FUZZ_CHECK(data.pData != nullptr);
    switch (data.eType) {
    case XET_TEXTMENU: {
        const XBTextMenuData& m = *static_cast<const XBTextMenuData*>(data.pData);
        const unsigned int n = count(m.listMenuItem);
        FUZZ_CHECK(n >= 1 && n <= XB_MAX_MENU_ITEMS);
        // The cast keeps the comparison signed, so a negative index passes; compared as unsigned,
        // -1 would become a huge number and fail. With three items the highest index is 2.
        FUZZ_CHECK(m.stAttr.nDefaultIndex < static_cast<int>(n));
        FUZZ_CHECK(m.stAttr.strTitle.size() <= XB_MAX_TITLE_BYTES);
        FUZZ_CHECK(m.stAttr.nTimeout >= 0);
        checkSoftkeys(m.vecSoftkey);
        break;
    }
    case XET_TEXTSCREEN: {
        const XBTextScreenData& s = *static_cast<const XBTextScreenData*>(data.pData);
        FUZZ_CHECK(!s.strText.empty() && s.strText.size() <= XB_MAX_TEXT_BYTES);
        checkSoftkeys(s.vecSoftkey);
        break;
    }
    case XET_INPUTSCREEN: {
        const XBInputData& in = *static_cast<const XBInputData*>(data.pData);
        const unsigned int n = count(in.listInputField);
        FUZZ_CHECK(n >= 1);
        FUZZ_CHECK(in.stAttr.nDefaultIndex < static_cast<int>(n));
        checkSoftkeys(in.vecSoftkey);
        break;
    }
    case XET_DIRECTORY: {
        const XBDirectoryData& d = *static_cast<const XBDirectoryData*>(data.pData);
        const unsigned int n = count(d.listMenuItem);
        FUZZ_CHECK(n >= 1 && n <= XB_MAX_DIRECTORY_ITEMS);
        FUZZ_CHECK(d.stAttr.nDefaultIndex < static_cast<int>(n));
        checkSoftkeys(d.vecSoftkey);
        break;
    }
    case XET_EXECUTE:
        // Unlike the menus, this kind may have no items at all, as may status and configuration.
        FUZZ_CHECK(count(static_cast<const XBExecuteData*>(data.pData)->listExecuteItem) <= XB_MAX_EXECUTE_ITEMS);
        break;
    case XET_STATUS: {
        const XBStatusData& s = *static_cast<const XBStatusData*>(data.pData);
        FUZZ_CHECK(count(s.listStatusItem) <= XB_MAX_STATUS_MESSAGES);
        FUZZ_CHECK(s.stAttr.nTimeout >= 0 && s.stAttr.nTimeout <= 3600);
        break;
    }
    case XET_CONFIGURATION: {
        const XBConfigData& c = *static_cast<const XBConfigData*>(data.pData);
        FUZZ_CHECK(count(c.listConfigItem) <= XB_MAX_CONFIG_ITEMS);
        for (const KRList<ConfigItem*>::_inner_node* n = c.listConfigItem.begin(); n != c.listConfigItem.end();
             n = n->next) {
            const ConfigItem& item = *n->value;
            // None of the four texts may hold a line break, so each stays on a single line.
            for (const std::string* text : {&item.szPath, &item.szSection, &item.szParam, &item.szValue}) {
                FUZZ_CHECK(text->find_first_of("\r\n") == std::string::npos);
            }
        }
        break;
    }
    // Both image kinds share one record struct; exactly one image is required, which makes reading
    // the first node valid.
    case XET_IMAGEMENU:
    case XET_IMAGESCREEN: {
        const XBImageScreenData& img = *static_cast<const XBImageScreenData*>(data.pData);
        FUZZ_CHECK(count(img.listImageItem) == 1);
        const ImageItem& item = *img.listImageItem.begin()->value;
        FUZZ_CHECK(item.nWidth >= 0 && item.nHeight >= 0);
        FUZZ_CHECK(item.strLocalPath.compare(0, 5, "/tmp/") == 0);
        // The search starts just after "/tmp/", so "/tmp/a/b" and "/tmp/../x" fail on their second
        // slash. The names "." and ".." have no such slash and need the test below.
        FUZZ_CHECK(item.strLocalPath.find('/', 5) == std::string::npos);
        FUZZ_CHECK(item.strLocalPath != "/tmp/." && item.strLocalPath != "/tmp/..");
        FUZZ_CHECK(count(img.stURIList.listURIItem) <= 12);
        checkSoftkeys(img.vecSoftkey);
        break;
    }
    case XET_FORMATTEDTEXTSCREEN: {
        const XBFormattedTextData& t = *static_cast<const XBFormattedTextData*>(data.pData);
        // Results are dropped because no limit is checked here; the calls still test for null
        // entries and a matching size.
        count(t.listHeader);
        count(t.listScroll);
        count(t.listFooter);
        checkSoftkeys(t.vecSoftkey);
        break;
    }
    default:
        FUZZ_CHECK(false);
    }
}

// The parse has already run when this is entered, since its result is an argument. XET_NONE as
// type means that any kind is accepted.
void checkOutcome(CXMLParseAction& job, bool parsed, int type)
{
    XMLParseData* data = job.TakeoutData();
    FUZZ_CHECK(parsed == (data != nullptr));
    FUZZ_CHECK(parsed == (job.GetErrorCode() == XB_PARSE_OK));
    if (data != nullptr) {
        if (type != XET_NONE) {
            FUZZ_CHECK(data->eType == type);
        }
        checkRecord(*data);
    }
    // Taking the data out leaves this function to release it; the call is also made with null
    // after a refused parse.
    ReleaseParseData(data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    const char* bytes = reinterpret_cast<const char*>(data);
    {
        CXMLParseAction job("/tmp/XmlBrowserFile1.xml");
        checkOutcome(job, job.ParseBuffer(bytes, size), XET_NONE);
    }
    pugi::xml_document doc;
    // The nodes handed out below belong to doc, so it must outlive the loop. Input that does not
    // load as XML has only the first check.
    if (doc.load_buffer(bytes, size, XB_PARSE_OPTIONS, pugi::encoding_auto)) {
        const pugi::xml_node root = doc.document_element();
        // Relies on the element types being consecutive from text menu to formatted text screen. A
        // new job per type keeps one kind's result and error code out of the next check.
        for (int type = XET_TEXTMENU; type <= XET_FORMATTEDTEXTSCREEN; ++type) {
            CXMLParseAction job("/tmp/XmlBrowserFile1.xml");
            checkOutcome(job, job.ParseData(static_cast<XML_ELEMENT_TYPE>(type), root), type);
        }
    }
    return 0;
}
