// Keypad character map.
#include "CommonUnits/Media/CharMap.h"

#include <algorithm>

#include "CommonUnits/commonunits_media.h"
#include "qel/strhelper.h"

namespace NS_CU {

CCharMap* CCharMap::m_pInst = nullptr;

CCharMap* CCharMap::GetInstance()
{
    if (m_pInst == nullptr) {
        m_pInst = new CCharMap;
        m_pInst->MyInit();
    }
    return m_pInst;
}

void CCharMap::ReleaseInstance()
{
    if (m_pInst != nullptr) {
        m_pInst->MyFinal();
        delete m_pInst;
        m_pInst = nullptr;
    }
}

int CCharMap::MyInit()
{
    static const struct {
        char key;
        const char* letters;
    } kKeys[] = {
        {'2', "abc"}, {'3', "def"}, {'4', "ghi"}, {'5', "jkl"}, {'6', "mno"}, {'7', "pqrs"}, {'8', "tuv"}, {'9', "wxyz"},
    };
    for (const auto& k : kKeys) {
        for (const char* p = k.letters; *p != '\0'; ++p) {
            m_mapChar[static_cast<wchar_t>(*p)] = k.key;
            m_mapChar[static_cast<wchar_t>(*p - 'a' + 'A')] = k.key;
        }
    }
    // The umlauts on the key of their base letter, both cases.
    m_mapChar[0x00E4] = '2';
    m_mapChar[0x00C4] = '2';
    m_mapChar[0x00F6] = '6';
    m_mapChar[0x00D6] = '6';
    m_mapChar[0x00FC] = '8';
    m_mapChar[0x00DC] = '8';
    m_mapChar[L' '] = '0';
    for (unsigned int c = 0; c < sizeof(m_aAsciiKey); ++c) {
        m_aAsciiKey[c] = MyFind(static_cast<wchar_t>(c));
    }
    return 1;
}

int CCharMap::MyFinal()
{
    m_mapChar.clear();
    for (char& key : m_aAsciiKey) {
        key = '\0';
    }
    return 1;
}

char CCharMap::MyFind(wchar_t c) const
{
    auto it = m_mapChar.find(c);
    return it != m_mapChar.end() ? it->second : '\0';
}

std::string CCharMap::ToMapped(const std::string& text) const
{
    // No character gives more bytes than it has: the key string is written
    // into room for the whole text (on the stack for a name) and cut to what
    // it took.
    char room[64];
    std::string large;
    char* result = room;
    if (text.size() > sizeof(room)) {
        large.resize(text.size());
        result = &large[0];
    }
    size_t length = 0;
    const char* const keys = m_aAsciiKey;
    const char* p = text.c_str();
    while (*p != '\0') {
        const unsigned char byte = static_cast<unsigned char>(*p);
        if (byte < 0x80) {
            // A character of one byte: its key, or the byte itself.
            const char key = keys[byte];
            result[length++] = key != '\0' ? key : static_cast<char>(byte);
            ++p;
            continue;
        }
        const char* start = p;
        const char* next = p;  // moved by chUTF8Word, so that p can stay in a register
        const unsigned int code = QEL_StringHelper::chUTF8Word(next);
        p = next;
        const char key = MyFind(static_cast<wchar_t>(code));
        if (key != '\0') {
            result[length++] = key;
        } else if (p - start > 1 || code < 0x80) {
            // ASCII (digits, "*", "#", "+") and every other character are
            // kept as their UTF-8 bytes: none of them is a digit byte, so no
            // name in another script matches typed digits, and the key
            // string stays valid UTF-8 (it is written to the contact file).
            std::copy(start, p, result + length);
            length += static_cast<size_t>(p - start);
        } else {
            // A byte that starts no character.
            result[length++] = kUnmappedKey;
        }
    }
    if (result == room) {
        return std::string(room, length);
    }
    large.resize(length);
    return large;
}

}  // namespace NS_CU

std::string CommonUnits_ToKeyString(const std::string& text)
{
    return NS_CU::CCharMap::GetInstance()->ToMapped(text);
}
