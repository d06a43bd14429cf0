// Shared set-up of the XSI tests: a fresh root whose lines 0 to 2 talk to the
// XSI server of tests/data on 127.0.0.1 (started and stopped by each test),
// a fresh request layer and fresh call-service managers, and a command that
// records what the layer does with it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "XSIActionHelper/XSIActionHelper.h"
#include "local_servers.h"
#include "platform/log_capture.h"
#include "platform/loop.h"
#include "test_root.h"

namespace xsitest {

// Bound for waits on the python3 server (a sanitizer build on a busy machine
// can be slow).
const int kServerWaitMs = 30000;

// What happened to one command; it outlives the command.
struct CmdJournal {
    std::vector<std::string> events;  // "save <path>", "error <code>", "answer <path>"
    std::string answerContent;        // the file handed to OnXSIActionResponse, as it was then
    int deleted = 0;
};

class RecordingCmd : public CXSIActionCmdBase {
public:
    RecordingCmd(std::shared_ptr<CmdJournal> journal, EActionMethod method, const std::string& body = "",
                 bool saved = true);
    ~RecordingCmd() override;
    String GetURISuffix() override { return m_suffix.c_str(); }
    bool SaveRequestCmdToFile(const char* path) override;
    void OnRequestError(NS_TA::TaskActionErrorType error) override;
    void OnXSIActionResponse(const char* path) override;

    std::string m_suffix = "services/Probe";

private:
    std::shared_ptr<CmdJournal> m_journal;
    std::string m_body;
    bool m_saved;
};

class XsiTest : public phonetest::RootedTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // XSI user id of a line ("line<n>@xsi.test").
    static std::string Uid(int line);
    // The line's XSI settings (XSI password "xsi-secret<n>", SIP user "<n + 1>00",
    // SIP password "sip-secret<n>"), and the server's credentials for it.
    void ConfigureLine(int line, bool sipAuth);
    static void SetLine(const char* key, int line, const std::string& value);
    // Points the line's XSI keys at another server: its type ("http" or
    // "https"), host, port and XSI version, as written in the settings.
    static void SetServerKeys(int line, const std::string& type, const std::string& host, const std::string& port,
                              const std::string& version);
    void SetNetworkReady(bool ready);

    // Hands a recording command to the layer.
    int Start(std::shared_ptr<CmdJournal>& journal, EActionMethod method, int line = 0, const std::string& body = "",
              const char* group = "probe", int* id = nullptr);
    // Pumps the main queue until the condition holds (bounded).
    static bool PumpUntil(const std::function<bool()>& condition) { return platform::pumpUntil(condition, kServerWaitMs); }
    // Until every job the layer started is back.
    static bool WaitIdle();
    // Notifications with that id, in order.
    static std::vector<platform::Notification> Notes(unsigned int id);
    // Requests the server logged for that service path of the line, in order.
    std::vector<tatest::XsiRequest> RequestsFor(int line, const std::string& suffix) const;
    // The device path of a temporary request file.
    static std::string TmpFile(int number) { return "/tmp/xsiaction_cmd" + std::to_string(number); }
    size_t LogCount(const std::string& text) const;

    tatest::XsiServer server;
    platform::LogCapture testLog;
};

}  // namespace xsitest
