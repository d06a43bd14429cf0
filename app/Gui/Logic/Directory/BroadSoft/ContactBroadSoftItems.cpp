/*
 * Turns stored directory entries of the five kinds into what the rest of the program uses: a shown
 * name, a sort key, a flat record or a copy. Each function picks its branch by the kind number
 * that the entry's constructor set, so no virtual calls or RTTI are involved. EntryToRecord builds
 * on EntrySearchFields, which takes the name from GetShownName, while UpdateSortKey stores the
 * lower-cased result of SortKeyOf in the entry. A new kind needs a branch in each of these
 * functions, since an unknown one falls through to an empty or null result.
 */
#include "Directory/BroadSoft/ContactBroadSoftItems.h"

#include "common/commonapi.h"

// The constructor relies on this to give the kind its first value. A string field added to the
// struct has to be added to the list here too, or it survives a reset.
void ContactBroadSoftItemData::Reset()
{
    m_nType = 0;
    for (std::string* field :
         {&m_strName, &m_strNumber, &m_strUserId, &m_strGroupId, &m_strExtension, &m_strMobile, &m_strYahooId,
          &m_strPager, &m_strEmailAddress, &m_strTitle, &m_strLocation, &m_strAddressLine1, &m_strAddressLine2,
          &m_strCity, &m_strState, &m_strZip, &m_strAddress, &m_strDepartment, &m_strImpId}) {
        field->clear();
    }
}

namespace NS_DIRECTORY {

void ContactBroadSoftItemBase::UpdateSortKey()
{
    // Reads the names through the kind number, so the names must be filled in first: last name
    // "Smith" and first name "Ann" are kept as "smithann". If the names are empty the key stays
    // empty, which the merge takes as not cached and works out again.
    m_strSortKey = CommonAPI_StringConvert(SortKeyOf(this), 1);
}

// Empties the texts but keeps the kind, so the object can be filled again only as the same kind of
// entry.
void ContactBroadSoftDirectoryEntry::Reset()
{
    for (std::string* field :
         {&m_strLastName, &m_strFirstName, &m_strUserId, &m_strGroupId, &m_strExtension, &m_strNumber, &m_strMobile,
          &m_strYahooId, &m_strPager, &m_strEmailAddress, &m_strTitle, &m_strLocation, &m_strAddressLine1,
          &m_strAddressLine2, &m_strCity, &m_strState, &m_strZip, &m_strAddress, &m_strDepartment}) {
        field->clear();
    }
    // A key left over from the old names would still be used for ordering; an empty one makes the
    // merge derive it from the current names.
    ClearSortKey();
}

void ContactBroadSoftPersonal::Reset()
{
    m_strName.clear();
    m_strNumber.clear();
    ClearSortKey();
}

void ContactBroadSoftCommon::Reset()
{
    m_strName.clear();
    m_strNumber.clear();
    ClearSortKey();
}

void ContactBroadSoftCustom::Reset()
{
    for (std::string* field : {&m_strLastName, &m_strFirstName, &m_strUserId, &m_strExtension, &m_strNumber,
                               &m_strMobile, &m_strName, &m_strEmailAddress, &m_strImpId}) {
        field->clear();
    }
    ClearSortKey();
}

namespace {

template <class T>
T* As(ContactBroadSoftItemBase* item, int kind)
{
    // The static_cast is valid only because the kind number is compared first. Nothing checks that
    // T and kind belong together, so each caller must pass a matching pair.
    return item != nullptr && item->GetType() == kind ? static_cast<T*>(item) : nullptr;
}

template <class T>
const T* As(const ContactBroadSoftItemBase* item, int kind)
{
    return item != nullptr && item->GetType() == kind ? static_cast<const T*>(item) : nullptr;
}

// Group and enterprise entries share their fields.
const ContactBroadSoftDirectoryEntry* AsDirectoryEntry(const ContactBroadSoftItemBase* item)
{
    // Two kinds are accepted, so the cast goes only as far as their shared base class, which is
    // valid for both.
    if (item == nullptr ||
        (item->GetType() != ContactBroadSoftItemBase::KIND_GROUP &&
         item->GetType() != ContactBroadSoftItemBase::KIND_ENTERPRISE)) {
        return nullptr;
    }
    return static_cast<const ContactBroadSoftDirectoryEntry*>(item);
}

}  // namespace

ContactBroadSoftPersonal* Base2Personal(ContactBroadSoftItemBase* item)
{
    return As<ContactBroadSoftPersonal>(item, ContactBroadSoftItemBase::KIND_PERSONAL);
}
const ContactBroadSoftPersonal* Base2Personal(const ContactBroadSoftItemBase* item)
{
    return As<ContactBroadSoftPersonal>(item, ContactBroadSoftItemBase::KIND_PERSONAL);
}
ContactBroadSoftGroup* Base2Group(ContactBroadSoftItemBase* item)
{
    return As<ContactBroadSoftGroup>(item, ContactBroadSoftItemBase::KIND_GROUP);
}
const ContactBroadSoftGroup* Base2Group(const ContactBroadSoftItemBase* item)
{
    return As<ContactBroadSoftGroup>(item, ContactBroadSoftItemBase::KIND_GROUP);
}
ContactBroadSoftCommon* Base2Common(ContactBroadSoftItemBase* item)
{
    return As<ContactBroadSoftCommon>(item, ContactBroadSoftItemBase::KIND_COMMON);
}
const ContactBroadSoftCommon* Base2Common(const ContactBroadSoftItemBase* item)
{
    return As<ContactBroadSoftCommon>(item, ContactBroadSoftItemBase::KIND_COMMON);
}
ContactBroadSoftEnterprise* Base2Enterprise(ContactBroadSoftItemBase* item)
{
    return As<ContactBroadSoftEnterprise>(item, ContactBroadSoftItemBase::KIND_ENTERPRISE);
}
const ContactBroadSoftEnterprise* Base2Enterprise(const ContactBroadSoftItemBase* item)
{
    return As<ContactBroadSoftEnterprise>(item, ContactBroadSoftItemBase::KIND_ENTERPRISE);
}
ContactBroadSoftCustom* Base2Custom(ContactBroadSoftItemBase* item)
{
    return As<ContactBroadSoftCustom>(item, ContactBroadSoftItemBase::KIND_CUSTOM);
}
const ContactBroadSoftCustom* Base2Custom(const ContactBroadSoftItemBase* item)
{
    return As<ContactBroadSoftCustom>(item, ContactBroadSoftItemBase::KIND_CUSTOM);
}

std::string GetShownName(const ContactBroadSoftItemBase* item)
{
    if (const ContactBroadSoftDirectoryEntry* entry = AsDirectoryEntry(item)) {
        // The comma is added even when a part is missing: "Ann" without a last name gives "Ann,",
        // and two empty names give ",". Lookups by shown name compare this exact text.
        return entry->m_strFirstName + "," + entry->m_strLastName;
    }
    if (const ContactBroadSoftCustom* custom = Base2Custom(item)) {
        return custom->m_strFirstName + "," + custom->m_strLastName;
    }
    if (const ContactBroadSoftPersonal* personal = Base2Personal(item)) {
        return personal->m_strName;
    }
    if (const ContactBroadSoftCommon* common = Base2Common(item)) {
        return common->m_strName;
    }
    return std::string();
}

std::string SortKeyOf(const ContactBroadSoftItemBase* item)
{
    if (const ContactBroadSoftDirectoryEntry* entry = AsDirectoryEntry(item)) {
        // No separator is put between the names, so different people can share a key: "Li" + "Ann"
        // and "Lian" + "N" both become "liann" once lower-cased.
        return entry->m_strLastName + entry->m_strFirstName;
    }
    if (const ContactBroadSoftCustom* custom = Base2Custom(item)) {
        return custom->m_strLastName + custom->m_strFirstName;
    }
    if (const ContactBroadSoftPersonal* personal = Base2Personal(item)) {
        return personal->m_strName;
    }
    if (const ContactBroadSoftCommon* common = Base2Common(item)) {
        return common->m_strName;
    }
    return std::string();
}

bool EntrySearchFields(const ContactBroadSoftItemBase* item, ContactBroadSoftItemData& record, bool numbers)
{
    if (item == nullptr) {
        return false;
    }
    record.m_nType = item->GetType();
    record.m_strName = GetShownName(item);
    // Number, extension and mobile keep whatever the record held before, so they mean nothing
    // after a call without numbers.
    if (!numbers) {
        return true;
    }
    // Personal and common entries have no extension or mobile; without clearing, a record reused
    // in a loop would show those of the previous entry.
    record.m_strExtension.clear();
    record.m_strMobile.clear();
    if (const ContactBroadSoftDirectoryEntry* entry = AsDirectoryEntry(item)) {
        record.m_strNumber = entry->m_strNumber;
        record.m_strExtension = entry->m_strExtension;
        record.m_strMobile = entry->m_strMobile;
    } else if (const ContactBroadSoftCustom* custom = Base2Custom(item)) {
        record.m_strNumber = custom->m_strNumber;
        record.m_strExtension = custom->m_strExtension;
        record.m_strMobile = custom->m_strMobile;
    } else if (const ContactBroadSoftPersonal* personal = Base2Personal(item)) {
        record.m_strNumber = personal->m_strNumber;
    } else if (const ContactBroadSoftCommon* common = Base2Common(item)) {
        record.m_strNumber = common->m_strNumber;
    } else {
        // Reached by an entry of no kind, which still counts as success, with kind 0 and an empty
        // name.
        record.m_strNumber.clear();
    }
    return true;
}

// Fields that the entry's kind lacks, such as the e-mail address of a personal entry, keep their
// earlier content, so pass a fresh or reset record.
bool EntryToRecord(const ContactBroadSoftItemBase* item, ContactBroadSoftItemData& record)
{
    if (!EntrySearchFields(item, record, true)) {
        return false;
    }
    if (const ContactBroadSoftDirectoryEntry* entry = AsDirectoryEntry(item)) {
        record.m_strUserId = entry->m_strUserId;
        record.m_strGroupId = entry->m_strGroupId;
        record.m_strYahooId = entry->m_strYahooId;
        record.m_strPager = entry->m_strPager;
        record.m_strEmailAddress = entry->m_strEmailAddress;
        record.m_strTitle = entry->m_strTitle;
        record.m_strLocation = entry->m_strLocation;
        record.m_strAddressLine1 = entry->m_strAddressLine1;
        record.m_strAddressLine2 = entry->m_strAddressLine2;
        record.m_strCity = entry->m_strCity;
        record.m_strState = entry->m_strState;
        record.m_strZip = entry->m_strZip;
        record.m_strAddress = entry->m_strAddress;
        record.m_strDepartment = entry->m_strDepartment;
    } else if (const ContactBroadSoftCustom* custom = Base2Custom(item)) {
        record.m_strUserId = custom->m_strUserId;
        record.m_strEmailAddress = custom->m_strEmailAddress;
        record.m_strImpId = custom->m_strImpId;
    }
    return true;
}

// The caller owns the copy. Each branch constructs the exact class, as copying through the base
// would lose the derived fields. The cached sort key is copied along and stays right until the
// names of the copy change.
ContactBroadSoftItemBase* CloneEntry(const ContactBroadSoftItemBase* item)
{
    if (const ContactBroadSoftGroup* group = Base2Group(item)) {
        return new ContactBroadSoftGroup(*group);
    }
    if (const ContactBroadSoftEnterprise* enterprise = Base2Enterprise(item)) {
        return new ContactBroadSoftEnterprise(*enterprise);
    }
    if (const ContactBroadSoftPersonal* personal = Base2Personal(item)) {
        return new ContactBroadSoftPersonal(*personal);
    }
    if (const ContactBroadSoftCommon* common = Base2Common(item)) {
        return new ContactBroadSoftCommon(*common);
    }
    if (const ContactBroadSoftCustom* custom = Base2Custom(item)) {
        return new ContactBroadSoftCustom(*custom);
    }
    return nullptr;
}

}  // namespace NS_DIRECTORY
