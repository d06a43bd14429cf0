// Whole ini files held in memory, in the dialect of qel/registry.h: sections
// and keys in file order, comments and unreadable lines kept when the file is
// saved again. A program that reads or changes many keys of one file loads
// it once and saves it once (the one-key registry functions read and replace
// the file on every call). Paths are device paths, placed under the root.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace QEL_FileHelper {

class iniKey;
class iniSection;

// Keys or sections by name, for the classes below: open addressing over the
// vector that holds them (a slot holds an index + 1, or 0 when it is free;
// never more than half of the slots are taken).
class iniNameIndex {
public:
    // The index of the item of that name and hash; npos when there is none.
    template <class Item>
    size_t Find(const std::vector<Item>& items, std::string_view name, uint32_t hash) const;
    // Takes in the item just appended to items.
    template <class Item>
    void Added(const std::vector<Item>& items);
    // The index of the item of that name and hash; when there is none, the
    // next index is taken for it (the item is then appended to items).
    template <class Item>
    size_t FindOrTake(const std::vector<Item>& items, std::string_view name, uint32_t hash, bool& taken);
    // Makes room for count items in all without growing again.
    template <class Item>
    void Reserve(const std::vector<Item>& items, size_t count);

private:
    // The slot of the item of that name and hash, or the free one where the
    // search for it ends.
    template <class Item>
    size_t probe(const std::vector<Item>& items, std::string_view name, uint32_t hash) const;
    template <class Item>
    void place(const std::vector<Item>& items, size_t index);
    template <class Item>
    void rehash(const std::vector<Item>& items, size_t slots);
    std::vector<uint32_t> m_slots;
};

class iniKey {
public:
    iniKey(std::string_view name, std::string_view value) : m_strName(name), m_strValue(value) {}
    const std::string& GetName() const { return m_strName; }
    // The value; defaultValue when it is empty.
    std::string GetValue(const std::string& defaultValue = std::string()) const
    {
        return m_strValue.empty() ? defaultValue : m_strValue;
    }

private:
    friend class iniFile;
    friend class iniNameIndex;
    // The hash first, beside the name, as a look-up reads both.
    uint32_t m_hash = 0;  // of the name
    uint32_t m_block = 0;  // where the key's line is
    uint32_t m_line = 0;
    std::string m_strName;
    std::string m_strValue;
};

class iniSection {
public:
    explicit iniSection(std::string name) : m_strName(std::move(name)) {}
    const std::string& GetName() const { return m_strName; }
    // The keys in file order; a key named twice counts once (the first one).
    const std::vector<iniKey>& GetKeys() const { return m_keys; }
    const iniKey* FindKey(std::string_view name) const;

private:
    friend class iniFile;
    friend class iniNameIndex;
    std::string m_strName;
    uint32_t m_hash = 0;  // of the name
    std::vector<iniKey> m_keys;
    iniNameIndex m_index;
    size_t m_lastBlock = 0;  // new keys go to the end of the section's last block
};

class iniFile {
public:
    // Replaces what the object holds with the file. False when the file is
    // missing (IsMissing) or cannot be read (also a file over 16 MiB); the
    // object is then empty.
    bool Load(const std::string& path);
    // Replaces the file (temporary file renamed over it; the file keeps its
    // mode, and a new one is readable by its owner alone when it holds
    // passwords, platform::iniFileHoldsSecrets). False when that fails.
    bool Save(const std::string& path) const;
    // Empties the object.
    void Clear();
    bool IsMissing() const { return m_bMissing; }

    // The sections in file order; a section named twice counts once.
    const std::vector<iniSection>& GetSections() const { return m_sections; }
    const iniSection* FindSection(std::string_view name) const;

    // Sets a key (the section and key made when missing). False, and nothing
    // changed, for a malformed section or key name or a value that holds a
    // line break. changed (when given) tells whether the value was new.
    bool SetValue(std::string_view section, std::string_view key, std::string_view value, bool* changed = nullptr);

private:
    // A line of the file: as it was read (a part of m_text), or made from
    // what it stands for when it was changed or added.
    struct Line {
        enum Kind : unsigned char { kRead, kKey, kHeader, kBlank };
        // kRead: where the line is in m_text; kKey, kHeader: its section.
        uint32_t first = 0;
        // kRead: the line's length; kKey: its key in the section.
        uint32_t second = 0;
        Kind kind = kRead;
    };
    struct Block {
        std::vector<Line> lines;
        size_t insertAt = 0;  // after the header and the last key line
    };
    // The index of the section of that name, made when missing (made tells).
    size_t sectionFor(std::string_view name, uint32_t hash, bool& made);
    bool lineBlank(const Line& line) const;

    std::string m_text;  // the file as it was read
    std::vector<Block> m_blocks;
    std::vector<iniSection> m_sections;
    iniNameIndex m_sectionIndex;
    // The section SetValue set a key of last, which the next call most often
    // names again; npos for none.
    size_t m_lastSet = static_cast<size_t>(-1);
    bool m_bMissing = false;
};

// The ini document of the migration tools: typed reads with defaults.
class iniDocument : public iniFile {
public:
    // The key's value; defaultValue when the key is absent.
    std::string GetTextValue(std::string_view section, std::string_view key, const std::string& defaultValue) const;
    // Decimal or "0x" hexadecimal; defaultValue when absent or no number.
    int GetIntValue(std::string_view section, std::string_view key, int defaultValue) const;
    bool SetTextValue(std::string_view section, std::string_view key, std::string_view value,
                      bool* changed = nullptr)
    {
        return SetValue(section, key, value, changed);
    }
};

// Reads the whole text of the ini file at the device path, as iniFile::Load
// does: false (text empty, logged) when the file is missing (*missing set)
// or cannot be read, also when it is over 16 MiB.
bool qelReadIniText(const std::string& path, std::string& text, bool* missing = nullptr);

// Replaces the file at the device path with the bytes (temporary file renamed
// over it; the file keeps its mode, a new one gets newFileMode). False when
// that fails.
bool qelWriteBinFile(const std::string& path, const void* data, size_t size, unsigned int newFileMode = 0644);

}  // namespace QEL_FileHelper
