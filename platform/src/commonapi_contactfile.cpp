// Contact exchange files: which format a file is in, and whether its
// contents fit the limits of the local directory.
#include <strings.h>

#include <set>
#include <string>

#include <pugixml.hpp>

#include "common/commonapi.h"
#include "qel/paths.h"

namespace {

// Group names every local directory has already.
const char* const kAllContacts = "All Contacts";
const char* const kBlacklist = "Blacklist";
// The group names of the older format that stand for the fixed groups.
const char* const kOldAllContacts = "Anonymous";
const char* const kOldBlacklist = "Black List";

bool loadFile(const char* path, pugi::xml_document& doc)
{
    if (path == nullptr || *path == '\0') {
        return false;
    }
    return static_cast<bool>(doc.load_file(platform::devicePath(path).c_str()));
}

// root_group / root_contact at the top level, else inside kx_contact.
pugi::xml_node findV50Root(const pugi::xml_document& doc, const char* name)
{
    pugi::xml_node node = doc.child(name);
    if (!node) {
        if (pugi::xml_node wrapper = doc.child("kx_contact")) {
            node = wrapper.child(name);
        }
    }
    return node;
}

struct CaseLess {
    bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

// What an import would add to an empty directory: groups besides the fixed
// ones, contacts outside and inside the blacklist (a name counts once).
struct Counts {
    std::set<std::string, CaseLess> groups;
    std::set<std::string, CaseLess> contacts;
    std::set<std::string, CaseLess> blacklisted;

    void addGroup(const std::string& name)
    {
        if (!name.empty() && name != kAllContacts && name != kBlacklist) {
            groups.insert(name);
        }
    }
    void addContact(const std::string& name, bool black)
    {
        if (name.empty() || contacts.count(name) != 0 || blacklisted.count(name) != 0) {
            return;
        }
        (black ? blacklisted : contacts).insert(name);
    }
};

void countV50(const pugi::xml_document& doc, Counts& counts)
{
    for (pugi::xml_node g : findV50Root(doc, "root_group").children("group")) {
        counts.addGroup(g.attribute("display_name").value());
    }
    for (pugi::xml_node c : findV50Root(doc, "root_contact").children("contact")) {
        const std::string group = c.attribute("group_id_name").value();
        counts.addGroup(group);
        counts.addContact(c.attribute("display_name").value(), group == kBlacklist);
    }
}

void countV40(const pugi::xml_node& data, Counts& counts)
{
    for (pugi::xml_node g : data.children("group")) {
        const std::string group = g.attribute("sGroupName").value();
        const bool black = group == kOldBlacklist;
        if (!black && group != kOldAllContacts) {
            counts.addGroup(group);
        }
        for (pugi::xml_node c : g.children("contact")) {
            counts.addContact(c.attribute("sLocalRename").value(), black);
        }
    }
}

void countP5X(const pugi::xml_node& data, Counts& counts)
{
    for (pugi::xml_node g : data.child("groupinfo").children("group")) {
        counts.addGroup(g.attribute("name").value());
    }
    for (pugi::xml_node c : data.child("group").children("contact")) {
        const std::string group = c.attribute("group").value();
        counts.addGroup(group);
        counts.addContact(c.attribute("sDisplayName").value(), group == kBlacklist);
    }
}

// The format of a parsed file.
int fileType(const pugi::xml_document& doc)
{
    if (findV50Root(doc, "root_group") || findV50Root(doc, "root_contact")) {
        return CONTACT_FILE_V50;
    }
    if (pugi::xml_node data = doc.child("contactData")) {
        return data.child("groupinfo") ? CONTACT_FILE_P5X : CONTACT_FILE_V40;
    }
    return CONTACT_FILE_UNKNOWN;
}

}  // namespace

int CommonAPI_ParseContactFileType(const char* path)
{
    pugi::xml_document doc;
    if (!loadFile(path, doc)) {
        return CONTACT_FILE_UNKNOWN;
    }
    return fileType(doc);
}

int CommonAPI_CanContactFileImported(const char* path, int maxGroups, int maxContacts, int maxBlack)
{
    pugi::xml_document doc;
    if (!loadFile(path, doc)) {
        return CONTACT_FILE_UNREADABLE;
    }
    Counts counts;
    switch (fileType(doc)) {
    case CONTACT_FILE_V50:
        countV50(doc, counts);
        break;
    case CONTACT_FILE_V40:
        countV40(doc.child("contactData"), counts);
        break;
    case CONTACT_FILE_P5X:
        countP5X(doc.child("contactData"), counts);
        break;
    default:
        return CONTACT_FILE_UNREADABLE;
    }
    // The two fixed groups take their room in every directory.
    if (static_cast<long long>(counts.groups.size()) + 2 > maxGroups) {
        return CONTACT_FILE_TOO_MANY_GROUPS;
    }
    if (static_cast<long long>(counts.contacts.size()) > maxContacts) {
        return CONTACT_FILE_TOO_MANY_CONTACTS;
    }
    if (static_cast<long long>(counts.blacklisted.size()) > maxBlack) {
        return CONTACT_FILE_TOO_MANY_BLACKLISTED;
    }
    return CONTACT_FILE_FITS;
}
