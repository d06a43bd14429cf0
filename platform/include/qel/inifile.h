// Whole ini files held in memory, in the dialect of qel/registry.h: sections
// and keys in file order, comments and unreadable lines kept when the file is
// saved again. A program that reads or changes many keys of one file loads
// it once and saves it once (the one-key registry functions read and replace
// the file on every call). Paths are device paths, placed under the root.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace QEL_FileHelper {

class iniKey {
public:
    iniKey(const std::string& name, const std::string& value) : m_strName(name), m_strValue(value) {}
    const std::string& GetName() const { return m_strName; }
    // The value; defaultValue when it is empty.
    std::string GetValue(const std::string& defaultValue = std::string()) const
    {
        return m_strValue.empty() ? defaultValue : m_strValue;
    }

private:
    friend class iniFile;
    std::string m_strName;
    std::string m_strValue;
    size_t m_block = 0;  // where the key's line is
    size_t m_line = 0;
};

class iniSection {
public:
    explicit iniSection(const std::string& name) : m_strName(name) {}
    const std::string& GetName() const { return m_strName; }
    // The keys in file order; a key named twice counts once (the first one).
    const std::vector<iniKey>& GetKeys() const { return m_keys; }
    const iniKey* FindKey(const std::string& name) const;

private:
    friend class iniFile;
    std::string m_strName;
    std::vector<iniKey> m_keys;
    std::unordered_map<std::string, size_t> m_index;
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
    const iniSection* FindSection(const std::string& name) const;

    // Sets a key (the section and key made when missing). False, and nothing
    // changed, for a malformed section or key name or a value that holds a
    // line break. changed (when given) tells whether the value was new.
    bool SetValue(const std::string& section, const std::string& key, const std::string& value,
                  bool* changed = nullptr);

private:
    struct Block {
        std::vector<std::string> lines;
        size_t insertAt = 0;  // after the header and the last key line
    };
    iniSection& sectionFor(const std::string& name, bool& made);

    std::vector<Block> m_blocks;
    std::vector<iniSection> m_sections;
    std::unordered_map<std::string, size_t> m_sectionIndex;
    bool m_bMissing = false;
};

// The ini document of the migration tools: typed reads with defaults.
class iniDocument : public iniFile {
public:
    // The key's value; defaultValue when the key is absent.
    std::string GetTextValue(const std::string& section, const std::string& key,
                             const std::string& defaultValue) const;
    // Decimal or "0x" hexadecimal; defaultValue when absent or no number.
    int GetIntValue(const std::string& section, const std::string& key, int defaultValue) const;
    bool SetTextValue(const std::string& section, const std::string& key, const std::string& value,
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
