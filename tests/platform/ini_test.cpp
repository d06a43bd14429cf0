// Ini files of the platform and their section monitors.
#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform/log_capture.h"
#include "platform_fixture.h"
#include "qel/inifile.h"
#include "qel/paths.h"
#include "qel/registry.h"

using QEL_MsgQueueHelper::msgObject;
using platformtest::PlatformTest;
using platformtest::Worker;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

const char* const kFile = "/config/user/test.ini";

using IniTest = PlatformTest;

TEST_F(IniTest, ValuesRoundTripAndTheRestOfTheFileIsKept)
{
    root.write(kFile, "; phone settings\n[AlertInfo0]\nText = Family\n\n# ringers\n[AlertInfo1]\nRinger = 3\n");
    EXPECT_TRUE(qelSetRegistryString(kFile, "AlertInfo0", "Ringer", "5"));
    EXPECT_TRUE(qelSetRegistryString(kFile, "AlertInfo1", "Ringer", "0x10"));
    EXPECT_TRUE(qelSetRegistryString(kFile, "New", "Text", "  blanks kept  "));
    EXPECT_TRUE(qelSetRegistryString(kFile, "New", "Quoted", "\"as is\""));
    EXPECT_TRUE(qelSetRegistryInt(kFile, "New", "Count", -4));

    EXPECT_EQ(root.read(kFile),
              "; phone settings\n[AlertInfo0]\nText = Family\nRinger = 5\n\n# ringers\n[AlertInfo1]\nRinger = 0x10\n"
              "\n[New]\nText = \"  blanks kept  \"\nQuoted = \"\"as is\"\"\nCount = -4\n");
    EXPECT_EQ(QEL_SubClass::qelGetRegistryString(kFile, "AlertInfo0", "Text", ""), "Family");
    EXPECT_EQ(qelGetRegistryInt(kFile, "AlertInfo0", "Ringer", -1), 5);
    EXPECT_EQ(qelGetRegistryInt(kFile, "AlertInfo1", "Ringer", -1), 16);
    EXPECT_EQ(QEL_SubClass::qelGetRegistryString(kFile, "New", "Text", ""), "  blanks kept  ");
    EXPECT_EQ(QEL_SubClass::qelGetRegistryString(kFile, "New", "Quoted", ""), "\"as is\"");
    EXPECT_EQ(qelGetRegistryInt(kFile, "New", "Count", 0), -4);
    EXPECT_TRUE(registryHasSection(kFile, "AlertInfo1"));
    EXPECT_FALSE(registryHasSection(kFile, "AlertInfo2"));
}

// A file that has not changed for a while is parsed once and reused; every
// later change of it, by this process or another, is still read.
TEST_F(IniTest, UnchangedFileIsReusedAndEveryLaterEditIsRead)
{
    const std::string path = root.file(kFile);
    auto age = [&path] {
        struct timespec old[2];
        clock_gettime(CLOCK_REALTIME, &old[0]);
        old[0].tv_sec -= 3600;
        old[1] = old[0];
        ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), old, 0));
    };
    root.write(kFile, "[net]\nmac = 1\n");
    age();
    EXPECT_EQ(qelGetRegistryInt(kFile, "net", "mac", -1), 1);
    EXPECT_EQ(qelGetRegistryInt(kFile, "net", "mac", -1), 1);
    root.write(kFile, "[net]\nmac = 2\n");  // another writer, same size
    EXPECT_EQ(qelGetRegistryInt(kFile, "net", "mac", -1), 2);
    age();
    EXPECT_EQ(qelGetRegistryInt(kFile, "net", "mac", -1), 2);
    EXPECT_TRUE(qelSetRegistryInt(kFile, "net", "mac", 3));
    EXPECT_EQ(qelGetRegistryInt(kFile, "net", "mac", -1), 3);
    ASSERT_EQ(0, unlink(path.c_str()));
    EXPECT_EQ(qelGetRegistryInt(kFile, "net", "mac", -1), -1);
}

TEST_F(IniTest, DefaultsComeBackForWhatIsMissingOrUnreadable)
{
    root.write(kFile, "[s]\nnumber = 12\nword = ten\nleadingZero = 010\nhuge = 99999999999\n");
    struct Case {
        const char* file;
        const char* section;
        const char* key;
        int expected;
    };
    const Case cases[] = {
        {kFile, "s", "number", 12},          {kFile, "s", "word", -1},     {kFile, "s", "leadingZero", 10},
        {kFile, "s", "huge", -1},            {kFile, "s", "missing", -1},  {kFile, "other", "number", -1},
        {"/config/none.ini", "s", "number", -1}, {nullptr, "s", "number", -1}, {kFile, nullptr, "number", -1},
        {kFile, "s", nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key != nullptr ? c.key : "null key"));
        EXPECT_EQ(qelGetRegistryInt(c.file, c.section, c.key, -1), c.expected);
        EXPECT_EQ(qelGetProfileInt(c.file, c.section, c.key, -1), c.expected);
    }
    EXPECT_EQ(QEL_SubClass::qelGetRegistryString("/config/none.ini", "s", "k", "dflt"), "dflt");
    EXPECT_EQ(QEL_SubClass::qelGetRegistryString(kFile, "s", "k", nullptr), "");
}

TEST_F(IniTest, ProfileAndSectionHandles)
{
    EXPECT_TRUE(qelSetProfileString("/tmp/tmpAllAccountState", "Account", "strAllState", "0,1,2"));
    EXPECT_TRUE(qelSetProfileString("/tmp/tmpAllAccountState", "Extra", "k", "v"));
    EXPECT_EQ(QEL_SubClass::qelGetProfileString("/tmp/tmpAllAccountState", "Account", "strAllState", ""), "0,1,2");
    EXPECT_EQ(root.read("/tmp/tmpAllAccountState"), "[Account]\nstrAllState = 0,1,2\n\n[Extra]\nk = v\n");

    QEL_REGISTRY profile = profileOpen("/tmp/tmpAllAccountState");
    ASSERT_NE(profile, nullptr);
    EXPECT_THAT(profileGetSections(profile), ElementsAre("Account", "Extra"));
    profileClose(profile);
    EXPECT_EQ(profileOpen(""), nullptr);
    profileClose(nullptr);

    QEL_REGISTRY section = registryOpen("/tmp/tmpAllAccountState", "Account");
    ASSERT_NE(section, nullptr);
    char small[4];
    EXPECT_EQ(registryGetString(section, "strAllState", small, sizeof(small), ""), 3);
    EXPECT_STREQ(small, "0,1");  // bounded, terminated
    char big[32];
    EXPECT_EQ(registryGetString(section, "strAllState", big, "x"), 5);
    EXPECT_STREQ(big, "0,1,2");
    EXPECT_EQ(registryGetString(section, "absent", big, "x"), 1);
    EXPECT_STREQ(big, "x");
    EXPECT_EQ(QEL_SubClass::registryGetString(section, "strAllState", ""), "0,1,2");
    EXPECT_TRUE(registrySetInt(section, "count", 2));
    EXPECT_EQ(registryGetInt(section, "count", 0), 2);
    registryClose(section);
    EXPECT_EQ(QEL_SubClass::registryGetString(nullptr, "k", "d"), "d");
    EXPECT_EQ(registryGetString(nullptr, "k", big, "d"), 1);
}

TEST_F(IniTest, DamagedFileIsReadAsFarAsItGoesAndKeptOnWrite)
{
    const std::string damaged = "[sipserver1]\nserver = sip.example.net\n\x01\x02garbage without equals\n[broken\n"
                                "port = 5060\n";
    root.write(kFile, damaged);
    platform::LogCapture log;
    EXPECT_EQ(QEL_SubClass::qelGetRegistryString(kFile, "sipserver1", "server", ""), "sip.example.net");
    EXPECT_EQ(qelGetRegistryInt(kFile, "sipserver1", "port", 0), 5060);  // the broken header is no section
    EXPECT_TRUE(log.contains("is damaged: 2 line(s) unreadable (first: line 3)"));
    // Reported once for the same content.
    EXPECT_EQ(QEL_SubClass::qelGetRegistryString(kFile, "sipserver1", "server", ""), "sip.example.net");
    EXPECT_EQ(log.all().find("is damaged"), log.all().rfind("is damaged"));

    EXPECT_TRUE(qelSetRegistryString(kFile, "sipserver1", "server", "sip2.example.net"));
    EXPECT_EQ(root.read(kFile), "[sipserver1]\nserver = sip2.example.net\n\x01\x02garbage without equals\n[broken\n"
                                "port = 5060\n");
}

// A file over 16 MiB is not read (its parsed lines would take many times its
// size): defaults, a log line, never written over; the bound itself is read.
TEST_F(IniTest, AFileOverTheSizeBoundIsUnreadable)
{
    const size_t bound = 16 * 1024 * 1024;
    const std::string head = "[s]\nk = 1\n";
    const std::string atBound = head + std::string(bound - head.size(), '#');
    root.write(kFile, atBound);
    EXPECT_EQ(qelGetRegistryInt(kFile, "s", "k", -1), 1);
    QEL_FileHelper::iniFile doc;
    EXPECT_TRUE(doc.Load(kFile));

    const std::string over = atBound + "#";
    root.write(kFile, over);
    platform::LogCapture log;
    EXPECT_EQ(qelGetRegistryInt(kFile, "s", "k", -1), -1);
    EXPECT_TRUE(log.contains("cannot be read (larger than 16777216 bytes), defaults used"));
    EXPECT_FALSE(qelSetRegistryInt(kFile, "s", "k", 2));
    EXPECT_FALSE(doc.Load(kFile));
    EXPECT_FALSE(doc.IsMissing());
    EXPECT_EQ(root.read(kFile), over);
}

TEST_F(IniTest, NamesThatWouldReadBackAsSomethingElseAreRefused)
{
    root.write(kFile, "[s]\nk = 1\n");
    platform::LogCapture log;
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"s", "a=b", "1"}, {"s", "[x", "1"}, {"s", ";c", "1"}, {"s", " k", "1"}, {"s", "", "1"},
        {"s]", "k", "1"},  {"s\n", "k", "1"}, {"s", "k", "two\nlines"}, {nullptr, "k", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key));
        EXPECT_FALSE(qelSetRegistryString(kFile, c.section, c.key, c.value));
    }
    EXPECT_FALSE(qelSetRegistryString(nullptr, "s", "k", "1"));
    EXPECT_EQ(root.read(kFile), "[s]\nk = 1\n");
    EXPECT_TRUE(log.contains("refused"));

    // A file that exists but cannot be read is not replaced.
    ASSERT_EQ(mkdir(root.file("/config/user/folder.ini").c_str(), 0755), 0);
    EXPECT_FALSE(qelSetRegistryString("/config/user/folder.ini", "s", "k", "1"));
    EXPECT_TRUE(log.contains("exists but cannot be read"));
}

// Values written together leave the file as the same values set one after
// another: one file is written each way from the same start and the two are
// compared, with what each call reports.
TEST_F(IniTest, ValuesWrittenTogetherLeaveTheFileAsWrittenOneByOne)
{
    const char* const kApart = "/config/user/apart.ini";
    const char* const kTogether = "/config/user/together.ini";
    const std::vector<RegistryValue> keys = {
        {"memory1", "DKtype", "15"},    {"memory1", "Value", ""},        {"memory1", "Line", "0"},
        {"memory2", "DKtype", "13"},    {"memory2", "Value", " 2001 "},  {"memory2", "Line", "1"},
        {"memory1", "Value", "\"q\""}, {"memory3", "Label", "a = b # c"}, {"memory3", "Label", "a = b # c"},
        {"memory2", "Line", "9"},       {"memory2", "Line", "1"},
    };
    std::vector<RegistryValue> refused = keys;
    refused.insert(refused.begin() + 2, RegistryValue{"memory1", "Value", "two\nlines"});
    refused.push_back(RegistryValue{"memory4", "k=v", "1"});
    refused.push_back(RegistryValue{"memory4]", "k", "1"});
    struct Case {
        const char* name;
        const char* start;  // nullptr: no file
        const std::vector<RegistryValue>* values;
    };
    const Case cases[] = {
        {"no file", nullptr, &keys},
        {"empty file", "", &keys},
        {"other sections, comments, no last line break",
         "; mirror\n[general]\nname = x\n\n# keys\n[memory2]\nLine = 1\nDKtype = 9", &keys},
        {"section in two blocks, unchanged and damaged lines",
         "[memory1]\nDKtype = 15\n[x]\ny = 1\n[memory1]\nLine=0\nno equals here\n", &keys},
        {"refused values among them", "[memory1]\nValue = old\n", &refused},
        {"nothing changes", "[memory1]\nDKtype = 15\n", nullptr},
    };
    const std::vector<RegistryValue> unchanged = {{"memory1", "DKtype", "15"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<RegistryValue>& values = c.values != nullptr ? *c.values : unchanged;
        for (const char* file : {kApart, kTogether}) {
            unlink(root.file(file).c_str());
            if (c.start != nullptr) {
                root.write(file, c.start);
            }
        }
        bool apartOk = true;
        for (const RegistryValue& v : values) {
            apartOk = qelSetRegistryString(kApart, v.section.c_str(), v.key.c_str(), v.value.c_str()) && apartOk;
        }
        struct stat before;
        const bool existed = stat(root.file(kTogether).c_str(), &before) == 0;
        EXPECT_EQ(qelSetRegistryValues(kTogether, values), apartOk);
        EXPECT_EQ(root.exists(kTogether), root.exists(kApart));
        EXPECT_EQ(root.read(kTogether), root.read(kApart));
        if (c.values == nullptr) {
            struct stat after;
            ASSERT_TRUE(existed);
            ASSERT_EQ(stat(root.file(kTogether).c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino) << "a file that would not change is not written";
        }
    }
    // The values read back as they were set; the file keeps its mode.
    EXPECT_EQ(QEL_SubClass::qelGetRegistryString(kTogether, "memory1", "DKtype", ""), "15");
    ASSERT_EQ(chmod(root.file(kTogether).c_str(), 0640), 0);
    EXPECT_TRUE(qelSetRegistryValues(kTogether, keys, platform::Durability::kUnsynced));
    EXPECT_EQ(QEL_SubClass::qelGetRegistryString(kTogether, "memory1", "Value", ""), "\"q\"");
    EXPECT_EQ(QEL_SubClass::qelGetRegistryString(kTogether, "memory2", "Value", ""), " 2001 ");
    struct stat st;
    ASSERT_EQ(stat(root.file(kTogether).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_TRUE(qelSetRegistryValues(kTogether, {}));
    EXPECT_FALSE(qelSetRegistryValues(nullptr, keys));
}

// A receiver of section changes living on a worker thread.
class SectionWatcher : public chMsgProcesser {
public:
    bool OnChange(msgObject&)
    {
        threads.push_back(std::this_thread::get_id());
        return true;
    }
    std::vector<std::thread::id> threads;
};

TEST_F(IniTest, MonitoredSectionCallsBackOnTheReceiversThreadWhenItChanges)
{
    const char* const system = "/config/system/system.ini";
    root.write(system, "[WatchDog]\nEnableWatchDog = 1\n[Other]\nx = 1\n");
    Worker worker("iniWatcherThread");
    std::unique_ptr<SectionWatcher> watcher;
    worker.onMessage = [&](msgObject& m) {
        if (m.message == 1) {
            watcher.reset(new SectionWatcher);
            EXPECT_TRUE(chRegistryMonitor::MonitorSection(system, "WatchDog", watcher.get(), &SectionWatcher::OnChange));
        } else if (m.message == 2) {
            watcher.reset();
        }
        return true;
    };
    ASSERT_TRUE(worker.Launch());
    worker.PostThreadMsg(1, 0, 0);
    worker.Barrier();
    ASSERT_TRUE(watcher);

    auto changes = [&] {
        worker.Barrier();
        return watcher->threads.size();
    };
    qelSetRegistryString(system, "Other", "x", "2");  // another section
    EXPECT_EQ(changes(), 0u);
    qelSetRegistryString(system, "WatchDog", "EnableWatchDog", "1");  // same value
    EXPECT_EQ(changes(), 0u);
    qelSetRegistryString(system, "WatchDog", "WatchDogTime", "5");
    EXPECT_EQ(changes(), 1u);
    EXPECT_EQ(watcher->threads[0], worker.launchedOn);

    // Edited by another process: seen by the next check.
    ASSERT_TRUE(platform::writeFileAtomic(system, "[WatchDog]\nEnableWatchDog = 0\nWatchDogTime = 5\n[Other]\nx = 2\n"));
    chRegistryMonitor::CheckNow();
    EXPECT_EQ(changes(), 2u);
    chRegistryMonitor::CheckNow();
    EXPECT_EQ(changes(), 2u);

    chRegistryMonitor::StopMonitor(watcher.get());
    qelSetRegistryString(system, "WatchDog", "WatchDogTime", "6");
    EXPECT_EQ(changes(), 2u);

    // A receiver that is gone takes its monitor with it.
    EXPECT_TRUE(chRegistryMonitor::MonitorSection(system, "WatchDog", watcher.get(), &SectionWatcher::OnChange));
    worker.PostThreadMsg(2, 0, 0);
    worker.Barrier();
    qelSetRegistryString(system, "WatchDog", "WatchDogTime", "7");
    chRegistryMonitor::CheckNow();
    worker.Barrier();
    EXPECT_FALSE(watcher);
}

TEST_F(IniTest, MonitorOnTheMainThreadIsCalledFromTheMainLoop)
{
    SectionWatcher watcher;
    ASSERT_TRUE(chRegistryMonitor::MonitorSection(kFile, "s", &watcher, &SectionWatcher::OnChange));
    qelSetRegistryString(kFile, "s", "k", "1");  // the section appears
    EXPECT_TRUE(watcher.threads.empty());
    platform::runUntilIdle();
    EXPECT_THAT(watcher.threads, ElementsAre(std::this_thread::get_id()));
    // Values written together are one change of the section.
    EXPECT_TRUE(qelSetRegistryValues(kFile, {{"s", "k", "2"}, {"s", "j", "3"}, {"t", "k", "1"}}));
    platform::runUntilIdle();
    EXPECT_EQ(watcher.threads.size(), 2u);
    chRegistryMonitor::StopMonitor(&watcher);

    platform::LogCapture log;
    EXPECT_FALSE(chRegistryMonitor::MonitorSection<SectionWatcher>(kFile, "s", nullptr, &SectionWatcher::OnChange));
    EXPECT_FALSE(chRegistryMonitor::MonitorSection(nullptr, "s", &watcher, &SectionWatcher::OnChange));
}

}  // namespace
