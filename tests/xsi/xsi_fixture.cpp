/*
 * Gives each XSI test a local server, three configured lines and clean request and call-service
 * layers, and takes them down again. Set-up starts the server first, because the line settings
 * need its port and the server needs each line's credentials. Commands handed to the request layer
 * write what happens to them into a shared journal, which the test reads after pumping the main
 * queue until no job is in flight. The remaining helpers filter the notifications, the server's
 * request log and the captured log.
 */
#include "xsi_fixture.h"

#include "BWCallControl/bwcallcontrol_testing.h"
#include "TaskAction/BaseHelper.h"
#include "XSIActionHelper/xsiactionhelper_api.h"
#include "XSIActionHelper/xsiactionhelper_testing.h"
#include "config/configParser.h"
#include "qel/paths.h"

namespace xsitest {

namespace {
const int kLines = 3;
}

RecordingCmd::RecordingCmd(std::shared_ptr<CmdJournal> journal, EActionMethod method, const std::string& body,
                           bool saved)
    : CXSIActionCmdBase(method), m_journal(std::move(journal)), m_body(body), m_saved(saved)
{
}

RecordingCmd::~RecordingCmd()
{
    // Counted in the shared journal, which the test still holds when the command is gone.
    ++m_journal->deleted;
}

bool RecordingCmd::SaveRequestCmdToFile(const char* path)
{
    m_journal->events.push_back(std::string("save ") + path);
    // The file and the result are independent: an empty body writes no file, yet the call still
    // returns the result chosen at construction. The journal keeps the device path, while the
    // write goes to its mapped place.
    if (!m_body.empty()) {
        tatest::WriteFile(platform::devicePath(path), m_body);
    }
    return m_saved;
}

void RecordingCmd::OnRequestError(NS_TA::TaskActionErrorType error)
{
    m_journal->events.push_back("error " + std::to_string(static_cast<int>(error)));
}

void RecordingCmd::OnXSIActionResponse(const char* path)
{
    m_journal->events.push_back(std::string("answer ") + path);
    std::string content;
    // Copied during the call, so a test does not depend on the file staying there. If it cannot be
    // read, the earlier content is kept.
    if (platform::readFile(path, content)) {
        m_journal->answerContent = content;
    }
}

void XsiTest::SetUp()
{
    xsiactionhelper_testing::Reset();
    bwcallcontrol_testing::Reset();
    SetNetworkReady(true);
    std::string why;
    const tatest::StartResult started = server.Start(why);
    // A missing program is handled apart from a server that was found but did not start, which
    // fails the test with the reason.
    PHONE_REQUIRE_PROGRAM(started != tatest::kMissing, why);
    ASSERT_EQ(started, tatest::kStarted) << why;
    for (int line = 0; line < kLines; ++line) {
        ConfigureLine(line, false);
        CBaseHelper::SetXsiAvailable(true, line);
    }
    CBaseHelper::SetXSINotif(false);
    // Comes last, so a test begins with an empty list whatever the steps above have posted.
    platform::clearNotifications();
}

void XsiTest::TearDown()
{
    for (int line = 0; line < kLines; ++line) {
        server.Release(Uid(line));
    }
    // Jobs must be back before the layers are reset and the server stops. A timeout is recorded
    // without leaving the function, so the clean-up below still runs.
    EXPECT_TRUE(WaitIdle());
    xsiactionhelper_testing::Reset();
    bwcallcontrol_testing::Reset();
    server.Stop();
}

std::string XsiTest::Uid(int line)
{
    return "line" + std::to_string(line) + "@xsi.test";
}

void XsiTest::SetLine(const char* key, int line, const std::string& value)
{
    configParser_SetConfigString(configParser_GetAccountConfigName(key, line).c_str(), value.c_str());
}

void XsiTest::ConfigureLine(int line, bool sipAuth)
{
    const std::string n = std::to_string(line);
    const std::string sipUser = std::to_string((line + 1) * 100);
    // This key has no line number: the last call decides for all lines.
    configParser_SetConfigInt("AllowSipAuth", sipAuth ? 1 : 0);
    SetLine("AccountBroadsoftXSIUserID", line, Uid(line));
    SetLine("AccountUserName", line, sipUser);
    SetLine("AccountPassword", line, "sip-secret" + n);
    SetLine("AccountBroadsoftXSIPassword", line, "xsi-secret" + n);
    SetLine("AccountBroadsoftXSIHostAddr", line, "127.0.0.1");
    SetLine("AccountBroadsoftXSIPort", line, std::to_string(server.Port()));
    SetLine("AccountBroadsoftXSIServerType", line, "http");
    SetLine("AccountXSIVersion", line, "");
    // Must match the settings above. The SIP form has three parts, SIP user, XSI user id and
    // password; the other has only the user id and password.
    server.Put(Uid(line), "auth",
               sipAuth ? sipUser + ":" + Uid(line) + ":sip-secret" + n : Uid(line) + ":xsi-secret" + n);
}

void XsiTest::SetServerKeys(int line, const std::string& type, const std::string& host, const std::string& port,
                            const std::string& version)
{
    SetLine("AccountBroadsoftXSIServerType", line, type);
    SetLine("AccountBroadsoftXSIHostAddr", line, host);
    SetLine("AccountBroadsoftXSIPort", line, port);
    SetLine("AccountXSIVersion", line, version);
}

void XsiTest::SetNetworkReady(bool ready)
{
    root.write("/config/system/device.ini", std::string("[net]\nnetwork_ready = ") + (ready ? "1" : "0") + "\n");
}

int XsiTest::Start(std::shared_ptr<CmdJournal>& journal, EActionMethod method, int line, const std::string& body,
                   const char* group, int* id)
{
    // A new journal for each call, so events of an earlier command do not mix in.
    journal = std::make_shared<CmdJournal>();
    int requestId = 0;
    const int result = XSIActionHelper_DoAction(new RecordingCmd(journal, method, body), group, requestId, line);
    if (id != nullptr) {
        *id = requestId;
    }
    return result;
}

bool XsiTest::WaitIdle()
{
    return PumpUntil([] { return CXSIActionHelper::GetInstance()->JobsInFlight() == 0; });
}

std::vector<platform::Notification> XsiTest::Notes(unsigned int id)
{
    std::vector<platform::Notification> out;
    for (const platform::Notification& note : platform::notifications()) {
        if (note.id == id) {
            out.push_back(note);
        }
    }
    return out;
}

std::vector<tatest::XsiRequest> XsiTest::RequestsFor(int line, const std::string& suffix) const
{
    // The path is compared whole, version included, so requests under another version are not
    // returned.
    const std::string path = "/com.broadsoft.xsi-actions/v2.0/user/" + Uid(line) + "/" + suffix;
    std::vector<tatest::XsiRequest> out;
    for (const tatest::XsiRequest& request : server.Requests()) {
        if (request.path == path) {
            out.push_back(request);
        }
    }
    return out;
}

size_t XsiTest::LogCount(const std::string& text) const
{
    size_t n = 0;
    for (const platform::LogCapture::Line& line : testLog.lines()) {
        // Counts lines, not occurrences: a line holding the text twice adds 1.
        n += line.text.find(text) != std::string::npos ? 1 : 0;
    }
    return n;
}

}  // namespace xsitest
