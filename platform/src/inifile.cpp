// Whole ini files in memory, over the registry's dialect.
#include "qel/inifile.h"

#include <cerrno>

#include "ini_text.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace QEL_FileHelper {

const iniKey* iniSection::FindKey(const std::string& name) const
{
    auto it = m_index.find(name);
    return it == m_index.end() ? nullptr : &m_keys[it->second];
}

void iniFile::Clear()
{
    m_blocks.clear();
    m_sections.clear();
    m_sectionIndex.clear();
    m_bMissing = false;
}

iniSection& iniFile::sectionFor(const std::string& name, bool& made)
{
    auto it = m_sectionIndex.find(name);
    made = it == m_sectionIndex.end();
    if (!made) {
        return m_sections[it->second];
    }
    m_sectionIndex.emplace(name, m_sections.size());
    m_sections.emplace_back(name);
    return m_sections.back();
}

bool qelReadIniText(const std::string& path, std::string& text, bool* missing)
{
    errno = 0;
    const bool read = platform::ini::readText(platform::devicePath(path), text);
    const int error = errno;
    if (missing != nullptr) {
        *missing = !read && error == ENOENT;
    }
    if (!read) {
        app_log(1, error == ENOENT ? APP_LOG_INFO : APP_LOG_WARNING, "ini: %s cannot be read (%s)", path.c_str(),
                platform::ini::readError(error).c_str());
    }
    return read;
}

bool iniFile::Load(const std::string& path)
{
    Clear();
    std::string text;
    if (!qelReadIniText(path, text, &m_bMissing)) {
        return false;
    }
    const platform::ini::IniFile parsed = platform::ini::parse(text);
    if (parsed.badLines > 0) {
        app_log(1, APP_LOG_WARNING, "ini: %s is damaged: %d line(s) unreadable (first: line %d), readable values used",
                path.c_str(), parsed.badLines, parsed.firstBadLine);
    }
    // Block 0 holds what stands before the first section header.
    m_blocks.emplace_back();
    for (const platform::ini::IniLine& line : parsed.lines) {
        if (line.isSection) {
            m_blocks.emplace_back();
            m_blocks.back().lines.push_back(line.raw);
            m_blocks.back().insertAt = 1;
            bool made = false;
            sectionFor(line.section, made).m_lastBlock = m_blocks.size() - 1;
            continue;
        }
        Block& block = m_blocks.back();
        block.lines.push_back(line.raw);
        if (!line.isKey) {
            continue;
        }
        block.insertAt = block.lines.size();
        bool made = false;
        iniSection& section = sectionFor(line.section, made);
        if (made) {
            // Keys before any header belong to the nameless section.
            section.m_lastBlock = m_blocks.size() - 1;
        }
        if (section.m_index.count(line.key) != 0) {
            continue;  // the first of a key named twice counts
        }
        section.m_index.emplace(line.key, section.m_keys.size());
        section.m_keys.emplace_back(line.key, line.value);
        section.m_keys.back().m_block = m_blocks.size() - 1;
        section.m_keys.back().m_line = block.lines.size() - 1;
    }
    return true;
}

bool iniFile::Save(const std::string& path) const
{
    std::string text;
    for (const Block& block : m_blocks) {
        for (const std::string& line : block.lines) {
            text += line;
            text += '\n';
        }
    }
    return platform::ini::writeIniFile(path, text);
}

const iniSection* iniFile::FindSection(const std::string& name) const
{
    auto it = m_sectionIndex.find(name);
    return it == m_sectionIndex.end() ? nullptr : &m_sections[it->second];
}

bool iniFile::SetValue(const std::string& section, const std::string& key, const std::string& value, bool* changed)
{
    if (changed != nullptr) {
        *changed = false;
    }
    if (value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
        return false;
    }
    // Names read from the file are valid; only new ones are checked.
    const iniSection* existing = FindSection(section);
    if (existing == nullptr && !platform::ini::validName(section.c_str(), true)) {
        return false;
    }
    if ((existing == nullptr || existing->FindKey(key) == nullptr) &&
        (key.empty() || !platform::ini::validName(key.c_str(), false))) {
        return false;
    }
    bool made = false;
    iniSection& s = sectionFor(section, made);
    if (made) {
        // A new section goes to the end of the file, after a blank line.
        if (m_blocks.empty()) {
            m_blocks.emplace_back();
        }
        const Block& last = m_blocks.back();
        if (!last.lines.empty() && !platform::ini::trim(last.lines.back()).empty()) {
            m_blocks.back().lines.push_back(std::string());
        }
        m_blocks.emplace_back();
        m_blocks.back().lines.push_back("[" + section + "]");
        m_blocks.back().insertAt = 1;
        s.m_lastBlock = m_blocks.size() - 1;
    }
    auto it = s.m_index.find(key);
    if (it != s.m_index.end()) {
        iniKey& k = s.m_keys[it->second];
        if (k.m_strValue != value) {
            m_blocks[k.m_block].lines[k.m_line] = platform::ini::keyLine(key, value);
            k.m_strValue = value;
            if (changed != nullptr) {
                *changed = true;
            }
        }
        return true;
    }
    if (changed != nullptr) {
        *changed = true;
    }
    const std::string line = platform::ini::keyLine(key, value);
    Block& block = m_blocks[s.m_lastBlock];
    block.lines.insert(block.lines.begin() + static_cast<std::ptrdiff_t>(block.insertAt), line);
    s.m_index.emplace(key, s.m_keys.size());
    s.m_keys.emplace_back(key, value);
    s.m_keys.back().m_block = s.m_lastBlock;
    s.m_keys.back().m_line = block.insertAt;
    ++block.insertAt;
    return true;
}

std::string iniDocument::GetTextValue(const std::string& section, const std::string& key,
                                      const std::string& defaultValue) const
{
    const iniSection* s = FindSection(section);
    const iniKey* k = s != nullptr ? s->FindKey(key) : nullptr;
    return k != nullptr ? k->GetValue() : defaultValue;
}

int iniDocument::GetIntValue(const std::string& section, const std::string& key, int defaultValue) const
{
    const iniSection* s = FindSection(section);
    const iniKey* k = s != nullptr ? s->FindKey(key) : nullptr;
    return k != nullptr ? platform::ini::toInt(k->GetValue(), defaultValue) : defaultValue;
}

bool qelWriteBinFile(const std::string& path, const void* data, size_t size, unsigned int newFileMode)
{
    if (data == nullptr && size != 0) {
        return false;
    }
    const std::string content(static_cast<const char*>(data), size);
    return platform::writeFileAtomic(path, content, platform::Durability::kSynced, newFileMode);
}

}  // namespace QEL_FileHelper
