// Records of the language page.
#pragma once

#include <list>
#include <string>

// One language of the language service: its name (the stored value) and the
// service's next two texts, unchanged.
struct LanguageItemData {
    std::string m_strName;
    std::string m_strText2;
    std::string m_strText3;

    LanguageItemData() { Reset(); }
    LanguageItemData(const LanguageItemData& other) = default;
    LanguageItemData& operator=(const LanguageItemData& other) = default;
    void Reset()
    {
        m_strName.clear();
        m_strText2.clear();
        m_strText3.clear();
    }
};

typedef std::list<LanguageItemData> LanguageItemListData;
