// Whole ini files in memory, over the registry's dialect.
#include "qel/inifile.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "ini_text.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace QEL_FileHelper {

namespace {

// The name's bytes eight at a time, each word multiplied in, then mixed
// down to the low bits (the index takes the low bits).
uint32_t hashOf(std::string_view name)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(name.data());
    size_t n = name.size();
    uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    while (n >= 8) {
        uint64_t w;
        memcpy(&w, p, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
        p += 8;
        n -= 8;
    }
    uint64_t w = 0;
    for (size_t i = 0; i < n; ++i) {
        w |= static_cast<uint64_t>(p[i]) << (8 * i);
    }
    h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 29;
    h *= 0x9E3779B97F4A7C15ull;
    h ^= h >> 32;
    return static_cast<uint32_t>(h);
}

// Whether the first and the last word of n bytes are the same in a and b
// (together all of them when n is at most twice the word).
template <class Word>
bool sameEnds(const char* a, const char* b, size_t n)
{
    Word x[2];
    Word y[2];
    memcpy(&x[0], a, sizeof(Word));
    memcpy(&x[1], a + n - sizeof(Word), sizeof(Word));
    memcpy(&y[0], b, sizeof(Word));
    memcpy(&y[1], b + n - sizeof(Word), sizeof(Word));
    return ((x[0] ^ y[0]) | (x[1] ^ y[1])) == 0;
}

// Whether a and b hold the same n bytes. Names and values are short: up to
// sixteen bytes are compared as two words that may overlap, without a call.
bool sameBytes(const char* a, const char* b, size_t n)
{
    if (n >= 8 && n <= 16) {
        return sameEnds<uint64_t>(a, b, n);
    }
    if (n >= 4 && n < 8) {
        return sameEnds<uint32_t>(a, b, n);
    }
    if (n < 4) {
        for (size_t i = 0; i < n; ++i) {
            if (a[i] != b[i]) {
                return false;
            }
        }
        return true;
    }
    return memcmp(a, b, n) == 0;
}

bool same(const std::string& a, std::string_view b)
{
    return a.size() == b.size() && sameBytes(a.data(), b.data(), b.size());
}

}  // namespace

template <class Item>
size_t iniNameIndex::probe(const std::vector<Item>& items, std::string_view name, uint32_t hash) const
{
    const size_t mask = m_slots.size() - 1;
    size_t i = hash & mask;
    for (; m_slots[i] != 0; i = (i + 1) & mask) {
        const Item& item = items[m_slots[i] - 1];
        if (item.m_hash == hash && same(item.m_strName, name)) {
            break;
        }
    }
    return i;
}

template <class Item>
size_t iniNameIndex::Find(const std::vector<Item>& items, std::string_view name, uint32_t hash) const
{
    if (m_slots.empty()) {
        return std::string::npos;
    }
    const uint32_t slot = m_slots[probe(items, name, hash)];
    return slot != 0 ? slot - 1 : std::string::npos;
}

template <class Item>
void iniNameIndex::place(const std::vector<Item>& items, size_t index)
{
    const size_t mask = m_slots.size() - 1;
    size_t i = items[index].m_hash & mask;
    while (m_slots[i] != 0) {
        i = (i + 1) & mask;
    }
    m_slots[i] = static_cast<uint32_t>(index + 1);
}

template <class Item>
void iniNameIndex::rehash(const std::vector<Item>& items, size_t slots)
{
    m_slots.assign(slots, 0);
    for (size_t k = 0; k < items.size(); ++k) {
        place(items, k);
    }
}

template <class Item>
void iniNameIndex::Added(const std::vector<Item>& items)
{
    if (items.size() * 2 <= m_slots.size()) {
        place(items, items.size() - 1);
        return;
    }
    rehash(items, m_slots.empty() ? 16 : m_slots.size() * 2);
}

template <class Item>
size_t iniNameIndex::FindOrTake(const std::vector<Item>& items, std::string_view name, uint32_t hash, bool& taken)
{
    if ((items.size() + 1) * 2 > m_slots.size()) {
        rehash(items, m_slots.empty() ? 16 : m_slots.size() * 2);
    }
    const size_t i = probe(items, name, hash);
    taken = m_slots[i] == 0;
    if (taken) {
        m_slots[i] = static_cast<uint32_t>(items.size() + 1);
    }
    return m_slots[i] - 1;
}

template <class Item>
void iniNameIndex::Reserve(const std::vector<Item>& items, size_t count)
{
    size_t slots = m_slots.empty() ? 16 : m_slots.size();
    while (slots < count * 2) {
        slots *= 2;
    }
    if (slots != m_slots.size()) {
        rehash(items, slots);
    }
}

const iniKey* iniSection::FindKey(std::string_view name) const
{
    const size_t at = m_index.Find(m_keys, name, hashOf(name));
    return at == std::string::npos ? nullptr : &m_keys[at];
}

void iniFile::Clear()
{
    m_text.clear();
    m_blocks.clear();
    m_sections.clear();
    m_sectionIndex = iniNameIndex();
    m_lastSet = std::string::npos;
    m_bMissing = false;
}

size_t iniFile::sectionFor(std::string_view name, uint32_t hash, bool& made)
{
    const size_t at = m_sectionIndex.Find(m_sections, name, hash);
    made = at == std::string::npos;
    if (!made) {
        return at;
    }
    m_sections.emplace_back(std::string(name));
    m_sections.back().m_hash = hash;
    m_sectionIndex.Added(m_sections);
    return m_sections.size() - 1;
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
    if (!qelReadIniText(path, m_text, &m_bMissing)) {
        return false;
    }
    // Block 0 holds what stands before the first section header.
    m_blocks.emplace_back();
    // The section of the key lines read last (keys come in runs of a section).
    iniSection* section = nullptr;
    std::string_view sectionName;
    const char* const text = m_text.data();
    const char* const end = text + m_text.size();
    int firstBad = 0;
    const int bad = platform::ini::forEachLine(
        m_text,
        [&](const platform::ini::LineView& line) {
            const uint32_t offset = static_cast<uint32_t>(line.raw.data() - text);
            const uint32_t length = static_cast<uint32_t>(line.raw.size());
            // Made in place: fields stored one by one and copied whole make
            // the copy wait for them.
            const auto addRead = [offset, length](Block& block) {
                Line& read = block.lines.emplace_back();
                read.first = offset;
                read.second = length;
            };
            if (line.isSection) {
                // Room for the lines up to the next header (as far as a
                // header starts its line), as keys may fill them.
                size_t lines = 1;  // a last one may have no line feed
                for (const char* p = line.raw.data() + line.raw.size(); p < end && p[1] != '[';) {
                    p = static_cast<const char*>(memchr(p + 1, '\n', static_cast<size_t>(end - p - 1)));
                    if (p == nullptr) {
                        break;
                    }
                    ++lines;
                }
                m_blocks.emplace_back();
                m_blocks.back().lines.reserve(lines + 1);  // and the header
                addRead(m_blocks.back());
                m_blocks.back().insertAt = 1;
                bool made = false;
                iniSection& s = m_sections[sectionFor(line.section, hashOf(line.section), made)];
                s.m_lastBlock = m_blocks.size() - 1;
                // Grown by at least half, so that a section named again and
                // again is not copied for every header.
                const size_t keys = s.m_keys.size() + lines;
                if (keys > s.m_keys.capacity()) {
                    s.m_keys.reserve(std::max(keys, s.m_keys.capacity() + s.m_keys.capacity() / 2));
                }
                s.m_index.Reserve(s.m_keys, keys);
                section = nullptr;  // sectionFor may have moved the sections
                return;
            }
            Block& block = m_blocks.back();
            addRead(block);
            if (!line.isKey) {
                return;
            }
            block.insertAt = block.lines.size();
            if (section == nullptr || sectionName.data() != line.section.data() ||
                sectionName.size() != line.section.size()) {
                bool made = false;
                section = &m_sections[sectionFor(line.section, hashOf(line.section), made)];
                sectionName = line.section;
                if (made) {
                    // Keys before any header belong to the nameless section.
                    section->m_lastBlock = m_blocks.size() - 1;
                }
            }
            const uint32_t hash = hashOf(line.key);
            bool taken = false;
            section->m_index.FindOrTake(section->m_keys, line.key, hash, taken);
            if (!taken) {
                return;  // the first of a key named twice counts
            }
            section->m_keys.emplace_back(line.key, line.value);
            iniKey& k = section->m_keys.back();
            k.m_hash = hash;
            k.m_block = static_cast<uint32_t>(m_blocks.size() - 1);
            k.m_line = static_cast<uint32_t>(block.lines.size() - 1);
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
    // The text is measured first and then written into place.
    size_t size = 0;
    for (const Block& block : m_blocks) {
        size += block.lines.size();
        for (const Line& line : block.lines) {
            if (line.kind == Line::kRead) {
                size += line.second;
            } else if (line.kind == Line::kKey) {
                const iniKey& k = m_sections[line.first].m_keys[line.second];
                size += k.m_strName.size() + 3 + k.m_strValue.size() +
                        (platform::ini::needsQuotes(k.m_strValue) ? 2 : 0);
            } else if (line.kind == Line::kHeader) {
                size += m_sections[line.first].m_strName.size() + 2;
            }
        }
    }
    std::string text(size, '\0');
    char* p = &text[0];
    const auto put = [&p](const char* data, size_t n) {
        memcpy(p, data, n);
        p += n;
    };
    for (const Block& block : m_blocks) {
        for (const Line& line : block.lines) {
            switch (line.kind) {
            case Line::kRead:
                put(m_text.data() + line.first, line.second);
                break;
            case Line::kKey: {
                // The line keyLine makes.
                const iniKey& k = m_sections[line.first].m_keys[line.second];
                const bool quoted = platform::ini::needsQuotes(k.m_strValue);
                put(k.m_strName.data(), k.m_strName.size());
                put(" = ", 3);
                if (quoted) {
                    *p++ = '"';
                }
                put(k.m_strValue.data(), k.m_strValue.size());
                if (quoted) {
                    *p++ = '"';
                }
                break;
            }
            case Line::kHeader:
                *p++ = '[';
                put(m_sections[line.first].m_strName.data(), m_sections[line.first].m_strName.size());
                *p++ = ']';
                break;
            case Line::kBlank:
                break;
            }
            *p++ = '\n';
        }
    }
    assert(p == text.data() + text.size());
    return platform::ini::writeIniFile(path, text);
}

bool iniFile::lineBlank(const Line& line) const
{
    if (line.kind != Line::kRead) {
        return line.kind == Line::kBlank;
    }
    size_t b = line.first;
    size_t e = static_cast<size_t>(line.first) + line.second;
    platform::ini::trimRange(m_text.data(), b, e);
    return b == e;
}

const iniSection* iniFile::FindSection(std::string_view name) const
{
    const size_t at = m_sectionIndex.Find(m_sections, name, hashOf(name));
    return at == std::string::npos ? nullptr : &m_sections[at];
}

bool iniFile::SetValue(std::string_view section, std::string_view key, std::string_view value, bool* changed)
{
    if (changed != nullptr) {
        *changed = false;
    }
    for (const char c : value) {
        if (c == '\r' || c == '\n' || c == '\0') {
            return false;
        }
    }
    // Names read from the file are valid; only new ones are checked (up to a
    // NUL, as the registry functions see them).
    size_t sectionIndex = m_lastSet;
    if (sectionIndex == std::string::npos || !same(m_sections[sectionIndex].m_strName, section)) {
        sectionIndex = m_sectionIndex.Find(m_sections, section, hashOf(section));
    }
    if (sectionIndex == std::string::npos && !platform::ini::validName(std::string(section).c_str(), true)) {
        return false;
    }
    const uint32_t hash = hashOf(key);
    if (sectionIndex != std::string::npos) {
        iniSection& s = m_sections[sectionIndex];
        const size_t keyIndex = s.m_index.Find(s.m_keys, key, hash);
        if (keyIndex != std::string::npos) {
            iniKey& k = s.m_keys[keyIndex];
            if (!same(k.m_strValue, value)) {
                k.m_strValue.assign(value);
                Line& line = m_blocks[k.m_block].lines[k.m_line];
                line.kind = Line::kKey;
                line.first = static_cast<uint32_t>(sectionIndex);
                line.second = static_cast<uint32_t>(keyIndex);
                if (changed != nullptr) {
                    *changed = true;
                }
            }
            m_lastSet = sectionIndex;
            return true;
        }
    }
    if (key.empty() || !platform::ini::validName(std::string(key).c_str(), false)) {
        return false;
    }
    if (sectionIndex == std::string::npos) {
        bool made = false;
        sectionIndex = sectionFor(section, hashOf(section), made);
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
        header.first = static_cast<uint32_t>(sectionIndex);
        m_blocks.back().lines.push_back(header);
        m_blocks.back().insertAt = 1;
        m_sections[sectionIndex].m_lastBlock = m_blocks.size() - 1;
    }
    if (changed != nullptr) {
        *changed = true;
    }
    iniSection& s = m_sections[sectionIndex];
    Block& block = m_blocks[s.m_lastBlock];
    Line line;
    line.kind = Line::kKey;
    line.first = static_cast<uint32_t>(sectionIndex);
    line.second = static_cast<uint32_t>(s.m_keys.size());
    block.lines.insert(block.lines.begin() + static_cast<std::ptrdiff_t>(block.insertAt), line);
    s.m_keys.emplace_back(key, value);
    iniKey& k = s.m_keys.back();
    k.m_hash = hash;
    k.m_block = static_cast<uint32_t>(s.m_lastBlock);
    k.m_line = static_cast<uint32_t>(block.insertAt);
    s.m_index.Added(s.m_keys);
    ++block.insertAt;
    m_lastSet = sectionIndex;
    return true;
}

std::string iniDocument::GetTextValue(std::string_view section, std::string_view key,
                                      const std::string& defaultValue) const
{
    const iniSection* s = FindSection(section);
    const iniKey* k = s != nullptr ? s->FindKey(key) : nullptr;
    return k != nullptr ? k->GetValue() : defaultValue;
}

int iniDocument::GetIntValue(std::string_view section, std::string_view key, int defaultValue) const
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
