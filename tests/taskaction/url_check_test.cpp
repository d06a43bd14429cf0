// URL check against a local HTTP(S) server.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>
#include <cstring>

#include "TaskAction/Load_URL.h"
#include "config/configParser.h"
#include "dl/download.h"
#include "platform/log_capture.h"
#include "ta_test_util.h"

using namespace NS_TA;

namespace {

// Runs each check as a synchronous job on the calling thread, so the verdict is ready when the
// call returns.
class UrlCheckTest : public tatest::TaskActionTest {
protected:
    // Error type of a check of the URL (either direction runs the check).
    int Check(const std::string& url, bool read = true)
    {
        CNetworkFileAction* job = TaskAction_CreateNetworkFileAction("/tmp/check", url.c_str());
        job->SetCheckUrl(true);
        job->SetRead(read);
        // The return value is dropped because the error type says more: it tells a refusal, a
        // wrong answer and a failed request apart. It has to be read before the job is destroyed.
        TaskAction_ExecAction(job);
        const int error = job->GetTaskActionErrorType();
        TaskAction_DestroyNetworkFileAction(job);
        return error;
    }
};

// Writes the wanted answer as hex digits for the server's /body/ path, so that line feeds and
// bytes above 127 survive in a URL. "OK" becomes "4f4b".
std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // The unsigned type matters: 0xEF gives the indexes 14 and 15, "ef", whereas a negative char
    // would index outside the table.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST_F(UrlCheckTest, HttpVerdicts)
{
    tatest::HttpServer http;
    TA_START_SERVER(http.Start(why_));
    struct Case {
        std::string path;
        int error;
    };
    // The answer must match exactly, so a trailing line feed spoils it, but a leading UTF-8 byte
    // order mark is skipped. A wrong body is a bad answer; a 404, a missing length or an empty
    // reply is a failed check. A letter from A to F right after \xBF would become part of the
    // escape.
    const Case cases[] = {
        {"/body/" + Hex("OK"), TA_NO_ERROR},
        {"/body/" + Hex("OK\n"), TA_URL_CHECK_BAD_ANSWER},
        {"/body/" + Hex("NOK"), TA_URL_CHECK_NOK},
        {"/body/" + Hex("\xEF\xBB\xBFOK"), TA_NO_ERROR},
        {"/body/" + Hex("\xEF\xBB\xBFNOK"), TA_URL_CHECK_NOK},
        {"/body/" + Hex("maybe"), TA_URL_CHECK_BAD_ANSWER},
        {"/big/100000", TA_URL_CHECK_BAD_ANSWER},
        {"/status/404", TA_URL_CHECK_FAILED},
        {"/nolength/OK", TA_URL_CHECK_FAILED},
        {"/empty", TA_URL_CHECK_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Check(http.Url(c.path)), c.error);
    }
    EXPECT_EQ(Check(http.Url("/body/" + Hex("OK")), false), TA_NO_ERROR);
    // The check sends an HTTP/1.0 GET without any user agent text.
    const std::vector<std::string> requests = http.Requests();
    // Must hold before the first element is read; that request belongs to the first row of the
    // table.
    ASSERT_FALSE(requests.empty());
    EXPECT_NE(requests[0].find("\"Host\": \"127.0.0.1\""), std::string::npos);
    EXPECT_NE(requests[0].find("\"User-Agent\": \"\""), std::string::npos);
}

// The length handed back with a body never runs past the bytes kept.
TEST_F(UrlCheckTest, LongBodyLengthStaysWithinTheBuffer)
{
    tatest::HttpServer http;
    TA_START_SERVER(http.Start(why_));
    for (int size : {3, 100000}) {
        SCOPED_TRACE(size);
        Load_URL loader;
        std::string url = http.Url("/big/" + std::to_string(size));
        // The parser is handed a writable copy with its own end mark, since a vector filled from a
        // string has none.
        std::vector<char> text(url.begin(), url.end());
        text.push_back('\0');
        std::string path;
        // Parsing comes first because http_get connects to the host and port that it leaves in the
        // loader; only the path is passed on.
        ASSERT_EQ(loader.http_parse_url(text.data(), path), 0);
        char* data = nullptr;
        int length = 0;
        ASSERT_EQ(loader.http_get(path, &data, &length), 200);
        ASSERT_NE(data, nullptr);
        ASSERT_GT(length, 0);
        EXPECT_LE(length, size);
        // The server fills the body with 'x', so a length beyond the received bytes would show up
        // as a mismatch.
        EXPECT_EQ(std::string(data, static_cast<size_t>(length)), std::string(static_cast<size_t>(length), 'x'));
        // The caller owns the buffer handed back and frees it with free.
        free(data);
    }
}

TEST_F(UrlCheckTest, BadUrlsAndUnreachableServers)
{
    platform::LogCapture log;
    EXPECT_EQ(Check("ftp://127.0.0.1/x"), TA_URL_CHECK_FAILED);
    EXPECT_EQ(Check("gopher://127.0.0.1/x"), TA_URL_CHECK_FAILED);
    EXPECT_EQ(Check("http://127.0.0.1:abc/x"), TA_URL_CHECK_FAILED);
    EXPECT_TRUE(log.contains("Invalid port in url"));
    // Names under .invalid are reserved and never resolve, so this exercises the host lookup
    // failure.
    EXPECT_EQ(Check("http://no-such-host.invalid/x"), TA_URL_CHECK_FAILED);
    const tatest::ClosedPort closed;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Check("http://127.0.0.1:" + std::to_string(closed.Port()) + "/x"), TA_URL_CHECK_FAILED);
    // A closed port must be reported promptly and not only after a long connection wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(log.contains("Can't connect to host"));
    // Longer than 260 characters: refused, not checked cut short.
    EXPECT_EQ(Check("http://127.0.0.1/" + std::string(300, 'a')), TA_URL_CHECK_FAILED);
}

TEST_F(UrlCheckTest, SlowHeaderAndSlowBody)
{
    tatest::HttpServer http;
    TA_START_SERVER(http.Start(why_));
    // The middle time-out differs per row because it limits the wait for the header. The expected
    // verdict is -1 for a failure and 3 for a time-out.
    struct Case {
        const char* path;
        int lineMs;
        int verdict;
    };
    // A header that never comes fails; a body that stops arriving times out.
    // The slow body's header gets a wait no busy server can exceed, so the
    // verdict is the body's time-out whatever the load.
    for (const Case& c : {Case{"/slow-header", 300, -1}, Case{"/slow-body/100", 30000, 3}}) {
        SCOPED_TRACE(c.path);
        Load_URL loader;
        loader.SetTimeoutsMs(300, c.lineMs, 1000);
        std::string url = http.Url(c.path);
        std::vector<char> text(url.begin(), url.end());
        text.push_back('\0');
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(loader.http_receive(text.data()), c.verdict);
        // For the slow body the limit lies below its 30-second header wait, so a pass also shows
        // that this wait did not end the request.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    }
}

TEST_F(UrlCheckTest, ParsesHostPortAndPath)
{
    struct Case {
        const char* url;
        int result;
        const char* host;
        int port;
        const char* path;
    };
    // The path comes back without its leading slash, and the port is 80 unless given. Port 70000
    // is above the largest possible 65535. The scheme must be lower-case "http", and each refused
    // URL leaves an empty host, port 80 and an empty path.
    const Case cases[] = {
        {"http://phone.example:8080/check/ok", 0, "phone.example", 8080, "check/ok"},
        {"http://phone.example/check", 0, "phone.example", 80, "check"},
        {"http://phone.example", 0, "phone.example", 80, ""},
        {"http://phone.example:8080", 0, "phone.example", 8080, ""},
        {"http://phone.example:x/", -1, "", 80, ""},
        {"http://phone.example:70000/", -1, "", 80, ""},
        {"HTTP://phone.example/", -1, "", 80, ""},
        {"https://phone.example/", -1, "", 80, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // A new loader per row keeps the host and port of one URL from showing up in the next.
        Load_URL loader;
        std::string url = c.url;
        std::vector<char> text(url.begin(), url.end());
        text.push_back('\0');
        std::string path;
        EXPECT_EQ(loader.http_parse_url(text.data(), path), c.result);
        EXPECT_EQ(loader.GetHost(), c.host);
        EXPECT_EQ(loader.GetPort(), c.port);
        EXPECT_EQ(path, c.path);
    }
}

// The check's trust setting applies to its own request only.
TEST_F(UrlCheckTest, HttpsCheckKeepsTheTrustPolicyOfOtherTransfers)
{
    tatest::HttpServer https;
    TA_START_SERVER(https.Start(why_, true));
    // Serves two purposes: a file to download, and a correct answer for the check with credentials
    // further down.
    https.AddFile("ok.txt", "OK");
    const std::string ok = https.Url("/body/" + Hex("OK"));

    // Only trusted certificates (factory setting) and the server's is not.
    ASSERT_EQ(configParser_GetConfigInt("HTTPSTrustCertificates"), 1);
    EXPECT_EQ(Check(ok), TA_URL_CHECK_BAD_ANSWER);

    configParser_SetConfigInt("HTTPSTrustCertificates", 0);
    EXPECT_EQ(Check(ok), TA_NO_ERROR);
    EXPECT_EQ(Check(https.Url("/body/" + Hex("NOK"))), TA_URL_CHECK_NOK);
    // Starts at a value that is not expected back, so an option that was never filled in would be
    // noticed.
    int trust = -1;
    ASSERT_EQ(dl_get_option(DL_OPTIONS_SSL_TRUST, &trust, sizeof(trust)), 0);
    EXPECT_EQ(trust, 0);
    // A later download still checks the certificate.
    CNetworkFileAction* job = TaskAction_CreateNetworkFileAction("/tmp/after.txt", https.Url("/files/ok.txt").c_str());
    EXPECT_FALSE(TaskAction_ExecAction(job));
    EXPECT_EQ(job->GetTaskActionErrorType(), TA_GENERAL_FAILURE);
    TaskAction_DestroyNetworkFileAction(job);

    // Trusted certificate, with credentials in the URL.
    configParser_SetConfigInt("HTTPSTrustCertificates", 1);
    // Putting the server's own certificate into the CA folder makes it trusted, so the same check
    // now passes with the strict setting.
    root.write("/config/certs/ca/local.pem", https.CertificatePem());
    EXPECT_EQ(Check(ok), TA_NO_ERROR);
    const std::string withUser = "https://u:p@127.0.0.1:" + std::to_string(https.Port()) + "/files/ok.txt";
    // Started only now, so the two log checks below look at the request with credentials: they
    // must appear masked and never in clear.
    platform::LogCapture log;
    EXPECT_EQ(Check(withUser), TA_NO_ERROR);
    EXPECT_FALSE(log.contains("u:p@"));
    EXPECT_TRUE(log.contains("user = ***"));
    // Over HTTPS an error status counts as a bad answer, unlike the 404 over plain HTTP, which is
    // a failed check.
    EXPECT_EQ(Check(https.Url("/status/500")), TA_URL_CHECK_BAD_ANSWER);
    // The rebuilt URL must fit in 99 characters.
    EXPECT_EQ(Check(https.Url("/" + std::string(120, 'a'))), TA_URL_CHECK_FAILED);
}

}  // namespace
