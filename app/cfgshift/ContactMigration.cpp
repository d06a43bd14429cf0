// Local contacts and groups of the older firmware (contactData.xml) into the
// contact list and group list of the local directory.
#include "DataMigration.h"
#include "XmlHelpers.h"
#include "cfgshift.h"
#include "qel/trace.h"

namespace cfgshift {

namespace {

// Ids 0 and 1 belong to the two fixed groups; an id of 2 or more marks a group carried over from
// the old file.
const int kAllGroup = 0;
const int kBlackListGroup = 1;
const int kFirstOrdinaryGroup = 2;

// Only an ordinary name uses up a number: "Sales", "Black List" and "Support" in this order get 2,
// 1 and 3. The names are compared exactly, capitals included.
int GroupId(const std::string& name, int& nextOrdinary)
{
    if (name.empty() || name == "Anonymous") {
        return kAllGroup;
    }
    if (name == "Black List") {
        return kBlackListGroup;
    }
    return nextOrdinary++;
}

std::string NewPhotoPath(const std::string& path)
{
    static const std::string kOld = "/rundata/";
    // Only a leading "/rundata/" is replaced: "/rundata/photo/a.png" becomes "/data/photo/a.png".
    // A path shorter than the prefix, even an empty one, does not match and comes back unchanged.
    if (path.compare(0, kOld.size(), kOld) == 0) {
        return "/data/" + path.substr(kOld.size());
    }
    return path;
}

}  // namespace

bool GetV4XContactData(const char* oldPath, std::list<ContactItem>& contacts, std::list<ContactGroupItem>& groups)
{
    QEL_TraceHelper::chTraceStack trace("GetV4XContactData");
    TiXmlDocument doc;
    const TiXmlElement* root =
        LoadOldDataFile(oldPath, doc, "contactData", nullptr, "Fail to load file [%s]. Error Desc [%s]");
    // Returns before the lists are cleared, so a failed load leaves the caller's contents alone.
    if (root == nullptr) {
        return false;
    }
    contacts.clear();
    groups.clear();
    // The two fixed groups are added here and after the loop, so they are present whether or not
    // the old file names them.
    groups.push_back(ContactGroupItem{kAllGroup, "All", "", 1});
    int nextOrdinary = kFirstOrdinaryGroup;
    // The limit counts the listed entries, "All" included. Old groups that map to id 0 or 1 add no
    // entry and so do not use it up.
    for (const TiXmlElement* group = root->FirstChildElement("group");
         group != nullptr && groups.size() < kMaxGroupEntries; group = group->NextSiblingElement("group")) {
        ContactGroupItem entry;
        entry.displayName = TinyXml_GetStringAttr(group, "sGroupName", "");
        entry.id = GroupId(entry.displayName, nextOrdinary);
        // This limit spans the groups together: once it is reached, later groups still get their
        // entry but no contacts.
        for (const TiXmlElement* contact = group->FirstChildElement("contact");
             contact != nullptr && contacts.size() < kMaxContacts; contact = contact->NextSiblingElement("contact")) {
            ContactItem item;
            item.displayName = TinyXml_GetStringAttr(contact, "sLocalRename", "");
            // A contact without a name is dropped and does not count towards the limit.
            if (item.displayName.empty()) {
                continue;
            }
            item.officeNumber = TinyXml_GetStringAttr(contact, "sOfficeNumber", "");
            item.mobileNumber = TinyXml_GetStringAttr(contact, "sMobilNumber", "");
            item.otherNumber = TinyXml_GetStringAttr(contact, "sPrivateNumber", "");
            item.photoPath = NewPhotoPath(TinyXml_GetStringAttr(contact, "sImagePath", ""));
            item.groupId = entry.id;
            contacts.push_back(item);
        }
        // Groups with id 0 or 1 pass on their contacts only, as their entries are added
        // separately.
        if (entry.id >= kFirstOrdinaryGroup) {
            groups.push_back(entry);
        }
    }
    groups.push_back(ContactGroupItem{kBlackListGroup, "Black List", "", 1});
    return true;
}

bool SaveV50Contacts(const std::list<ContactItem>& contacts, const char* path)
{
    // An empty list counts as a failure, and no file is written.
    if (contacts.empty()) {
        QEL_TraceHelper::qelTrace(2, "Contact list is empty !!");
        return false;
    }
    TiXmlDocument doc;
    TiXmlElement* root = new TiXmlElement("root_contact");
    // The document owns the linked node and frees it, and the same goes for the nodes linked to
    // root below; none is deleted here.
    doc.LinkEndChild(root);
    for (const ContactItem& item : contacts) {
        TiXmlElement* node = new TiXmlElement("contact");
        node->SetAttribute("display_name", item.displayName);
        node->SetAttribute("office_number", item.officeNumber);
        node->SetAttribute("mobile_number", item.mobileNumber);
        node->SetAttribute("other_number", item.otherNumber);
        node->SetAttribute("line", "0");
        node->SetAttribute("ring", "");
        node->SetAttribute("group_id_name", std::to_string(item.groupId));
        node->SetAttribute("default_photo", item.photoPath);
        root->LinkEndChild(node);
    }
    return SaveXmlFile(doc, path);
}

bool SaveV50ContactGroups(const std::list<ContactGroupItem>& groups, const char* path)
{
    // Lists filled by GetV4XContactData do not end here, as they hold at least the two fixed
    // groups.
    if (groups.empty()) {
        QEL_TraceHelper::qelTrace(2, "Group data is empty!!");
        return false;
    }
    TiXmlDocument doc;
    TiXmlElement* root = new TiXmlElement("root_group");
    doc.LinkEndChild(root);
    for (const ContactGroupItem& group : groups) {
        TiXmlElement* node = new TiXmlElement("group");
        node->SetAttribute("id_name", std::to_string(group.id));
        node->SetAttribute("display_name", group.displayName);
        node->SetAttribute("ring", group.ring);
        node->SetAttribute("read_only", group.readOnly != 0 ? "1" : "0");
        root->LinkEndChild(node);
    }
    return SaveXmlFile(doc, path);
}

bool ContactV4XToV50(const char* oldPath, const char* contactPath, const char* groupPath)
{
    QEL_TraceHelper::chTraceStack trace("ContactV4XToV50");
    if (oldPath == nullptr || contactPath == nullptr || groupPath == nullptr) {
        return false;
    }
    std::list<ContactItem> contacts;
    std::list<ContactGroupItem> groups;
    if (!GetV4XContactData(oldPath, contacts, groups)) {
        return false;
    }
    // Contacts are saved first. If that fails, as it does for an empty list, the group file is not
    // written and the result is false.
    return SaveV50Contacts(contacts, contactPath) && SaveV50ContactGroups(groups, groupPath);
}

}  // namespace cfgshift
