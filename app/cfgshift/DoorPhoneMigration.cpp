// Door phones of the older firmware: doorphonedata.xml rewritten in place
// from child elements to attributes. A file already in the new form is left
// alone (read the old way it would lose every field).
#include "DataMigration.h"
#include "XmlHelpers.h"
#include "cfgshift.h"
#include "qel/trace.h"

namespace cfgshift {

namespace {

// Door phones are read whole into a list of DoorPhoneItem and then written from that list as items
// with attributes only. The reader finishes before the writer starts, so source and target can be
// the same path, as they are in the migration table. When IsNewForm recognises the file, the
// reader returns false and TranslateWith skips the writer. The order of kModels matters: a name's
// position is the number stored in device_model, so "Linkcom" becomes 2.
const char* const kModels[] = {"Mobotix", "2N", "Linkcom", "Custom"};

// One item with either attribute settles it, and a file without items counts as old. The writer
// sets both attributes even when a value is empty, so a rewritten file with at least one item is
// recognised on the next run.
bool IsNewForm(const TiXmlElement* root)
{
    for (const TiXmlElement* item = root->FirstChildElement("item"); item != nullptr;
         item = item->NextSiblingElement("item")) {
        if (item->Attribute("id_name") != nullptr || item->Attribute("device_model") != nullptr) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The match is exact, including letter case. An empty name or one not in the table gives 0, the
// same number as the first entry.
int DoorPhoneModelIndex(const std::string& name)
{
    for (int i = 0; i < static_cast<int>(sizeof(kModels) / sizeof(kModels[0])); ++i) {
        if (name == kModels[i]) {
            return i;
        }
    }
    return 0;
}

bool GetV4XDoorPhoneData(const char* path, std::list<DoorPhoneItem>& doors)
{
    TiXmlDocument doc;
    const TiXmlElement* root =
        LoadOldDataFile(path, doc, "DoorPhone", "DoorPhone file not exist !", "Can't load the DoorPhone file [%s]!");
    if (root == nullptr) {
        return false;
    }
    if (IsNewForm(root)) {
        app_log(kLogModule, APP_LOG_INFO, "%s: already in the new form, left alone\n", path);
        return false;
    }
    doors.clear();
    for (const TiXmlElement* item = root->FirstChildElement("item"); item != nullptr;
         item = item->NextSiblingElement("item")) {
        DoorPhoneItem door;
        door.idName = TinyXml_GetStringAttr(item, "title", "");
        door.deviceModel = DoorPhoneModelIndex(TinyXml_GetChildText(item, "DeviceModel"));
        door.displayName = TinyXml_GetChildText(item, "DisplayName");
        door.phoneNumber = TinyXml_GetChildText(item, "PhoneNumber");
        door.unlockPin = TinyXml_GetChildText(item, "UnlockPIN");
        doors.push_back(door);
    }
    return true;
}

bool SaveV50DoorPhone(const char* path, const std::list<DoorPhoneItem>& doors)
{
    if (path == nullptr) {
        return false;
    }
    TiXmlDocument doc;
    TiXmlElement* root = new TiXmlElement("DoorPhone");
    doc.LinkEndChild(root);
    for (const DoorPhoneItem& door : doors) {
        TiXmlElement* item = new TiXmlElement("item");
        item->SetAttribute("id_name", door.idName);
        item->SetAttribute("device_model", door.deviceModel);
        item->SetAttribute("display_name", door.displayName);
        item->SetAttribute("phone_number", door.phoneNumber);
        item->SetAttribute("unlock_pin", door.unlockPin);
        // The reader does not set these three flags, so migrated doors carry the DoorPhoneItem
        // default of 1.
        item->SetAttribute("send_audio", door.sendAudio != 0 ? 1 : 0);
        item->SetAttribute("send_video", door.sendVideo != 0 ? 1 : 0);
        item->SetAttribute("full_screen", door.fullScreen != 0 ? 1 : 0);
        root->LinkEndChild(item);
    }
    return SaveXmlFile(doc, path);
}

bool DoorPhoneV4XToV50(const char* oldPath, const char* newPath)
{
    QEL_TraceHelper::chTraceStack trace("DoorPhoneV4XToV50");
    return TranslateWith(oldPath, newPath, GetV4XDoorPhoneData, SaveV50DoorPhone);
}

}  // namespace cfgshift
