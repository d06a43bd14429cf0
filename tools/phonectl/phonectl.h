// What the commands of phonectl share: the connection to the phone's endpoint.
#pragma once

#include <cstdint>
#include <string>

namespace phonectl {

// Prints the command line forms; returns 1 (a bad command line).
int usage();
// Reads a decimal or 0x-hexadecimal number that fills the whole text.
bool number(const char* text, long long& value);
// A connection to the phone's endpoint; -1 (with a line on standard error)
// when no phone runs under PHONE_ROOT.
int connectToPhone();

// Posts (or sends, synchronous) one message to a queue of the running phone
// and reads its answer into value: the reply word, or the post's result.
// 0 done, 1 refused, 2 no phone running or no answer.
int request(bool synchronous, const std::string& queue, uint32_t id, int64_t wParam, int64_t lParam,
            const std::string& extra, int32_t& value);

// phonectl listen-push PORT [--count N] [--for MS] (listen_push.cpp).
int listenPush(int argc, char** argv);

}  // namespace phonectl
