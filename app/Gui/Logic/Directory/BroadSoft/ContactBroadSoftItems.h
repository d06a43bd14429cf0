// Records of the server (BroadSoft) directory: an entry as the screens and the
// other libraries see it, the window of entries the screens ask for, and the
// stored entries of the five directory kinds that downloads produce.
#pragma once

#include <list>
#include <string>

#include "Directory/BroadSoftConfigItem.h"

// One directory entry as the screens and the talk logic see it. As a search
// criterion it carries the name (first name, "," and last name), number,
// extension, mobile, e-mail address and department to look for.
struct ContactBroadSoftItemData {
    ContactBroadSoftItemData() { Reset(); }
    ContactBroadSoftItemData(const ContactBroadSoftItemData&) = default;
    ContactBroadSoftItemData& operator=(const ContactBroadSoftItemData&) = default;
    void Reset();

    int m_nType;  // entry kind (ContactBroadSoftItemBase::Kind), 0 when reset
    std::string m_strName;  // the shown name
    std::string m_strNumber;
    std::string m_strUserId;
    std::string m_strGroupId;
    std::string m_strExtension;
    std::string m_strMobile;
    std::string m_strYahooId;
    std::string m_strPager;
    std::string m_strEmailAddress;
    std::string m_strTitle;
    std::string m_strLocation;
    std::string m_strAddressLine1;
    std::string m_strAddressLine2;
    std::string m_strCity;
    std::string m_strState;
    std::string m_strZip;
    std::string m_strAddress;  // a further address text that no list fills
    std::string m_strDepartment;
    std::string m_strImpId;  // custom entries only
};

// A window of entries: the screens set the first index and the count, the
// model appends the entries and sets the total.
struct ContactBroadSoftListData {
    ContactBroadSoftListData() : m_nIndexFrom(0), m_nCount(0), m_nTotalCount(0) {}

    std::list<ContactBroadSoftItemData> m_listData;
    int m_nIndexFrom;
    int m_nCount;
    int m_nTotalCount;
};

namespace NS_DIRECTORY {

// Base of the stored entries.
class ContactBroadSoftItemBase {
public:
    enum Kind {
        KIND_NONE = 0,
        KIND_GROUP = 1,
        KIND_PERSONAL = 2,
        KIND_COMMON = 3,
        KIND_ENTERPRISE = 4,
        KIND_CUSTOM = 5,
    };

    ContactBroadSoftItemBase() : m_nType(KIND_NONE) {}
    ContactBroadSoftItemBase(const ContactBroadSoftItemBase&) = default;
    ContactBroadSoftItemBase& operator=(const ContactBroadSoftItemBase&) = default;
    virtual ~ContactBroadSoftItemBase() = default;

    int GetType() const { return m_nType; }

    // The merge key (see SortKeyOf) lower-cased, kept with the entry so that
    // merging does not convert it again; the model sets it when it stores an
    // entry. Whoever changes the names of a stored entry calls it again.
    void UpdateSortKey();
    const std::string& GetCachedSortKey() const { return m_strSortKey; }

protected:
    explicit ContactBroadSoftItemBase(int kind) : m_nType(kind) {}
    void ClearSortKey() { m_strSortKey.clear(); }

    int m_nType;

private:
    std::string m_strSortKey;
};

// Group (kind 1) and enterprise (kind 4) entries hold the same fields.
class ContactBroadSoftDirectoryEntry : public ContactBroadSoftItemBase {
public:
    void Reset();

    std::string m_strLastName;
    std::string m_strFirstName;
    std::string m_strUserId;
    std::string m_strGroupId;
    std::string m_strExtension;
    std::string m_strNumber;
    std::string m_strMobile;
    std::string m_strYahooId;
    std::string m_strPager;
    std::string m_strEmailAddress;
    std::string m_strTitle;
    std::string m_strLocation;
    std::string m_strAddressLine1;
    std::string m_strAddressLine2;
    std::string m_strCity;
    std::string m_strState;
    std::string m_strZip;
    std::string m_strAddress;  // never filled
    std::string m_strDepartment;

protected:
    explicit ContactBroadSoftDirectoryEntry(int kind) : ContactBroadSoftItemBase(kind) {}
};

class ContactBroadSoftGroup : public ContactBroadSoftDirectoryEntry {
public:
    ContactBroadSoftGroup() : ContactBroadSoftDirectoryEntry(KIND_GROUP) {}
};

class ContactBroadSoftEnterprise : public ContactBroadSoftDirectoryEntry {
public:
    ContactBroadSoftEnterprise() : ContactBroadSoftDirectoryEntry(KIND_ENTERPRISE) {}
};

class ContactBroadSoftPersonal : public ContactBroadSoftItemBase {
public:
    ContactBroadSoftPersonal() : ContactBroadSoftItemBase(KIND_PERSONAL) {}
    ContactBroadSoftPersonal(const ContactBroadSoftPersonal&) = default;
    ContactBroadSoftPersonal& operator=(const ContactBroadSoftPersonal&) = default;
    void Reset();

    std::string m_strName;
    std::string m_strNumber;
};

class ContactBroadSoftCommon : public ContactBroadSoftItemBase {
public:
    ContactBroadSoftCommon() : ContactBroadSoftItemBase(KIND_COMMON) {}
    void Reset();

    std::string m_strName;
    std::string m_strNumber;
};

class ContactBroadSoftCustom : public ContactBroadSoftItemBase {
public:
    ContactBroadSoftCustom() : ContactBroadSoftItemBase(KIND_CUSTOM) {}
    void Reset();

    std::string m_strLastName;
    std::string m_strFirstName;
    std::string m_strUserId;
    std::string m_strExtension;
    std::string m_strNumber;
    std::string m_strMobile;
    std::string m_strName;  // the server's own name field; never shown
    std::string m_strEmailAddress;
    std::string m_strImpId;
};

// The entry as its kind, or null for a null pointer or another kind.
ContactBroadSoftPersonal* Base2Personal(ContactBroadSoftItemBase* item);
const ContactBroadSoftPersonal* Base2Personal(const ContactBroadSoftItemBase* item);
ContactBroadSoftGroup* Base2Group(ContactBroadSoftItemBase* item);
const ContactBroadSoftGroup* Base2Group(const ContactBroadSoftItemBase* item);
ContactBroadSoftCommon* Base2Common(ContactBroadSoftItemBase* item);
const ContactBroadSoftCommon* Base2Common(const ContactBroadSoftItemBase* item);
ContactBroadSoftEnterprise* Base2Enterprise(ContactBroadSoftItemBase* item);
const ContactBroadSoftEnterprise* Base2Enterprise(const ContactBroadSoftItemBase* item);
ContactBroadSoftCustom* Base2Custom(ContactBroadSoftItemBase* item);
const ContactBroadSoftCustom* Base2Custom(const ContactBroadSoftItemBase* item);

// The name an entry is shown by: the name of personal and common entries;
// first name, "," and last name (no space) of group, enterprise and custom
// entries; empty for a null pointer.
std::string GetShownName(const ContactBroadSoftItemBase* item);
// The key the merged list orders by, as stored (not lower-cased): the name of
// personal and common entries, last name then first name of the others.
std::string SortKeyOf(const ContactBroadSoftItemBase* item);
// The entry as the screens see it; false (record untouched) for null.
bool EntryToRecord(const ContactBroadSoftItemBase* item, ContactBroadSoftItemData& record);
// Only the fields a search matches, as EntryToRecord sets them: kind and
// shown name, and with numbers also number, extension and mobile; the others
// are left as they are.
bool EntrySearchFields(const ContactBroadSoftItemBase* item, ContactBroadSoftItemData& record, bool numbers);
// A new copy of the entry of its own kind (null for null or no kind).
ContactBroadSoftItemBase* CloneEntry(const ContactBroadSoftItemBase* item);

}  // namespace NS_DIRECTORY
