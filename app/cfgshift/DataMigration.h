// The translators of the older firmware's data files, each from its old file
// to the file the running firmware reads. Each returns true when its new file
// was saved; a missing old file creates nothing.
#pragma once

#include <list>
#include <string>

namespace cfgshift {

struct ContactGroupItem {
    int id = 0;
    std::string displayName;
    std::string ring;
    int readOnly = 0;
};

struct ContactItem {
    std::string displayName;
    std::string officeNumber;
    std::string mobileNumber;
    std::string otherNumber;
    std::string photoPath;
    int groupId = 0;
};

struct DialRuleItem {
    std::string rule;
    std::string replace;
    std::string lines;
};

struct DssKeyItem {
    std::string type;
    std::string value;
    int line = -1;  // -1: the old item had no data
    std::string label;
    std::string extension;
};

struct DoorPhoneItem {
    std::string idName;
    int deviceModel = 0;
    std::string displayName;
    std::string phoneNumber;
    std::string unlockPin;
    unsigned char sendAudio = 1;
    unsigned char sendVideo = 1;
    unsigned char fullScreen = 1;
};

// Limits of the new files.
const size_t kMaxContacts = 1000;
const size_t kMaxGroupEntries = 51;  // "All" and 50 ordinary groups
const size_t kMaxMemoryKeys = 18;
const size_t kMinRemoteBooks = 6;

// Old and new files, in the order TranslateDataFiles runs them.
extern const char* const kOldContactFile;
extern const char* const kContactListFile;
extern const char* const kContactGroupFile;
extern const char* const kOldDialPlanFile;
extern const char* const kDialPlanFile;
extern const char* const kOldDialNowFile;
extern const char* const kDialNowFile;
extern const char* const kOldDssKeyFile;
extern const char* const kMemKeyFile;
extern const char* const kDoorPhoneFile;
extern const char* const kOldRemoteBookFile;
extern const char* const kRemoteBookFile;

bool ContactV4XToV50(const char* oldPath, const char* contactPath, const char* groupPath);
bool GetV4XContactData(const char* oldPath, std::list<ContactItem>& contacts, std::list<ContactGroupItem>& groups);
bool SaveV50Contacts(const std::list<ContactItem>& contacts, const char* path);
bool SaveV50ContactGroups(const std::list<ContactGroupItem>& groups, const char* path);

bool DialPlanV4XToV50(const char* oldPath, const char* newPath);
bool GetV4XDialPlanData(const char* path, std::list<DialRuleItem>& rules);
bool SaveV50DialPlan(const char* path, const std::list<DialRuleItem>& rules);
bool DialNowV4XToV50(const char* oldPath, const char* newPath);
bool GetV4XDialNowData(const char* path, std::list<DialRuleItem>& rules);
bool SaveV50DialNow(const char* path, const std::list<DialRuleItem>& rules);

bool DSSKeyV4XToV50(const char* oldPath, const char* newPath);
bool GetV4XDssKeyData(const char* path, std::list<DssKeyItem>& keys);
bool SaveV50DssKey(const char* path, const std::list<DssKeyItem>& keys);

bool DoorPhoneV4XToV50(const char* oldPath, const char* newPath);
bool GetV4XDoorPhoneData(const char* path, std::list<DoorPhoneItem>& doors);
bool SaveV50DoorPhone(const char* path, const std::list<DoorPhoneItem>& doors);
int DoorPhoneModelIndex(const std::string& name);

bool RemoteBookV4XToV50(const char* oldPath, const char* newPath);

// A translator of a reader and a writer: the writer runs only when the
// reader succeeded, and its result is the translator's.
template <class Item>
bool TranslateWith(const char* oldPath, const char* newPath, bool (*read)(const char*, std::list<Item>&),
                   bool (*save)(const char*, const std::list<Item>&))
{
    std::list<Item> items;
    if (oldPath == nullptr || newPath == nullptr || !read(oldPath, items)) {
        return false;
    }
    return save(newPath, items);
}

// Asked by SaveXmlFile before it writes a file: records the start of the
// migration TranslateDataFiles is running (once); false when that record
// cannot be written (the file is then not written either).
bool MayWriteMigratedFile();

}  // namespace cfgshift
