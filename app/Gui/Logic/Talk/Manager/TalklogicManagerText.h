// Helpers of the call-out road. Bounded readers of the texts it splits: a SIP-style number
// into user and host, a make-call text into its two parts. They read as the
// C library's scanf patterns do ("sip:%[^@]@%s", "%[^@]@%s",
// "%[^&]&local_number=%s") but never write past a field: a part longer than
// max makes the result -1.
#pragma once

#include <set>
#include <string>

class CBaseSession;

namespace talk_text {

// user and host of "sip:user@host" (withScheme) or "user@host": the count of
// parts read (0, 1 or 2; 2 only with a non-empty user and host), -1 when a
// part is longer than max. The host ends at the first white space.
int ScanUserAndHost(const std::string& text, bool withScheme, size_t max, std::string& user, std::string& host);
// first and second of "first" + key + "second" (key starts with '&'): the
// count of parts read as for ScanUserAndHost.
int ScanKeyedPair(const std::string& text, const std::string& key, size_t max, std::string& first,
                  std::string& second);
// Whether the text is an address the phone calls directly: an IPv4 or IPv6
// address, or an IPv4 address with a port of 1 to 65535 ("a.b.c.d:port").
bool IsDirectAddress(const std::string& text);

// A dialled text as log lines show it: the number of a password call masked
// (HidePSW), also when it stands as the user part of a "sip:" URI.
std::string MaskedForLog(const std::string& text);

// How many call requests the call-out road has sent since the process
// started (a caller compares two counts to see whether a call went out).
unsigned int CallRequestsSent();

// Whether a call-out placed a call: made before it, asked after it. A call
// was placed when a call request went to a line, or when a session the
// call-out added lives on (it waits for its shared-line seize). None when it
// ended on the finished screen (no network, no line, a forbidden number) or
// the focused session refused it. A dialling screen that sends its own call
// adds no session but sends the request.
class CCallOutWatch {
public:
    CCallOutWatch();
    bool CallPlaced() const;

private:
    std::set<CBaseSession*> m_setBefore;
    unsigned int m_uRequestsBefore;
};

}  // namespace talk_text
