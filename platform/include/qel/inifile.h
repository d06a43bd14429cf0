// Whole ini files held in memory, in the dialect of qel/registry.h: sections
// and keys in file order, comments and unreadable lines kept when the file is
// saved again. A program that reads or changes many keys of one file loads
// it once and saves it once (the one-key registry functions read and replace
// the file on every call). Paths are device paths, placed under the root.
#pragma once

#include <cstdint>
#include <memory>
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
    static std::string_view nameOf(const iniKey& key);
    static std::string_view nameOf(const iniSection& section);
    std::vector<uint32_t> m_slots;
};

class iniKey {
public:
    std::string GetName() const { return std::string(Name()); }
    std::string_view Name() const { return std::string_view(m_name, m_nameSize); }
    // The value; defaultValue when it is empty.
    std::string GetValue(const std::string& defaultValue = std::string()) const
    {
        return m_valueSize == 0 ? defaultValue : std::string(m_value, m_valueSize);
    }
    // The value where the document keeps it, valid until the document is
    // changed, loaded again or goes.
    std::string_view Value() const { return std::string_view(m_value, m_valueSize); }

    // A key of a document: name and value are parts of its text (the
    // document makes its keys in place, so that their fields are not copied
    // again just after they were stored).
    iniKey(std::string_view name, std::string_view value, uint32_t hash, uint32_t line)
        : m_name(name.data()),
          m_value(value.data()),
          m_nameSize(static_cast<uint32_t>(name.size())),
          m_valueSize(static_cast<uint32_t>(value.size())),
          m_hash(hash),
          m_line(line)
    {
    }

private:
    friend class iniFile;
    friend class iniNameIndex;
    // Name and value are parts of the document's text: of the file as read,
    // or of the line written for the key when it was set.
    const char* m_name;
    const char* m_value;
    uint32_t m_nameSize;
    uint32_t m_valueSize;
    uint32_t m_hash;  // of the name
    uint32_t m_line;  // the key's line in the document
    // The bytes the key's line may take where it stands (0: a line of the
    // file as read, which is never written over).
    uint32_t m_room = 0;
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
    size_t m_lastBlock = 0;  // new keys go to the section's last block
};

// An iniFile keeps its lines, names and values as parts of the text it read
// and of the lines it wrote since; it can be moved but not copied.
class iniFile {
public:
    iniFile();
    ~iniFile();
    iniFile(iniFile&&) noexcept;
    iniFile& operator=(iniFile&&) noexcept;
    iniFile(const iniFile&) = delete;
    iniFile& operator=(const iniFile&) = delete;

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
    // A line of the file, without its line feed: a part of the text read or
    // of the lines written since.
    struct Line {
        const char* data;
        uint32_t size;
    };
    // A section header and the lines up to the next one (block 0: the lines
    // before the first header). Its lines as read are [begin, end) of
    // m_lines; the lines added to it stand at insertAt, after the header and
    // the last key line it was read with.
    struct Block {
        uint32_t begin = 0;
        uint32_t end = 0;
        uint32_t insertAt = 0;
        bool blankAfter = false;  // a blank line before the section made after it
        std::vector<uint32_t> added;  // lines of m_lines, in order
    };
    // The index of the section of that name, made when missing (made tells).
    size_t sectionFor(std::string_view name, uint32_t hash, bool& made);
    // Room for size bytes and a line feed that stay where they are.
    char* take(size_t size);
    // Writes the key's line for the value and points the key at it.
    void writeKeyLine(iniKey& key, std::string_view value);
    // Adds a line made of the parts to the block.
    uint32_t addLine(Block& block, const char* data, size_t size);
    // Whether the last line of the document is blank; any tells whether it
    // has a line at all.
    bool lastLineBlank(bool& any) const;

    // The file as it was read; on the heap, so that the parts of it that
    // lines, names and values point at stay where they are.
    std::unique_ptr<std::string> m_text;
    // Lines written since (keys set, headers and blank lines made), in
    // chunks that never move.
    std::vector<std::unique_ptr<char[]>> m_chunks;
    char* m_free = nullptr;
    size_t m_freeSize = 0;
    std::vector<Line> m_lines;
    std::vector<Block> m_blocks;
    std::vector<iniSection> m_sections;
    iniNameIndex m_sectionIndex;
    // The section and key SetValue set last (npos: none): the next call
    // most often names the same section and the key after it.
    size_t m_lastSet = static_cast<size_t>(-1);
    size_t m_lastKey = 0;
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
