// Reading and writing the contact files the quick way: the attribute look-up
// of a contact element, the numbers, the names the background load keeps,
// the stored form of names and the text of a file made straight from the
// records, each compared with the plain way of doing the same on the same
// data.
#include <gmock/gmock.h>

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <sstream>

#include "CommonUnits/commonunits_api.h"
#include "CommonUnits/commonunits_media.h"
#include "Directory/ContactFiles.h"
#include "Directory/ContactLocalSaveAction.h"
#include "directory_fixture.h"

using NS_DIRECTORY::CContactGeneralModel;
using NS_DIRECTORY::CContactLocalSaveAction;
namespace contactfiles = NS_DIRECTORY::contactfiles;

namespace dirtest {
namespace {

// The element read attribute by attribute, each name compared in turn, the
// numbers by atoi and every path converted.
CContactGeneralModel::ItemData PlainRead(const pugi::xml_node& node)
{
    CContactGeneralModel::ItemData item;
    // The walk goes on after a match, so of two attributes with the same name the later one wins:
    // display_name="ann" followed by display_name="zed" leaves "zed" in the item.
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const char* name = a.name();
        std::string path = a.value();
        if (strcmp(name, "display_name") == 0) {
            item.m_strDisplayName = a.value();
        } else if (strcmp(name, "office_number") == 0) {
            item.m_strOfficeNumber = a.value();
        } else if (strcmp(name, "mobile_number") == 0) {
            item.m_strMobileNumber = a.value();
        } else if (strcmp(name, "other_number") == 0) {
            item.m_strOtherNumber = a.value();
        } else if (strcmp(name, "line") == 0) {
            // atoi skips leading blanks and stops at the first character that is no digit, so "
            // 12" and "12abc" both give 12, while "" and "Ann" give 0.
            item.m_nLine = atoi(a.value());
        } else if (strcmp(name, "ring") == 0) {
            item.m_strRing = CommonUnits_Hide2Real(path, PHFILE_RING);
        } else if (strcmp(name, "group_id_name") == 0) {
            item.m_nGroupId = atoi(a.value());
        } else if (strcmp(name, "default_photo") == 0) {
            item.m_strDefaultPhoto = CommonUnits_Hide2Real(path, PHFILE_CONTACT_IMAGE);
        } else if (strcmp(name, "selected_photo") == 0) {
            item.m_nSelectedPhoto = atoi(a.value());
        } else if (strcmp(name, "is_favorate") == 0) {
            // The text must be exactly "1". Other values, "7" and "+5" among them, leave the
            // contact out of the favourites.
            item.m_bFavorate = strcmp(a.value(), "1") == 0;
        }
    }
    // The key is made after the loop because the name may come last or be given twice. It is
    // always built from the final name; a name_index attribute in the element has no branch above
    // and is ignored.
    item.m_strNameIndex = CommonUnits_ToKeyString(item.m_strDisplayName);
    return item;
}

std::string Describe(const CContactGeneralModel::ItemData& item)
{
    // Joins every field that PlainRead sets, so one string comparison covers the whole record and
    // a failure prints both sides. None of the values used in this file's contact elements holds a
    // "|", so two different records cannot run together into the same text.
    return item.m_strDisplayName + "|" + item.m_strOfficeNumber + "|" + item.m_strMobileNumber + "|" +
           item.m_strOtherNumber + "|" + std::to_string(item.m_nLine) + "|" + item.m_strRing + "|" +
           std::to_string(item.m_nGroupId) + "|" + item.m_strDefaultPhoto + "|" +
           std::to_string(item.m_nSelectedPhoto) + "|" + (item.m_bFavorate ? "1" : "0") + "|" + item.m_strNameIndex;
}

// Random contact elements: every attribute of the format, names of other
// elements and near misses, now and then twice; numbers and paths of every
// shape.
std::string RandomContacts(std::mt19937& random, int count)
{
    // The near misses trip a look-up that decides by length or by a few letters: "display_nam" is
    // one letter short, "lines" one too long, and "is_favorite" has the length of "is_favorate"
    // but differs in one letter.
    const char* const names[] = {"display_name", "office_number", "mobile_number", "other_number",
                                 "line",         "ring",          "group_id_name", "default_photo",
                                 "selected_photo", "is_favorate", "name_index",    "display_nam",
                                 "lines",        "d",             "sIcon",         "default_photos",
                                 "dother",       "o",             "offline",       "other_numbe",
                                 "display_name_", "ring_",        "is_favorite",   "group_id_nam"};
    // No value holds a quote, "<" or "&", so the elements can be put together by plain
    // concatenation and still parse.
    const char* const values[] = {"",  "0",  "7",   "-3", " 12", "12abc", "99999999999999999999", "+5", "1",
                                  "2", "Ann", "ann", "Config:a.wav", "Resource:b.png", "Booked:c.wav",
                                  "Default:x.png", "/abs/path.wav", "Config:../up.wav", "x y"};
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += "<contact";
        // Gives 0 to 13 attributes, drawn with replacement, so bare elements and repeated
        // attributes both come up. pugixml keeps repeated attributes instead of rejecting them,
        // which lets the order of assignment be tested.
        const int attributes = static_cast<int>(random() % 14);
        for (int a = 0; a < attributes; ++a) {
            out += std::string(" ") + names[random() % (sizeof names / sizeof names[0])] + "=\"" +
                   values[random() % (sizeof values / sizeof values[0])] + "\"";
        }
        out += "/>\n";
    }
    return out;
}

class ContactReadingTest : public DirectoryTest {};

TEST_F(ContactReadingTest, AContactElementReadsAsAttributeByAttribute)
{
    // The seed is fixed, and mt19937 yields the same sequence everywhere, so a failing element can
    // be found again by the index printed with it.
    std::mt19937 random(5);
    pugi::xml_document doc;
    const std::string text = "<root_contact>" + RandomContacts(random, 3000) + "</root_contact>";
    ASSERT_TRUE(doc.load_string(text.c_str(), contactfiles::kParseOptions));
    int read = 0;
    for (pugi::xml_node node : doc.child("root_contact").children("contact")) {
        // A fresh item for each element: a field whose attribute is missing must show its default
        // and not the value of the element before.
        CContactGeneralModel::ItemData item;
        contactfiles::ReadContact(node, item);
        ASSERT_EQ(Describe(item), Describe(PlainRead(node))) << read;
        ++read;
    }
    // Without this count the test would also pass if the document held no contact at all, since
    // the loop would then compare nothing.
    EXPECT_EQ(read, 3000);
}

// What the background load must keep: the first element of each exact name
// (as its first display_name gives it), then a stable sort without case.
std::vector<std::string> PlainBackgroundLoad(const std::string& body)
{
    pugi::xml_document doc;
    const std::string text = "<root_contact>" + body + "</root_contact>";
    doc.load_string(text.c_str(), contactfiles::kParseOptions);
    std::set<std::string> seen;
    std::vector<CContactGeneralModel::ItemData> items;
    for (pugi::xml_node node : doc.child("root_contact").children("contact")) {
        // attribute() returns the first attribute of that name, whereas PlainRead keeps the last.
        // An element with "ann" and then "zed" is therefore checked for repeats as "ann" but
        // listed as "zed". A missing attribute reads as "" and is skipped like an empty name.
        const std::string name = node.attribute("display_name").value();
        // The empty name is tested first and so never enters the set. The set compares exactly:
        // "ann" and "Ann" are both kept, a second "ann" is dropped.
        if (name.empty() || !seen.insert(name).second) {
            continue;
        }
        items.push_back(PlainRead(node));
    }
    // Sorting comes after the repeats are dropped, so the survivor is the first in the file, not
    // the first in the sorted list. Being stable, the sort leaves names that compare equal in file
    // order.
    std::stable_sort(items.begin(), items.end(), NS_DIRECTORY::CompareItem);
    std::vector<std::string> out;
    for (const auto& item : items) {
        out.push_back(Describe(item));
    }
    return out;
}

TEST_F(ContactReadingTest, TheBackgroundLoadKeepsTheFirstOfEachNameInAnyOrder)
{
    std::mt19937 random(9);
    // Besides the case variants there is "ann " with a trailing blank and "b", which is the
    // beginning of "bob".
    const char* const names[] = {"ann", "Ann", "ANN", "bob", "Bob", "carl", "Carl", "dora", "ann ", "b"};
    // The running number goes into the mobile number, where it tells which of several equal names
    // was kept. The extra text follows the first display_name, so a second display_name passed in
    // it comes later in the element.
    auto contact = [](const std::string& name, int n, const std::string& extra = "") {
        return "<contact display_name=\"" + name + "\" mobile_number=\"" + std::to_string(n) + "\"" + extra + "/>\n";
    };
    std::vector<std::pair<const char*, std::string>> files;
    // In the order of the list, with names equal without case side by side,
    // exact repeats within such a run and apart.
    files.emplace_back("ordered", contact("ann", 1) + contact("Ann", 2) + contact("ann", 3) + contact("ANN", 4) +
                                      contact("Ann", 5) + contact("bob", 6) + contact("Bob", 7) + contact("bob", 8) +
                                      contact("carl", 9));
    // Out of order from the start, in the middle and at the end.
    files.emplace_back("unordered", contact("bob", 1) + contact("ann", 2) + contact("bob", 3) + contact("Ann", 4));
    // The fourth element is the first out of order, but it is a repeat. Of the rest only Bob 6 is
    // new and must move in front of carl, which gives ann 1, bob 2, Bob 6, carl 3.
    files.emplace_back("breaks late", contact("ann", 1) + contact("bob", 2) + contact("carl", 3) + contact("ann", 4) +
                                          contact("carl", 5) + contact("Bob", 6) + contact("bob", 7));
    // Here the only element out of order is a repeat, so the result is simply ann 1, bob 2.
    files.emplace_back("last one back", contact("ann", 1) + contact("bob", 2) + contact("ann", 3));
    // Empty names, a second display_name (the first counts for the
    // repeat, the last gives the name), elements without one.
    files.emplace_back("odd elements",
                       contact("", 1) + "<contact mobile_number=\"2\"/>\n" +
                           contact("ann", 3, " display_name=\"zed\"") + contact("ann", 4) + contact("zed", 5) +
                           contact("bob", 6, " display_name=\"\"") +
                           "<contact mobile_number=\"7\" display_name=\"bob\"/>\n" +
                           "<contact display_nam=\"x\" display_name=\"ann\"/>\n" + contact("carl", 8));
    for (int f = 0; f < 40; ++f) {
        std::string body;
        // Up to 30 elements over ten names make exact repeats common, both next to each other and
        // far apart.
        const int count = 1 + static_cast<int>(random() % 30);
        for (int i = 0; i < count; ++i) {
            body += contact(names[random() % (sizeof names / sizeof names[0])], i);
        }
        files.emplace_back("random", body);
        // The same names sorted the way the phone writes them.
        std::vector<std::string> sorted;
        // This is a new draw from the same table, not the names of the body above put in order.
        for (int i = 0; i < count; ++i) {
            sorted.push_back(names[random() % (sizeof names / sizeof names[0])]);
        }
        // Case variants compare equal and stay as drawn, so a run such as "ann", "Ann", "ann" can
        // occur in which the exact repeats are not neighbours.
        std::stable_sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
            return strcasecmp(a.c_str(), b.c_str()) < 0;
        });
        body.clear();
        // The numbers are given after sorting and so rise through the file; of equal names the
        // lowest number must survive.
        for (size_t i = 0; i < sorted.size(); ++i) {
            body += contact(sorted[i], static_cast<int>(i));
        }
        files.emplace_back("random in list order", body);
    }
    files.emplace_back("random elements", RandomContacts(random, 400));

    WriteGroups(GroupXml(0, "All Contacts") + GroupXml(1, "Blacklist"));
    // One job serves all the files in turn, so anything left over from an earlier file would show
    // up as a difference in a later one.
    CContactLocalSaveAction job;
    job.SetRead(true);
    job.SetGroupDirty(true);
    job.SetGroupFilePath("/config/data/contact_group_list.xml");
    job.SetItemDirty(true);
    job.SetItemFilePath("/config/data/contact_list.xml");
    for (const auto& file : files) {
        SCOPED_TRACE(file.first + (": " + file.second.substr(0, 400)));
        WriteContacts(file.second);
        // The same job read twice gives the same list.
        for (int run = 0; run < 2; ++run) {
            ASSERT_TRUE(job.Exec());
            std::vector<std::string> got;
            for (const auto& item : job.GetItemList()) {
                got.push_back(Describe(item));
            }
            // Checked after both runs: a list that grew on the second read instead of being
            // replaced would fail here.
            ASSERT_EQ(got, PlainBackgroundLoad(file.second));
        }
    }
}

// Contact elements of random names (repeats, names equal without case, out
// of order now and then) in random groups, each with random attributes.
std::string RandomNamedContacts(std::mt19937& random, int count)
{
    // "1" is listed twice to fill the blacklist more. "9" is a group the reload test does not
    // write, and "x" is no number, which atoi reads as 0.
    const char* const groups[] = {"0", "1", "1", "2", "3", "9", "x"};
    std::string out;
    for (int i = 0; i < count; ++i) {
        // The names come from a pool 20 larger than the number of elements. For 300 elements that
        // is n0 to n319, so some names repeat and others are absent.
        std::string name = "n" + std::to_string(random() % (count + 20));
        if (random() % 7 == 0) {
            // About one name in seven gets a capital, so "n12" and "N12" can meet in one file.
            name[0] = 'N';
        }
        const std::string others = RandomContacts(random, 1);
        // Cuts the opening "<contact" off the random element and keeps its attributes and its
        // closing "/>". They follow the name and group given here, so a display_name or
        // group_id_name among them comes second in the element.
        out += "<contact display_name=\"" + name + "\" group_id_name=\"" + groups[random() % 7] + "\"" +
               others.substr(strlen("<contact"));
    }
    return out;
}

TEST_F(ContactReadingTest, AReloadReadsIntoTheRecordsItReplacesAsAFreshLoadReads)
{
    // What the model holds: every record, the counts, the call log's name
    // of a number.
    auto modelState = [] {
        std::vector<std::string> out;
        // The records are listed in the order the model holds them, so a different order fails as
        // surely as a different field.
        for (const auto& item : Model()->Contacts()) {
            out.push_back(Describe(*item));
        }
        out.push_back("black " + std::to_string(Model()->GetCurrentBlackCount()));
        out.push_back("favourites " + std::to_string(Model()->GetCurrentFavorateCount()));
        out.push_back("count " + std::to_string(Model()->GetCurrentContactCount()));
        // "7" is one of the values the random number attributes take, so some contacts can match
        // the call that reload adds.
        out.push_back("call log " + CallLogName("7"));
        return out;
    };
    std::mt19937 random(11);
    WriteGroups(GroupXml(0, "All Contacts") + GroupXml(1, "Blacklist") + GroupXml(2, "Work") + GroupXml(3, "Home"));
    // Before and after: fewer, as many and more records than the file fills,
    // over the limits, and a file without its root.
    const std::vector<std::pair<int, int>> sizes = {{40, 10}, {10, 40}, {300, 300}, {1200, 5}, {5, 1200}, {0, 50}};
    for (const auto& size : sizes) {
        // Both files are made before the inner loop, so the runs with and without the root work on
        // the same records.
        const std::string before = RandomNamedContacts(random, size.first);
        const std::string after = RandomNamedContacts(random, size.second);
        for (bool broken : {false, true}) {
            SCOPED_TRACE(std::to_string(size.first) + " then " + std::to_string(size.second) +
                         (broken ? ", no root" : ""));
            // The file read after the one given first, the answer and what
            // the model then holds.
            auto reload = [&](const std::string& first) {
                // Each run starts by releasing everything, which keeps the two calls compared
                // below independent of each other and of their order.
                ReleaseAll();
                WriteContacts(first);
                AddCall("7");
                // The result is not needed. The call brings the model into being while the first
                // file is still in place, so that the reload has records to replace.
                Model();
                WriteContacts(after);
                if (broken) {
                    // Overwrites the file just written with the bare contact elements, without a
                    // root element around them.
                    root.write("/config/data/contact_list.xml", after);
                }
                // Clears an error left by the steps before. The same call returns the previous id,
                // which is how the error of the reload is read further down.
                CommonUnits_SetErrorId(0);
                const bool loaded = Model()->ReloadContactXml();
                std::vector<std::string> state = modelState();
                state.push_back("loaded " + std::to_string(loaded));
                state.push_back("error " + std::to_string(CommonUnits_SetErrorId(0)));
                return state;
            };
            // The plain way: no record to read into again.
            ASSERT_EQ(reload(before), reload(""));
        }
    }
}

TEST_F(ContactReadingTest, TheStoredFormOfATextFollowsTheBlankRules)
{
    auto plain = [](const std::string& text) {
        std::string out;
        bool blank = false;
        for (char c : text) {
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                // A blank is only noted here and written when the next other character arrives.
                // Leading blanks are dropped because nothing has been written yet, trailing ones
                // because nothing follows: " a \t b " becomes "a b".
                blank = !out.empty();
                continue;
            }
            if (blank) {
                out.push_back(' ');
                blank = false;
            }
            out.push_back(c);
        }
        return out;
    };
    std::mt19937 random(2);
    // "\v" is not one of the four blanks and must survive, although isspace would count it. The
    // last two entries are bytes above ASCII, negative where char is signed.
    const char alphabet[] = {'a', 'b', ' ', ' ', '\t', '\r', '\n', '\v', '\xC3', '\xA4'};
    for (int i = 0; i < 20000; ++i) {
        std::string text(random() % 8, 'a');
        for (char& c : text) {
            c = alphabet[random() % sizeof alphabet];
        }
        const std::string wanted = plain(text);
        ASSERT_EQ(contactfiles::StoredText(text), wanted) << testing::PrintToString(text);
        // A text counts as stored exactly when the rules would change nothing: true for "a b",
        // false for "a  b" and "a ".
        ASSERT_EQ(contactfiles::IsStoredText(text), wanted == text) << testing::PrintToString(text);
        std::string inPlace = text;
        contactfiles::MakeStoredText(inPlace);
        ASSERT_EQ(inPlace, wanted) << testing::PrintToString(text);
    }
}

TEST_F(ContactReadingTest, NumbersReadAsTheLibraryReadsThem)
{
    // Nine digits fit an int whatever they are, ten may not, and 2147483647 and 2147483648 lie on
    // either side of the limit. "000000000123" has twelve digits but a small value, so length
    // alone does not decide.
    std::vector<std::string> texts = {"",           "0",          "7",          "000000000123", "123456789",
                                      "1234567890", "999999999",  "2147483647", "2147483648",   "-1",
                                      "+5",         " 12",        "\t3",        "12abc",        "0x10",
                                      "9 9",        "99999999999999999999"};
    std::mt19937 random(4);
    // '\0' stands for no tail. A '9' makes the number one digit longer, up to 21.
    const char tails[] = {'\0', 'a', ' ', '-', '.', '9'};
    for (int i = 0; i < 2000; ++i) {
        std::string text(1 + random() % 20, '0');
        for (char& c : text) {
            c = static_cast<char>('0' + random() % 10);
        }
        const char tail = tails[random() % sizeof tails];
        if (tail != '\0') {
            text.push_back(tail);
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        // strtol returns the nearest limit of long when the digits do not fit, and ReadLong has to
        // do the same.
        EXPECT_EQ(contactfiles::ReadLong(text.c_str()), strtol(text.c_str(), nullptr, 10)) << text;
        EXPECT_EQ(contactfiles::ReadInt(text.c_str()), atoi(text.c_str())) << text;
    }
}

// The file as the pugixml document of the records saves it: the declaration,
// the root, one element per record with its attributes in the file's order
// (paths in their shown form), one tab per level.
std::string PlainFileText(const char* rootName, const std::vector<CContactGeneralModel::GroupData>& groups,
                          const std::vector<CContactGeneralModel::ItemData>& items)
{
    // An empty path stays empty and is not passed to the conversion.
    auto shown = [](const std::string& real, PHFileType kind) {
        std::string path = real;
        return path.empty() ? path : CommonUnits_Real2Hide(path, kind);
    };
    pugi::xml_document doc;
    // pugixml writes a declaration with only the version if the document has none, so the node is
    // needed to get the encoding into the text.
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    pugi::xml_node root = doc.append_child(rootName);
    for (const auto& group : groups) {
        pugi::xml_node node = root.append_child("group");
        node.append_attribute("id_name") = group.m_nId;
        node.append_attribute("display_name") = group.m_strDisplayName.c_str();
        // The converted path is a temporary. It lives to the end of the statement, and pugixml
        // copies the characters on assignment.
        node.append_attribute("ring") = shown(group.m_strRing, PHFILE_RING).c_str();
        // Written as "1" or "0" because pugixml would turn a bool into "true" or "false".
        node.append_attribute("read_only") = group.m_bReadOnly ? "1" : "0";
    }
    for (const auto& item : items) {
        pugi::xml_node node = root.append_child("contact");
        node.append_attribute("display_name") = item.m_strDisplayName.c_str();
        node.append_attribute("office_number") = item.m_strOfficeNumber.c_str();
        node.append_attribute("mobile_number") = item.m_strMobileNumber.c_str();
        node.append_attribute("other_number") = item.m_strOtherNumber.c_str();
        node.append_attribute("line") = item.m_nLine;
        node.append_attribute("ring") = shown(item.m_strRing, PHFILE_RING).c_str();
        node.append_attribute("group_id_name") = item.m_nGroupId;
        node.append_attribute("default_photo") = shown(item.m_strDefaultPhoto, PHFILE_CONTACT_IMAGE).c_str();
        node.append_attribute("selected_photo") = item.m_nSelectedPhoto;
        node.append_attribute("is_favorate") = item.m_bFavorate ? "1" : "0";
        // The key is written to the file even though PlainRead makes it anew from the name.
        node.append_attribute("name_index") = item.m_strNameIndex.c_str();
    }
    std::ostringstream out;
    // With encoding_auto pugixml writes UTF-8, and these flags add no byte order mark.
    doc.save(out, "\t", pugi::format_indent, pugi::encoding_auto);
    return out.str();
}

TEST_F(ContactReadingTest, TheTextOfAFileIsWhatTheDocumentOfItsRecordsSaves)
{
    std::mt19937 random(11);
    std::string ring = "Config:a.wav";
    std::string photo = "Resource:b.png";
    // The third kind of path holds "&" and a quote, which must be escaped in an attribute. The
    // last is a prefix with no file name after it.
    const std::string paths[] = {"", CommonUnits_Hide2Real(ring, PHFILE_RING),
                                 CommonUnits_Hide2Real(photo, PHFILE_CONTACT_IMAGE), "/abs/x&y\"z.wav", "Config:"};
    // Covers the steps in the number of digits and both ends of int. INT_MIN has no positive
    // counterpart in an int, so it cannot be written by negating it first.
    const int numbers[] = {0, 1, -1, 9, 10, 99, -100, 123456789, INT_MAX, INT_MIN};
    // Texts of every byte: each byte alone and between others, random runs
    // of any bytes (a NUL ends the text, as it ends the C string the
    // document takes), and texts of many escaped bytes.
    std::vector<std::string> texts = {"", "Ann", "&amp;", "<a href=\"x\">", "a\0b", std::string(300, '&')};
    for (int byte = 1; byte < 256; ++byte) {
        texts.push_back(std::string(1, static_cast<char>(byte)));
        texts.push_back("a" + std::string(1, static_cast<char>(byte)) + "b");
    }
    for (int i = 0; i < 300; ++i) {
        std::string text(random() % 40, ' ');
        // These strings can hold a NUL in the middle, so their size may be greater than the part
        // that belongs in the file.
        for (char& c : text) {
            c = static_cast<char>(random() % 256);
        }
        texts.push_back(text);
    }
    auto text = [&] { return texts[random() % texts.size()]; };
    std::vector<CContactGeneralModel::GroupData> groups;
    std::vector<CContactGeneralModel::ItemData> items;
    // One group and one contact per text, so each text is surely used as a display name; the other
    // fields are drawn at random.
    for (size_t i = 0; i < texts.size(); ++i) {
        CContactGeneralModel::GroupData group;
        group.m_nId = numbers[random() % (sizeof numbers / sizeof numbers[0])];
        group.m_strDisplayName = texts[i];
        group.m_strRing = random() % 2 == 0 ? paths[random() % (sizeof paths / sizeof paths[0])] : text();
        group.m_bReadOnly = random() % 2 == 0;
        groups.push_back(group);
        CContactGeneralModel::ItemData item;
        item.m_strDisplayName = texts[i];
        item.m_strOfficeNumber = text();
        item.m_strMobileNumber = text();
        item.m_strOtherNumber = text();
        item.m_strRing = random() % 2 == 0 ? paths[random() % (sizeof paths / sizeof paths[0])] : text();
        item.m_strDefaultPhoto = random() % 2 == 0 ? paths[random() % (sizeof paths / sizeof paths[0])] : text();
        item.m_strNameIndex = text();
        item.m_nLine = numbers[random() % (sizeof numbers / sizeof numbers[0])];
        item.m_nGroupId = numbers[random() % (sizeof numbers / sizeof numbers[0])];
        item.m_nSelectedPhoto = numbers[random() % (sizeof numbers / sizeof numbers[0])];
        item.m_bFavorate = random() % 2 == 0;
        items.push_back(item);
    }
    // No record, one, and all of them.
    for (size_t count : {size_t(0), size_t(1), texts.size()}) {
        SCOPED_TRACE(count);
        // The second argument is the true count for the groups but 0 for the contacts. The text
        // must be right in both cases.
        contactfiles::FileText groupText(contactfiles::kGroupRoot, count);
        contactfiles::FileText contactText(contactfiles::kContactRoot, 0);
        for (size_t i = 0; i < count; ++i) {
            groupText.AddGroup(groups[i]);
            contactText.AddContact(items[i]);
        }
        const std::vector<CContactGeneralModel::GroupData> someGroups(groups.begin(), groups.begin() + count);
        const std::vector<CContactGeneralModel::ItemData> someItems(items.begin(), items.begin() + count);
        // The whole text is compared, including the declaration, the tabs and the form of a root
        // without children.
        EXPECT_EQ(groupText.Finish(), PlainFileText(contactfiles::kGroupRoot, someGroups, {}));
        EXPECT_EQ(contactText.Finish(), PlainFileText(contactfiles::kContactRoot, {}, someItems));
    }
}

}  // namespace
}  // namespace dirtest
