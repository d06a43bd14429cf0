// Memory keys of the older firmware (dsskey.xml) into the memory-key file of
// the key logic, which keeps the key-function number in "type".
#include "DataMigration.h"
#include "DssKey/DssKeyType.h"
#include "DssKey/dsskey_api.h"
#include "XmlHelpers.h"
#include "cfgshift.h"
#include "qel/trace.h"

namespace cfgshift {

namespace {

// The old names that differ from the key logic's names.
std::string NewTypeName(const std::string& name)
{
    // Only these two names need mapping, by exact match. The result goes to DssKeyType_FromName,
    // so it must be spelled as the key logic spells it; other names, "N/A" included, pass through
    // unchanged.
    if (name == "Speed Dial") {
        return "SpeedDial";
    }
    if (name == "BLF List") {
        return "BLFList";
    }
    return name;
}

}  // namespace

// Collects the old keys in file order. On false, keys is untouched and TranslateWith writes
// nothing.
bool GetV4XDssKeyData(const char* path, std::list<DssKeyItem>& keys)
{
    TiXmlDocument doc;
    const TiXmlElement* root =
        LoadOldDataFile(path, doc, "DssKey", "DSSKey file not exist !", "Can't load the dsskey file [%s]!");
    if (root == nullptr) {
        return false;
    }
    keys.clear();
    for (const TiXmlElement* item = root->FirstChildElement("Item"); item != nullptr;
         item = item->NextSiblingElement("Item")) {
        DssKeyItem key;
        key.type = TinyXml_GetStringAttr(item, "Type", "");
        const TiXmlElement* data = item->FirstChildElement("ItemData");
        if (key.type != "N/A" && data != nullptr) {
            key.line = TinyXml_GetIntAttr(data, "Line", 0);
            key.value = TinyXml_GetStringAttr(data, "Value", "");
            key.label = TinyXml_GetStringAttr(data, "Label", "");
            key.extension = TinyXml_GetStringAttr(data, "Extension", "");
        }
        // Empty keys are stored too, so the keys after them keep their position: the third Item
        // stays the third.
        keys.push_back(key);
    }
    return true;
}

bool SaveV50DssKey(const char* path, const std::list<DssKeyItem>& keys)
{
    if (path == nullptr) {
        return false;
    }
    TiXmlDocument doc;
    TiXmlElement* root = new TiXmlElement("dsskey");
    doc.LinkEndChild(root);
    size_t written = 0;
    for (const DssKeyItem& key : keys) {
        // The test comes before the key is written, so exactly 18 keys pass without a message;
        // with 20, the loop stops at the 19th and the first 18 are saved.
        if (written == kMaxMemoryKeys) {
            app_log(kLogModule, APP_LOG_INFO, "%s: %zu memory keys, the first %zu kept\n", path, keys.size(),
                    kMaxMemoryKeys);
            break;
        }
        // Counted before the key is handled, so the warning below numbers keys from 1.
        ++written;
        const std::string name = NewTypeName(key.type);
        const int type = DssKeyType_FromName(name);
        // DT_NA stands both for a real "N/A" and for a name that was not recognised; comparing the
        // name tells them apart.
        if (type == DT_NA && name != "N/A") {
            app_log(kLogModule, APP_LOG_WARNING, "%s: key %zu has the unknown type [%.64s], migrated as N/A\n", path,
                    written, name.c_str());
        }
        TiXmlElement* item = new TiXmlElement("item");
        item->SetAttribute("type", type);
        root->LinkEndChild(item);
        // Tests the old name and not the number, so a key of unknown type, though written as N/A,
        // still keeps its line, value, label and extension in itemdata.
        if (key.type == "N/A") {
            continue;
        }
        TiXmlElement* data = new TiXmlElement("itemdata");
        data->SetAttribute("line", key.line);
        data->SetAttribute("value", key.value);
        data->SetAttribute("label", key.label);
        data->SetAttribute("extension", key.extension);
        if (type == DT_BLF || type == DT_INTERCOM || type == DT_MEET_ME) {
            // These keys read their extension from here.
            data->SetAttribute("pickup_value", key.extension);
        }
        item->LinkEndChild(data);
    }
    return SaveXmlFile(doc, path);
}

bool DSSKeyV4XToV50(const char* oldPath, const char* newPath)
{
    QEL_TraceHelper::chTraceStack trace("DSSKeyV4XToV50");
    return TranslateWith(oldPath, newPath, GetV4XDssKeyData, SaveV50DssKey);
}

}  // namespace cfgshift
