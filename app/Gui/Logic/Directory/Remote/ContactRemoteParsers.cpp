// The page formats of the remote phonebook: menu pages ("...IPPhoneMenu"),
// directory pages ("...IPPhoneDirectory"), book pages ("...IPPhoneBook") and
// the paging page, and the job that downloads and parses a page.
#include "Directory/Remote/ContactRemoteParsers.h"

#include <cstring>
#include <memory>
#include <utility>

#include "Directory/ContactRemoteModel.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace NS_DIRECTORY {

namespace {

// Turns downloaded phonebook pages into nodes of the model's tree. MyLoadDataFromFile makes sure a
// PageParse for the URL is current, then MyParsePage loads the XML and chooses a parser by the
// ending of the root's name. The parser walks the root's children and hands what it finds to the
// model under the page's URL; links of menu items and soft keys go on to the downloader.
// MyPrasePageFile is a separate path: it appends rows straight to m_listPaging under the model
// lock and uses no parser.
const char* const kMenuRoot = "IPPhoneMenu";
const char* const kDirectoryRoot = "IPPhoneDirectory";
const char* const kBookRoot = "IPPhoneBook";

// The text without the spaces at both ends (as CommonAPI_TrimString(text,
// " ", 3) gives it), made straight from the parsed text.
std::string Trimmed(const char* text)
{
    // The terminating zero is not a space, so the loop ends by itself on an empty or all-space
    // text. Tabs and line breaks are kept.
    while (*text == ' ') {
        ++text;
    }
    const char* end = text + strlen(text);
    // The advanced start is the lower bound, so three spaces give an empty string and "  Bob "
    // gives "Bob".
    while (end != text && end[-1] == ' ') {
        --end;
    }
    return std::string(text, end);
}

// The text of the element's first child of that name.
const char* TextOf(pugi::xml_node parent, const char* name)
{
    // pugixml answers a missing child with an empty node and its value with "", not null, so
    // callers can pass the result to strlen unchecked.
    return parent.child(name).child_value();
}

// The comparison is exact and case-sensitive: "menuitem" is not "MenuItem".
bool Is(pugi::xml_node node, const char* name)
{
    return strcmp(node.name(), name) == 0;
}

bool LoadPage(const std::string& localPath, pugi::xml_document& doc)
{
    // The parse result converts to true only on success, so an unreadable file and malformed XML
    // both end as false.
    return static_cast<bool>(doc.load_file(platform::devicePath(localPath).c_str(), REMOTE_XML_PARSE_OPTIONS));
}

// A "MenuItem" or "SoftKeyItem" with a name: added, then its page fetched.
template <class Item>
void AddLink(CContactRemoteModel* model, pugi::xml_node node, const std::string& url,
             int (CContactRemoteModel::*add)(Item&, CContactRemoteModel::FileDownloadStatus, const std::string&))
{
    Item item;
    item.m_strName = Trimmed(TextOf(node, "Name"));
    item.m_strUrl = Trimmed(TextOf(node, "URL"));
    // A nameless item is dropped before its URL is used, so its page is not downloaded either.
    if (item.m_strName.empty()) {
        return;
    }
    const CContactRemoteModel::FileDownloadStatus status =
        item.m_strUrl.empty() ? CContactRemoteModel::FILE_DOWNLOAD_NO_NEED : CContactRemoteModel::FILE_DOWNLOAD_READY;
    // The item is added first and its download asked for only when add returns 0; any other result
    // leaves the link unfetched.
    if ((model->*add)(item, status, url) == 0) {
        model->MyExecDownload(item.m_strUrl, false);
    }
}

}  // namespace

bool RemoteRootNameEndsWith(const char* name, const char* suffix, size_t minLength)
{
    const size_t length = strlen(name);
    const size_t suffixLength = strlen(suffix);
    // Both length tests come before the pointer arithmetic, which would otherwise start in front
    // of a short name. For "AbcIPPhoneMenu" (14) and a suffix of 11 characters the comparison
    // starts at offset 3 and matches.
    return length >= minLength && length >= suffixLength && strcmp(name + length - suffixLength, suffix) == 0;
}

bool CContactRemoteMenuParser::Parse(const std::string&, const std::string& url, pugi::xml_node root)
{
    if (!root) {
        return false;
    }
    // Children are handled in document order, and elements of other names are passed over.
    for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
        if (Is(node, "MenuItem")) {
            AddLink<ContactRemoteMenu>(m_pModel, node, url, &CContactRemoteModel::MyAddMenuContact);
        } else if (Is(node, "SoftKeyItem")) {
            AddLink<ContactRemoteHotKey>(m_pModel, node, url, &CContactRemoteModel::MyAddHotKeyContact);
        } else if (Is(node, "Title")) {
            m_pModel->MySetTitle(node.child_value(), url);
        }
    }
    // Sorting waits until the whole page has been added, so one pass covers its items.
    m_pModel->MySortChildrenByUrl(url);
    return true;
}

bool CContactRemoteUnitParser::Parse(const std::string&, const std::string& url, pugi::xml_node root)
{
    if (!root) {
        return false;
    }
    for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
        if (Is(node, "DirectoryEntry")) {
            ContactRemoteUnit unit;
            unit.m_strName = Trimmed(TextOf(node, "Name"));
            // Numbers keep their document order and blank ones are left out. An entry without
            // numbers is still added as long as it has a name.
            for (pugi::xml_node phone = node.child("Telephone"); phone; phone = phone.next_sibling("Telephone")) {
                std::string number = Trimmed(phone.child_value());
                if (!number.empty()) {
                    unit.m_listNumber.push_back(std::move(number));
                }
            }
            if (!unit.m_strName.empty()) {
                m_pModel->MyAddUnitContact(unit, url);
            }
        } else if (Is(node, "SoftKeyItem")) {
            AddLink<ContactRemoteHotKey>(m_pModel, node, url, &CContactRemoteModel::MyAddHotKeyContact);
        } else if (Is(node, "Title")) {
            m_pModel->MySetTitle(node.child_value(), url);
        } else if (Is(node, "MenuItem")) {
            // On a directory page a MenuItem is a paging link: its label comes from "Item", not
            // "Name", and nothing is downloaded for it here. With a URL it enters the tree as
            // already downloaded, without one as needing no download.
            ContactRemotePageKey key;
            key.m_strName = Trimmed(TextOf(node, "Item"));
            key.m_strUrl = Trimmed(TextOf(node, "URL"));
            if (!key.m_strName.empty()) {
                m_pModel->MyAddPageKeyContact(key,
                                              key.m_strUrl.empty() ? CContactRemoteModel::FILE_DOWNLOAD_NO_NEED
                                                                   : CContactRemoteModel::FILE_DOWNLOADED,
                                              url);
            }
        }
    }
    m_pModel->MySortChildrenByUrl(url);
    return true;
}

// Builds two levels from one file: the menus go under the page's URL, and each menu's units go
// under that menu's own key.
bool CContactRemoteMixedParser::Parse(const std::string&, const std::string& url, pugi::xml_node root)
{
    if (!root) {
        return false;
    }
    for (pugi::xml_node menuNode = root.child("Menu"); menuNode; menuNode = menuNode.next_sibling("Menu")) {
        pugi::xml_attribute name = menuNode.attribute("Name");
        // A Name attribute that is present but empty skips the menu with its units. A missing
        // attribute gets past this test and yields the empty key.
        if (name && name.value()[0] == '\0') {
            continue;
        }
        std::string key = name.value();
        // The same menu name twice on a page (or anywhere in the tree): "S",
        // "S(1)", "S(2)", ... The empty key of a nameless menu stays empty.
        const int times = key.empty() ? 0 : m_pModel->MyFindMixedUrlTimes(key);
        if (times > 0) {
            // With "Sales" found twice already, the third one becomes "Sales(2)", so its units do
            // not land under an earlier menu.
            key += "(" + std::to_string(times) + ")";
        }
        ContactRemoteMenu menu;
        // The menu has no page of its own, so its key doubles as the URL by which the units below
        // are attached. It is marked downloaded because its content is already in this file.
        menu.m_strName = key;
        menu.m_strUrl = key;
        m_pModel->MyAddMenuContact(menu, CContactRemoteModel::FILE_DOWNLOADED, url);
        for (pugi::xml_node unitNode = menuNode.child("Unit"); unitNode; unitNode = unitNode.next_sibling("Unit")) {
            ContactRemoteUnit unit;
            unit.m_strName = unitNode.attribute("Name").value();
            // Empty attributes are skipped, so a number's position in the list does not tell which
            // attribute it came from: with only Phone2 set, it is the first.
            for (const char* phone : {"Phone1", "Phone2", "Phone3"}) {
                const char* number = unitNode.attribute(phone).value();
                if (number[0] != '\0') {
                    unit.m_listNumber.push_back(number);
                }
            }
            m_pModel->MyAddUnitContact(unit, key);
        }
        m_pModel->MySortChildrenByUrl(key);
    }
    return true;
}

// Starting with a menu parser keeps m_pParser non-null from construction on, so Parse needs no
// check for it.
CContactRemoteParserDelegator::CContactRemoteParserDelegator(CContactRemoteModel* model)
    : m_pModel(model), m_pParser(new CContactRemoteMenuParser(model))
{
}

CContactRemoteParserDelegator::~CContactRemoteParserDelegator()
{
    // The delegator owns the parser; the base class's virtual destructor makes deleting through
    // the base pointer correct.
    delete m_pParser;
}

void CContactRemoteParserDelegator::ToMenuParser()
{
    // The parsers hold nothing but the model pointer, so replacing one loses no state.
    delete m_pParser;
    m_pParser = new CContactRemoteMenuParser(m_pModel);
}

void CContactRemoteParserDelegator::ToUnitParser()
{
    delete m_pParser;
    m_pParser = new CContactRemoteUnitParser(m_pModel);
}

void CContactRemoteParserDelegator::ToMixedParser()
{
    delete m_pParser;
    m_pParser = new CContactRemoteMixedParser(m_pModel);
}

bool CContactRemoteParserDelegator::Parse(const std::string& localPath, const std::string& url, pugi::xml_node root)
{
    // An empty node tests false, so the parser is not called without a root.
    return root && m_pParser->Parse(localPath, url, root);
}

// ---- the model's loaders

bool CContactRemoteModel::MyLoadDataFromFile(const std::string& localPath, const std::string& url)
{
    // A page job's parse has begun already; any other starts here.
    std::unique_ptr<PageParse> own;
    const PageParse* job = MyCurrentParse();
    // A running job for a different URL does not count; this page then gets a PageParse of its
    // own, which lasts until the method returns.
    if (job == nullptr || job->url != url) {
        own.reset(new PageParse(this, url, 0));
    }
    const bool parsed = MyParsePage(localPath, url);
    // The entry limit is applied after a failed parse too, while the PageParse is still alive.
    MyKeepEntryLimit();
    return parsed;
}

bool CContactRemoteModel::MyParsePage(const std::string& localPath, const std::string& url)
{
    // The document owns the nodes that the parsers walk, so it has to outlive the delegator's
    // Parse call.
    pugi::xml_document doc;
    if (!LoadPage(localPath, doc)) {
        app_log(DIR_LOG_MODULE, APP_LOG_INFO, "remote page is not XML: %s\n", url.c_str());
        return false;
    }
    CContactRemoteParserDelegator delegator(this);
    // The first top-level element with a known ending decides the result; later ones are not
    // looked at, even if its parse fails.
    for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling()) {
        const char* name = node.name();
        if (RemoteRootNameEndsWith(name, kMenuRoot, 11)) {
            delegator.ToMenuParser();
        } else if (RemoteRootNameEndsWith(name, kDirectoryRoot, 16)) {
            delegator.ToUnitParser();
        } else if (RemoteRootNameEndsWith(name, kBookRoot, 11)) {
            delegator.ToMixedParser();
        } else {
            continue;
        }
        return delegator.Parse(localPath, url, node);
    }
    app_log(DIR_LOG_MODULE, APP_LOG_INFO, "remote page of unknown kind: %s\n", url.c_str());
    return false;
}

// Reads a directory page into the paging list. Rows are appended and the two page URLs are set
// only when the page has such links, so what an earlier page left stays unless the caller clears
// it first.
bool CContactRemoteModel::MyPrasePageFile(const std::string& localPath)
{
    pugi::xml_document doc;
    if (!LoadPage(localPath, doc)) {
        return false;
    }
    pugi::xml_node root;
    for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling()) {
        if (RemoteRootNameEndsWith(node.name(), kDirectoryRoot, 16)) {
            root = node;
            break;
        }
    }
    if (!root) {
        return false;
    }
    // The lock is taken after the file has been loaded and its root found, so other threads do not
    // wait for the file access.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
        if (Is(node, "DirectoryEntry")) {
            // The list stores raw pointers, so a row is allocated here and belongs to the list
            // once pushed; a rejected row must be deleted before going on.
            ContactRemoteUnit* unit = new ContactRemoteUnit();
            unit->m_strName = TextOf(node, "Name");
            for (pugi::xml_node phone = node.child("Telephone"); phone; phone = phone.next_sibling("Telephone")) {
                std::string number = Trimmed(phone.child_value());
                if (!number.empty()) {
                    unit->m_listNumber.push_back(number);
                }
            }
            if (unit->m_strName.empty()) {
                delete unit;
                continue;
            }
            m_listPaging.push_back(unit);
        } else if (Is(node, "MenuItem")) {
            ContactRemotePageKey* key = new ContactRemotePageKey();
            key->m_strName = TextOf(node, "Item");
            key->m_strUrl = TextOf(node, "URL");
            // Unlike in the tree, a paging link needs both a name and a URL to be kept.
            if (key->m_strName.empty() || key->m_strUrl.empty()) {
                delete key;
                continue;
            }
            // These two names also set the model's page URLs; the link itself joins the list like
            // any other.
            if (key->m_strName == "previous-page") {
                m_strPreviousPageUrl = key->m_strUrl;
            } else if (key->m_strName == "next-page") {
                m_strNextPageUrl = key->m_strUrl;
            }
            m_listPaging.push_back(key);
        }
    }
    return true;
}

}  // namespace NS_DIRECTORY
