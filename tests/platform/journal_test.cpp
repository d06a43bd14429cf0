// The journal of the stand-ins: the newest entries in order, whatever way an
// entry was recorded and however its length differs from the one it
// replaces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/journal.h"

namespace {

// The journal keeps this many entries.
const size_t kKept = 20000;

std::string entryText(size_t i)
{
    return "entry " + std::to_string(i) + std::string(i % 7 * 10, 'x');
}

TEST(JournalTest, KeepsTheNewestEntriesInOrder)
{
    platform::journal::clear();
    std::string seen;
    platform::journal::setObserver([&seen](const std::string& entry) { seen = entry; });
    const size_t total = kKept + 50;
    for (size_t i = 0; i < total; ++i) {
        const std::string text = entryText(i);
        if (i % 3 == 0) {
            platform::journal::record(text.data(), text.size());
        } else if (i % 3 == 1) {
            platform::journal::record(text);
        } else {
            platform::journal::record(std::string(text));
        }
        if (seen != text) {
            ADD_FAILURE() << "the observer saw \"" << seen << "\" for entry " << i;
            break;
        }
    }
    platform::journal::setObserver({});
    const std::vector<std::string> all = platform::journal::entries();
    ASSERT_EQ(all.size(), kKept);
    for (size_t j = 0; j < kKept; ++j) {
        if (all[j] != entryText(total - kKept + j)) {
            ADD_FAILURE() << "entry " << j << " is \"" << all[j] << "\"";
            break;
        }
    }
    EXPECT_EQ(platform::journal::entriesStartingWith("entry 20049").size(), 1u);
    platform::journal::clear();
    EXPECT_TRUE(platform::journal::entries().empty());
}

TEST(JournalTest, LongAndEmptyEntriesAmongOthers)
{
    platform::journal::clear();
    const std::string longText(200 * 1024, 'L');
    platform::journal::record("before");
    platform::journal::record(longText);
    platform::journal::record(std::string());
    platform::journal::record("after");
    EXPECT_EQ(platform::journal::entries(), (std::vector<std::string>{"before", longText, "", "after"}));
    // Pushed out by newer entries, they make room for them.
    for (size_t i = 0; i < kKept; ++i) {
        platform::journal::record(entryText(i));
    }
    const std::vector<std::string> all = platform::journal::entries();
    ASSERT_EQ(all.size(), kKept);
    EXPECT_EQ(all.front(), entryText(0));
    EXPECT_EQ(all.back(), entryText(kKept - 1));
    platform::journal::clear();
}

}  // namespace
