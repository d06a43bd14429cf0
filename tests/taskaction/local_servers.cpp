/*
 * Starts real HTTP, FTP, TFTP, LDAP and XSI servers on the loopback address for the tests and
 * clears them away afterwards. Each server class finds its program, makes a temporary folder, runs
 * the program through ChildProcess and waits until it reports its port or answers. Start tells a
 * missing program (kMissing) from one that did not work (kFailed) and puts the reason in why. The
 * servers share their folder with the test: files put there are served, and uploads and request
 * logs are read back from it. Stop ends the process before it removes the folder, and every
 * server's destructor calls it.
 */
#include "local_servers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "TaskAction/TaskActionThreadManager.h"
#include "dl/dl_sim.h"

namespace tatest {

void initDownloadLib()
{
    NS_TA::CTaskActionThreadManager::GetInstance()->InitDownloadLib("/config/certs/", "/config/certs/server/WebServer.pem");
}

namespace {

// Uses the steady clock, so a change of the system time cannot stretch or cut a deadline.
long long NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string DataFile(const std::string& name)
{
    return std::string(TA_TEST_DATA_DIR) + "/" + name;
}

// Makes a TCP connection and drops it at once. Success means that something listens on the port,
// not that it speaks the right protocol.
bool Connects(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    close(fd);
    return ok;
}

// Waits up to 15 seconds for the script's first line, such as "PORT 40123", and reads the number
// after the first five characters. Any other first line is put into why, which makes a script's
// own error message visible. Text that is not a number reads as 0 and is refused.
bool ReadPortLine(ChildProcess& process, int& port, std::string& why)
{
    std::string line;
    if (!process.ReadLine(line, 15000) || line.compare(0, 5, "PORT ") != 0) {
        why = "the server did not report its port (" + line + ")";
        return false;
    }
    port = atoi(line.c_str() + 5);
    return port > 0;
}

// The value of a string member of one JSON line ("" when absent). The server
// writes ASCII only (json.dumps escapes the rest).
std::string JsonString(const std::string& line, const std::string& key)
{
    // The search text holds exactly one space after the colon, as json.dumps writes it by default;
    // another layout would not be found.
    const std::string start = "\"" + key + "\": \"";
    size_t i = line.find(start);
    if (i == std::string::npos) {
        return "";
    }
    std::string out;
    for (i += start.size(); i < line.size() && line[i] != '"'; ++i) {
        if (line[i] != '\\' || i + 1 >= line.size()) {
            out += line[i];
            continue;
        }
        const char c = line[++i];
        if (c == 'u' && i + 4 < line.size()) {
            const unsigned long code = std::stoul(line.substr(i + 1, 4), nullptr, 16);
            i += 4;
            if (code < 0x80) {
                out += static_cast<char>(code);
            } else if (code < 0x800) {
                out += static_cast<char>(0xC0 | (code >> 6));
                out += static_cast<char>(0x80 | (code & 0x3F));
            } else {
                // Three bytes from 0x800 up: 20ac becomes E2 82 AC.
                out += static_cast<char>(0xE0 | (code >> 12));
                out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (code & 0x3F));
            }
        } else {
            // After a backslash, a quote, a slash or another backslash stands for itself.
            out += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
        }
    }
    return out;
}

// An absent member gives 0, like a real 0. atoi stops at the comma or brace after the number.
int JsonInt(const std::string& line, const std::string& key)
{
    const std::string start = "\"" + key + "\": ";
    size_t i = line.find(start);
    return i == std::string::npos ? 0 : atoi(line.c_str() + i + start.size());
}

}  // namespace

// ---------------------------------------------------------------- process

ChildProcess::~ChildProcess()
{
    Stop();
}

// Returns true once the fork has worked. A program that cannot be run shows up only later, as exit
// code 127. argv[0] must be a full path, because execv does not search PATH.
bool ChildProcess::Start(const std::vector<std::string>& argv, bool captureStderr)
{
    // The object holds one child only. An earlier one is ended first, or its process id and pipe
    // ends would be overwritten and lost.
    Stop();
    int out[2];
    int in[2];
    if (pipe(out) != 0) {
        return false;
    }
    if (pipe(in) != 0) {
        close(out[0]);
        close(out[1]);
        return false;
    }
    // The argument array is built before the fork. In a process with several threads the child may
    // find the heap locked by a thread that no longer exists, so it must not allocate.
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) {
        return false;
    }
    if (pid == 0) {
        // The kernel kills the child when the thread that started it ends, so no server outlives a
        // crashed test. A server must therefore be started from a thread that lives as long as the
        // server is needed.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no signal would ever come. A changed parent
        // id reveals that case.
        if (getppid() != parent) {
            _exit(127);
        }
        dup2(in[0], 0);
        dup2(out[1], 1);
        if (captureStderr) {
            // Error output joins the same pipe, so ReadLine can return it as well.
            dup2(out[1], 2);
        } else {
            int devnull = open("/dev/null", O_WRONLY);
            if (devnull >= 0) {
                dup2(devnull, 2);
            }
        }
        // Drops everything inherited from the test process, including the original pipe ends. A
        // copy left open in the child could keep a port in use or hide the end of another child's
        // output.
        for (int fd = 3; fd < 1024; ++fd) {
            close(fd);
        }
        execv(args[0], args.data());
        // _exit skips the exit handlers and the flushing of buffers, which belong to the parent.
        _exit(127);
    }
    // The parent must close the child's ends. With its own copy of the write end open, read would
    // never report the end of the output.
    close(out[1]);
    close(in[0]);
    m_pid = pid;
    m_out = out[0];
    // Nothing is written here. The end stays open until Stop, so the child does not meet an end of
    // file on its input before that.
    m_in = in[1];
    // Keeps both ends out of other programs that the test process starts later.
    fcntl(m_in, F_SETFD, FD_CLOEXEC);
    fcntl(m_out, F_SETFD, FD_CLOEXEC);
    m_buffered.clear();
    return true;
}

// Returns the next full line without its newline; bytes after it wait in m_buffered for the next
// call. On a timeout or at the end of the output it returns false and gives the unfinished text in
// line, which helps in error messages.
bool ChildProcess::ReadLine(std::string& line, int timeoutMs)
{
    const long long deadline = NowMs() + timeoutMs;
    for (;;) {
        size_t nl = m_buffered.find('\n');
        if (nl != std::string::npos) {
            line = m_buffered.substr(0, nl);
            m_buffered.erase(0, nl + 1);
            return true;
        }
        long long left = deadline - NowMs();
        if (left <= 0 || m_out < 0) {
            line = m_buffered;
            return false;
        }
        pollfd p{m_out, POLLIN, 0};
        // No data yet, or a signal broke the wait. The loop goes round, works out the time left
        // again and stops at the deadline.
        if (poll(&p, 1, static_cast<int>(left)) <= 0) {
            continue;
        }
        char buf[512];
        ssize_t n = read(m_out, buf, sizeof(buf));
        if (n <= 0) {
            line = m_buffered;
            return false;
        }
        m_buffered.append(buf, static_cast<size_t>(n));
    }
}

// Asks without blocking. A child that has ended is collected here and its exit status is dropped,
// so a later Wait returns -1.
bool ChildProcess::Running()
{
    if (m_pid <= 0) {
        return false;
    }
    int status = 0;
    pid_t r = waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid) {
        // The id is forgotten as soon as the child is collected, because the system may give it to
        // another process that a later kill would hit.
        m_pid = -1;
        return false;
    }
    return true;
}

// Returns the exit code, 128 for a child ended by a signal, or -1 when the time runs out or there
// is no child. It looks every 10 ms, and at least once even with a timeout of 0.
int ChildProcess::Wait(int timeoutMs)
{
    const long long deadline = NowMs() + timeoutMs;
    while (m_pid > 0) {
        int status = 0;
        pid_t r = waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid) {
            m_pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        }
        if (NowMs() >= deadline) {
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

// Asks the child to end, gives it 3 seconds and then kills it. Every handle is reset to -1, so a
// second call does nothing.
void ChildProcess::Stop()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        if (Wait(3000) == -1 && m_pid > 0) {
            kill(m_pid, SIGKILL);
            // This wait has no limit, but SIGKILL cannot be caught or ignored. It also collects
            // the child, which would otherwise remain as a zombie.
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }
    if (m_out >= 0) {
        close(m_out);
        m_out = -1;
    }
    if (m_in >= 0) {
        close(m_in);
        m_in = -1;
    }
}

// ---------------------------------------------------------------- helpers

std::string MakeTempDir(const char* prefix)
{
    std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp writes the final name over the six X characters, so it needs a writable copy that
    // ends with a zero.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) {
        return std::string();
    }
    // mkdtemp makes the folder for its owner only. A server that gives up its privileges, as
    // in.tftpd does, must still be able to enter and read it.
    chmod(buf.data(), 0755);
    return buf.data();
}

// Callers may pass an empty path, left by a folder never made or already removed. Errors go into
// ec and are dropped, so cleaning up never throws.
void RemoveTree(const std::string& path)
{
    if (!path.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
}

// Makes the missing parent folders first, so a name may contain subfolders. An existing file is
// replaced.
void WriteFile(const std::string& path, const std::string& content)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// A missing file gives an empty string, the same as an empty file; FileExists tells the two apart.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool FileExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Binds to port 0 so that the system picks a free port, then asks which one it was. Returns 0 on
// failure. The socket is closed before the caller uses the number, so another process may take the
// port in between; the servers here try up to five ports for that reason. The type matters because
// TCP and UDP count their ports separately.
int FreePort(int type)
{
    int fd = socket(AF_INET, type, 0);
    if (fd < 0) {
        return 0;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = 0;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int port = 0;
    socklen_t len = sizeof(addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        port = ntohs(addr.sin_port);
    }
    close(fd);
    return port;
}

// Binds a port without ever listening on it. Connections are refused, and as the socket stays open
// until the destructor, no other program can take the port meanwhile.
ClosedPort::ClosedPort()
{
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    if (m_fd < 0) {
        return;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = 0;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    if (bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        m_port = ntohs(addr.sin_port);
    }
}

ClosedPort::~ClosedPort()
{
    if (m_fd >= 0) {
        close(m_fd);
    }
}

// The order of the list is the order of preference. An empty result means that none of them can be
// run.
std::string FindProgram(const std::vector<std::string>& candidates)
{
    for (const std::string& c : candidates) {
        if (access(c.c_str(), X_OK) == 0) {
            return c;
        }
    }
    return std::string();
}

// Returns the first interpreter that can really import the module, found by running the import and
// checking for exit code 0. An interpreter without the module is passed over, since another one
// may have it.
std::string FindPython(const char* module)
{
    std::vector<std::string> candidates = {"/usr/bin/python3", "/usr/local/bin/python3"};
    for (const std::string& python : candidates) {
        if (access(python.c_str(), X_OK) != 0) {
            continue;
        }
        ChildProcess probe;
        if (probe.Start({python, "-c", std::string("import ") + module}) && probe.Wait(20000) == 0) {
            return python;
        }
    }
    return std::string();
}

bool MakeCertificate(const std::string& folder, std::string& why)
{
    std::string openssl = FindProgram({"/usr/bin/openssl", "/usr/local/bin/openssl"});
    if (openssl.empty()) {
        why = "openssl (Debian package openssl)";
        return false;
    }
    ChildProcess p;
    if (!p.Start({openssl, "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                  "-keyout", folder + "/key.pem", "-out", folder + "/cert.pem", "-days", "2", "-subj",
                  "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"}) ||
        p.Wait(30000) != 0) {
        why = "openssl could not make a certificate";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- HTTP

HttpServer::~HttpServer()
{
    Stop();
}

StartResult HttpServer::Start(std::string& why, bool tls)
{
    std::string python = FindPython("http.server");
    if (python.empty()) {
        why = "python3 (Debian package python3)";
        return kMissing;
    }
    m_root = MakeTempDir("ta-http");
    m_tls = tls;
    std::vector<std::string> argv = {python, DataFile("taskaction_http_server.py"), "--root", m_root};
    if (tls) {
        m_certDir = MakeTempDir("ta-cert");
        if (!MakeCertificate(m_certDir, why)) {
            // MakeCertificate returns only false, so the program is looked up again to tell a
            // missing openssl from one that failed.
            return FindProgram({"/usr/bin/openssl", "/usr/local/bin/openssl"}).empty() ? kMissing : kFailed;
        }
        argv.insert(argv.end(), {"--cert", m_certDir + "/cert.pem", "--key", m_certDir + "/key.pem"});
    }
    // With error output captured, a script that breaks at its start leaves its first message in
    // why through ReadPortLine.
    if (!m_process.Start(argv, true)) {
        why = "cannot start python3";
        return kFailed;
    }
    return ReadPortLine(m_process, m_port, why) ? kStarted : kFailed;
}

void HttpServer::Stop()
{
    // The process goes first: it still writes uploads and its log into the folder while it runs.
    m_process.Stop();
    RemoveTree(m_root);
    RemoveTree(m_certDir);
    m_root.clear();
    m_certDir.clear();
}

// The path must start with a slash, and the port is known only after a successful Start.
std::string HttpServer::Url(const std::string& path) const
{
    return std::string(m_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port) + path;
}

void HttpServer::AddFile(const std::string& name, const std::string& content)
{
    WriteFile(m_root + "/" + name, content);
}

// Gives an empty string for an upload that never came as well as for an empty one; HasUpload tells
// which.
std::string HttpServer::Uploaded(const std::string& name) const
{
    return ReadFile(m_root + "/uploads/" + name);
}

bool HttpServer::HasUpload(const std::string& name) const
{
    return FileExists(m_root + "/uploads/" + name);
}

// Reads the log afresh on each call, one entry per line, so the result covers the requests logged
// up to now.
std::vector<std::string> HttpServer::Requests() const
{
    std::vector<std::string> out;
    std::istringstream in(ReadFile(m_root + "/requests.log"));
    std::string line;
    while (std::getline(in, line)) {
        out.push_back(line);
    }
    return out;
}

std::string HttpServer::CertificatePem() const
{
    return ReadFile(m_certDir + "/cert.pem");
}

// ---------------------------------------------------------------- FTP

FtpServer::~FtpServer()
{
    Stop();
}

StartResult FtpServer::Start(const std::string& user, const std::string& password, std::string& why)
{
    // The probe asks for pyftpdlib, not just for Python, so a host without the package is reported
    // as missing it instead of failing later.
    std::string python = FindPython("pyftpdlib");
    if (python.empty()) {
        why = "pyftpdlib (Debian package python3-pyftpdlib)";
        return kMissing;
    }
    m_root = MakeTempDir("ta-ftp");
    if (!m_process.Start({python, DataFile("taskaction_ftp_server.py"), "--root", m_root, "--user", user,
                          "--password", password})) {
        why = "cannot start python3";
        return kFailed;
    }
    return ReadPortLine(m_process, m_port, why) ? kStarted : kFailed;
}

void FtpServer::Stop()
{
    m_process.Stop();
    RemoveTree(m_root);
    m_root.clear();
}

void FtpServer::AddFile(const std::string& name, const std::string& content)
{
    WriteFile(m_root + "/" + name, content);
}

// ---------------------------------------------------------------- TFTP

TftpServer::~TftpServer()
{
    Stop();
}

// Sends one probe and waits 200 ms for a reply. UDP has no connection to test, so only an answer
// proves that the server is up, and an error reply counts too.
bool TftpServer::Answers()
{
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(m_port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A read request of a file that does not exist: any answer will do.
    const char request[] = "\0\1no-such-probe-file\0octet";
    // sizeof includes the zero that ends the string literal, and the protocol needs that zero
    // after the mode name octet.
    sendto(fd, request, sizeof(request), 0, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    pollfd p{fd, POLLIN, 0};
    bool ok = poll(&p, 1, 200) > 0;
    close(fd);
    return ok;
}

// As root it tries in.tftpd; otherwise, or when in.tftpd does not answer on any of five ports, it
// falls back to StartOwn.
StartResult TftpServer::Start(std::string& why)
{
    m_root = MakeTempDir("ta-tftp");
    if (getuid() != 0) {
        // in.tftpd drops its privileges for every request, which only root
        // can do: a small TFTP server of the tests' own serves instead.
        return StartOwn(why);
    }
    std::string tftpd = FindProgram({"/usr/sbin/in.tftpd", "/usr/bin/in.tftpd", "/sbin/in.tftpd"});
    if (tftpd.empty()) {
        why = "in.tftpd (Debian package tftpd-hpa)";
        return kMissing;
    }
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_port = FreePort(SOCK_DGRAM);
        // -L keeps the daemon in the foreground, so that m_process watches the real server. -s
        // makes m_root its root folder, so requests name files relative to it.
        if (!m_process.Start({tftpd, "-L", "-a", "127.0.0.1:" + std::to_string(m_port), "-u", "root", "-s", m_root})) {
            break;
        }
        const long long deadline = NowMs() + 5000;
        // There is no sleep in this loop because Answers itself waits up to 200 ms. A daemon that
        // exits at once, for example on a taken port, ends the loop early.
        while (NowMs() < deadline && m_process.Running()) {
            if (Answers()) {
                return kStarted;
            }
        }
        m_process.Stop();
    }
    // in.tftpd cannot serve here (a host with only loopback may refuse what
    // it needs): the tests' own server stands in.
    return StartOwn(why);
}

// Serves from the m_root that Start has already made. The script reports its port itself, so no
// port is guessed and no retry is needed. The socket module belongs to Python, so the probe asks
// only for a working interpreter.
StartResult TftpServer::StartOwn(std::string& why)
{
    std::string python = FindPython("socket");
    if (python.empty()) {
        why = "python3 (Debian package python3)";
        return kMissing;
    }
    if (!m_process.Start({python, DataFile("taskaction_tftp_server.py"), "--root", m_root})) {
        why = "cannot start python3";
        return kFailed;
    }
    return ReadPortLine(m_process, m_port, why) ? kStarted : kFailed;
}

void TftpServer::Stop()
{
    m_process.Stop();
    RemoveTree(m_root);
    m_root.clear();
}

void TftpServer::AddFile(const std::string& name, const std::string& content)
{
    WriteFile(m_root + "/" + name, content);
}

// The name stays as it is, because the files lie directly in the folder being served.
std::string TftpServer::UrlPath(const std::string& name) const
{
    return name;
}

// ---------------------------------------------------------------- LDAP

LdapServer::~LdapServer()
{
    Stop();
}

// Writes a configuration and the entries as text, loads them with slapadd and only then starts
// slapd, so the directory is complete when the first client connects.
StartResult LdapServer::Start(const std::string& adminPassword, const std::vector<LdapEntry>& entries,
                              std::string& why)
{
    std::string slapd = FindProgram({"/usr/sbin/slapd", "/usr/local/sbin/slapd"});
    std::string slapadd = FindProgram({"/usr/sbin/slapadd", "/usr/local/sbin/slapadd"});
    if (slapd.empty() || slapadd.empty()) {
        why = "slapd and slapadd (Debian packages slapd, ldap-utils)";
        return kMissing;
    }
    // The mdb backend may be a loadable module or built into slapd. Without a module file the
    // configuration has no modulepath lines and relies on the built-in one.
    std::string modules;
    for (const char* dir : {"/usr/lib/ldap", "/usr/lib/x86_64-linux-gnu/ldap", "/usr/lib/openldap"}) {
        if (FileExists(std::string(dir) + "/back_mdb.so")) {
            modules = dir;
            break;
        }
    }
    m_dir = MakeTempDir("ta-ldap");
    // The empty file is there only for its folder: WriteFile makes db on the way, and slapd does
    // not create its database folder itself.
    WriteFile(m_dir + "/db/.keep", "");
    std::ostringstream conf;
    conf << "include /etc/ldap/schema/core.schema\n"
         << "include /etc/ldap/schema/cosine.schema\n"
         << "include /etc/ldap/schema/inetorgperson.schema\n"
         << "pidfile " << m_dir << "/slapd.pid\n";
    if (!modules.empty()) {
        conf << "modulepath " << modules << "\nmoduleload back_mdb\n";
    }
    conf << "database mdb\nmaxsize 10485760\n"
         << "suffix \"" << Base() << "\"\n"
         << "rootdn \"" << AdminDN() << "\"\n"
         << "rootpw " << adminPassword << "\n"
         << "directory " << m_dir << "/db\n";
    WriteFile(m_dir + "/slapd.conf", conf.str());
    std::ostringstream ldif;
    // The base entry comes first, because an entry can be added only below an existing parent. A
    // blank line ends each entry.
    ldif << "dn: " << Base() << "\nobjectClass: dcObject\nobjectClass: organization\no: Example\ndc: example\n\n";
    for (size_t i = 0; i < entries.size(); ++i) {
        const LdapEntry& e = entries[i];
        // Entries are named by a counter (uid=e0, uid=e1), so equal names cannot clash and
        // characters such as the brackets in "Bob (Sales)" need no escaping in the dn. The object
        // class demands an sn, so the cn is used when it is empty.
        ldif << "dn: uid=e" << i << "," << Base() << "\nobjectClass: inetOrgPerson\nuid: e" << i << "\ncn: " << e.cn
             << "\nsn: " << (e.sn.empty() ? e.cn : e.sn) << "\n";
        for (const std::string& t : e.telephoneNumbers) {
            ldif << "telephoneNumber: " << t << "\n";
        }
        if (!e.mobile.empty()) {
            ldif << "mobile: " << e.mobile << "\n";
        }
        ldif << "\n";
    }
    WriteFile(m_dir + "/data.ldif", ldif.str());
    ChildProcess add;
    // slapadd writes the database files directly, so it must have finished before slapd opens
    // them.
    if (!add.Start({slapadd, "-f", m_dir + "/slapd.conf", "-l", m_dir + "/data.ldif"}, true) || add.Wait(30000) != 0) {
        std::string line;
        add.ReadLine(line, 100);
        why = "slapadd failed: " + line;
        return kFailed;
    }
    // The port from FreePort may be gone by the time slapd binds it. Then slapd exits, Running
    // turns false and the next round takes a new port.
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_port = FreePort(SOCK_STREAM);
        // Given any debug level, even 0, slapd stays in the foreground, so m_process holds the
        // real server.
        if (!m_process.Start({slapd, "-f", m_dir + "/slapd.conf", "-h",
                              "ldap://127.0.0.1:" + std::to_string(m_port) + "/", "-d", "0"})) {
            why = "cannot start slapd";
            return kFailed;
        }
        const long long deadline = NowMs() + 10000;
        while (NowMs() < deadline && m_process.Running()) {
            if (Connects(m_port)) {
                return kStarted;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        m_process.Stop();
    }
    why = "slapd did not start";
    return kFailed;
}

void LdapServer::Stop()
{
    m_process.Stop();
    RemoveTree(m_dir);
    m_dir.clear();
}

// ---------------------------------------------------------------- held answers

namespace {
int g_heldAnswersWaits = 0;  // the guards alive
}  // namespace

// Guards are counted, so several can overlap. With two of them the count goes 0, 1, 2, 1, 0: the
// first raises the least timeout and only the last one to go resets it to 0. The counter is a
// plain int, so guards should be made and destroyed on one thread.
HeldAnswersWait::HeldAnswersWait()
{
    if (g_heldAnswersWaits++ == 0) {
        // The XSI server gets the same constant as --hold-limit, so both sides work with one
        // limit.
        dl_sim_least_timeout(kHoldLimitSeconds);
    }
}

HeldAnswersWait::~HeldAnswersWait()
{
    if (--g_heldAnswersWaits == 0) {
        dl_sim_least_timeout(0);
    }
}

// ---------------------------------------------------------------- XSI

XsiServer::~XsiServer()
{
    Stop();
}

StartResult XsiServer::Start(std::string& why)
{
    const std::string python = FindPython("http.server");
    if (python.empty()) {
        why = "python3 (Debian package python3)";
        return kMissing;
    }
    m_root = MakeTempDir("xsi-server");
    if (!m_process.Start({python, DataFile("calllog_xsi_server.py"), "--root", m_root, "--hold-limit",
                          std::to_string(kHoldLimitSeconds)},
                         true)) {
        why = "cannot start python3";
        return kFailed;
    }
    // A second Start without a Stop keeps the guard it has, so one server counts only once.
    if (!m_holdsWait) {
        m_holdsWait.reset(new HeldAnswersWait);
    }
    return ReadPortLine(m_process, m_port, why) ? kStarted : kFailed;
}

void XsiServer::Stop()
{
    // Gives the timeout back to the library. Resetting an empty pointer does nothing, so Stop may
    // be called again.
    m_holdsWait.reset();
    m_process.Stop();
    if (!m_root.empty()) {
        RemoveTree(m_root);
        m_root.clear();
    }
}

// Each uid has its own folder under the root, made on the first Put. Putting the same name again
// replaces the content.
void XsiServer::Put(const std::string& uid, const std::string& name, const std::string& content) const
{
    WriteFile(m_root + "/" + uid + "/" + name, content);
}

// The result is ignored, so removing a file that is not there is no error.
void XsiServer::Remove(const std::string& uid, const std::string& name) const
{
    std::remove((m_root + "/" + uid + "/" + name).c_str());
}

// The log may not exist yet; that reads as an empty string, and Requests then returns an empty
// list.
std::string XsiServer::RequestLog() const
{
    return FileExists(m_root + "/requests.log") ? ReadFile(m_root + "/requests.log") : "";
}

// Each log line is one JSON object. Members that are absent come out as an empty string or 0, so a
// request without an authorization has an empty one.
std::vector<XsiRequest> XsiServer::Requests() const
{
    std::vector<XsiRequest> out;
    std::istringstream in(RequestLog());
    std::string line;
    while (std::getline(in, line)) {
        XsiRequest request;
        request.method = JsonString(line, "method");
        request.path = JsonString(line, "path");
        request.authorization = JsonString(line, "authorization");
        request.contentType = JsonString(line, "content_type");
        request.status = JsonInt(line, "status");
        const std::string body = JsonString(line, "body");
        // The log holds only the name of the file with the body, relative to the root. Without a
        // name there was no body, and the path would point to the root folder itself.
        if (!body.empty()) {
            request.body = ReadFile(m_root + "/" + body);
        }
        out.push_back(request);
    }
    return out;
}

}  // namespace tatest
