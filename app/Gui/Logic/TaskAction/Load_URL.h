// The URL check client: asks a server whether a URL answers "OK".
//
// "http://" URLs go through a small HTTP/1.0 client over non-blocking
// sockets; "https://" URLs through the download library. The verdict (state):
// -1 failure, 0 "OK", 1 "NOK", 2 any other answer, 3 the body timed out.
#pragma once

#include <string>

struct sockaddr;

namespace NS_TA {

// User-Agent value of the HTTP request (empty unless someone writes it).
extern char http_user_agent[120];

class Load_URL {
public:
    Load_URL();
    ~Load_URL();
    Load_URL(const Load_URL&) = delete;
    Load_URL& operator=(const Load_URL&) = delete;

    // The verdict for an "http://" or "https://" URL (exact case); both may
    // change the text they are given.
    int http_receive(char* url);
    int https_receive(char* url);

    // 0, or -1 for a bad URL; sets host and port and the path (without the
    // leading "/").
    int http_parse_url(char* url, std::string& path);
    // The HTTP status, or -1; on 200 the body (owned by the caller, free();
    // the first 64 KiB of a longer one)
    // and its length.
    int http_get(const std::string& path, char** data, int* length);
    // The HTTP status of the answer, or -1. keepOpen: the socket stays open
    // for the caller (*sock), else it is closed.
    int http_query(const char* method, const std::string& path, const char* extraHeader, bool keepOpen,
                   const char* data, int length, int* sock);
    // Bytes read (negated when the line ended because nothing more came);
    // at most maximum characters are stored, zero-terminated (buffer holds
    // maximum + 1).
    int http_read_line(int sock, char* buffer, int maximum);
    // Bytes read; fewer than length when the answer stopped (state 3 and the
    // socket closed on a time-out).
    int http_read_buffer(int sock, char* buffer, int length);
    bool sockAsyncConnect(int sock, const sockaddr* address, int addressLength, int milliseconds);
    bool sockSetBlocking(int sock, bool blocking);

    int GetState() const { return m_nState; }
    const std::string& GetHost() const { return m_strHost; }
    int GetPort() const { return m_nPort; }

    // Time-outs (tests shorten them): body reads, line reads, connects.
    void SetReadTimeout(int seconds, int tries)
    {
        m_nReadTimeoutMs = seconds * 1000;
        m_nReadTries = tries;
    }
    void SetTimeoutsMs(int readMs, int lineMs, int connectMs)
    {
        m_nReadTimeoutMs = readMs;
        m_nLineTimeoutMs = lineMs;
        m_nConnectTimeoutMs = connectMs;
    }

private:
    void FreeParsed();

    int m_nReadTimeoutMs;     // 5 s
    int m_nReadTries;         // 3
    int m_nPort;              // 80
    std::string m_strHost;
    std::string m_strPath;
    int m_nState;             // -1
    int m_nLineTimeoutMs;     // 15 s
    int m_nConnectTimeoutMs;  // 5 s per attempt
    int m_nConnectTries;      // 5
};

}  // namespace NS_TA
