// Shared-line status texts as the SIP user agent posts them (0xa0034), for
// the tests of the shared line and of its callers.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/loop.h"
#include "qel/msgqueue.h"

namespace scatest {

// One entry per appearance (index, state word), each led by the line's
// address, as the server writes them.
inline std::string statusText(const std::vector<std::pair<int, std::string>>& appearances,
                              const std::string& address = "sip:100@pbx.example.net")
{
    std::string text;
    for (const auto& a : appearances) {
        text += address + ";appearance-index=" + std::to_string(a.first) + ";appearance-state=" + a.second;
    }
    return text;
}

// Posts the block as the user agent does (the text with its NUL unless
// withNul is false) and dispatches it.
inline void feed(int line, const std::string& text, bool withNul = true)
{
    msgPostMsgToThreadEx(platform::mainQueue(), 0xa0034, static_cast<QEL_WPARAM>(line), 0,
                         static_cast<int>(text.size() + (withNul ? 1 : 0)), text.data());
    platform::runUntilIdle();
}

}  // namespace scatest

#include "BroadSoftSCA/bssca_api.h"
#include "BroadSoftSCA/sca_testing.h"

namespace scatest {

// The shared-line manager started on the lines there are now, as start-up
// starts it, and dropped again with the object.
struct ScaStarted {
    ScaStarted()
    {
        sca_testing::Reset();
        bsSCA_Init();
    }
    ~ScaStarted() { sca_testing::Reset(); }
    ScaStarted(const ScaStarted&) = delete;
    ScaStarted& operator=(const ScaStarted&) = delete;
};

}  // namespace scatest
