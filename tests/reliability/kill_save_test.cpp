// Users' files survive a crash at any moment of a save, and a full disk: a
// saver process (reliability_saver) writes one kind of file again and again
// and is killed with SIGKILL at random moments; after every kill the file
// must read as one whole version (old or new), never a mix or a cut, and the
// next save must leave no temporary file of the killed one behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <pugixml.hpp>

#include "CallLog/CallLogModel.h"
#include "Directory/ContactGeneralModel.h"
#include "config/configParser.h"
#include "qel/registry.h"
#include "reliability_content.h"
#include "test_root.h"

extern char** environ;

namespace {

const char* saverPath()
{
    const char* p = getenv("RELIABILITY_SAVER");
    return p != nullptr ? p : "reliability_saver";
}

// Starts the saver; with `ready`, returns once it has saved a first time.
pid_t spawnSaver(const std::string& kind, const std::string& root, bool full = false, bool ready = false)
{
    std::vector<std::string> args = {saverPath(), kind, root};
    if (full) {
        args.push_back("--full");
    }
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(&a[0]);
    }
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, saverPath(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return -1;
    }
    if (ready) {
        char c = 0;
        if (read(fds[0], &c, 1) != 1) {
            close(fds[0]);
            return -1;
        }
    }
    close(fds[0]);
    return pid;
}

// Temporary files of writes left in the folder of a mapped path.
std::vector<std::string> tempsBeside(const std::string& mapped)
{
    std::vector<std::string> out;
    const std::filesystem::path p(mapped);
    const std::string prefix = p.filename().string() + ".tmp";
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(p.parent_path(), ec)) {
        if (e.path().filename().string().compare(0, prefix.size(), prefix) == 0) {
            out.push_back(e.path().filename().string());
        }
    }
    return out;
}

struct Kind {
    const char* name;
    const char* file;  // device path of the file it saves
    // Reads the file as the phone reads it; true when it holds one whole
    // version (and names it).
    bool (*check)(const phonetest::TestRoot& root, unsigned& version);
    // A save of this process (the next start of the phone).
    void (*nextSave)();
};

bool checkConfig(const phonetest::TestRoot& root, unsigned& version)
{
    configParser_Init();
    const bool whole = reliability::isPayload(configParser_GetConfigString(kProbeKey), version) &&
                       !root.exists(std::string(platform::configStorePath()) + ".damaged");
    return whole;
}

bool checkIni(const phonetest::TestRoot&, unsigned& version)
{
    return reliability::isPayload(QEL_SubClass::qelGetRegistryString(kIniFile, "Probe", "value", ""), version);
}

bool checkLineState(const phonetest::TestRoot& root, unsigned& version)
{
    const std::string text = root.read("/tmp/tmpAllAccountState");
    const std::string state = QEL_SubClass::qelGetProfileString("/tmp/tmpAllAccountState", "Account", "strAllState", "");
    if (state.size() != 5 || state.find_first_not_of("0123456789,") != std::string::npos) {
        return false;
    }
    version = static_cast<unsigned>(std::hash<std::string>()(text) & 0xffff);
    return true;
}

// Loads a users' file as the phone does (whitespace-normalised attributes);
// null unless it parses whole with that root.
bool loadWhole(const phonetest::TestRoot& root, const char* file, const char* rootName, pugi::xml_document& doc)
{
    const pugi::xml_parse_result parsed = doc.load_file(root.file(file).c_str(), pugi::parse_default | pugi::parse_wnorm_attribute);
    return parsed && doc.child(rootName);
}

bool checkContacts(const phonetest::TestRoot& root, unsigned& version)
{
    pugi::xml_document doc;
    if (!loadWhole(root, "/config/data/contact_list.xml", "root_contact", doc)) {
        return false;
    }
    const pugi::xml_node probe = doc.child("root_contact").find_child_by_attribute("contact", "display_name", kProbeContact);
    return probe && reliability::isPayload(probe.attribute("office_number").value(), version);
}

bool checkCallLog(const phonetest::TestRoot& root, unsigned& version)
{
    pugi::xml_document doc;
    if (!loadWhole(root, "/config/data/call_data.xml", "root_call_log", doc)) {
        return false;
    }
    const pugi::xml_node newest = doc.child("root_call_log").child("item");
    return newest && reliability::isPayload(newest.attribute("remote_display_name").value(), version);
}

const Kind kKinds[] = {
    {"config", "/config/system/config_store.cfg", checkConfig,
     [] { configParser_SetConfigString("ReliabilityNext", "1"); }},
    {"ini", kIniFile, checkIni, [] { qelSetRegistryString(kIniFile, "Next", "saved", "1"); }},
    {"linestate", "/tmp/tmpAllAccountState", checkLineState,
     [] { qelSetProfileString("/tmp/tmpAllAccountState", "Next", "saved", "1"); }},
    {"contacts", "/config/data/contact_list.xml", checkContacts,
     [] {
         ContactGeneralItemData next;
         next.m_strDisplayName = "next";
         NS_DIRECTORY::CContactGeneralModel::GetInstance()->AddContactById(0, next);
         NS_DIRECTORY::CContactGeneralModel::ReleaseInstance();
     }},
    {"calllog", "/config/data/call_data.xml", checkCallLog,
     [] {
         CallLogAddItemData call;
         call.m_nType = 2;
         call.m_strRemoteSipName = "200";
         NS_CALLLOG::CCallLogModel::GetInstance()->AddLog(call);
         NS_CALLLOG::CCallLogModel::GetInstance()->SaveToFile();
         NS_CALLLOG::CCallLogModel::ReleaseInstance();
     }},
};

class KillDuringSaveTest : public ::testing::TestWithParam<Kind> {
protected:
    phonetest::TestRoot root;
};

// The files large enough for a file-size limit to stop their save alone
// (the line-state file is a few bytes).
class FullDiskTest : public KillDuringSaveTest {};

TEST_P(KillDuringSaveTest, EveryKillLeavesOneWholeVersionAndNoTemporaryFile)
{
    const Kind& kind = GetParam();
    const std::string mapped = root.file(kind.file);
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayUs(0, 4000);
    int kills = 0;
    int versionsChanged = 0;
    unsigned last = ~0u;
    const int kKills = 200;
    while (kills < kKills) {
        pid_t pid = spawnSaver(kind.name, root.path(), false, true);
        ASSERT_GT(pid, 0) << "cannot start " << saverPath();
        // Most kills land within the first few saves; every eighth waits long
        // enough for several saves to finish even on a busy disk, so the file
        // is seen to move on between kills.
        const int delay = kills % 8 == 7 ? 50000 : delayUs(random);
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ++kills;
        unsigned version = 0;
        ASSERT_TRUE(kind.check(root, version)) << kind.name << ": file not whole after kill " << kills << ":\n"
                                               << root.read(kind.file).substr(0, 200);
        if (version != last) {
            ++versionsChanged;
            last = version;
        }
    }
    EXPECT_GT(versionsChanged, 1) << "the saver never got a save done between kills";
    kind.nextSave();
    EXPECT_EQ(tempsBeside(mapped), std::vector<std::string>()) << "temporary files of killed saves left behind";
}

TEST_P(FullDiskTest, TheSaveReportsTheFailureAndKeepsTheOldFile)
{
    const Kind& kind = GetParam();
    // An old version first.
    pid_t pid = spawnSaver(kind.name, root.path(), false, true);
    ASSERT_GT(pid, 0);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    unsigned before = 0;
    ASSERT_TRUE(kind.check(root, before));
    const std::string old = root.read(kind.file);

    pid = spawnSaver(kind.name, root.path(), true);
    ASSERT_GT(pid, 0);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a save over the size limit was reported as done";
    EXPECT_EQ(root.read(kind.file), old);
    kind.nextSave();
    EXPECT_EQ(tempsBeside(root.file(kind.file)), std::vector<std::string>());
}

std::string kindName(const ::testing::TestParamInfo<Kind>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Files, KillDuringSaveTest, ::testing::ValuesIn(kKinds), kindName);
INSTANTIATE_TEST_SUITE_P(Files, FullDiskTest, ::testing::Values(kKinds[0], kKinds[1]), kindName);

}  // namespace
