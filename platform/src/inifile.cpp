// Whole ini files in memory, over the registry's dialect.
#include "qel/inifile.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "ini_text.h"
#include "platform/bytes.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace QEL_FileHelper {

namespace {

using platform::bytesEqual;
using platform::load32;
using platform::load64;
using platform::sameBytes;

// The name's bytes eight at a time, each word multiplied in; the last one to
// eight bytes taken as two words of four that may overlap (up to three bytes:
// the first, middle and last), then all mixed down to the low bits, which the
// index takes.
uint32_t hashOf(std::string_view name)
{
    const char* p = name.data();
    size_t n = name.size();
    uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    while (n > 8) {
        h = (h ^ load64(p)) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
        p += 8;
        n -= 8;
    }
    uint64_t w = 0;
    if (n >= 4) {
        w = load32(p) | static_cast<uint64_t>(load32(p + n - 4)) << 32;
    } else if (n > 0) {
        const auto byte = [p](size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(p[i])); };
        w = byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16;
    }
    h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 29;
    h *= 0x9E3779B97F4A7C15ull;
    h ^= h >> 32;
    return static_cast<uint32_t>(h);
}

bool same(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && sameBytes(a.data(), b.data(), b.size());
}

// Copies n bytes; names and values are short, and up to sixteen bytes are
// copied as two words that may overlap, without a call.
void copyBytes(char* to, const char* from, size_t n)
{
    if (n >= 8 && n <= 16) {
        const uint64_t a = load64(from);
        const uint64_t b = load64(from + n - 8);
        memcpy(to, &a, 8);
        memcpy(to + n - 8, &b, 8);
    } else if (n >= 4 && n < 8) {
        const uint32_t a = load32(from);
        const uint32_t b = load32(from + n - 4);
        memcpy(to, &a, 4);
        memcpy(to + n - 4, &b, 4);
    } else if (n < 4) {
        for (size_t i = 0; i < n; ++i) {
            to[i] = from[i];
        }
    } else {
        memcpy(to, from, n);
    }
}

// Whether the value can stand on a line: no CR, LF or NUL in it. Eight bytes
// at a time (the last word may overlap the one before).
bool fitsOnALine(std::string_view value)
{
    const char* p = value.data();
    const size_t n = value.size();
    if (n < 8) {
        for (size_t i = 0; i < n; ++i) {
            if (p[i] == '\r' || p[i] == '\n' || p[i] == '\0') {
                return false;
            }
        }
        return true;
    }
    for (size_t at = 0;; at += 8) {
        const uint64_t w = load64(p + std::min(at, n - 8));
        if ((bytesEqual(w, '\r') | bytesEqual(w, '\n') | bytesEqual(w, 0)) != 0) {
            return false;
        }
        if (at + 8 >= n) {
            return true;
        }
    }
}

// Where a blank line points.
const char kNoText[] = "";

// Lines written since the file was read go to chunks of this size (or of
// the line, when it is longer).
const size_t kChunkSize = 64 * 1024;

}  // namespace

std::string_view iniNameIndex::nameOf(const iniKey& key)
{
    return key.Name();
}

std::string_view iniNameIndex::nameOf(const iniSection& section)
{
    return section.m_strName;
}

template <class Item>
size_t iniNameIndex::probe(const std::vector<Item>& items, std::string_view name, uint32_t hash) const
{
    const size_t mask = m_slots.size() - 1;
    size_t i = hash & mask;
    for (; m_slots[i] != 0; i = (i + 1) & mask) {
        const Item& item = items[m_slots[i] - 1];
        if (item.m_hash == hash && same(nameOf(item), name)) {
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

iniFile::iniFile() = default;
iniFile::~iniFile() = default;
iniFile::iniFile(iniFile&&) noexcept = default;
iniFile& iniFile::operator=(iniFile&&) noexcept = default;

void iniFile::Clear()
{
    m_text.reset();
    m_chunks.clear();
    m_free = nullptr;
    m_freeSize = 0;
    m_lines.clear();
    m_blocks.clear();
    m_sections.clear();
    m_sectionIndex = iniNameIndex();
    m_lastSet = std::string::npos;
    m_lastKey = 0;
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
    std::unique_ptr<std::string> text(new std::string);
    if (!qelReadIniText(path, *text, &m_bMissing)) {
        return false;
    }
    m_text = std::move(text);
    // A guess at the number of lines, so that most files take no second
    // allocation.
    m_lines.reserve(m_text->size() / 16 + 8);
    // Block 0 holds what stands before the first section header.
    m_blocks.emplace_back();
    // The section of the key lines read last (keys come in runs of a section).
    iniSection* section = nullptr;
    std::string_view sectionName;
    // The key lines of the block read last: a new section is given room for
    // as many (the sections of a file are mostly alike).
    size_t blockKeys = 0;
    int firstBad = 0;
    const int bad = platform::ini::forEachLine(
        *m_text,
        [&](const platform::ini::LineView& line) {
            const uint32_t index = static_cast<uint32_t>(m_lines.size());
            // Made in place: fields stored one by one and copied whole make
            // the copy wait for them.
            Line& read = m_lines.emplace_back();
            read.data = line.raw.data();
            read.size = static_cast<uint32_t>(line.raw.size());
            if (line.isSection) {
                m_blocks.back().end = index;
                Block& block = m_blocks.emplace_back();
                block.begin = index;
                block.insertAt = index + 1;
                bool made = false;
                iniSection& s = m_sections[sectionFor(line.section, hashOf(line.section), made)];
                s.m_lastBlock = m_blocks.size() - 1;
                if (made && blockKeys > 0) {
                    s.m_keys.reserve(blockKeys);
                    s.m_index.Reserve(s.m_keys, blockKeys);
                }
                blockKeys = 0;
                section = nullptr;  // sectionFor may have moved the sections
                return;
            }
            if (!line.isKey) {
                return;
            }
            m_blocks.back().insertAt = index + 1;
            ++blockKeys;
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
            if (taken) {
                // The first of a key named twice counts.
                section->m_keys.emplace_back(line.key, line.value, hash, index);
            }
        },
        &firstBad);
    m_blocks.back().end = static_cast<uint32_t>(m_lines.size());
    if (bad > 0) {
        app_log(1, APP_LOG_WARNING, "ini: %s is damaged: %d line(s) unreadable (first: line %d), readable values used",
                path.c_str(), bad, firstBad);
    }
    return true;
}

namespace {

// Calls emit(line) for each line of the blocks in file order.
template <class Block, class Line, class Emit>
void forEachLineOf(const std::vector<Block>& blocks, const std::vector<Line>& lines, const Line& blank, Emit&& emit)
{
    for (const Block& block : blocks) {
        for (uint32_t i = block.begin; i < block.insertAt; ++i) {
            emit(lines[i]);
        }
        for (const uint32_t added : block.added) {
            emit(lines[added]);
        }
        for (uint32_t i = block.insertAt; i < block.end; ++i) {
            emit(lines[i]);
        }
        if (block.blankAfter) {
            emit(blank);
        }
    }
}

}  // namespace

bool iniFile::Save(const std::string& path) const
{
    const Line blank{kNoText, 0};
    size_t size = 0;
    forEachLineOf(m_blocks, m_lines, blank, [&size](const Line& line) { size += line.size + 1; });
    // Lines that stand one after another with a line feed between them where
    // they are kept (most lines of a file as read, and lines written one
    // after another) are copied in one run.
    std::string text(size, '\0');
    char* p = &text[0];
    const char* run = nullptr;
    const char* runEnd = nullptr;
    const auto flush = [&]() {
        if (run != nullptr) {
            memcpy(p, run, static_cast<size_t>(runEnd - run));
            p += runEnd - run;
            *p++ = '\n';
        }
    };
    forEachLineOf(m_blocks, m_lines, blank, [&](const Line& line) {
        if (run != nullptr && *runEnd == '\n' && line.data == runEnd + 1) {
            runEnd = line.data + line.size;
            return;
        }
        flush();
        run = line.data;
        runEnd = line.data + line.size;
    });
    flush();
    assert(p == text.data() + text.size());
    return platform::ini::writeIniFile(path, text);
}

char* iniFile::take(size_t size)
{
    if (m_freeSize < size + 1) {
        const size_t chunk = std::max(kChunkSize, size + 1);
        m_chunks.emplace_back(new char[chunk]);
        m_free = m_chunks.back().get();
        m_freeSize = chunk;
    }
    char* p = m_free;
    p[size] = '\n';  // after the line, as in the file, so that lines written in a row are copied in one run
    m_free += size + 1;
    m_freeSize -= size + 1;
    return p;
}

uint32_t iniFile::addLine(Block& block, const char* data, size_t size)
{
    const uint32_t index = static_cast<uint32_t>(m_lines.size());
    Line& line = m_lines.emplace_back();
    line.data = data;
    line.size = static_cast<uint32_t>(size);
    block.added.push_back(index);
    return index;
}

void iniFile::writeKeyLine(iniKey& key, std::string_view value)
{
    // The line keyLine makes.
    const bool quoted = platform::ini::needsQuotes(value);
    const size_t size = key.m_nameSize + 3 + value.size() + (quoted ? 2 : 0);
    Line& line = m_lines[key.m_line];
    char* p = nullptr;
    char* const slot = const_cast<char*>(line.data);  // with room: a line written here, ours to write over
    const auto overlaps = [&]() {
        const uintptr_t v = reinterpret_cast<uintptr_t>(value.data());
        const uintptr_t l = reinterpret_cast<uintptr_t>(slot);
        return v < l + key.m_room && v + value.size() > l;
    };
    if (size <= key.m_room && !overlaps()) {
        // Over the line written for it before, whose name it keeps.
        p = slot + key.m_nameSize;
        slot[size] = '\n';
    } else {
        char* const made = take(size);
        copyBytes(made, key.m_name, key.m_nameSize);
        key.m_name = made;
        key.m_room = static_cast<uint32_t>(size);
        line.data = made;
        p = made + key.m_nameSize;
    }
    line.size = static_cast<uint32_t>(size);
    memcpy(p, " = ", 3);
    p += 3;
    if (quoted) {
        *p++ = '"';
    }
    copyBytes(p, value.data(), value.size());
    key.m_value = p;
    key.m_valueSize = static_cast<uint32_t>(value.size());
    if (quoted) {
        p[value.size()] = '"';
    }
}

bool iniFile::lastLineBlank(bool& any) const
{
    const Block& block = m_blocks.back();
    const Line* last = nullptr;
    if (block.blankAfter) {
        any = true;
        return true;
    }
    if (!block.added.empty() && block.insertAt == block.end) {
        last = &m_lines[block.added.back()];
    } else if (block.end > block.begin) {
        last = &m_lines[block.end - 1];
    }
    any = last != nullptr;
    if (last == nullptr) {
        return false;
    }
    const char* b = last->data;
    const char* e = b + last->size;
    platform::ini::trimRange(b, e);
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
    if (!fitsOnALine(value)) {
        return false;
    }
    // Names read from the file are valid; only new ones are checked (up to a
    // NUL, as the registry functions see them).
    size_t sectionIndex = m_lastSet;
    const bool sameSection = sectionIndex != std::string::npos && same(m_sections[sectionIndex].m_strName, section);
    if (!sameSection) {
        sectionIndex = m_sectionIndex.Find(m_sections, section, hashOf(section));
    }
    if (sectionIndex == std::string::npos && !platform::ini::validName(std::string(section).c_str(), true)) {
        return false;
    }
    if (sectionIndex != std::string::npos) {
        iniSection& s = m_sections[sectionIndex];
        // A run of keys set in file order finds each after the one before.
        size_t keyIndex = m_lastKey + 1;
        if (!sameSection || keyIndex >= s.m_keys.size() || !same(s.m_keys[keyIndex].Name(), key)) {
            keyIndex = s.m_index.Find(s.m_keys, key, hashOf(key));
        }
        if (keyIndex != std::string::npos) {
            iniKey& k = s.m_keys[keyIndex];
            if (!same(k.Value(), value)) {
                writeKeyLine(k, value);
                if (changed != nullptr) {
                    *changed = true;
                }
            }
            m_lastSet = sectionIndex;
            m_lastKey = keyIndex;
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
        bool any = false;
        if (!lastLineBlank(any) && any) {
            m_blocks.back().blankAfter = true;
        }
        Block& block = m_blocks.emplace_back();
        const std::string& name = m_sections[sectionIndex].m_strName;
        char* header = take(name.size() + 2);
        header[0] = '[';
        memcpy(header + 1, name.data(), name.size());
        header[name.size() + 1] = ']';
        addLine(block, header, name.size() + 2);
        m_sections[sectionIndex].m_lastBlock = m_blocks.size() - 1;
    }
    if (changed != nullptr) {
        *changed = true;
    }
    iniSection& s = m_sections[sectionIndex];
    const uint32_t line = addLine(m_blocks[s.m_lastBlock], kNoText, 0);
    s.m_keys.emplace_back(key, std::string_view(), hashOf(key), line);
    writeKeyLine(s.m_keys.back(), value);
    s.m_index.Added(s.m_keys);
    m_lastSet = sectionIndex;
    m_lastKey = s.m_keys.size() - 1;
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
