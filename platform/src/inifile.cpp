// Whole ini files in memory, over the registry's dialect.
#include "qel/inifile.h"

#include <cerrno>
#include <functional>

#include "ini_text.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace QEL_FileHelper {

namespace {

size_t hashOf(std::string_view name)
{
    return std::hash<std::string_view>()(name);
}

}  // namespace

size_t iniSection::find(std::string_view name, size_t hash) const
{
    if (m_slots.empty()) {
        return std::string::npos;
    }
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask; m_slots[i] != 0; i = (i + 1) & mask) {
        const iniKey& k = m_keys[m_slots[i] - 1];
        if (k.m_hash == hash && k.m_strName == name) {
            return m_slots[i] - 1;
        }
    }
    return std::string::npos;
}

void iniSection::rehash(size_t slots)
{
    m_slots.assign(slots, 0);
    const size_t mask = slots - 1;
    for (size_t k = 0; k < m_keys.size(); ++k) {
        size_t i = m_keys[k].m_hash & mask;
        while (m_slots[i] != 0) {
            i = (i + 1) & mask;
        }
        m_slots[i] = static_cast<uint32_t>(k + 1);
    }
}

iniKey& iniSection::add(std::string name, std::string value, size_t hash)
{
    m_keys.emplace_back(std::move(name), std::move(value));
    m_keys.back().m_hash = hash;
    if (m_keys.size() * 2 > m_slots.size()) {
        rehash(m_slots.empty() ? 16 : m_slots.size() * 2);
    } else {
        const size_t mask = m_slots.size() - 1;
        size_t i = hash & mask;
        while (m_slots[i] != 0) {
            i = (i + 1) & mask;
        }
        m_slots[i] = static_cast<uint32_t>(m_keys.size());
    }
    return m_keys.back();
}

const iniKey* iniSection::FindKey(const std::string& name) const
{
    const size_t at = find(name, hashOf(name));
    return at == std::string::npos ? nullptr : &m_keys[at];
}

void iniFile::Clear()
{
    m_text.clear();
    m_blocks.clear();
    m_sections.clear();
    m_sectionIndex.clear();
    m_bMissing = false;
}

iniSection& iniFile::sectionFor(const std::string& name, bool& made, size_t& index)
{
    auto it = m_sectionIndex.find(name);
    made = it == m_sectionIndex.end();
    if (!made) {
        index = it->second;
        return m_sections[index];
    }
    index = m_sections.size();
    m_sectionIndex.emplace(name, index);
    m_sections.emplace_back(name);
    return m_sections.back();
}

bool iniFile::Load(const std::string& path)
{
    Clear();
    errno = 0;
    if (!platform::ini::readText(platform::devicePath(path), m_text)) {
        const int error = errno;
        m_text.clear();
        m_bMissing = error == ENOENT;
        app_log(1, m_bMissing ? APP_LOG_INFO : APP_LOG_WARNING, "ini: %s cannot be read (%s)", path.c_str(),
                platform::ini::readError(error).c_str());
        return false;
    }
    // Block 0 holds what stands before the first section header.
    m_blocks.emplace_back();
    // The section of the key lines read last (keys come in runs of a section).
    iniSection* section = nullptr;
    std::string_view sectionName;
    std::string name;
    const char* const text = m_text.data();
    int firstBad = 0;
    const int bad = platform::ini::forEachLine(
        m_text,
        [&](const platform::ini::LineView& line) {
            Line read;
            read.offset = static_cast<uint32_t>(line.raw.data() - text);
            read.size = static_cast<uint32_t>(line.raw.size());
            if (line.isSection) {
                m_blocks.emplace_back();
                m_blocks.back().lines.push_back(read);
                m_blocks.back().insertAt = 1;
                bool made = false;
                size_t index = 0;
                name.assign(line.section);
                sectionFor(name, made, index).m_lastBlock = m_blocks.size() - 1;
                section = nullptr;  // sectionFor may have moved the sections
                return;
            }
            Block& block = m_blocks.back();
            block.lines.push_back(read);
            if (!line.isKey) {
                return;
            }
            block.insertAt = block.lines.size();
            if (section == nullptr || sectionName.data() != line.section.data() ||
                sectionName.size() != line.section.size()) {
                bool made = false;
                size_t index = 0;
                name.assign(line.section);
                section = &sectionFor(name, made, index);
                sectionName = line.section;
                if (made) {
                    // Keys before any header belong to the nameless section.
                    section->m_lastBlock = m_blocks.size() - 1;
                }
            }
            const size_t hash = hashOf(line.key);
            if (section->find(line.key, hash) != std::string::npos) {
                return;  // the first of a key named twice counts
            }
            iniKey& k = section->add(std::string(line.key), std::string(line.value), hash);
            k.m_block = m_blocks.size() - 1;
            k.m_line = block.lines.size() - 1;
        },
        &firstBad);
    if (bad > 0) {
        app_log(1, APP_LOG_WARNING, "ini: %s is damaged: %d line(s) unreadable (first: line %d), readable values used",
                path.c_str(), bad, firstBad);
    }
    return true;
}

bool iniFile::Save(const std::string& path) const
{
    size_t size = 0;
    for (const Block& block : m_blocks) {
        size += block.lines.size();
        for (const Line& line : block.lines) {
            size += line.kind == Line::kRead ? line.size : 0;
        }
    }
    std::string text;
    text.reserve(size + size / 4);
    for (const Block& block : m_blocks) {
        for (const Line& line : block.lines) {
            switch (line.kind) {
            case Line::kRead:
                text.append(m_text, line.offset, line.size);
                break;
            case Line::kKey: {
                const iniKey& k = m_sections[line.section].m_keys[line.key];
                platform::ini::appendKeyLine(text, k.m_strName, k.m_strValue);
                break;
            }
            case Line::kHeader:
                text += '[';
                text += m_sections[line.section].m_strName;
                text += ']';
                break;
            case Line::kBlank:
                break;
            }
            text += '\n';
        }
    }
    return platform::ini::writeIniFile(path, text);
}

bool iniFile::lineBlank(const Line& line) const
{
    if (line.kind != Line::kRead) {
        return line.kind == Line::kBlank;
    }
    size_t b = line.offset;
    size_t e = line.offset + line.size;
    platform::ini::trimRange(m_text.data(), b, e);
    return b == e;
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
    for (const char c : value) {
        if (c == '\r' || c == '\n' || c == '\0') {
            return false;
        }
    }
    // Names read from the file are valid; only new ones are checked.
    auto sectionAt = m_sectionIndex.find(section);
    size_t sectionIndex = sectionAt == m_sectionIndex.end() ? std::string::npos : sectionAt->second;
    if (sectionIndex == std::string::npos && !platform::ini::validName(section.c_str(), true)) {
        return false;
    }
    const size_t hash = hashOf(key);
    if (sectionIndex != std::string::npos) {
        iniSection& s = m_sections[sectionIndex];
        const size_t keyIndex = s.find(key, hash);
        if (keyIndex != std::string::npos) {
            iniKey& k = s.m_keys[keyIndex];
            if (k.m_strValue != value) {
                k.m_strValue = value;
                Line& line = m_blocks[k.m_block].lines[k.m_line];
                line.kind = Line::kKey;
                line.section = static_cast<uint32_t>(sectionIndex);
                line.key = static_cast<uint32_t>(keyIndex);
                if (changed != nullptr) {
                    *changed = true;
                }
            }
            return true;
        }
    }
    if (key.empty() || !platform::ini::validName(key.c_str(), false)) {
        return false;
    }
    if (sectionIndex == std::string::npos) {
        bool made = false;
        iniSection& s = sectionFor(section, made, sectionIndex);
        // A new section goes to the end of the file, after a blank line.
        if (m_blocks.empty()) {
            m_blocks.emplace_back();
        }
        const Block& last = m_blocks.back();
        if (!last.lines.empty() && !lineBlank(last.lines.back())) {
            Line blank;
            blank.kind = Line::kBlank;
            m_blocks.back().lines.push_back(blank);
        }
        m_blocks.emplace_back();
        Line header;
        header.kind = Line::kHeader;
        header.section = static_cast<uint32_t>(sectionIndex);
        m_blocks.back().lines.push_back(header);
        m_blocks.back().insertAt = 1;
        s.m_lastBlock = m_blocks.size() - 1;
    }
    if (changed != nullptr) {
        *changed = true;
    }
    iniSection& s = m_sections[sectionIndex];
    Block& block = m_blocks[s.m_lastBlock];
    Line line;
    line.kind = Line::kKey;
    line.section = static_cast<uint32_t>(sectionIndex);
    line.key = static_cast<uint32_t>(s.m_keys.size());
    block.lines.insert(block.lines.begin() + static_cast<std::ptrdiff_t>(block.insertAt), line);
    iniKey& k = s.add(key, value, hash);
    k.m_block = s.m_lastBlock;
    k.m_line = block.insertAt;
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
