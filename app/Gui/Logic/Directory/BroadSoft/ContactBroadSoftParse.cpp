// Answers of the server directory: the five directory formats, paging, the
// search query and the index of the custom directories.
#include <pugixml.hpp>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>

#include "Directory/ContactBroadSoftModel.h"
#include "Directory/DirectoryDefine.h"
#include "common/commonapi.h"
#include "config/configParser.h"
#include "qel/misc.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace NS_DIRECTORY {

namespace {

// parse_default | parse_declaration | parse_wnorm_attribute
const unsigned kParseOptions = 500;

// Characters of a query value or path segment sent as they are besides the
// unreserved ones.
const char* const kKeepInUrl = "+";

// Compares the whole name, case included. A null node and a text node both have an empty name, so
// neither matches any element name asked for here.
bool Is(const pugi::xml_node& node, const char* name)
{
    return std::strcmp(node.name(), name) == 0;
}

// Loads an answer file; a declaration naming exactly "ISO-8859-1" has the
// file read again as Latin-1, so that its text reaches the model as UTF-8.
bool LoadAnswer(pugi::xml_document& doc, const std::string& path)
{
    const std::string real = platform::devicePath(path);
    if (!doc.load_file(real.c_str(), kParseOptions, pugi::encoding_auto)) {
        return false;
    }
    // The loop can find a declaration only because kParseOptions asks for it: by default pugixml
    // leaves declarations out of the tree. An answer without one keeps the first reading.
    for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_declaration) {
            continue;
        }
        if (std::strcmp(node.attribute("encoding").value(), "ISO-8859-1") == 0) {
            app_log(DIR_LOG_MODULE, APP_LOG_DEBUG, "BroadSoft: %s read again as Latin-1\n", path.c_str());
            // The node handle points into the tree dropped here, so nothing may use it from this
            // line on.
            doc.reset();
            return static_cast<bool>(doc.load_file(real.c_str(), kParseOptions, pugi::encoding_latin1));
        }
        // Only the first declaration counts. Any other encoding named there leaves the result of
        // the first load in place.
        break;
    }
    return true;
}

// A count of the paging elements: negative or unreadable counts are 0, so a
// bad answer can only end the paging.
unsigned CountOf(const char* text)
{
    // atol reads the leading digits and gives 0 where there are none: "n/a" becomes 0 at once, and
    // "-3" is turned into 0 by the check below.
    const long value = std::atol(text);
    if (value <= 0) {
        return 0;
    }
    return value > static_cast<long>(UINT_MAX) ? UINT_MAX : static_cast<unsigned>(value);
}

// Fields of group and enterprise entries by element name.
std::string* DirectoryField(ContactBroadSoftDirectoryEntry& entry, const char* name, bool additional)
{
    // One row ties an element name to the member it fills; inAdditional tells whether the element
    // is also accepted inside additionalDetails. A new field needs a row here and no change in
    // ReadDirectoryEntry.
    struct Field {
        const char* name;
        std::string ContactBroadSoftDirectoryEntry::*member;
        bool inAdditional;
    };
    static const Field kFields[] = {
        {"lastName", &ContactBroadSoftDirectoryEntry::m_strLastName, false},
        {"firstName", &ContactBroadSoftDirectoryEntry::m_strFirstName, false},
        {"userId", &ContactBroadSoftDirectoryEntry::m_strUserId, false},
        {"groupId", &ContactBroadSoftDirectoryEntry::m_strGroupId, false},
        {"number", &ContactBroadSoftDirectoryEntry::m_strNumber, false},
        {"extension", &ContactBroadSoftDirectoryEntry::m_strExtension, false},
        {"mobile", &ContactBroadSoftDirectoryEntry::m_strMobile, true},
        {"yahooId", &ContactBroadSoftDirectoryEntry::m_strYahooId, true},
        {"paper", &ContactBroadSoftDirectoryEntry::m_strPager, true},
        {"emailAddress", &ContactBroadSoftDirectoryEntry::m_strEmailAddress, true},
        {"title", &ContactBroadSoftDirectoryEntry::m_strTitle, true},
        {"location", &ContactBroadSoftDirectoryEntry::m_strLocation, true},
        {"addressLine1", &ContactBroadSoftDirectoryEntry::m_strAddressLine1, true},
        {"addressLine2", &ContactBroadSoftDirectoryEntry::m_strAddressLine2, true},
        {"city", &ContactBroadSoftDirectoryEntry::m_strCity, true},
        {"state", &ContactBroadSoftDirectoryEntry::m_strState, true},
        {"zip", &ContactBroadSoftDirectoryEntry::m_strZip, true},
        {"department", &ContactBroadSoftDirectoryEntry::m_strDepartment, true},
    };
    for (const Field& field : kFields) {
        // Outside additionalDetails the whole table applies, inside it only the flagged rows. So
        // "mobile" is found in both places, while a "number" inside additionalDetails is ignored
        // and cannot overwrite the entry's own number.
        if ((!additional || field.inAdditional) && std::strcmp(field.name, name) == 0) {
            return &(entry.*field.member);
        }
    }
    // Null stands for an element the model has no member for; ReadDirectoryEntry skips it, so
    // additional elements in an answer do no harm to the entry.
    return nullptr;
}

// Fills the entry in document order through DirectoryField. A repeated element overwrites the
// earlier value, and an empty one clears it, because child_value() gives "" for an element without
// text.
void ReadDirectoryEntry(const pugi::xml_node& node, ContactBroadSoftDirectoryEntry& entry)
{
    for (pugi::xml_node field = node.first_child(); field; field = field.next_sibling()) {
        if (field.type() != pugi::node_element) {
            continue;
        }
        if (Is(field, "additionalDetails")) {
            for (pugi::xml_node more = field.first_child(); more; more = more.next_sibling()) {
                if (more.type() != pugi::node_element) {
                    continue;
                }
                if (std::string* target = DirectoryField(entry, more.name(), true)) {
                    *target = more.child_value();
                }
            }
        } else if (std::string* target = DirectoryField(entry, field.name(), false)) {
            *target = field.child_value();
        }
    }
}

// Name and number of personal and common entries, set when not empty.
template <class Entry>
void ReadNameNumber(const pugi::xml_node& node, Entry& entry)
{
    // A missing child is a null node whose child_value() is "", never a null pointer, so the first
    // character can be tested without a further check.
    const char* name = node.child("name").child_value();
    const char* number = node.child("number").child_value();
    if (name[0] != '\0') {
        entry.m_strName = name;
    }
    if (number[0] != '\0') {
        entry.m_strNumber = number;
    }
}

// The custom-list keys hold names separated by ",". A name that holds a
// comma itself is stored with "%" as "%25" and "," as "%2C"; every other
// name is stored as it is. So a stored name that holds "%2C" is an encoded
// one.
const char* const kEncodedComma = "%2C";

// Makes a name fit for a comma-separated key. "Sales, 50%" becomes "Sales%2C 50%25", while "50%"
// has no comma and stays as it is. The percent sign has to be encoded along with the comma, or
// DecodeName could not tell a "%2C" of the name itself from an encoded comma.
std::string EncodeName(const std::string& name)
{
    if (name.find(',') == std::string::npos) {
        return name;
    }
    std::string out;
    out.reserve(name.size() + 8);
    for (char c : name) {
        if (c == '%') {
            out += "%25";
        } else if (c == ',') {
            out += kEncodedComma;
        } else {
            out += c;
        }
    }
    return out;
}

// Reverses EncodeName in a single pass, which keeps decoded text from being decoded again:
// "A%252C%2CB" gives "A%2C,B", because the "%" made from "%25" is already in the output when "2C"
// is read.
std::string DecodeName(const std::string& stored)
{
    if (stored.find(kEncodedComma) == std::string::npos) {
        return stored;
    }
    std::string out;
    out.reserve(stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        // Near the end of the text compare() sees fewer than three characters and reports a
        // difference, so a cut-off "%2" is copied as plain text. After a match, i moves on by two
        // and the loop adds the third step.
        if (stored.compare(i, 3, kEncodedComma) == 0) {
            out += ',';
            i += 2;
        } else if (stored.compare(i, 3, "%25") == 0) {
            out += '%';
            i += 2;
        } else {
            out += stored[i];
        }
    }
    return out;
}

// The names of a custom-list key.
std::list<std::string> SplitNames(const std::string& names)
{
    std::list<std::string> pieces;
    CommonAPI_ParseStringBySeparator(names, ',', pieces);
    // Decoding has to follow the split: a comma restored earlier would cut its own name in two.
    for (std::string& piece : pieces) {
        piece = DecodeName(piece);
    }
    return pieces;
}

// The text of a custom-list key for names.
std::string JoinNames(const std::list<std::string>& names)
{
    // The names are encoded one by one and the separators stay bare, so "A" and "B, C" join to
    // "A,B%2C C", which SplitNames can take apart again.
    std::string joined;
    for (const std::string& name : names) {
        joined += (joined.empty() ? "" : ",") + EncodeName(name);
    }
    return joined;
}

}  // namespace

// An empty key is never looked up; it goes on as a null list, so the other overload deletes the
// copy and returns -1.
int CContactBroadSoftModel::MyAddItem(const std::string& key, ContactBroadSoftItemBase* copy)
{
    return MyAddItem(key.empty() ? nullptr : MyFindItemData(key), copy);
}

// Takes ownership of copy in every case: the list keeps it, or it is deleted here, so callers must
// not touch it after a result of -1. Otherwise the result is the zero-based position of the new
// entry, 0 for the first one. The merged list is refused because it only borrows entries that
// belong to other lists.
int CContactBroadSoftModel::MyAddItem(ListItemData* list, ContactBroadSoftItemBase* copy)
{
    if (list == nullptr || list == m_pAllContact) {
        delete copy;
        return -1;
    }
    // The key is worked out before the entry goes into the list, so no entry stands there without
    // one. The two counters then mark the change for this list and for the whole model.
    copy->UpdateSortKey();
    list->m_listData.push_back(copy);
    ++list->m_nChanges;
    ++m_nGeneration;
    return static_cast<int>(list->m_listData.size()) - 1;
}

// The heap copy passes to MyAddItem and the caller keeps its own item. The methods for the other
// four entry kinds below work the same way and differ only in the type they copy.
int CContactBroadSoftModel::MyAddGroupItem(const std::string& key, const ContactBroadSoftGroup& item)
{
    return MyAddItem(key, new ContactBroadSoftGroup(item));
}

int CContactBroadSoftModel::MyAddEnterpriseItem(const std::string& key, const ContactBroadSoftEnterprise& item)
{
    return MyAddItem(key, new ContactBroadSoftEnterprise(item));
}

int CContactBroadSoftModel::MyAddPersonalItem(const std::string& key, const ContactBroadSoftPersonal& item)
{
    return MyAddItem(key, new ContactBroadSoftPersonal(item));
}

int CContactBroadSoftModel::MyAddCommonItem(const std::string& key, const ContactBroadSoftCommon& item)
{
    return MyAddItem(key, new ContactBroadSoftCommon(item));
}

int CContactBroadSoftModel::MyAddCustomItem(const std::string& key, const ContactBroadSoftCustom& item)
{
    return MyAddItem(key, new ContactBroadSoftCustom(item));
}

// Turns the children of the root element into entries of the list for key. rootNode must point to
// a pugi::xml_node that outlives the call. The result tells whether the format was understood, not
// whether entries were added: a "Personal" root without entries still gives true.
bool CContactBroadSoftModel::MyParseRoot(const std::string& key, const char* rootName, const void* rootNode)
{
    const pugi::xml_node& root = *static_cast<const pugi::xml_node*>(rootNode);
    if (key.empty() || !root) {
        return false;
    }
    // Entries are parsed into the list's own copies.
    ListItemData* list = MyFindItemData(key);
    if (std::strcmp(rootName, "Group") == 0 || std::strcmp(rootName, "Enterprise") == 0) {
        // The condition above leaves only two names, so the first letter is enough to tell them
        // apart.
        const bool group = rootName[0] == 'G';
        const char* inner = group ? "groupDirectory" : "enterpriseDirectory";
        // Group and enterprise answers come in two shapes: "entry" elements right below the root,
        // or "directoryDetails" elements inside "groupDirectory" or "enterpriseDirectory". One
        // "entry" below the root selects the first shape. If neither is there, parent is a null
        // node and the loop does not run.
        const bool entries = static_cast<bool>(root.child("entry"));
        const pugi::xml_node parent = entries ? root : root.child(inner);
        const char* element = entries ? "entry" : "directoryDetails";
        for (pugi::xml_node node = parent.child(element); node; node = node.next_sibling(element)) {
            ContactBroadSoftDirectoryEntry* entry = group ? static_cast<ContactBroadSoftDirectoryEntry*>(
                                                                new ContactBroadSoftGroup())
                                                          : new ContactBroadSoftEnterprise();
            ReadDirectoryEntry(node, *entry);
            // MyAddItem owns the entry from here on and deletes it when the list is null or is the
            // merged one, so no branch of this method needs a cleanup of its own.
            MyAddItem(list, entry);
        }
        return true;
    }
    if (std::strcmp(rootName, "Personal") == 0) {
        for (pugi::xml_node node = root.child("entry"); node; node = node.next_sibling("entry")) {
            ContactBroadSoftPersonal* entry = new ContactBroadSoftPersonal();
            ReadNameNumber(node, *entry);
            MyAddItem(list, entry);
        }
        return true;
    }
    if (std::strcmp(rootName, "GroupCommon") == 0 || std::strcmp(rootName, "EnterpriseCommon") == 0) {
        for (pugi::xml_node node = root.child("commonPhoneEntry"); node;
             node = node.next_sibling("commonPhoneEntry")) {
            ContactBroadSoftCommon* entry = new ContactBroadSoftCommon();
            ReadNameNumber(node, *entry);
            MyAddItem(list, entry);
        }
        return true;
    }
    // "Directory": the custom directory.
    const pugi::xml_node contacts = root.child("contacts");
    // Unlike the formats above, a custom directory without its "contacts" element counts as not
    // understood. With the element present but empty, the result is true and nothing is added.
    if (!contacts) {
        return false;
    }
    for (pugi::xml_node node = contacts.child("contact"); node; node = node.next_sibling("contact")) {
        ContactBroadSoftCustom* custom = new ContactBroadSoftCustom();
        ContactBroadSoftCustom& entry = *custom;
        // Node types need no test here: text and comment nodes have no name and match none of the
        // branches.
        for (pugi::xml_node field = node.first_child(); field; field = field.next_sibling()) {
            const char* text = field.child_value();
            if (Is(field, "lastName")) {
                entry.m_strLastName = text;
            } else if (Is(field, "firstName")) {
                entry.m_strFirstName = text;
            } else if (Is(field, "userId")) {
                entry.m_strUserId = text;
            } else if (Is(field, "number")) {
                entry.m_strNumber = text;
            } else if (Is(field, "extension")) {
                entry.m_strExtension = text;
            } else if (Is(field, "mobile")) {
                entry.m_strMobile = CommonAPI_TrimWhitespaceFromString(text, 3);
            } else if (Is(field, "emailAddress")) {
                entry.m_strEmailAddress = text;
            } else if (Is(field, "name")) {
                entry.m_strName = text;
            } else if (Is(field, "impId")) {
                entry.m_strImpId = text;
            }
        }
        MyAddItem(list, custom);
    }
    return true;
}

// Appends the entries of one answer file to the list of key, then asks for the next page if the
// server holds more. The result concerns this file alone; true does not mean that the directory is
// complete. A file that is missing, is not XML or has no known root changes nothing in the list.
bool CContactBroadSoftModel::MyLoadDataFromFile(const std::string& key, const std::string& path)
{
    if (path.empty() || !QEL_MiscHelper::pathFileExist(path) || MyFindItemData(key) == nullptr) {
        return false;
    }
    pugi::xml_document doc;
    if (!LoadAnswer(doc, path)) {
        app_log(DIR_LOG_MODULE, APP_LOG_WARNING, "BroadSoft: answer for %s is not XML\n", key.c_str());
        return false;
    }
    static const char* const kRoots[] = {"Group", "Personal", "Enterprise", "GroupCommon", "EnterpriseCommon",
                                         "Directory"};
    pugi::xml_node root;
    const char* rootName = nullptr;
    // Looks through the top-level nodes, since a declaration or comments may stand before the
    // root. The break leaves only the inner loop; rootName in the outer condition ends the search.
    for (pugi::xml_node node = doc.first_child(); node && rootName == nullptr; node = node.next_sibling()) {
        for (const char* name : kRoots) {
            if (node.type() == pugi::node_element && Is(node, name)) {
                root = node;
                rootName = name;
                break;
            }
        }
    }
    if (rootName == nullptr) {
        app_log(DIR_LOG_MODULE, APP_LOG_WARNING, "BroadSoft: answer for %s holds no directory\n", key.c_str());
        return false;
    }
    // The list is known to exist, as the check at the top has shown. Its size before parsing is
    // what later tells whether this page brought anything.
    const size_t before = MyFindItemData(key)->m_listData.size();
    const bool parsed = MyParseRoot(key, rootName, &root);
    ListItemData* list = MyFindItemData(key);
    if (list == nullptr) {
        return parsed;
    }
    const pugi::xml_node totalNode = root.child("totalAvailableRecords");
    const pugi::xml_node pageNode = root.child("numberOfRecords");
    const std::string total = totalNode.child_value();
    const std::string page = pageNode.child_value();
    // An element that is absent keeps the number of an earlier page, while one that is present but
    // unreadable sets it to 0. With a total of 0 no further page is asked for.
    if (totalNode) {
        list->m_nTotalRecords = CountOf(total.c_str());
    }
    if (pageNode) {
        list->m_nPageSize = CountOf(page.c_str());
    }
    // With a total of 120 and pages of 50, the list holds 50 and then 100 entries and another page
    // is requested each time; at 120 entries the paging ends. Equal texts for total and page mean
    // that one answer held everything.
    if (!total.empty() && !page.empty() && total != page && list->m_listData.size() < list->m_nTotalRecords) {
        if (list->m_listData.size() == before) {
            // The server gave nothing new: asking again would bring the same.
            app_log(DIR_LOG_MODULE, APP_LOG_WARNING, "BroadSoft: page of %s added no entry, paging ends at %u of %u\n",
                    key.c_str(), static_cast<unsigned>(list->m_listData.size()), list->m_nTotalRecords);
            return parsed;
        }
        std::string next = key;
        // Records are counted from 1, so the next page starts one behind the entries held: 50
        // entries give start=51. FilterParameters relies on "start" being added before "results".
        AddUrlParameter(next, "start", std::to_string(list->m_listData.size() + 1), false, true);
        // The page size is sent back as the text the server gave, so it is encoded to remain a
        // single value.
        AddUrlParameter(next, "results", CommonAPI_PercentEncode(page, kKeepInUrl), false, true);
        MySetState(*list, LS_READY);
        MyExecDownload(next, true, false);
    }
    return parsed;
}

void CContactBroadSoftModel::AddUrlParameter(std::string& url, const std::string& key, const std::string& value,
                                             bool wildcard, bool exact)
{
    if (url.empty()) {
        return;
    }
    url += url.find('?') == std::string::npos ? "?" : "&";
    url += key + "=";
    if (wildcard) {
        url += "*";
    }
    url += value;
    if (wildcard) {
        url += "*";
    }
    if (!exact) {
        url += "/i";
    }
}

void CContactBroadSoftModel::FilterParameters(std::string& url)
{
    size_t at = url.find("?start=");
    if (at == std::string::npos) {
        at = url.find("&start=");
    }
    if (at != std::string::npos) {
        url.erase(at);
    }
}

void CContactBroadSoftModel::SetSearchCriteriaModeOr(std::string& url, bool on)
{
    if (on) {
        AddUrlParameter(url, "searchCriteriaModeOr", "True", false, true);
    }
}

// Decides whether a search can be sent and, if so, turns url into the query. On false the url is
// as it was, though a name of "," may have been cleared. The list is looked up first, while url is
// still the bare address of the directory.
bool CContactBroadSoftModel::PreSearchProcess(std::string& url, ContactBroadSoftItemData& criteria)
{
    const ListItemData* list = MyFindItemData(url);
    if (list == nullptr || list->m_nState == LS_FAILED) {
        return false;
    }
    // A lone comma is a first and a last name that are both empty, so it must not count as
    // something to search for.
    if (criteria.m_strName == ",") {
        criteria.m_strName.clear();
    }
    const ContactBroadSoftItemData& c = criteria;
    if (c.m_strName.empty() && c.m_strEmailAddress.empty() && c.m_strExtension.empty() && c.m_strNumber.empty() &&
        c.m_strMobile.empty() && c.m_strDepartment.empty()) {
        return false;
    }
    // For these directories a search needs a name or a number; an e-mail address or a department
    // alone is not enough to send one.
    if ((IsCommonDir(url) || IsPersonal(url)) && c.m_strName.empty() && c.m_strNumber.empty()) {
        return false;
    }
    if (url.find("CustomContact") != std::string::npos && c.m_strName.empty() && c.m_strExtension.empty() &&
        c.m_strNumber.empty() && c.m_strMobile.empty()) {
        return false;
    }
    AddParameters(url, criteria);
    return true;
}

void CContactBroadSoftModel::AddParameters(std::string& url, ContactBroadSoftItemData& criteria)
{
    // Typed values are encoded, so that they can only be values.
    auto value = [](const std::string& text) { return CommonAPI_PercentEncode(text, kKeepInUrl); };
    const std::string& name = criteria.m_strName;
    if (!name.empty()) {
        // The kind of directory is tested on the URL before any parameter has been added. Personal
        // and common entries have one "name" field, the others a first and a last name.
        if (IsPersonal(url) || IsCommonDir(url)) {
            AddUrlParameter(url, "name", value(CommonAPI_TrimString(name, ",", 3)), true, false);
        } else {
            const size_t comma = name.find(',');
            if (comma != std::string::npos) {
                const std::string first = name.substr(0, comma);
                const std::string last = name.substr(comma + 1);
                if (!first.empty()) {
                    AddUrlParameter(url, "firstName", value(first), true, false);
                }
                if (!last.empty()) {
                    AddUrlParameter(url, "lastName", value(last), true, false);
                }
            }
        }
    }
    if (!criteria.m_strNumber.empty()) {
        AddUrlParameter(url, "number", value(criteria.m_strNumber), true, false);
    }
    if (!criteria.m_strMobile.empty()) {
        // No stars here, unlike number and extension: the mobile number is sent whole, but still
        // with "/i".
        AddUrlParameter(url, "mobile", value(criteria.m_strMobile), false, false);
    }
    if (!criteria.m_strExtension.empty()) {
        AddUrlParameter(url, "extension", value(criteria.m_strExtension), true, false);
    }
    if (!criteria.m_strDepartment.empty()) {
        // The department is sent as the bare value, with neither stars nor "/i".
        AddUrlParameter(url, "department", value(criteria.m_strDepartment), false, true);
    }
    if (!criteria.m_strEmailAddress.empty()) {
        AddUrlParameter(url, "emailAddress", value(criteria.m_strEmailAddress), true, false);
    }
    SetSearchCriteriaModeOr(url, false);
}

// Reads the index of custom directories and brings the two configuration keys up to date: one with
// every directory found, one with those in use. On success names holds the directories in use, in
// the encoded form that MyInsertCustomConfig expects. On false neither names nor the configuration
// has changed.
bool CContactBroadSoftModel::MyLoadCustomListFromFile(std::string& names, const std::string& path)
{
    if (path.empty() || !QEL_MiscHelper::pathFileExist(path)) {
        return false;
    }
    pugi::xml_document doc;
    if (!LoadAnswer(doc, path)) {
        return false;
    }
    const pugi::xml_node root = doc.child("CustomContact");
    if (!root) {
        return false;
    }
    const std::string oldUse = configParser_GetConfigString("BsftCustomListUse");
    std::string use = oldUse;
    // Names are whole names: one directory is listed once.
    std::list<std::string> found;
    std::set<std::string> seen;
    for (pugi::xml_node dir = root.child("directory"); dir; dir = dir.next_sibling("directory")) {
        const std::string name = dir.child("name").child_value();
        if (name.empty() || !seen.insert(name).second) {
            continue;
        }
        found.push_back(name);
        // Applies only when no choice is stored. With seven directories and an empty key, use is
        // set at the fifth and then no longer empty, so the last two appear only in the full list.
        // With fewer than five, the check after the loop takes them all.
        if (found.size() >= 5 && use.empty()) {
            use = JoinNames(found);  // the first five directories
        }
    }
    names = JoinNames(found);
    if (use.empty()) {
        use = names;
    }
    // The directories in use that the server still has, in their order.
    std::list<std::string> kept;
    std::set<std::string> taken;
    // The stored order wins over the server's: "B,X,A" in use and A, B, C on the server give
    // "B,A". X is gone, and C is not added by itself.
    for (const std::string& name : SplitNames(use)) {
        if (seen.count(name) != 0 && taken.insert(name).second) {
            kept.push_back(name);
        }
    }
    // If none of the stored names is left, this is empty and is stored so; the next load then
    // starts again from the first directories.
    use = JoinNames(kept);
    configParser_SetConfigString("BsftCustomListAll", names.c_str());
    configParser_SetConfigString("BsftCustomListUse", use.c_str());
    names = use;
    return true;
}

// Adds one configuration entry for each distinct name. The names must be in the encoded form of
// the custom-list keys, because SplitNames decodes them before they become a title and a path
// segment.
void CContactBroadSoftModel::MyInsertCustomConfig(const std::string& indexUrl, const std::string& names)
{
    if (names.empty()) {
        return;
    }
    std::set<std::string> added;
    for (const std::string& name : SplitNames(names)) {
        // An empty name would give an address that ends in "/", and a repeated one a second entry
        // for the same directory.
        if (name.empty() || !added.insert(name).second) {
            continue;
        }
        // The name is the server's: it can only be one path segment.
        MyAppendConfig(name, indexUrl + "/" + CommonAPI_PercentEncode(name, kKeepInUrl), false);
    }
}

}  // namespace NS_DIRECTORY
