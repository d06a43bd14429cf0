// Keypad character map: the digit key that carries each letter, for searching
// names by the digits typed on the keypad.
#pragma once

#include <map>
#include <string>

namespace NS_CU {

class CCharMap {
public:
    static CCharMap* GetInstance();
    static void ReleaseInstance();

    // Key string of a UTF-8 text (see CommonUnits_ToKeyString).
    std::string ToMapped(const std::string& text) const;
    // The key stored for a character code; '\0' when the map has none.
    char MyFind(wchar_t c) const;

    // Stands for a byte that starts no UTF-8 character: no key produces it,
    // and the key string stays valid UTF-8.
    static const char kUnmappedKey = '?';

private:
    CCharMap() = default;
    ~CCharMap() = default;
    CCharMap(const CCharMap&) = delete;
    CCharMap& operator=(const CCharMap&) = delete;

    int MyInit();
    int MyFinal();

    std::map<wchar_t, char> m_mapChar;
    // MyFind of each ASCII code, looked up once: most names are ASCII.
    char m_aAsciiKey[0x80] = {};

    static CCharMap* m_pInst;
};

}  // namespace NS_CU
