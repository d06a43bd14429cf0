// Search of the local contacts with a cache: one more typed character refines
// the cached hits, the same key only pages them. Keys of digits, "*" and "#"
// match the numbers and the keypad form of the names; other keys the names
// (the text contains the key, letters without regard to case).
#pragma once

#include <string>
#include <vector>

#include "Directory/ContactGeneralModel.h"

namespace NS_DIRECTORY {

// The contacts a search walks and how a hit becomes an interface record.
class CContactSearchSource {
public:
    virtual ~CContactSearchSource() = default;
    // False when there are no contacts to search (no model).
    virtual bool IsAvailable() const = 0;
    // Every contact, in list order.
    virtual void Collect(std::vector<const CContactGeneralModel::ItemData*>& out) const = 0;
    virtual bool Convert(const CContactGeneralModel::ItemData* item, ContactGeneralItemData* out) const = 0;
};

// The model's own contacts, read on the main thread.
class CModelSearchSource : public CContactSearchSource {
public:
    bool IsAvailable() const override;
    void Collect(std::vector<const CContactGeneralModel::ItemData*>& out) const override;
    bool Convert(const CContactGeneralModel::ItemData* item, ContactGeneralItemData* out) const override;
};

class CContactGeneralSearchHelper {
public:
    // Searches the model's contacts (null: the model's own source).
    explicit CContactGeneralSearchHelper(const CContactSearchSource* source = nullptr);
    ~CContactGeneralSearchHelper();
    CContactGeneralSearchHelper(const CContactGeneralSearchHelper&) = delete;
    CContactGeneralSearchHelper& operator=(const CContactGeneralSearchHelper&) = delete;

    // One page into rec (appended). An empty key clears the cache and leaves
    // rec untouched (true). False for a null record, a negative group, no
    // contacts to search or a refused window.
    bool Search(ContactGeneralSearchItemListData* rec, int groupId, const std::string& key, bool multiNumber);
    // Forgets both keys and the cache.
    void ResetKey();
    bool IsCacheEmpty() const { return m_cache.empty(); }
    const std::string& GetLastKey() const { return m_strLastKey; }
    int GetMatchMode() const { return m_nMatchMode; }

private:
    bool MyIsFromLastSearch(const std::string& lowKey, int groupId) const;
    bool MyReSearch(ContactGeneralSearchItemListData* rec, int groupId, const std::string& lowKey, bool multiNumber);
    bool MySearchFromResult(ContactGeneralSearchItemListData* rec, int groupId, const std::string& lowKey,
                            bool multiNumber);
    bool MyCopyResult(ContactGeneralSearchItemListData* rec, int groupId, const std::string& lowKey,
                      bool multiNumber);
    bool MyWindow(const ContactGeneralSearchItemListData* rec, bool multiNumber, int* from, int* to) const;
    bool MyMatches(const CContactGeneralModel::ItemData& item, int groupId, const std::string& lowKey) const;

    std::string m_strLastKey;
    std::string m_strTypedKey;
    int m_nLastGroupId;
    int m_nMatchMode;  // 1 numbers and keypad key, 2 names
    // A null marker first, then the hits in list order.
    std::vector<const CContactGeneralModel::ItemData*> m_cache;
    const CContactSearchSource* m_pSource;
    CModelSearchSource m_modelSource;
};

}  // namespace NS_DIRECTORY
