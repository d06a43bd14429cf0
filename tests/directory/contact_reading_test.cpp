// Reading the contact files the quick way: the attribute look-up of a contact
// element, the names the background load keeps, and the stored form of
// names, each compared with the plain way of doing the same on the same data.
#include <gmock/gmock.h>

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>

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
            item.m_bFavorate = strcmp(a.value(), "1") == 0;
        }
    }
    item.m_strNameIndex = CommonUnits_ToKeyString(item.m_strDisplayName);
    return item;
}

std::string Describe(const CContactGeneralModel::ItemData& item)
{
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
    const char* const names[] = {"display_name", "office_number", "mobile_number", "other_number",
                                 "line",         "ring",          "group_id_name", "default_photo",
                                 "selected_photo", "is_favorate", "name_index",    "display_nam",
                                 "lines",        "d",             "sIcon"};
    const char* const values[] = {"",  "0",  "7",   "-3", " 12", "12abc", "99999999999999999999", "+5", "1",
                                  "2", "Ann", "ann", "Config:a.wav", "Resource:b.png", "Booked:c.wav",
                                  "Default:x.png", "/abs/path.wav", "Config:../up.wav", "x y"};
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += "<contact";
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
    std::mt19937 random(5);
    pugi::xml_document doc;
    const std::string text = "<root_contact>" + RandomContacts(random, 3000) + "</root_contact>";
    ASSERT_TRUE(doc.load_string(text.c_str(), contactfiles::kParseOptions));
    int read = 0;
    for (pugi::xml_node node : doc.child("root_contact").children("contact")) {
        CContactGeneralModel::ItemData item;
        contactfiles::ReadContact(node, item);
        ASSERT_EQ(Describe(item), Describe(PlainRead(node))) << read;
        ++read;
    }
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
        const std::string name = node.attribute("display_name").value();
        if (name.empty() || !seen.insert(name).second) {
            continue;
        }
        items.push_back(PlainRead(node));
    }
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
    const char* const names[] = {"ann", "Ann", "ANN", "bob", "Bob", "carl", "Carl", "dora", "ann ", "b"};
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
    files.emplace_back("breaks late", contact("ann", 1) + contact("bob", 2) + contact("carl", 3) + contact("ann", 4) +
                                          contact("carl", 5) + contact("Bob", 6) + contact("bob", 7));
    files.emplace_back("last one back", contact("ann", 1) + contact("bob", 2) + contact("ann", 3));
    // Empty names, a second display_name (the first counts for the
    // repeat, the last gives the name), elements without one.
    files.emplace_back("odd elements",
                       contact("", 1) + "<contact mobile_number=\"2\"/>\n" +
                           contact("ann", 3, " display_name=\"zed\"") + contact("ann", 4) + contact("zed", 5) +
                           contact("bob", 6, " display_name=\"\""));
    for (int f = 0; f < 40; ++f) {
        std::string body;
        const int count = 1 + static_cast<int>(random() % 30);
        for (int i = 0; i < count; ++i) {
            body += contact(names[random() % (sizeof names / sizeof names[0])], i);
        }
        files.emplace_back("random", body);
        // The same names sorted the way the phone writes them.
        std::vector<std::string> sorted;
        for (int i = 0; i < count; ++i) {
            sorted.push_back(names[random() % (sizeof names / sizeof names[0])]);
        }
        std::stable_sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
            return strcasecmp(a.c_str(), b.c_str()) < 0;
        });
        body.clear();
        for (size_t i = 0; i < sorted.size(); ++i) {
            body += contact(sorted[i], static_cast<int>(i));
        }
        files.emplace_back("random in list order", body);
    }
    files.emplace_back("random elements", RandomContacts(random, 400));

    WriteGroups(GroupXml(0, "All Contacts") + GroupXml(1, "Blacklist"));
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
            ASSERT_EQ(got, PlainBackgroundLoad(file.second));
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
    const char alphabet[] = {'a', 'b', ' ', ' ', '\t', '\r', '\n', '\v', '\xC3', '\xA4'};
    for (int i = 0; i < 20000; ++i) {
        std::string text(random() % 8, 'a');
        for (char& c : text) {
            c = alphabet[random() % sizeof alphabet];
        }
        const std::string wanted = plain(text);
        ASSERT_EQ(contactfiles::StoredText(text), wanted) << testing::PrintToString(text);
        ASSERT_EQ(contactfiles::IsStoredText(text), wanted == text) << testing::PrintToString(text);
        std::string inPlace = text;
        contactfiles::MakeStoredText(inPlace);
        ASSERT_EQ(inPlace, wanted) << testing::PrintToString(text);
    }
}

}  // namespace
}  // namespace dirtest
