// The packed address of a programmable key (line-key panel, memory keys,
// expansion-module keys) and the kinds of key module.
//
// One 32-bit word: bits 24-31 the module type, bits 6-23 the expansion-module
// index (written masked to 24 bits, read back from bits 6-9 only), bits 0-5 the
// key index within the module (added, not masked: callers pass 0 to 63). Line
// and memory keys carry expansion index -1, which sets all of bits 6-23.
// Header-only: the key screens use it too.
#pragma once

#include <cstdint>

// Kind of a key module.
enum DSSKEY_MODULE_TYPE : int {
    DMT_LINEKEY_MODULE = 0,  // line keys of the phone, /config/data/linekey.xml, 30 positions
    DMT_MEMKEY_MODULE = 1,   // memory keys, /config/data/memkey.xml
    DMT_EXP38_MODULE = 38,   // the three kinds of expansion module (40 keys each)
    DMT_EXP39_MODULE = 39,
    DMT_EXP40_MODULE = 40,
    DMT_EHS_MODULE = 41,     // a wireless headset on an expansion port, never a key module
    DMT_NON = 255,           // none (the empty address; no expansion module attached)
};

// Key positions of the absolute numbering: 30 line keys, then 40 per
// expansion module.
enum {
    DSSKEY_LINEKEY_COUNT = 30,
    DSSKEY_EXP_KEY_COUNT = 40,
    DSSKEY_EXP_MODULE_MAX = 6,
    DSSKEY_ABSOLUTE_COUNT = DSSKEY_LINEKEY_COUNT + DSSKEY_EXP_MODULE_MAX * DSSKEY_EXP_KEY_COUNT,  // 270
};

class DSSKEYINFO {
public:
    // The empty address: module type 255, no key.
    DSSKEYINFO() : m_word(static_cast<int32_t>(0xFF000000u)) {}
    DSSKEYINFO(DSSKEY_MODULE_TYPE type, int keyIndex, int expIndex)
        : m_word(static_cast<int32_t>((static_cast<uint32_t>(type) << 24) +
                                      ((static_cast<uint32_t>(expIndex) << 6) & 0x00FFFFFFu) +
                                      static_cast<uint32_t>(keyIndex)))
    {
    }
    DSSKEYINFO(int type, int keyIndex, int expIndex)
        : DSSKEYINFO(static_cast<DSSKEY_MODULE_TYPE>(type), keyIndex, expIndex)
    {
    }
    // Wraps an already packed word.
    DSSKEYINFO(int word) : m_word(word) {}

    operator int() const { return m_word; }
    DSSKEYINFO& operator=(int word)
    {
        m_word = word;
        return *this;
    }
    // Addresses compare as their words (through the conversion to int).

    int KeyIndex() const { return static_cast<int>(static_cast<uint32_t>(m_word) & 0x3Fu); }
    int ModuleType() const { return static_cast<int>(static_cast<uint32_t>(m_word) >> 24); }
    // -1 for line keys, memory keys and the empty address; else bits 6-9.
    int ExpIndex() const
    {
        const int type = ModuleType();
        if (type == DMT_LINEKEY_MODULE || type == DMT_MEMKEY_MODULE || type == DMT_NON) {
            return -1;
        }
        return static_cast<int>((static_cast<uint32_t>(m_word) >> 6) & 0xFu);
    }
    bool valid() const { return ModuleType() != DMT_NON; }
    // Key index for line and memory keys, 30 + 40 m + k for key k of expansion
    // module m, 0 for any other module type.
    int GetAbsoluteIndex() const
    {
        const int type = ModuleType();
        if (type == DMT_LINEKEY_MODULE || type == DMT_MEMKEY_MODULE) {
            return KeyIndex();
        }
        if (IsEXPModule(static_cast<DSSKEY_MODULE_TYPE>(type))) {
            return DSSKEY_LINEKEY_COUNT + DSSKEY_EXP_KEY_COUNT * ExpIndex() + KeyIndex();
        }
        return 0;
    }
    static bool IsEXPModule(DSSKEY_MODULE_TYPE type) { return type >= DMT_EXP38_MODULE && type <= DMT_EXP40_MODULE; }
    static bool IsEXPModule(int type) { return IsEXPModule(static_cast<DSSKEY_MODULE_TYPE>(type)); }

private:
    int32_t m_word;
};

static_assert(sizeof(DSSKEYINFO) == 4, "DSSKEYINFO is one 32-bit word");
