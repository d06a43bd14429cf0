// Real servers on 127.0.0.1 for the task-action tests, started and stopped by
// the test itself: HTTP(S) and FTP through python3, TFTP through in.tftpd
// (a small python3 server when not run as root), LDAP through slapd with a
// temporary database.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace tatest {

// Start outcome: a missing server program is a reason to skip, anything else
// that goes wrong is a failure.
enum StartResult { kStarted, kMissing, kFailed };

// Points the download library at the test root's certificates, as the phone
// does at start-up; the local servers are reached through it.
void initDownloadLib();

// A child process that dies with the test; its standard output is read
// line by line.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Start(const std::vector<std::string>& argv, bool captureStderr = false);
    // The next line of standard output; false on time-out or end.
    bool ReadLine(std::string& line, int timeoutMs);
    bool Running();
    void Stop();
    // Waits for the process to end by itself; its exit status (-1 on time-out).
    int Wait(int timeoutMs);

private:
    pid_t m_pid = -1;
    int m_out = -1;
    int m_in = -1;
    std::string m_buffered;
};

// A new temporary folder (removed by the server objects that own it).
std::string MakeTempDir(const char* prefix);
void RemoveTree(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
// A port on 127.0.0.1 that is free right now (type SOCK_STREAM or SOCK_DGRAM).
int FreePort(int type);
// A TCP port on 127.0.0.1 that refuses every connection while the object
// lives: it is bound and never listened on, so no server started meanwhile
// (by this test or one running beside it) can take it.
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    int Port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};
// A python3 that can import the module; empty when there is none.
std::string FindPython(const char* module);
// The first existing program among the names; empty when there is none.
std::string FindProgram(const std::vector<std::string>& candidates);
// Makes a self-signed certificate for 127.0.0.1 (files cert.pem and key.pem in
// folder); false when openssl is missing or fails.
bool MakeCertificate(const std::string& folder, std::string& why);

class HttpServer {
public:
    ~HttpServer();
    // Serves files of its own root folder; with tls, over HTTPS with a fresh
    // self-signed certificate (CertificatePem()).
    StartResult Start(std::string& why, bool tls = false);
    void Stop();
    int Port() const { return m_port; }
    const std::string& Root() const { return m_root; }
    // "http://127.0.0.1:<port>" + path (or https).
    std::string Url(const std::string& path) const;
    void AddFile(const std::string& name, const std::string& content);
    std::string Uploaded(const std::string& name) const;
    bool HasUpload(const std::string& name) const;
    // The request log: one JSON text per request.
    std::vector<std::string> Requests() const;
    std::string CertificatePem() const;

private:
    ChildProcess m_process;
    std::string m_root;
    std::string m_certDir;
    int m_port = 0;
    bool m_tls = false;
};

class FtpServer {
public:
    ~FtpServer();
    StartResult Start(const std::string& user, const std::string& password, std::string& why);
    void Stop();
    int Port() const { return m_port; }
    const std::string& Root() const { return m_root; }
    void AddFile(const std::string& name, const std::string& content);

private:
    ChildProcess m_process;
    std::string m_root;
    int m_port = 0;
};

class TftpServer {
public:
    ~TftpServer();
    StartResult Start(std::string& why);
    void Stop();
    int Port() const { return m_port; }
    void AddFile(const std::string& name, const std::string& content);
    // The path part of a URL for a file of the server.
    std::string UrlPath(const std::string& name) const;

private:
    bool Answers();
    StartResult StartOwn(std::string& why);
    ChildProcess m_process;
    std::string m_root;
    int m_port = 0;
};

// Seconds at most that a held answer is kept back (the XSI server's bound).
const int kHoldLimitSeconds = 120;

// While one lives, every transfer waits that long for progress instead of
// the download library's own time-out (5 s without progress): a request that
// a test holds on its server stays in flight until the test lets it go, and
// a busy machine never turns it into a failed download (and the retry that
// follows it).
class HeldAnswersWait {
public:
    HeldAnswersWait();
    ~HeldAnswersWait();
    HeldAnswersWait(const HeldAnswersWait&) = delete;
    HeldAnswersWait& operator=(const HeldAnswersWait&) = delete;
};

// The XSI server of tests/data/calllog_xsi_server.py (its docstring has the
// routes): one folder per XSI user id holds the documents it answers and the
// files that steer it (auth, status, hold, ...); every request is logged with
// its body before the answer goes out. While it runs, held requests wait
// for their release (HeldAnswersWait).
struct XsiRequest {
    std::string method;
    std::string path;
    std::string authorization;
    std::string contentType;
    int status = 0;
    std::string body;  // the bytes sent
};

class XsiServer {
public:
    ~XsiServer();
    StartResult Start(std::string& why);
    void Stop();
    int Port() const { return m_port; }
    // A file of a user's folder ("auth", "services/RemoteOffice.xml", ...).
    void Put(const std::string& uid, const std::string& name, const std::string& content) const;
    void Remove(const std::string& uid, const std::string& name) const;
    // While held, the user's requests are logged and then wait for Release.
    void Hold(const std::string& uid) const { Put(uid, "hold", ""); }
    void Release(const std::string& uid) const { Remove(uid, "hold"); }
    // The request log as it stands: the raw JSON lines, or read back.
    std::string RequestLog() const;
    std::vector<XsiRequest> Requests() const;

private:
    ChildProcess m_process;
    std::string m_root;
    int m_port = 0;
    std::unique_ptr<HeldAnswersWait> m_holdsWait;
};

struct LdapEntry {
    std::string cn;
    std::string sn;
    std::vector<std::string> telephoneNumbers;
    std::string mobile;
};

class LdapServer {
public:
    ~LdapServer();
    // A temporary database with base "dc=example,dc=test", the manager
    // "cn=admin,dc=example,dc=test" with the password and the entries.
    StartResult Start(const std::string& adminPassword, const std::vector<LdapEntry>& entries, std::string& why);
    void Stop();
    int Port() const { return m_port; }
    static const char* Base() { return "dc=example,dc=test"; }
    static const char* AdminDN() { return "cn=admin,dc=example,dc=test"; }

private:
    ChildProcess m_process;
    std::string m_dir;
    int m_port = 0;
};

}  // namespace tatest
