/*
 * Turns short arguments into the XML answers the test server hands out, and prepares, waits on and
 * clears the state around each directory test. Settings have to be written before Model() is first
 * called, because the model is built from them at that point. The server starts before the account
 * is configured, since the port setting is read from the running server. Waiting means pumping the
 * platform loop until the count of pending jobs is zero; notifications, server requests and log
 * lines are then read back for the checks.
 */
#include "xsi_dir_fixture.h"

#include <gtest/gtest.h>

#include "Directory/ContactGeneralModel.h"
#include "Directory/directory_testing.h"
#include "config/configParser.h"
#include "platform/journal.h"

namespace xsidirtest {

const char* const kUser = "alice@xsi.example";

// The values go in unescaped, so a caller must pass text that is valid inside XML. An empty
// extension or mobile still yields its empty element.
std::string DirEntry(const std::string& first, const std::string& last, const std::string& number,
                     const std::string& extension, const std::string& mobile)
{
    return "<entry><firstName>" + first + "</firstName><lastName>" + last + "</lastName><number>" + number +
           "</number><extension>" + extension + "</extension><additionalDetails><mobile>" + mobile +
           "</mobile></additionalDetails></entry>";
}

// The counts are strings so that an empty one leaves its element out, which differs from sending
// "0".
std::string DirAnswer(const std::string& root, const std::string& entries, const std::string& total,
                      const std::string& count)
{
    std::string paging;
    if (!total.empty()) {
        paging += "<totalAvailableRecords>" + total + "</totalAvailableRecords>";
    }
    if (!count.empty()) {
        paging += "<numberOfRecords>" + count + "</numberOfRecords>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + ">" + paging + entries + "</" + root + ">";
}

std::string NamedEntry(const char* element, const std::string& name, const std::string& number)
{
    return std::string("<") + element + "><name>" + name + "</name><number>" + number + "</number></" + element +
           ">";
}

std::string PersonalAnswer(const std::string& entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Personal>" + entries + "</Personal>";
}

std::string CommonAnswer(const std::string& root, const std::string& entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + ">" + entries + "</" + root + ">";
}

void XsiDirTest::SetUp()
{
    directory_testing::ResetBroadSoftModel();
    // Emptied after the model reset, so that whatever the reset itself records is gone too.
    platform::journal::clear();
    platform::clearNotifications();
    configParser_SetConfigInt("BSFTActive", 1);
}

void XsiDirTest::TearDown()
{
    // Downloads still running come back before the next test.
    platform::pumpUntil([] { return directory_testing::BroadSoftPendingJobs() == 0; }, kServerWaitMs);
    directory_testing::ResetBroadSoftModel();
    NS_DIRECTORY::CContactGeneralModel::ReleaseInstance();
    // The server stops last because the downloads waited for above may still need its answers.
    server.Stop();
}

tatest::StartResult XsiDirTest::StartServer(std::string& why)
{
    return server.Start(why);
}

void XsiDirTest::StartServerAndAccount()
{
    std::string why;
    const tatest::StartResult started = StartServer(why);
    if (started == tatest::kMissing) {
        GTEST_SKIP() << why;
    }
    ASSERT_EQ(started, tatest::kStarted) << why;
    // Comes after the start because the port setting is taken from server.Port().
    ConfigureAccount();
}

static void SetLine(const char* key, const std::string& value)
{
    configParser_SetConfigString(configParser_GetAccountConfigName(key, 0).c_str(), value.c_str());
}

void XsiDirTest::ConfigureAccount(bool sipAuth, const std::string& port)
{
    configParser_SetConfigInt("AllowSipAuth", sipAuth ? 1 : 0);
    SetLine("AccountBroadsoftXSIUserID", kUser);
    SetLine("AccountUserName", "100");
    SetLine("AccountPassword", "sip-secret");
    SetLine("AccountBroadsoftXSIPassword", "xsi-secret");
    SetLine("AccountBroadsoftXSIHostAddr", "127.0.0.1");
    // A given port wins. An empty one takes the running server's port, and with no server running
    // it stays empty, which is how a test gets a URL without a port.
    SetLine("AccountBroadsoftXSIPort", port.empty() && server.Port() != 0 ? std::to_string(server.Port()) : port);
    SetLine("AccountBroadsoftXSIServerType", "http");
}

// Only switches on: a list left out keeps its setting. "Group" sets "BsftGroup" to 1.
void XsiDirTest::SwitchLists(const std::vector<std::string>& lists)
{
    for (const std::string& list : lists) {
        configParser_SetConfigInt(("Bsft" + list).c_str(), 1);
    }
}

void XsiDirTest::SetNetwork(bool up)
{
    // Replaces the whole file, so the network flag is all it holds afterwards.
    root.write("/config/system/device.ini", std::string("[net]\nnetwork_ready = ") + (up ? "1" : "0") + "\n");
}

bool XsiDirTest::WaitIdle()
{
    return platform::pumpUntil([] { return directory_testing::BroadSoftPendingJobs() == 0; }, kServerWaitMs);
}

std::vector<platform::Notification> XsiDirTest::Loaded()
{
    std::vector<platform::Notification> out;
    for (const platform::Notification& note : platform::notifications()) {
        if (note.id == NS_DIRECTORY::BSFT_MSG_LIST_LOADED) {
            out.push_back(note);
        }
    }
    return out;
}

std::string XsiDirTest::ProbePath() const
{
    return std::string("/com.broadsoft.xsi-actions/v2.0/user/") + kUser + "/directories/Personal";
}

std::vector<tatest::XsiRequest> XsiDirTest::ListRequests() const
{
    std::vector<tatest::XsiRequest> out = server.Requests();
    // Only the very first request can be the probe; a later download of the same path stays in the
    // result.
    if (!out.empty() && out.front().method == "GET" && out.front().path == ProbePath()) {
        out.erase(out.begin());
    }
    return out;
}

std::vector<std::string> XsiDirTest::RequestPaths() const
{
    std::vector<std::string> out;
    for (const tatest::XsiRequest& request : ListRequests()) {
        out.push_back(request.path);
    }
    return out;
}

std::vector<std::string> XsiDirTest::Names(int list, int* result)
{
    ContactBroadSoftListData out;
    ContactBroadSoftItemData criteria;
    // The index counts from 0 and the click action from 1, so list 0 opens broadsoft_phonebook_1,
    // which is "All Contact".
    const int code = Model()->GetContactListByClickAction(
        &out, "OpenSubPage(broadsoft_phonebook_" + std::to_string(list + 1) + ")", criteria, false, false);
    if (result != nullptr) {
        *result = code;
    }
    std::vector<std::string> names;
    for (const ContactBroadSoftItemData& item : out.m_listData) {
        names.push_back(item.m_strName);
    }
    return names;
}

// Counts lines, not occurrences: a line holding the text twice adds one.
size_t XsiDirTest::CountLog(const std::string& text) const
{
    size_t n = 0;
    for (const platform::LogCapture::Line& line : testLog.lines()) {
        n += line.text.find(text) != std::string::npos ? 1 : 0;
    }
    return n;
}

std::string XsiDirTest::BaseUrl() const
{
    // Needs a running server for the port, and ends in a slash so that a list name can be appended
    // directly.
    return "http://127.0.0.1:" + std::to_string(server.Port()) + "/com.broadsoft.xsi-actions/v2.0/user/" + kUser +
           "/directories/";
}

}  // namespace xsidirtest
