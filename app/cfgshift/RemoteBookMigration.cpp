// The remote phonebook list of the older firmware (remotebook.xml): the same
// items under the new root, padded to the six slots of the new list.
#include "DataMigration.h"
#include "XmlHelpers.h"
#include "cfgshift.h"
#include "qel/trace.h"

namespace cfgshift {

bool RemoteBookV4XToV50(const char* oldPath, const char* newPath)
{
    QEL_TraceHelper::chTraceStack trace("RemoteBookV4XToV50");
    if (oldPath == nullptr || newPath == nullptr) {
        return false;
    }
    TiXmlDocument doc;
    // A loaded document always has an element; the list's may follow others.
    if (LoadOldDataFile(oldPath, doc, nullptr, nullptr, "Fail to load remote phonebook !!") == nullptr) {
        return false;
    }
    TiXmlElement* root = nullptr;
    for (TiXmlElement* child = doc.FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        if (child->ValueStr() == "RemotePhoneBook") {
            root = child;
            break;
        }
    }
    if (root == nullptr) {
        app_log(kLogModule, APP_LOG_WARNING, "%s: no RemotePhoneBook element, not migrated\n", oldPath);
        NoteFault(kExitInputMissing);
        return false;
    }
    root->SetValue("root_remote_phonebook");
    size_t items = 0;
    for (const TiXmlElement* item = root->FirstChildElement("item"); item != nullptr;
         item = item->NextSiblingElement("item")) {
        ++items;
    }
    for (; items < kMinRemoteBooks; ++items) {
        TiXmlElement* item = new TiXmlElement("item");
        item->SetAttribute("name", "");
        item->SetAttribute("url", "");
        root->LinkEndChild(item);
    }
    // Phonebook URLs may carry a user and password.
    return SaveXmlFile(doc, newPath, platform::kSecretFileMode);
}

}  // namespace cfgshift
