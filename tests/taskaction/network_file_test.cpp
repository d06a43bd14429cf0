// Network file and ring file actions against real servers on 127.0.0.1.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>
#include <cstring>

#include "config/configParser.h"
#include "dl/download.h"
#include "platform/log_capture.h"
#include "ta_test_util.h"

using namespace NS_TA;
using tatest::RecordingReceiver;

namespace {

// Downloads are written to this path and uploads are read from it. The jobs that Run makes share
// it, so a test that cares what the file holds beforehand writes it with root.write just before
// the job.
const char* const kLocal = "/tmp/download/file.bin";

class NetworkFileTest : public tatest::TaskActionTest {
protected:
    // A copy of what the job holds after it ran. The values are taken out because the job is
    // destroyed before the test compares them.
    struct Outcome {
        bool result = false;
        int error = -1;
        std::string content;
        std::string redirect;
        std::string user;
        std::string password;
    };

    // Runs one job on the calling thread.
    Outcome Run(const std::string& url, bool read = true, const std::function<void(CNetworkFileAction*)>& setUp = {})
    {
        CNetworkFileAction* job = TaskAction_CreateNetworkFileAction(kLocal, url.c_str());
        job->SetRead(read);
        // A marker in place of downloaded content: a test that still finds "previous" afterwards
        // knows the job did not replace it. This tells a failed or empty download from one that
        // delivered bytes.
        job->SetFileContent("previous");
        // The hook runs after the defaults above and before the job executes, so it can add
        // credentials or choose PUT or DELETE, and what it sets is in force for the request.
        if (setUp) {
            setUp(job);
        }
        // Everything is read before the destroy call below, since the job must not be used after
        // it.
        Outcome o;
        o.result = TaskAction_ExecAction(job);
        o.error = job->GetTaskActionErrorType();
        o.content = job->GetFileContent();
        job->GetRedirectURL(o.redirect);
        o.user = job->GetUserName();
        o.password = job->GetPassword();
        TaskAction_DestroyNetworkFileAction(job);
        return o;
    }
};

// Path of the server's basic-authentication route for user:password.
std::string AuthPath(const std::string& credentials, const std::string& file)
{
    // The Base64 alphabet with "-" and "_" as its last two characters in place of "+" and "/". A
    // "/" in the encoded text would split the route's path into one more segment.
    static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    size_t i = 0;
    // Each full group of three bytes becomes four characters of six bits. "bob" is 0x626F62, which
    // splits into 24, 38, 61 and 34 and gives "Ym9i". The condition i + 2 < size stops before an
    // incomplete group, and an empty string skips the loop.
    for (; i + 2 < credentials.size(); i += 3) {
        unsigned v = (unsigned char)credentials[i] << 16 | (unsigned char)credentials[i + 1] << 8 |
                     (unsigned char)credentials[i + 2];
        out += table[v >> 18];
        out += table[(v >> 12) & 63];
        out += table[(v >> 6) & 63];
        out += table[v & 63];
    }
    // One byte left over: its 8 bits fill two characters, the second padded with zero bits, and
    // "==" completes the group of four.
    if (i + 1 == credentials.size()) {
        unsigned v = (unsigned char)credentials[i] << 16;
        // The braces build a string from single characters. Two bytes left over work the same way
        // below, with three characters and one "=".
        out += std::string{table[v >> 18], table[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == credentials.size()) {
        unsigned v = (unsigned char)credentials[i] << 16 | (unsigned char)credentials[i + 1] << 8;
        out += std::string{table[v >> 18], table[(v >> 12) & 63], table[(v >> 6) & 63], '='};
    }
    return "/auth/" + out + "/" + file;
}

TEST_F(NetworkFileTest, HttpDownloads)
{
    tatest::HttpServer http;
    TA_START_SERVER(http.Start(why_));
    http.AddFile("a.txt", "hello over http");
    // The length is given because the text has zero bytes inside: without it the string would end
    // after the first 8 bytes. 8 bytes up to the first zero, then three zeros, "\r", "IHDR", one
    // zero and "payload" make 24.
    const std::string binary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0payload", 24);
    http.AddFile("image.png", binary);

    // One download each: the route, the error the job must report and the content it must hold
    // afterwards. HTTP status codes such as 404 come back as the error itself, next to the TA_
    // values.
    struct Case {
        std::string path;
        int error;
        std::string content;
    };
    const Case cases[] = {
        {"/files/a.txt", TA_NO_ERROR, "hello over http"},
        // A binary body is kept whole, zero bytes included.
        {"/files/image.png", TA_NO_ERROR, binary},
        {"/files/missing.txt", 404, "previous"},
        {"/status/500", 500, "previous"},
        {"/redirect/2/a.txt", TA_NO_ERROR, "hello over http"},
        // More redirects than the library follows.
        {"/redirect/7/a.txt", TA_GENERAL_FAILURE, "previous"},
        // The size limit is 1 MiB.
        {"/big/1048576", TA_NO_ERROR, std::string(1048576, 'x')},
        {"/big/1048577", TA_GENERAL_FAILURE, "previous"},
        {"/empty", TA_EMPTY_FILE, "previous"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The cases run in order on one local file, so a failing case often finds the file of an
        // earlier success on disk. The expected "previous" therefore also shows that old file
        // content is not taken for a result.
        Outcome o = Run(http.Url(c.path));
        EXPECT_EQ(o.error, c.error);
        EXPECT_EQ(o.result, c.error == 0);
        // Compared with == inside EXPECT_TRUE so that a mismatch prints only the size, not up to a
        // megabyte of text or raw binary.
        EXPECT_TRUE(o.content == c.content) << o.content.size() << " bytes";
    }
    // A failed download leaves the local file as it was.
    root.write(kLocal, "kept");
    EXPECT_EQ(Run(http.Url("/status/404")).error, 404);
    EXPECT_EQ(root.read(kLocal), "kept");

    Outcome redirected = Run(http.Url("/redirect/1/a.txt"));
    // The job reports the address it ended at as a complete URL, not the one it was asked for.
    EXPECT_EQ(redirected.redirect, http.Url("/files/a.txt"));
    // Built by hand because Url() writes the scheme in small letters. The scheme must be
    // recognised whatever its case.
    Outcome capitals = Run("HTTP://127.0.0.1:" + std::to_string(http.Port()) + "/files/a.txt");
    EXPECT_EQ(capitals.error, TA_NO_ERROR);
}

TEST_F(NetworkFileTest, SchemesAndUnreachableServers)
{
    EXPECT_EQ(Run("gopher://127.0.0.1/x").error, TA_PROTOCOL_NOT_SUPPORTED);
    EXPECT_EQ(Run("file:///etc/passwd").error, TA_PROTOCOL_NOT_SUPPORTED);
    // An empty URL has no scheme, so it ends with the same error as an unknown one.
    EXPECT_EQ(Run("").error, TA_PROTOCOL_NOT_SUPPORTED);
    // The object has to live until the job has ended: it keeps the port bound without listening,
    // which is what makes the connection fail at once.
    const tatest::ClosedPort closed;
    EXPECT_EQ(Run("http://127.0.0.1:" + std::to_string(closed.Port()) + "/x").error, TA_GENERAL_FAILURE);
    // No local path.
    CNetworkFileAction* job = TaskAction_CreateNetworkFileAction("", "http://127.0.0.1/x");
    // Executed directly because Run always passes kLocal. The empty local path is reported as
    // such, although the URL is well formed.
    EXPECT_FALSE(TaskAction_ExecAction(job));
    EXPECT_EQ(job->GetTaskActionErrorType(), TA_EMPTY_PATH);
    TaskAction_DestroyNetworkFileAction(job);
}

TEST_F(NetworkFileTest, ServerThatNeverAnswersTimesOut)
{
    tatest::HttpServer http;
    TA_START_SERVER(http.Start(why_));
    tatest::HttpServer https;
    TA_START_SERVER(https.Start(why_, true));
    // The HTTPS server must be trusted before the loop. Otherwise its case would end at the
    // certificate check with TA_GENERAL_FAILURE and never reach the time-out.
    root.write("/config/certs/ca/local.pem", https.CertificatePem());
    int seconds = 1;
    // Shortens the library's wait to one second without progress. The option is passed by address.
    ASSERT_EQ(dl_set_option(DL_OPTIONS_TIMEOUT, &seconds), 0);
    // Three places to stall: before the header is complete, in the body over HTTP, and in the body
    // over TLS. All of them must end in the same error.
    for (const std::string& url : {http.Url("/slow-header"), http.Url("/slow-body/100"), https.Url("/slow-body/100")}) {
        SCOPED_TRACE(url);
        const auto start = std::chrono::steady_clock::now();
        Outcome o = Run(url);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        // Connected, then no progress: the download layer's own time-out.
        EXPECT_EQ(o.error, 408);
        EXPECT_EQ(o.content, "previous");
        // A loose upper bound, ten times the configured wait, so that a slow machine passes while
        // a job that hangs does not.
        EXPECT_LT(elapsed, std::chrono::seconds(10));
    }
}

TEST_F(NetworkFileTest, CredentialsFromTheUrlAreUsedAndNeverLogged)
{
    tatest::HttpServer http;
    TA_START_SERVER(http.Start(why_));
    http.AddFile("secret.txt", "for alice");
    const std::string hostPort = "127.0.0.1:" + std::to_string(http.Port());
    // Capturing starts before the first job, so the search at the end covers the log of all the
    // jobs in this test.
    platform::LogCapture log;

    // The "@" of the password is written as %40 in the URL, where a bare one would look like the
    // end of the user information. The job decodes it, so the server is asked for "s3cr@t", and
    // the job's getters return the decoded form too.
    Outcome ok = Run("http://alice:s3cr%40t@" + hostPort + AuthPath("alice:s3cr@t", "secret.txt"));
    EXPECT_EQ(ok.error, TA_NO_ERROR);
    EXPECT_EQ(ok.content, "for alice");
    EXPECT_EQ(ok.user, "alice");
    EXPECT_EQ(ok.password, "s3cr@t");

    EXPECT_EQ(Run("http://alice:wrong@" + hostPort + AuthPath("alice:s3cr@t", "secret.txt")).error, 401);

    // The job's own credentials when the URL has none.
    Outcome own = Run("http://" + hostPort + AuthPath("bob:pw", "secret.txt"), true, [](CNetworkFileAction* j) {
        j->SetUsername("bob");
        j->SetPassword("pw");
    });
    EXPECT_EQ(own.error, TA_NO_ERROR);
    // XSI authentication sends the credentials with the first request.
    Outcome xsi = Run("http://" + hostPort + AuthPath("bob:pw", "secret.txt"), true, [](CNetworkFileAction* j) {
        j->SetUsername("bob");
        j->SetPassword("pw");
        j->SetXSIAuthMode(true);
    });
    EXPECT_EQ(xsi.error, TA_NO_ERROR);

    // User information without a colon stays in the URL.
    Outcome noColon = Run("http://token@" + hostPort + AuthPath("alice:s3cr@t", "secret.txt"));
    // Without a colon the text before the "@" is not taken as a user name, so the job has no
    // credentials to match and the server answers 401.
    EXPECT_EQ(noColon.user, "");
    EXPECT_EQ(noColon.error, 401);

    // An upload keeps the URL's user information; the log never shows it.
    http.AddFile("body.xml", "<x/>");
    Outcome upload = Run("http://carol:hidden@" + hostPort + "/upload/u.xml", false);
    EXPECT_EQ(upload.error, TA_NO_ERROR);

    const std::string all = log.all();
    // "s3cr" is the part that the encoded and the decoded password have in common, so one search
    // finds either form. "token@" keeps its "@" to match only the user information.
    for (const char* secret : {"s3cr", "wrong", "hidden", "token@"}) {
        EXPECT_EQ(all.find(secret), std::string::npos) << secret;
    }
    // Shows that URLs with user information did reach the log in masked form. An empty log would
    // pass the searches above without proving anything.
    EXPECT_NE(all.find("***@"), std::string::npos);
}

TEST_F(NetworkFileTest, UploadsPostPutAndDelete)
{
    tatest::HttpServer http;
    TA_START_SERVER(http.Start(why_));
    // 5 bytes of "<doc>", a zero byte, 6 of "binary", 0xff and 6 of "</doc>" make 19. The log
    // check below expects this number, so both change together.
    const std::string body("<doc>\0binary\xff</doc>", 19);
    root.write(kLocal, body);

    Outcome post = Run(http.Url("/upload/post.xml"), false, [](CNetworkFileAction* j) { j->SetCharset("ISO-8859-1"); });
    EXPECT_EQ(post.error, TA_NO_ERROR);
    EXPECT_TRUE(post.result);
    EXPECT_EQ(http.Uploaded("post.xml"), body);

    Outcome put = Run(http.Url("/upload/put.xml"), false, [](CNetworkFileAction* j) { j->SetPut(true); });
    EXPECT_EQ(put.error, TA_NO_ERROR);
    EXPECT_EQ(http.Uploaded("put.xml"), body);

    // A DELETE sends no body, whatever the local file holds.
    Outcome del = Run(http.Url("/upload/put.xml"), false, [](CNetworkFileAction* j) { j->SetDelete(true); });
    EXPECT_EQ(del.error, TA_NO_ERROR);
    EXPECT_FALSE(http.HasUpload("put.xml"));
    // The same DELETE again: the file is gone, so the server's 404 comes back as the job's error.
    // It also takes place 3 in the request log.
    EXPECT_EQ(Run(http.Url("/upload/put.xml"), false, [](CNetworkFileAction* j) { j->SetDelete(true); }).error, 404);

    // A PUT of a missing local file sends an empty body.
    root.write(kLocal, "");
    Outcome empty = Run(http.Url("/upload/empty.xml"), false, [](CNetworkFileAction* j) { j->SetPut(true); });
    EXPECT_EQ(empty.error, TA_NO_ERROR);
    EXPECT_EQ(http.Uploaded("empty.xml"), "");

    EXPECT_EQ(Run(http.Url("/nowhere"), false).error, 404);

    // The checks below rely on one log entry per job, in order: 0 POST, 1 PUT, 2 DELETE, 3 the
    // repeated DELETE, 4 the empty PUT, 5 the POST to /nowhere. A job added in between shifts the
    // numbers.
    const std::vector<std::string> requests = http.Requests();
    ASSERT_GE(requests.size(), 6u);
    EXPECT_NE(requests[0].find("\"method\": \"POST\""), std::string::npos);
    EXPECT_NE(requests[0].find("application/xml;charset=ISO-8859-1"), std::string::npos);
    EXPECT_NE(requests[0].find("\"length\": 19"), std::string::npos);
    EXPECT_NE(requests[1].find("\"method\": \"PUT\""), std::string::npos);
    // This job set no charset, so UTF-8 is the default, against the ISO-8859-1 chosen for the
    // POST.
    EXPECT_NE(requests[1].find("charset=UTF-8"), std::string::npos);
    EXPECT_NE(requests[2].find("\"method\": \"DELETE\""), std::string::npos);
    EXPECT_NE(requests[2].find("\"length\": 0"), std::string::npos);
    // The DELETE states a length of zero although the local file still held the 19 bytes, and it
    // still carries the XML content type.
    EXPECT_NE(requests[2].find("\"Content-Length\": \"0\""), std::string::npos) << requests[2];
    EXPECT_NE(requests[2].find("application/xml;charset=UTF-8"), std::string::npos) << requests[2];
    EXPECT_NE(requests[4].find("\"Content-Length\": \"0\""), std::string::npos);
}

TEST_F(NetworkFileTest, DownloadResultIsDeliveredOnTheReceiversThread)
{
    tatest::HttpServer http;
    TA_START_SERVER(http.Start(why_));
    http.AddFile("a.txt", "async");
    RecordingReceiver receiver;
    std::string content;
    // The handler owns the job once it is called: it copies the content and then destroys the job.
    // After RunAsync has returned, the test must use only the copy.
    receiver.onResult = [&](CTaskAction* j) {
        auto* job = static_cast<CNetworkFileAction*>(j);
        content = job->GetFileContent();
        TaskAction_DestroyNetworkFileAction(job);
    };
    CNetworkFileAction* job = TaskAction_CreateNetworkFileAction(kLocal, http.Url("/files/a.txt").c_str());
    ASSERT_TRUE(tatest::RunAsync(job, receiver));
    EXPECT_TRUE(receiver.onMainThread);
    // Exactly one result, without an error: a second delivery would add another entry.
    EXPECT_EQ(receiver.errors, std::vector<int>{0});
    EXPECT_EQ(content, "async");
}

TEST_F(NetworkFileTest, FtpDownloadAndUpload)
{
    tatest::FtpServer ftp;
    TA_START_SERVER(ftp.Start("alice", "secret", why_));
    const std::string binary("ring\0data\0\xfe", 11);
    ftp.AddFile("ring.wav", binary);
    ftp.AddFile("dir/inner.txt", "inner");
    const std::string hostPort = "127.0.0.1:" + std::to_string(ftp.Port());

    std::string logged;
    {
        // The capture lives only in this block, and its text is copied out before it ends. The
        // searches below thus concern this one log-in and not the later jobs.
        platform::LogCapture log;
        Outcome o = Run("ftp://alice:secret@" + hostPort + "/ring.wav");
        EXPECT_EQ(o.error, TA_NO_ERROR);
        EXPECT_TRUE(o.content == binary);
        EXPECT_EQ(o.user, "alice");
        logged = log.all();
    }
    // The log-in taken from the URL is masked like the URL's credentials.
    EXPECT_NE(logged.find("dl_ftp_recv_to_file[RemoteFile["), std::string::npos);
    EXPECT_NE(logged.find("user = ***"), std::string::npos);
    EXPECT_EQ(logged.find("alice"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("secret"), std::string::npos) << logged;
    // A scheme in capitals and a file in a subfolder: the path behind the host reaches the server
    // with its folder.
    EXPECT_EQ(Run("FTP://alice:secret@" + hostPort + "/dir/inner.txt").content, "inner");
    // A refused log-in is reported as 401, as over HTTP, while a missing file is only a general
    // failure and not a 404.
    EXPECT_EQ(Run("ftp://alice:nope@" + hostPort + "/ring.wav").error, 401);
    EXPECT_EQ(Run("ftp://alice:secret@" + hostPort + "/missing.wav").error, TA_GENERAL_FAILURE);
    // No "/" behind the host: no host, no file.
    EXPECT_EQ(Run("ftp://alice:secret@" + hostPort).error, TA_GENERAL_FAILURE);

    root.write(kLocal, binary);
    Outcome up = Run("ftp://alice:secret@" + hostPort + "/uploaded.bin", false);
    EXPECT_EQ(up.error, TA_NO_ERROR);
    // Read straight from the server's folder, so the check does not depend on the download path.
    // The zero bytes and 0xfe must arrive unchanged.
    EXPECT_TRUE(tatest::ReadFile(ftp.Root() + "/uploaded.bin") == binary);
}

TEST_F(NetworkFileTest, TftpDownload)
{
    tatest::TftpServer tftp;
    TA_START_SERVER(tftp.Start(why_));
    // 3010 bytes need several packets: in TFTP's default blocks of 512 bytes that is five full
    // ones and a last one of 450. The zero byte lies in the first.
    const std::string content = std::string("boot\0image", 10) + std::string(3000, 'z');
    tftp.AddFile("boot.cfg", content);
    const std::string base = "tftp://127.0.0.1:" + std::to_string(tftp.Port()) + "/";
    Outcome o = Run(base + tftp.UrlPath("boot.cfg"));
    EXPECT_EQ(o.error, TA_NO_ERROR);
    EXPECT_TRUE(o.content == content);
    EXPECT_EQ(Run(base + tftp.UrlPath("missing.cfg")).error, TA_GENERAL_FAILURE);
}

TEST_F(NetworkFileTest, HttpsDownloadNeverReportsAStaleFile)
{
    tatest::HttpServer https;
    TA_START_SERVER(https.Start(why_, true));
    https.AddFile("a.txt", "over tls");
    https.AddFile("zero.bin", std::string("a\0b", 3));

    // Not trusted yet: the certificate check fails.
    root.write(kLocal, "stale");
    // The local file holds "stale" while the job holds "previous". A result of "stale" would mean
    // that the old file had been read back as if it were the download.
    Outcome untrusted = Run(https.Url("/files/a.txt"));
    EXPECT_EQ(untrusted.error, TA_GENERAL_FAILURE);
    EXPECT_EQ(untrusted.content, "previous");

    // No further call is needed: the next job already accepts the server with this certificate in
    // place.
    root.write("/config/certs/ca/local.pem", https.CertificatePem());
    Outcome ok = Run(https.Url("/files/a.txt"));
    EXPECT_EQ(ok.error, TA_NO_ERROR);
    EXPECT_EQ(ok.content, "over tls");
    EXPECT_TRUE(Run(https.Url("/files/zero.bin")).content == std::string("a\0b", 3));

    // An empty body replaces the old file: the job reports an empty file.
    root.write(kLocal, "stale");
    Outcome empty = Run(https.Url("/empty"));
    EXPECT_EQ(empty.error, TA_EMPTY_FILE);
    EXPECT_EQ(empty.content, "previous");
    // An empty answer is a successful transfer, so it overwrites the local file even though the
    // job reports an error. The failures below leave the file alone.
    EXPECT_EQ(root.read(kLocal), "");

    // A failure leaves the old file and reports the failure.
    root.write(kLocal, "stale");
    Outcome missing = Run(https.Url("/files/missing.txt"));
    EXPECT_EQ(missing.error, 404);
    EXPECT_EQ(missing.content, "previous");
    EXPECT_EQ(root.read(kLocal), "stale");
    // One byte above the limit of 1048576. The part already received must not replace the old
    // file.
    EXPECT_EQ(Run(https.Url("/big/1048577")).error, TA_GENERAL_FAILURE);
    EXPECT_EQ(root.read(kLocal), "stale");

    // Redirects: followed, or reported as 302 beyond the limit.
    Outcome redirected = Run(https.Url("/redirect/1/a.txt"));
    EXPECT_EQ(redirected.error, TA_NO_ERROR);
    EXPECT_EQ(redirected.redirect, https.Url("/files/a.txt"));
    // Differs from plain HTTP, where the same route ends with TA_GENERAL_FAILURE.
    EXPECT_EQ(Run(https.Url("/redirect/7/a.txt")).error, 302);
}

TEST_F(NetworkFileTest, UrlParsing)
{
    // The field def is the default port handed to the parser. It shows up as the port only when
    // the URL names none, as "69" does in the second case but not in the third.
    struct Case {
        std::string url;
        std::string def;
        std::string user, password, host, path, port;
        bool result;
    };
    const Case cases[] = {
        {"ftp://bob:pw@files.example:2121/dir/a.txt", "21", "bob", "pw", "files.example", "dir/a.txt", "2121", true},
        {"tftp://10.0.0.1/boot.cfg", "69", "", "", "10.0.0.1", "boot.cfg", "69", true},
        {"tftp://10.0.0.1:1069/boot.cfg", "69", "", "", "10.0.0.1", "boot.cfg", "1069", true},
        // No "/" behind the host: host, path and port keep what was passed.
        {"ftp://10.0.0.1", "21", "", "", "", "", "", true},
        {"", "21", "", "", "", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // New empty strings for each case, so an expected "" also stands for an argument the
        // parser left untouched.
        std::string user, password, host, path, port;
        EXPECT_EQ(ParserURLPath(c.url, user, password, host, path, port, c.def), c.result);
        EXPECT_EQ(user, c.user);
        EXPECT_EQ(password, c.password);
        EXPECT_EQ(host, c.host);
        EXPECT_EQ(path, c.path);
        EXPECT_EQ(port, c.port);
    }
    struct Scheme {
        const char* url;
        int type;
    };
    // The numbers 1 to 4 stand for HTTP, HTTPS, FTP and TFTP in any mix of case, and 0 for
    // everything else. "http:/a" lacks the second slash and counts as unknown.
    for (const Scheme& s : {Scheme{"http://a", 1}, Scheme{"HTTPS://a", 2}, Scheme{"Ftp://a", 3},
                            Scheme{"tftp://a", 4}, Scheme{"sftp://a", 0}, Scheme{"", 0}, Scheme{"http:/a", 0}}) {
        EXPECT_EQ(GetNetworkFileProtocolType(s.url), s.type) << s.url;
    }
    struct UserInfo {
        const char* url;
        bool taken;
        const char* rest;
        const char* user;
        const char* password;
    };
    const UserInfo infos[] = {
        {"http://u:p@host/path", true, "http://host/path", "u", "p"},
        {"http://u:p@host", true, "http://host", "u", "p"},
        {"http://host/a@b", false, "http://host/a@b", "", ""},
        {"http://u@host/x", false, "http://u@host/x", "", ""},
        {"http://host:80@x/y", true, "http://x/y", "host", "80"},
    };
    for (const UserInfo& u : infos) {
        SCOPED_TRACE(u.url);
        CNetworkFileActionDownloadHelper helper;
        helper.SetRemoteFilePath(u.url);
        // Works on the path set just before and rewrites it: when something is taken, the getters
        // below return the URL without it. When nothing is taken the URL stays whole and both
        // names stay empty.
        EXPECT_EQ(helper.ParseUserInfoFromURL(), u.taken);
        std::string rest, user, password;
        helper.GetRemoteFilePath(rest);
        helper.GetFileUsername(user);
        helper.GetFilePassword(password);
        EXPECT_EQ(rest, u.rest);
        EXPECT_EQ(user, u.user);
        EXPECT_EQ(password, u.password);
    }
}

// ---------------------------------------------------------------- ring file action

class RingFileTest : public NetworkFileTest {
protected:
    // A ring is given either by index or by path: a downloaded file has index -1, and a number
    // from the table has an empty path. On failure the index is -1 as well.
    struct Ring {
        bool result;
        int error;
        int index;
        std::string path;
    };
    Ring RunRing(const std::string& url, const std::string& alertInfo, bool read = true)
    {
        CRingFileAction* job = TaskAction_CreateRingFileAction(url.c_str());
        job->SetExtraInfo(alertInfo);
        job->SetRead(read);
        Ring r;
        r.result = TaskAction_ExecAction(job);
        r.error = job->GetTaskActionErrorType();
        r.index = job->GetRingIndex();
        r.path = job->GetLocalSavedPath();
        TaskAction_DestroyRingFileAction(job);
        return r;
    }
};

TEST_F(RingFileTest, RingNumberFromTheAlertInfoTable)
{
    root.write("/config/user/user.ini",
               "[AlertInfo0]\nRinger = 4\nText = family\n[AlertInfo1]\nRinger = 7\nText = Work\n");
    // Must follow the write, since this call brings the new table into use.
    CTaskActionThreadManager::GetInstance()->reload_distinct_ring();
    Ring family = RunRing("", "<http://127.0.0.1/x>;info=Family");
    EXPECT_TRUE(family.result);
    EXPECT_EQ(family.error, TA_NO_ERROR);
    // The index is the Ringer value of the matching section, not the section's own number:
    // AlertInfo0 gives 4. The match ignores case, as "Family" finds "family".
    EXPECT_EQ(family.index, 4);
    EXPECT_EQ(family.path, "");
    EXPECT_EQ(RunRing("", "info=work").index, 7);

    Ring none = RunRing("", "info=unknown");
    EXPECT_EQ(none.error, TA_GENERAL_FAILURE);
    EXPECT_EQ(none.index, -1);

    // The text reaches the library cut to 499 characters.
    EXPECT_EQ(RunRing("", std::string(493, 'x') + "family").index, 4);
    EXPECT_EQ(RunRing("", std::string(494, 'x') + "family").error, TA_GENERAL_FAILURE);

    Ring upload = RunRing("", "info=family", false);
    EXPECT_FALSE(upload.result);
    EXPECT_EQ(upload.error, TA_OPERATION_NOT_SUPPORTED);
    // The matching text is not looked at for an upload, or the index would be 4.
    EXPECT_EQ(upload.index, -1);
}

TEST_F(RingFileTest, RingFileDownloadedFromTheUrl)
{
    tatest::HttpServer http;
    TA_START_SERVER(http.Start(why_));
    http.AddFile("Bells.wav", std::string("RIFF\0\0\0\0WAVE", 12));
    root.write("/config/user/user.ini", "[AlertInfo0]\nRinger = 4\nText = family\n");
    CTaskActionThreadManager::GetInstance()->reload_distinct_ring();

    // A file and a ring number: the file wins, the index is -1.
    Ring r = RunRing(http.Url("/files/Bells.wav"), "info=family");
    EXPECT_EQ(r.error, TA_NO_ERROR);
    EXPECT_EQ(r.index, -1);
    // The file keeps the name it has in the URL, inside the folder for downloaded rings.
    EXPECT_EQ(r.path, "/tmp/DistinctRing/Bells.wav");
    EXPECT_EQ(root.read(r.path), std::string("RIFF\0\0\0\0WAVE", 12));

    // The download fails: the table still gives the ring number.
    Ring fallback = RunRing(http.Url("/files/missing.wav"), "info=family");
    // The failed download is not visible in the result: finding a number in the table turns it
    // into a success.
    EXPECT_EQ(fallback.error, TA_NO_ERROR);
    EXPECT_EQ(fallback.index, 4);
    EXPECT_EQ(fallback.path, "");
    // With no text to look up there is no fallback either, and the error is the general one and
    // not the server's 404.
    EXPECT_EQ(RunRing(http.Url("/files/missing.wav"), "").error, TA_GENERAL_FAILURE);
}

}  // namespace
