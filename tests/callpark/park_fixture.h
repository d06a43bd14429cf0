// Shared set-up of the call-park tests: the real talk logic with two
// registered lines (callflow::CallFlowTest), line 0 talking XSI to the server
// of tests/data on 127.0.0.1 (started and stopped by each test), a fresh
// request layer and a fresh park manager started as main starts it.
#pragma once

#include <string>
#include <vector>

#include "local_servers.h"
#include "platform/log_capture.h"
#include "talk/call_flow.h"

namespace parktest {

// Bound for waits on the python3 server (a sanitizer build on a busy machine
// can be slow).
const int kServerWaitMs = 30000;

class ParkTest : public callflow::CallFlowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static std::string Uid() { return "park0@xsi.test"; }
    // Requests the server logged with credentials (the challenge before them
    // left out), as "<METHOD> <path after the user id>", from the one with
    // that index on.
    std::vector<std::string> Requests(size_t from = 0) const;
    // The body of the logged request for that "<METHOD> <path>".
    std::string BodyOf(const std::string& request) const;
    // Pumps the main queue until the condition holds (bounded).
    static bool PumpUntil(const std::function<bool()>& condition) { return platform::pumpUntil(condition, kServerWaitMs); }
    // Until every job the request layer started is back and its answer handled.
    static bool WaitIdle();
    // Notifications with that id, in order, as "<wParam> <text>"; the text
    // is the whole block, a final NUL shown as "\0".
    static std::vector<std::string> Notes(unsigned int id);
    // The server's list of calls: one "call" with its "callId" each.
    void ServeCalls(const std::vector<std::string>& ids) const;
    // The details of a call naming the remote party's userDN.
    void ServeDetail(const std::string& id, const std::string& userDN) const;

    tatest::XsiServer server;
    platform::LogCapture testLog;
};

}  // namespace parktest
