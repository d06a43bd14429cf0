// The object parsers: one per kind of object (the configuration object has
// its own file), each filling the record it attaches to the held result.
#include <cstring>
#include <new>

#include "XmlBrowser/Parser/XMLParseAction.h"
#include "XmlBrowser/Parser/XMLParseInternal.h"
#include "common/commonapi.h"

namespace {

// Turns the XML root of one phone-screen object into a typed record. The record is attached to the
// held result first and then filled in place, so a parser that returns false leaves it partly
// filled, and nothing here detaches it. Root attributes are read before the children, because
// items and fallbacks use them. The small read helpers write only when an attribute is present and
// not empty, which keeps the record's own defaults otherwise. Items pass to their list through
// appendItem, and the screens that have soft keys read them last through ParseSoftkey.
typedef CXMLParseAction Parser;

// Default-yes flag: false only for "no".
void readYesFlag(pugi::xml_node node, const char* name, bool& flag)
{
    // A missing or empty attribute leaves flag as the record set it. The comparison is
    // case-sensitive, so "No" or "0" still gives true.
    if (const char* value = xbparse::attrValue(node, name)) {
        flag = strcmp(value, "no") != 0;
    }
}

// Default-no flag: true only for "yes".
void readNoFlag(pugi::xml_node node, const char* name, bool& flag)
{
    // Anything but the exact text "yes" turns the flag off, "Yes" and "1" included; a missing or
    // empty attribute leaves it unchanged.
    if (const char* value = xbparse::attrValue(node, name)) {
        flag = strcmp(value, "yes") == 0;
    }
}

void readText(pugi::xml_node node, const char* name, std::string& text)
{
    // An empty attribute counts as missing, so a document cannot clear a preset text this way.
    if (const char* value = xbparse::attrValue(node, name)) {
        text = value;
    }
}

// Timeout of every object but Status: negative values become 45.
void readTimeout(pugi::xml_node node, int& timeout)
{
    // "-5" becomes 45, while text without digits, such as "abc", reads as 0 and is stored as 0.
    // Without the attribute the record's default stays.
    if (const char* value = xbparse::attrValue(node, "Timeout")) {
        const int seconds = xbparse::readNumber(value);
        timeout = seconds < 0 ? 45 : seconds;
    }
}

// defaultIndex: 1-based in the document, stored 0-based.
void readDefaultIndex(pugi::xml_node node, int& index)
{
    if (const char* value = xbparse::attrValue(node, "defaultIndex")) {
        const int number = xbparse::readNumber(value);
        // Subtracting 1 from INT_MIN would overflow, which is undefined for a signed int, so that
        // value is kept as it is. Otherwise "3" is stored as 2.
        index = number == INT_MIN ? INT_MIN : number - 1;
    }
}

// The optional Title: its wrap flag and its text, cut to maxBytes when that
// is not 0.
void readTitle(pugi::xml_node root, bool& wrap, std::string& title, size_t maxBytes)
{
    const pugi::xml_node node = root.child("Title");
    // Without a Title element both wrap and title keep what the record gave them; an empty Title
    // element does replace the text with an empty one.
    if (!node) {
        return;
    }
    readYesFlag(node, "wrap", wrap);
    title = node.child_value();
    // The limit counts bytes, not characters, and a title of exactly maxBytes is kept whole.
    if (maxBytes != 0 && title.size() > maxBytes) {
        title.resize(maxBytes);
    }
}

// Appends a new item (made in the store when one is given and owns it);
// false (item freed, logged) when it or its node could not be made.
template <class T>
bool appendItem(KRList<T*>& list, T* item, int line, ItemStore<T>* store = nullptr)
{
    // Accepting null here lets callers pass the result of a nothrow new directly and have one
    // failure path for both allocations.
    if (item == nullptr) {
        xbparse::logNullPointer(line);
        return false;
    }
    // On success the list holds the pointer and the caller may go on filling the item. After a
    // false return the item is gone, so the caller must neither use nor free it.
    if (!list.push_back(item)) {
        // An item has to be given back to where it came from: without a store it is a plain heap
        // object, with one the store decides how to release it.
        if (store == nullptr) {
            delete item;
        } else {
            store->Drop(item);
        }
        xbparse::logNullPointer(line);
        return false;
    }
    return true;
}

// Room in the store for the items the children named childName can give,
// limit at most.
template <class T>
void reserveItems(ItemStore<T>& store, pugi::xml_node root, const char* childName, unsigned int limit)
{
    unsigned int count = 0;
    // Stopping at limit keeps a document with a huge number of children from deciding how much
    // memory is reserved.
    for (pugi::xml_node node = root.child(childName); node && count < limit; node = node.next_sibling(childName)) {
        ++count;
    }
    store.Reserve(count);
}

// For each of the names, the first child of node so named (a null node for a
// name none has): what node.child(name) gives for each, in one walk of the
// children.
template <size_t N>
void firstChildren(pugi::xml_node node, const char* const (&names)[N], pugi::xml_node (&found)[N])
{
    // Counts the names still without a node, so the walk ends as soon as the last is found. The
    // entries of found must be null nodes on entry, since a filled one is taken as already
    // matched.
    size_t missing = N;
    for (pugi::xml_node child = node.first_child(); child && missing > 0; child = child.next_sibling()) {
        const char* name = child.name();
        for (size_t i = 0; i < N; ++i) {
            // Testing for an empty slot first makes the earliest child win over later ones of the
            // same name. The first-letter test spares most strcmp calls, and is valid for an empty
            // name too, as that still has its NUL.
            if (!found[i] && name[0] == names[i][0] && strcmp(name, names[i]) == 0) {
                found[i] = child;
                --missing;
                break;
            }
        }
    }
}

}  // namespace

// Places each soft key by its 1-based index rather than by document order. False means only that
// root is empty; keys with a missing or unusable index are passed over, and the parsers here do
// not look at the result.
bool CXMLParseAction::ParseSoftkey(pugi::xml_node root, KRVector<SoftkeyParam>& vecSoftkey)
{
    if (root.empty()) {
        return false;
    }
    for (pugi::xml_node key : root.children("SoftKey")) {
        const char* value = xbparse::attrValue(key, "index");
        if (value == nullptr) {
            continue;
        }
        const int index = xbparse::readNumber(value);
        // The range is checked before the vector grows, so the index can neither reach before the
        // first entry nor force a large allocation. Numbers too big for int arrive clamped and
        // fail here as well.
        if (index < 1 || index > XB_MAX_SOFTKEYS) {
            continue;
        }
        // Fills the gap with blank entries: index 3 on an empty vector adds three, of which the
        // first two stay blank unless their own keys follow. A lower index later finds its entry
        // already there.
        while (vecSoftkey.size() < index) {
            if (!vecSoftkey.push_back(SoftkeyParam())) {
                xbparse::logNullPointer(__LINE__);
                return true;
            }
        }
        static const char* const kParts[] = {"Label", "URI"};
        pugi::xml_node parts[2];
        firstChildren(key, kParts, parts);
        // A second key with the same index overwrites the first, so the last one in the document
        // wins.
        SoftkeyParam& entry = vecSoftkey[index - 1];
        entry.strLabel = parts[0].child_value();
        entry.strURI = parts[1].child_value();
        entry.eType = parse_softkey_helper(entry.strURI.c_str());
    }
    return true;
}

// Collects the prompted menu items and reports an empty or oversized menu through m_nErrorCode.
// Unlike the early returns on failed allocation, these two cases still run to the end, and the
// return value is taken from the code.
bool CXMLParseAction::ParseTextMenu(pugi::xml_node root, XB_TIP_TYPE&)
{
    XBTextMenuData* data = AttachRecord<XBTextMenuData>(__LINE__);
    if (data == nullptr) {
        return false;
    }
    TextMenuAttr& attr = data->stAttr;
    std::string value;
    readDefaultIndex(root, attr.nDefaultIndex);
    if (DetectAttr(root, "style", value)) {
        attr.eStyle = GetMenuStyle(value);
    }
    readYesFlag(root, "Beep", attr.bBeep);
    readText(root, "cancelAction", attr.strCancelAction);
    readYesFlag(root, "wrapList", attr.bWrapList);
    readTimeout(root, attr.nTimeout);
    readNoFlag(root, "LockIn", attr.bLockIn);
    readTitle(root, attr.bTitleWrap, attr.strTitle, XB_MAX_TITLE_BYTES);

    int count = 0;
    // Must come before the first Make. Children without a prompt are counted too, so the number
    // may exceed what is needed, but the loop below never makes more than the limit.
    reserveItems(data->stItemStore, root, "MenuItem", XB_MAX_MENU_ITEMS);
    for (pugi::xml_node node : root.children("MenuItem")) {
        static const char* const kParts[] = {"Prompt", "URI", "Dial", "Selection"};
        pugi::xml_node parts[4];
        firstChildren(node, kParts, parts);
        const char* prompt = parts[0].child_value();
        if (*prompt == '\0') {
            continue;
        }
        // Only items with a prompt count towards the limit. The one past it is counted but not
        // made, which leaves count at the limit plus one for the test after the loop.
        if (++count > XB_MAX_MENU_ITEMS) {
            break;  // the object fails; further items change nothing
        }
        const char* const uri = parts[1].child_value();
        const char* const dial = parts[2].child_value();
        const char* const selection = parts[3].child_value();
        MenuItem* item = data->stItemStore.Make(prompt, uri, dial, selection);
        // The store had no room, so a heap item with the same four texts takes its place. The
        // store is still passed to appendItem, whose Drop receives either kind.
        if (item == nullptr) {
            item = new (std::nothrow) MenuItem{prompt, uri, dial, selection};
        }
        if (!appendItem(data->listMenuItem, item, __LINE__, &data->stItemStore)) {
            return false;
        }
    }
    if (count < 1) {
        m_nErrorCode = XB_PARSE_UNKNOWN_OBJECT;
    } else if (count > XB_MAX_MENU_ITEMS) {
        m_nErrorCode = XB_PARSE_OVER_LIMIT;
    }
    ParseSoftkey(root, data->vecSoftkey);
    // The index is already 0-based here: with 3 items, defaultIndex "4" is stored as 3, is greater
    // than 2, and falls back to the first item.
    if (attr.nDefaultIndex > count - 1) {
        attr.nDefaultIndex = 0;
    }
    // Any code other than XB_PARSE_OK held at this point fails the menu, not only the two set
    // above.
    return m_nErrorCode == XB_PARSE_OK;
}

// Needs one Text child and tells its three failures apart by error code: no element, an element
// without text, and text that is too long. Soft keys are read only once the text has been
// accepted.
bool CXMLParseAction::ParseTextScreen(pugi::xml_node root, XB_TIP_TYPE&)
{
    XBTextScreenData* data = AttachRecord<XBTextScreenData>(__LINE__);
    if (data == nullptr) {
        return false;
    }
    TextScreenAttr& attr = data->stAttr;
    readYesFlag(root, "Beep", attr.bBeep);
    readText(root, "cancelAction", attr.strCancelAction);
    readText(root, "doneAction", attr.strDoneAction);
    readYesFlag(root, "wrapList", attr.bWrapList);
    readTimeout(root, attr.nTimeout);
    readNoFlag(root, "LockIn", attr.bLockIn);
    readTitle(root, attr.bTitleWrap, attr.strTitle, 0);

    const pugi::xml_node text = root.child("Text");
    if (!text) {
        m_nErrorCode = XB_PARSE_NO_TEXT;
        return false;
    }
    data->strText = text.child_value();
    if (data->strText.empty()) {
        m_nErrorCode = XB_PARSE_EMPTY_TEXT;
        return false;
    }
    // The length is in bytes and the limit itself is allowed. Longer text fails the object instead
    // of being cut, unlike the title of a text menu.
    if (data->strText.size() > XB_MAX_TEXT_BYTES) {
        m_nErrorCode = XB_PARSE_OVER_LIMIT;
        return false;
    }
    ParseSoftkey(root, data->vecSoftkey);
    return true;
}

// Builds the input fields either from InputField children or, when there are none, from the root
// itself. A URL and at least one accepted field are required, and GetFirstUnEmptyIndex must also
// find a field to start on.
bool CXMLParseAction::ParseInputScreen(pugi::xml_node root, XB_TIP_TYPE&)
{
    XBInputData* data = AttachRecord<XBInputData>(__LINE__);
    if (data == nullptr) {
        return false;
    }
    InputAttr& attr = data->stAttr;
    std::string value;
    readDefaultIndex(root, attr.nDefaultIndex);
    if (DetectAttr(root, "type", value)) {
        attr.eInputType = GetInputType(value);
    }
    readYesFlag(root, "Beep", attr.bBeep);
    readText(root, "cancelAction", attr.strCancelAction);
    readNoFlag(root, "Password", attr.bPassword);
    readTimeout(root, attr.nTimeout);
    readNoFlag(root, "LockIn", attr.bLockIn);
    if (DetectAttr(root, "inputLanguage", value)) {
        attr.nInputLanguage = GetInputLanguage(value);
    }
    if (DetectAttr(root, "displayMode", value)) {
        attr.eDisplayMode = GetInputDisplayMode(value);
    }
    readTitle(root, attr.bTitleWrap, attr.strTitle, 0);

    const pugi::xml_node url = root.child("URL");
    const std::string urlText = url.child_value();
    if (!url || urlText.empty()) {
        return false;
    }
    attr.strURL = CommonAPI_TrimString(urlText, " \t\r\n", 3);

    int count = 0;
    if (!root.child("InputField")) {
        // One field carried by the root itself, always editable. It takes the
        // root's type before it is read, so an empty time or date default is
        // filled in as in the several-field form.
        InputField* field = new (std::nothrow) InputField();
        if (field == nullptr) {
            xbparse::logNullPointer(__LINE__);
            return false;
        }
        field->eInputType = attr.eInputType;
        field->bPassword = attr.bPassword;
        // A rejected root field is freed here and leaves count at 0, so the object fails at the
        // common test below.
        if (!ParserInputField(root, field)) {
            delete field;
        } else if (!appendItem(data->listInputField, field, __LINE__)) {
            return false;
        } else {
            ++count;
        }
    } else {
        for (pugi::xml_node node : root.children("InputField")) {
            InputField* field = new (std::nothrow) InputField();
            if (field == nullptr) {
                xbparse::logNullPointer(__LINE__);
                return false;
            }
            // The field's own type wins over the root's. It has to be set before ParserInputField
            // runs, which reads the field with its type in place.
            field->eInputType = DetectAttr(node, "type", value) ? GetInputType(value) : attr.eInputType;
            DetectAttr(node, "password", value);
            field->bPassword = value == "yes" ? true : (value == "no" ? false : attr.bPassword);
            readYesFlag(node, "editable", field->bEditable);
            if (!ParserInputField(node, field)) {
                delete field;
                continue;
            }
            // Tested after the field has been parsed, so rejected fields do not use up the limit;
            // one more accepted field than allowed fails the whole object.
            if (count >= XB_MAX_INPUT_FIELDS) {
                delete field;
                return false;
            }
            if (!appendItem(data->listInputField, field, __LINE__)) {
                return false;
            }
            ++count;
        }
    }
    if (count == 0) {
        return false;
    }
    int firstUsable = 0;
    if (!GetFirstUnEmptyIndex(firstUsable, data->listInputField)) {
        return false;
    }
    // An index past the last field goes to the field found by GetFirstUnEmptyIndex, not simply to
    // the first. With 2 fields, defaultIndex "5" is stored as 4 and is replaced.
    if (attr.nDefaultIndex > count - 1) {
        attr.nDefaultIndex = firstUsable;
    }
    ParseSoftkey(root, data->vecSoftkey);
    return true;
}

// Works like the text menu but with plain heap items, and returns false at once when there are too
// many entries or none, without setting an error code itself.
bool CXMLParseAction::ParseDirectory(pugi::xml_node root, XB_TIP_TYPE&)
{
    XBDirectoryData* data = AttachRecord<XBDirectoryData>(__LINE__);
    if (data == nullptr) {
        return false;
    }
    DirectoryAttr& attr = data->stAttr;
    readText(root, "next", attr.strNext);
    readText(root, "previous", attr.strPrevious);
    readDefaultIndex(root, attr.nDefaultIndex);
    readYesFlag(root, "Beep", attr.bBeep);
    readText(root, "cancelAction", attr.strCancelAction);
    readTimeout(root, attr.nTimeout);
    readNoFlag(root, "LockIn", attr.bLockIn);
    readTitle(root, attr.bTitleWrap, attr.strTitle, 0);

    int count = 0;
    for (pugi::xml_node node : root.children("MenuItem")) {
        static const char* const kParts[] = {"Prompt", "URI"};
        pugi::xml_node parts[2];
        firstChildren(node, kParts, parts);
        const char* prompt = parts[0].child_value();
        if (*prompt == '\0') {
            continue;
        }
        if (++count > XB_MAX_DIRECTORY_ITEMS) {
            return false;
        }
        DirMenuItem* item = new (std::nothrow) DirMenuItem();
        if (!appendItem(data->listMenuItem, item, __LINE__)) {
            return false;
        }
        // Filling the item after it was appended works because the list stores the pointer, so
        // both see the same object.
        item->strPrompt = prompt;
        item->strURI = parts[1].child_value();
    }
    if (count == 0) {
        return false;
    }
    if (attr.nDefaultIndex > count - 1) {
        attr.nDefaultIndex = 0;
    }
    ParseSoftkey(root, data->vecSoftkey);
    return true;
}

// Takes the ExecuteItem children in document order. Having none is accepted, and an item without a
// URI attribute is kept with an empty text.
bool CXMLParseAction::ParseExecute(pugi::xml_node root, XB_TIP_TYPE&)
{
    XBExecuteData* data = AttachRecord<XBExecuteData>(__LINE__);
    if (data == nullptr) {
        return false;
    }
    readYesFlag(root, "Beep", data->stAttr.bBeep);
    int count = 0;
    for (pugi::xml_node node : root.children("ExecuteItem")) {
        if (++count > XB_MAX_EXECUTE_ITEMS) {
            return false;
        }
        ExecuteItem* item = new (std::nothrow) ExecuteItem();
        if (!appendItem(data->listExecuteItem, item, __LINE__)) {
            return false;
        }
        item->strURI = node.attribute("URI").value();
    }
    return true;
}

// Reads status messages leniently: blank ones are skipped, surplus ones are ignored, and an object
// without messages still succeeds. Only a failed allocation gives false.
bool CXMLParseAction::ParseStatus(pugi::xml_node root, XB_TIP_TYPE&)
{
    XBStatusData* data = AttachRecord<XBStatusData>(__LINE__);
    if (data == nullptr) {
        return false;
    }
    StatusAttr& attr = data->stAttr;
    std::string value;
    readYesFlag(root, "Beep", attr.bBeep);
    readYesFlag(root, "wrapList", attr.bWrapList);
    // Set outright, so this object does not depend on the record's default. "3600" is accepted,
    // while "3601", "-1" and "abc" all give 30.
    attr.nTimeout = 30;
    if (DetectAttr(root, "Timeout", value)) {
        const int seconds = xbparse::readNumber(value);
        // 0 only when written as "0": text that merely reads as 0 is no time.
        const bool valid = seconds >= 0 && seconds <= 3600 && (seconds != 0 || value == "0");
        attr.nTimeout = valid ? seconds : 30;
    }
    readText(root, "SessionID", attr.strSessionID);

    int count = 0;
    for (pugi::xml_node node : root.children("Message")) {
        const std::string text = TrimString(node.child_value());
        if (text.empty()) {
            continue;
        }
        StatusItem* item = new (std::nothrow) StatusItem();
        if (!appendItem(data->listStatusItem, item, __LINE__)) {
            return false;
        }
        item->strText = text;
        // Each item gets its own copy of the session, which is why SessionID must be read before
        // this loop.
        item->strSessionID = attr.strSessionID;
        if (DetectAttr(node, "Size", value)) {
            item->eFontSize = GetLineSize(value);
        }
        if (DetectAttr(node, "Align", value)) {
            item->eAlign = GetLineAlign(value);
        }
        if (DetectAttr(node, "Color", value)) {
            item->eColor = GetLineColor(value);
        }
        readText(node, "Account", item->strAccount);
        if (DetectAttr(node, "Icon", value)) {
            item->strIcon = GetIconPath(value);
        }
        // Reaching the limit ends the reading without failing the object; the messages kept are
        // the first ones that had text.
        if (++count == XB_MAX_STATUS_MESSAGES) {
            break;
        }
    }
    return true;
}

// Requires an Image child and treats the URIList as optional. Keys are matched to URIs by removing
// each used key from a pool of the twelve dial keys.
bool CXMLParseAction::ParseImageScreen(pugi::xml_node root, XB_TIP_TYPE&)
{
    XBImageScreenData* data = AttachRecord<XBImageScreenData>(__LINE__);
    if (data == nullptr) {
        return false;
    }
    ImageAttr& attr = data->stAttr;
    std::string value;
    readText(root, "cancelAction", attr.strCancelAction);
    readText(root, "doneAction", attr.strDoneAction);
    readYesFlag(root, "Beep", attr.bBeep);
    readTimeout(root, attr.nTimeout);
    readNoFlag(root, "LockIn", attr.bLockIn);
    if (DetectAttr(root, "mode", value)) {
        attr.eImageMode = GetImageMode(value);
    }

    const pugi::xml_node image = root.child("Image");
    if (!image) {
        return false;
    }
    // GetImageItem may hand back null, which appendItem turns into a logged failure.
    if (!appendItem(data->listImageItem, GetImageItem(image), __LINE__)) {
        return false;
    }

    const pugi::xml_node uriList = root.child("URIList");
    if (uriList) {
        readText(uriList, "base", data->stURIList.strBase);
        // Every key opens at most one URI: the first that names it.
        std::string pool = "0123456789*#";
        for (pugi::xml_node node : uriList.children("URI")) {
            const std::string key = node.attribute("key").value();
            if (key.size() != 1) {
                continue;
            }
            // Only keys still in the pool are found, so an unknown character and a repeated key
            // are skipped by the same test.
            const size_t at = pool.find(key[0]);
            if (at == std::string::npos) {
                continue;
            }
            // The key is taken before its URI is looked at. If the first entry for "5" is empty, a
            // later entry for "5" is therefore still ignored.
            pool.erase(at, 1);
            const std::string uri = node.child_value();
            if (uri.empty()) {
                continue;
            }
            XURIItem* item = new (std::nothrow) XURIItem();
            if (!appendItem(data->stURIList.listURIItem, item, __LINE__)) {
                return false;
            }
            item->strURI = uri;
            item->strKey = key;
        }
    }
    ParseSoftkey(root, data->vecSoftkey);
    return true;
}

// Sorts lines into header, scroll and footer purely by their position among the root's children.
// One node cursor runs through the three loops, each starting where the previous one stopped.
bool CXMLParseAction::ParseFormattedTextScreen(pugi::xml_node root, XB_TIP_TYPE&)
{
    XBFormattedTextData* data = AttachRecord<XBFormattedTextData>(__LINE__);
    if (data == nullptr) {
        return false;
    }
    FormattedTextAttr& attr = data->stAttr;
    readText(root, "cancelAction", attr.strCancelAction);
    readText(root, "doneAction", attr.strDoneAction);
    readYesFlag(root, "Beep", attr.bBeep);
    readTimeout(root, attr.nTimeout);
    readNoFlag(root, "LockIn", attr.bLockIn);

    pugi::xml_node node = root.first_child();
    if (!node) {
        return false;
    }
    // Header lines, the scrolling lines of every Scroll, footer lines; the
    // first child out of this order ends the object.
    for (; node && strcmp(node.name(), "Line") == 0; node = node.next_sibling()) {
        if (!appendItem(data->listHeader, GetLineData(node), __LINE__)) {
            return false;
        }
    }
    // Neighbouring Scroll elements feed one list. Line, Scroll, Scroll, Line gives one header
    // line, the lines of both Scrolls in order, and one footer line.
    for (; node && strcmp(node.name(), "Scroll") == 0; node = node.next_sibling()) {
        for (pugi::xml_node line = node.first_child(); line && strcmp(line.name(), "Line") == 0;
             line = line.next_sibling()) {
            if (!appendItem(data->listScroll, GetLineData(line), __LINE__)) {
                return false;
            }
        }
    }
    for (; node && strcmp(node.name(), "Line") == 0; node = node.next_sibling()) {
        if (!appendItem(data->listFooter, GetLineData(node), __LINE__)) {
            return false;
        }
    }
    // Soft keys are looked up by name from the root again, so they are found wherever the line
    // loops stopped.
    ParseSoftkey(root, data->vecSoftkey);
    return true;
}
