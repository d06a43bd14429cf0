// The ini documents keep the lines they read as parts of the file and find
// keys and sections through an index of their own: on random files and
// random changes they read, change and write exactly what the dialect read
// the plain way gives (every line a string of its own, sections and keys
// found by their whole names), and the registry functions read the same.
#include <gmock/gmock.h>

#include <cctype>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/log_capture.h"
#include "platform_fixture.h"
#include "qel/inifile.h"
#include "qel/registry.h"

using platformtest::PlatformTest;

namespace {

// Narrows the half-open range [b, e) from both ends; a string of blanks ends with b == e and gives
// "". The casts are needed because isspace is undefined for negative values, which bytes from 0x80
// up have where char is signed.
std::string Trim(const std::string& s)
{
    size_t b = 0;
    size_t e = s.size();
    while (b < e && isspace(static_cast<unsigned char>(s[b]))) {
        ++b;
    }
    while (e > b && isspace(static_cast<unsigned char>(s[e - 1]))) {
        --e;
    }
    return s.substr(b, e - b);
}

// A name is valid if a line written with it reads back as the same name. Outer blanks would be
// trimmed, a ']' would end a header early, and a key with '=' or a leading '[', ';' or '#' would
// be read as something else. An empty section name is allowed, an empty key is not.
bool ValidName(const std::string& whole, bool isSection)
{
    const std::string s = whole.c_str();  // as far as a NUL, as the registry functions see it
    if (s.find_first_of("\r\n") != std::string::npos) {
        return false;
    }
    if (isSection) {
        return s.find(']') == std::string::npos && Trim(s) == s;
    }
    return !s.empty() && Trim(s) == s && s.find('=') == std::string::npos && s[0] != '[' && s[0] != ';' &&
           s[0] != '#';
}

// Quotes are added only where Load would otherwise change the value: outer blanks would be
// trimmed, and a value already in quotes would lose them. So "q" with its quotes is written inside
// a second pair, while x" stays as it is because only one end has a quote.
std::string KeyLine(const std::string& key, const std::string& value)
{
    const bool quoted = !value.empty() && (isspace(static_cast<unsigned char>(value.front())) ||
                                           isspace(static_cast<unsigned char>(value.back())) ||
                                           (value.size() >= 2 && value.front() == '"' && value.back() == '"'));
    return key + " = " + (quoted ? "\"" + value + "\"" : value);
}

// The dialect read the plain way.
class PlainIni {
public:
    // block and line say where the key's text stands in blocks, so Set can replace just that line.
    // They stay right when keys are added, because new lines go in at insertAt, behind every key
    // line of the block.
    struct Key {
        std::string name;
        std::string value;
        size_t block;
        size_t line;
    };
    // Headers with the same name share one Section, so its keys may lie in several blocks.
    // lastBlock is the one that takes new keys.
    struct Section {
        std::string name;
        std::vector<Key> keys;
        size_t lastBlock = 0;
    };

    // Meant for a new object: only blocks is started afresh, while sections and the damage counts
    // are added to.
    void Load(const std::string& text)
    {
        // Block 0 holds the lines before the first header. It exists even for an empty file, so
        // blocks.back() can be used from the start.
        blocks.assign(1, Block());
        std::string current;
        size_t pos = 0;
        int number = 0;
        while (pos < text.size()) {
            size_t nl = text.find('\n', pos);
            // The last line may lack its line feed; it then runs to the end of the text. A text
            // that does end in a line feed gives no extra empty line.
            std::string raw = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
            pos = nl == std::string::npos ? text.size() : nl + 1;
            ++number;
            // Just one CR is dropped, so Text() ends lines with a plain line feed. A second CR
            // stays in raw and is written back, but Trim keeps it out of names and values.
            if (!raw.empty() && raw.back() == '\r') {
                raw.pop_back();
            }
            const std::string t = Trim(raw);
            bool isSection = false;
            bool isKey = false;
            std::string key;
            std::string value;
            if (!t.empty() && t[0] == '[') {
                // The first ']' ends the name and the rest of the line is ignored: "[a]b]" opens
                // section "a" and "[]" the section with the empty name. "[S1" has no end, so it
                // opens nothing and counts as unreadable.
                const size_t close = t.find(']');
                if (close != std::string::npos) {
                    current = Trim(t.substr(1, close - 1));
                    isSection = true;
                }
            } else if (!t.empty() && t[0] != ';' && t[0] != '#') {
                // Only the first '=' divides, so "k = a=b" has the value "a=b". A line "= v" is a
                // key with an empty name, not a damaged line.
                const size_t eq = t.find('=');
                if (eq != std::string::npos) {
                    isKey = true;
                    key = Trim(t.substr(0, eq));
                    value = Trim(t.substr(eq + 1));
                    // The quotes go after the trimming, so blanks inside them survive. A lone
                    // quote, as in "k = "x", is part of the value.
                    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
                        value = value.substr(1, value.size() - 2);
                    }
                }
            }
            if (!isSection && !isKey && !t.empty() && t[0] != ';' && t[0] != '#') {
                ++bad;
                // Line numbers start at 1, so 0 can stand for no unreadable line yet.
                firstBad = firstBad == 0 ? number : firstBad;
            }
            if (isSection) {
                // A repeated header opens a block of its own but adds to the known section, and
                // lastBlock moves on to it. insertAt 1 places a first key right below the header.
                blocks.push_back(Block{{raw}, 1});
                SectionFor(current).lastBlock = blocks.size() - 1;
                continue;
            }
            blocks.back().lines.push_back(raw);
            if (!isKey) {
                continue;
            }
            // Moves on with each key line, twins included, so comments and blank lines after the
            // last key stay below any key added later.
            blocks.back().insertAt = blocks.back().lines.size();
            // Has to be asked before SectionFor creates the section. It is true only for keys
            // above the first header: their nameless section has no header line to set lastBlock.
            const bool made = Find(current) == nullptr;
            Section& s = SectionFor(current);
            if (made) {
                s.lastBlock = blocks.size() - 1;
            }
            // The first of two equal keys wins. The later line stays in its block and is written
            // back, but it is not in keys and so is never read or changed.
            if (FindKey(s, key) == nullptr) {
                s.keys.push_back({key, value, blocks.size() - 1, blocks.back().lines.size() - 1});
            }
        }
    }

    // The result says whether the value is now in place, and changed whether the text was altered:
    // setting an equal value gives true with changed false. Both names are checked before any
    // block is touched, so a refused call leaves the document as it was.
    bool Set(const std::string& section, const std::string& key, const std::string& value, bool& changed)
    {
        changed = false;
        // The length 3 is needed; without it the set would end at its NUL and values holding one
        // would pass.
        if (value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
            return false;
        }
        Section* s = Find(section);
        // Only a section still to be written is checked. One that was found is already in the text
        // and needs no new header.
        if (s == nullptr && !ValidName(section, true)) {
            return false;
        }
        Key* k = s != nullptr ? FindKey(*s, key) : nullptr;
        if (k == nullptr && (key.empty() || !ValidName(key, false))) {
            return false;
        }
        if (k != nullptr) {
            // An equal value leaves the line untouched, so "k=v" keeps its own spacing instead of
            // becoming "k = v".
            if (k->value != value) {
                blocks[k->block].lines[k->line] = KeyLine(key, value);
                k->value = value;
                changed = true;
            }
            return true;
        }
        if (s == nullptr) {
            // One blank line sets a new section apart from text before it. None is added to an
            // empty file or after a line that is already blank.
            if (!blocks.back().lines.empty() && !Trim(blocks.back().lines.back()).empty()) {
                blocks.back().lines.push_back("");
            }
            blocks.push_back(Block{{"[" + section + "]"}, 1});
            s = &SectionFor(section);
            s->lastBlock = blocks.size() - 1;
        }
        changed = true;
        Block& block = blocks[s->lastBlock];
        block.lines.insert(block.lines.begin() + static_cast<std::ptrdiff_t>(block.insertAt), KeyLine(key, value));
        s->keys.push_back({key, value, s->lastBlock, block.insertAt});
        ++block.insertAt;
        return true;
    }

    // Blocks are kept in file order, so joining them gives the whole file. Each line gets a line
    // feed, also a last one that was read without it.
    std::string Text() const
    {
        std::string text;
        for (const Block& block : blocks) {
            for (const std::string& line : block.lines) {
                text += line + "\n";
            }
        }
        return text;
    }

    // Compares whole names, case and any NUL included, one after another. The pointer holds only
    // until a section is added, since the vector may then move its elements.
    Section* Find(const std::string& name)
    {
        for (Section& s : sections) {
            if (s.name == name) {
                return &s;
            }
        }
        return nullptr;
    }

    static Key* FindKey(Section& s, const std::string& name)
    {
        for (Key& k : s.keys) {
            if (k.name == name) {
                return &k;
            }
        }
        return nullptr;
    }

    std::vector<Section> sections;
    int bad = 0;
    int firstBad = 0;

private:
    // A run of lines from one header up to the next, header included. insertAt is the index just
    // behind its last key line, or behind the header if it has no key.
    struct Block {
        std::vector<std::string> lines;
        size_t insertAt = 0;
    };

    Section& SectionFor(const std::string& name)
    {
        Section* s = Find(name);
        if (s != nullptr) {
            return *s;
        }
        sections.push_back(Section{name, {}, 0});
        return sections.back();
    }

    std::vector<Block> blocks;
};

template <size_t N>
const std::string& Pick(std::mt19937& random, const std::string (&pool)[N])
{
    return pool[random() % N];
}

using IniDocumentReadingTest = PlatformTest;

TEST_F(IniDocumentReadingTest, RandomFilesAndChangesGiveWhatThePlainReadingGives)
{
    // Chosen to collide: "S1" and "s1" differ only in case, and "key " differs from "key" by a
    // blank that a file line loses but a call to Set does not.
    const std::string kNames[] = {"A", "B", "S1", "s1", "key", "key ", "k\xc3\xa9", "dup", "x.y", ""};
    const std::string kLines[] = {"",           "   ",        "\t",          "; note",   "  # note",   "[A]",
                                  " [ B ] ",    "[S1",        "[a]b]",       "[]",       "[\xc3\xa9]", "k = v",
                                  "k=v",        " k  =  v ",  "k = \"  q \"", "k = \"\"", "= v",        "k",
                                  "dup = 1",    "dup = 2",    "k = a=b",     "k = \"x",  "\xa0k = v",  "k = v\r",
                                  "key = long value of more than fifteen bytes"};
    const std::string kValues[] = {"",  "v",     " v ",  "\"q\"", "a=b",   "long value of more than sixteen",
                                   "\t", "a\nb", "a\rb", "x\"",   "\xc3\xa9"};
    // The fixed seed brings a failing round back on the next run.
    std::mt19937 random(20240611);
    const char* const kFile = "/config/reading.ini";
    for (int round = 0; round < 150; ++round) {
        std::string text;
        const int lines = static_cast<int>(random() % 24);
        for (int i = 0; i < lines; ++i) {
            std::string line = Pick(random, kLines);
            if (random() % 4 == 0) {
                line = "[" + Pick(random, kNames) + "]";
            } else if (random() % 3 == 0) {
                // Values are put in raw, so "a\nb" makes two lines, the second an unreadable "b",
                // and " v " loses its blanks when read.
                line = Pick(random, kNames) + " = " + Pick(random, kValues);
            }
            text += line + (random() % 5 == 0 ? "\r\n" : "\n");
        }
        if (random() % 4 == 0 && !text.empty()) {
            text.pop_back();  // no line feed at the end
        }
        SCOPED_TRACE("file [" + text + "]");
        root.write(kFile, text);

        PlainIni plain;
        plain.Load(text);
        QEL_FileHelper::iniDocument doc;
        platform::LogCapture log;
        ASSERT_TRUE(doc.Load(kFile));
        if (plain.bad > 0) {
            // Number and position of the unreadable lines must agree with the plain count, not
            // just the fact that there are some.
            EXPECT_TRUE(log.contains("is damaged: " + std::to_string(plain.bad) + " line(s) unreadable (first: line " +
                                     std::to_string(plain.firstBad) + ")"))
                << log.all();
        } else {
            EXPECT_FALSE(log.contains("is damaged")) << log.all();
        }
        // What was read, and what the registry functions read of it.
        ASSERT_EQ(doc.GetSections().size(), plain.sections.size());
        for (size_t s = 0; s < plain.sections.size(); ++s) {
            const QEL_FileHelper::iniSection& section = doc.GetSections()[s];
            EXPECT_EQ(section.GetName(), plain.sections[s].name);
            ASSERT_EQ(section.GetKeys().size(), plain.sections[s].keys.size());
            for (size_t k = 0; k < plain.sections[s].keys.size(); ++k) {
                const PlainIni::Key& key = plain.sections[s].keys[k];
                EXPECT_EQ(section.GetKeys()[k].GetName(), key.name);
                EXPECT_EQ(section.GetKeys()[k].GetValue(), key.value);
                // Compares addresses, not contents: the index must lead to the very section and
                // key in the lists, which an equal copy would not show.
                EXPECT_EQ(doc.FindSection(section.GetName()), &section);
                EXPECT_EQ(section.FindKey(key.name), &section.GetKeys()[k]);
                // The registry check leaves out empty section and key names; those are compared
                // through the document alone.
                if (!plain.sections[s].name.empty() && !key.name.empty()) {
                    EXPECT_EQ(QEL_SubClass::qelGetRegistryString(kFile, plain.sections[s].name.c_str(), key.name.c_str(),
                                                                 "<none>"),
                              key.value);
                }
            }
        }
        // Random changes, then the file written.
        const int changes = static_cast<int>(random() % 12);
        for (int i = 0; i < changes; ++i) {
            std::string section = Pick(random, kNames);
            std::string key = Pick(random, kNames);
            if (random() % 6 == 0) {
                // "a]b" can never be a new section. The other name is given its length so that it
                // keeps its NUL; ValidName judges it as "N", so both sides must accept it.
                section = random() % 2 == 0 ? "a]b" : std::string("N\0x", 3);
            }
            if (random() % 6 == 0) {
                key = random() % 2 == 0 ? "a=b" : "[k";
            }
            const std::string& value = Pick(random, kValues);
            bool plainChanged = false;
            // Starts as true while the plain side starts as false, so the document has to clear it
            // itself, also when it refuses the call.
            bool changed = true;
            const bool plainSet = plain.Set(section, key, value, plainChanged);
            EXPECT_EQ(doc.SetTextValue(section, key, value, &changed), plainSet) << "[" << section << "] " << key;
            EXPECT_EQ(changed, plainChanged) << "[" << section << "] " << key;
            EXPECT_EQ(doc.GetTextValue(section, key, "<none>"),
                      plain.Find(section) != nullptr && PlainIni::FindKey(*plain.Find(section), key) != nullptr
                          ? PlainIni::FindKey(*plain.Find(section), key)->value
                          : "<none>");
        }
        ASSERT_TRUE(doc.Save(kFile));
        // Holds even in a round without changes: line ends of CR LF come out as plain line feeds
        // and a missing last one is added.
        EXPECT_EQ(root.read(kFile), plain.Text());
    }
}

TEST_F(IniDocumentReadingTest, KeysSetInFileOrderAndSetAgainGiveWhatThePlainReadingGives)
{
    // Runs of keys set one after another in file order (with gaps, strays
    // and new keys between), values set again longer and shorter than the
    // line written before, and values that are parts of the document's own
    // lines; the document is moved between the passes.
    const std::string kValues[] = {"", "v", "value", " padded ", "a value of more than sixteen bytes", "\"q\"", "x"};
    std::mt19937 random(20240612);
    const char* const kFile = "/config/runs.ini";
    for (int round = 0; round < 60; ++round) {
        std::string text = "; head\n";
        const int sections = 1 + static_cast<int>(random() % 4);
        for (int s = 0; s < sections; ++s) {
            // With four sections the last is S0 again, so some files have a section split over two
            // blocks.
            text += "[S" + std::to_string(s % 3) + "]\n";
            const int keys = static_cast<int>(random() % 8);
            for (int k = 0; k < keys; ++k) {
                text += "k" + std::to_string(k) + " = " + kValues[random() % 7] + (k % 3 == 2 ? "\r\n" : "\n");
            }
            if (random() % 2 == 0) {
                text += "\n";
            }
        }
        SCOPED_TRACE("file [" + text + "]");
        root.write(kFile, text);
        PlainIni plain;
        plain.Load(text);
        QEL_FileHelper::iniDocument doc;
        ASSERT_TRUE(doc.Load(kFile));
        for (int pass = 0; pass < 4; ++pass) {
            // S3 is in none of the files, so the first pass has to create it. Keys up to k8 go
            // past the at most seven in the file, so that pass also adds keys, and later passes
            // rewrite the lines it made.
            for (int s = 0; s < 4; ++s) {
                const std::string section = "S" + std::to_string(s);
                for (int k = 0; k < 9; ++k) {
                    std::string key = "k" + std::to_string(k);
                    const int pick = static_cast<int>(random() % 10);
                    // Of ten picks, 0 leaves a gap in the run, 1 jumps to a random key, 2 to 7 set
                    // a value from the list, and 8 and 9 take a piece of a value already in the
                    // document.
                    if (pick == 0) {
                        continue;
                    }
                    if (pick == 1) {
                        key = "k" + std::to_string(random() % 9);
                    }
                    std::string value = kValues[random() % 7];
                    const QEL_FileHelper::iniSection* found = doc.FindSection(section);
                    const QEL_FileHelper::iniKey* own = found != nullptr ? found->FindKey(key) : nullptr;
                    std::string_view view = value;
                    if (own != nullptr && pick >= 8 && !own->Value().empty()) {
                        // A part of the key's own line, or of another key's.
                        const QEL_FileHelper::iniKey& from =
                            pick == 8 ? *own : found->GetKeys()[random() % found->GetKeys().size()];
                        // The view points into the document that is about to be changed, so the
                        // setter must not overwrite the text before it has used it. The + 1 allows
                        // an empty piece at the very end and avoids a division by zero when the
                        // other value is empty.
                        view = from.Value().substr(random() % (from.Value().size() + 1));
                        // Copied before the call, because the text behind the view may be gone
                        // afterwards; the plain side and the checks use this copy.
                        value = std::string(view);
                    }
                    bool plainChanged = false;
                    bool changed = true;
                    const bool plainSet = plain.Set(section, key, value, plainChanged);
                    EXPECT_EQ(doc.SetTextValue(section, key, view, &changed), plainSet)
                        << "[" << section << "] " << key;
                    EXPECT_EQ(changed, plainChanged) << "[" << section << "] " << key;
                    // No name or value used here is invalid, so each call must succeed and the
                    // value can be compared directly.
                    EXPECT_EQ(doc.GetTextValue(section, key, "<none>"), value) << "[" << section << "] " << key;
                }
            }
            // Moved out and back, the document must still find its lines and index entries:
            // anything left pointing at the old object would show in the save below or in the next
            // pass.
            QEL_FileHelper::iniDocument moved(std::move(doc));
            doc = std::move(moved);
            ASSERT_TRUE(doc.Save(kFile));
            EXPECT_EQ(root.read(kFile), plain.Text()) << "pass " << pass;
        }
    }
}

}  // namespace
