// The pictures of the objects xbrender draws: a small HTTP server on a free
// loopback port that hands out the files of one folder while the tool runs,
// so that the phone downloads them as it downloads any server's picture.
//
// It answers GET (and HEAD) of "/<name>" with the regular file <name> of the
// folder, where name is a plain file name (letters, digits, '.', '_', '-',
// not starting with '.'); everything else is 404 (405 for other methods).
// One request per connection, answered on the server's own thread.
#pragma once

#include <mutex>
#include <string>
#include <thread>

namespace xbrender {

class LoopbackFileServer {
public:
    LoopbackFileServer() = default;
    ~LoopbackFileServer();
    LoopbackFileServer(const LoopbackFileServer&) = delete;
    LoopbackFileServer& operator=(const LoopbackFileServer&) = delete;

    // Listens on 127.0.0.1 at a port the system picks; false when it cannot.
    bool Start();
    void Stop();
    // "http://127.0.0.1:<port>" ("" before Start).
    std::string BaseUrl() const;
    // The folder served from now on ("" serves nothing).
    void SetFolder(const std::string& folder);

private:
    void Run();
    void Serve(int fd);

    int m_listener = -1;
    int m_stopPipe[2] = {-1, -1};
    unsigned m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::string m_folder;
};

// Whether name is a plain file name the server hands out.
bool IsPlainFileName(const std::string& name);

}  // namespace xbrender
