// Fixture of the server directory tests: a fresh root with the first line's
// XSI account configured, the directory model built fresh for each test, the
// XSI server of tests/data on 127.0.0.1 when a test starts it, and builders
// of the server's directory answers.
#pragma once

#include <string>
#include <vector>

#include "Directory/ContactBroadSoftModel.h"
#include "local_servers.h"
#include "platform/log_capture.h"
#include "platform/loop.h"
#include "test_root.h"

namespace xsidirtest {

extern const char* const kUser;  // the XSI user id of line 0
// Bound for waits on the python3 server (a sanitizer build on a busy machine
// is slow).
const int kServerWaitMs = 30000;

// Answer builders. A group or enterprise entry: first, last, number,
// extension, mobile.
std::string DirEntry(const std::string& first, const std::string& last, const std::string& number,
                     const std::string& extension = "", const std::string& mobile = "");
// root "Group" or "Enterprise" around entries, with the paging counts when
// given.
std::string DirAnswer(const std::string& root, const std::string& entries, const std::string& total = "",
                      const std::string& count = "");
// A personal or common entry (name, number) and their answers.
std::string NamedEntry(const char* element, const std::string& name, const std::string& number);
std::string PersonalAnswer(const std::string& entries);
std::string CommonAnswer(const std::string& root, const std::string& entries);

class XsiDirTest : public phonetest::RootedTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the server (skipping the test when python3 is missing is done
    // by the caller through ASSERT_TRUE(StartServer()) or GTEST_SKIP).
    tatest::StartResult StartServer(std::string& why);
    // Starts the server and configures line 0's account for it; the test is
    // skipped when python3 is missing (the caller returns when IsSkipped()
    // or HasFatalFailure()).
    void StartServerAndAccount();
    // The account settings of line 0: the server's port (or the one given),
    // scheme "http", both password kinds.
    void ConfigureAccount(bool sipAuth = false, const std::string& port = "");
    // Switches the standard lists on: any of "Group", "Enterprise",
    // "GroupCommon", "EnterpriseCommon", "Personal".
    static void SwitchLists(const std::vector<std::string>& lists);
    void SetNetwork(bool up);
    // A file of the server's folder for the user ("directories/Group.xml").
    void Serve(const std::string& name, const std::string& content) const { server.Put(kUser, name, content); }

    // The model, built from the configuration on first use.
    static NS_DIRECTORY::CContactBroadSoftModel* Model() { return NS_DIRECTORY::CContactBroadSoftModel::GetInstance(); }
    // Waits until no download is on its way.
    static bool WaitIdle();
    // The 1920 notifications so far.
    static std::vector<platform::Notification> Loaded();
    // The server's log without the probe that the model's start sends first
    // (a download of the personal list), and the requested paths (with their
    // queries) of it.
    std::vector<tatest::XsiRequest> ListRequests() const;
    std::vector<std::string> RequestPaths() const;
    // The path of the probe's request.
    std::string ProbePath() const;
    // Shown names of a whole list by its click action index.
    static std::vector<std::string> Names(int list, int* result = nullptr);
    size_t CountLog(const std::string& text) const;
    std::string BaseUrl() const;

    tatest::XsiServer server;
    platform::LogCapture testLog;
};

}  // namespace xsidirtest
