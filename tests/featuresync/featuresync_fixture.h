// Shared set-up of the feature synchronisation tests: three lines (0, 1 and 3)
// registered with the feature sync switch on; the server accepted the
// subscriptions of lines 0 and 3 and refused that of line 1. Line 0 is the
// default line. Forward and DND run per line.
#pragma once

#include <string>
#include <vector>

#include "Account/AccountManager.h"
#include "platform/loop.h"
#include "test_root.h"

namespace fstest {

// One CSTA request as the SIP client received it.
struct Sent {
    unsigned int id;
    long wParam;
    long lParam;
    std::string text;
};

class FeatureSyncTest : public phonetest::RootedTest {
protected:
    void SetUp() override;
    void TearDown() override;

    CAccount* line(int id) { return CAccountManager::GetInstance()->GetAccountByAccountId(id); }
    void setSwitch(int value);
    // A message of the SIP client, dispatched at once.
    void post(unsigned int msg, long wParam, long lParam, const void* data = nullptr, int size = 0);
    // The server pushes a document for a line (NUL-terminated, as the SIP
    // client hands it up).
    void push(int lineId, const std::string& doc);
    void subscribed(int lineId, long result);
    // Requests posted to the line's SIP client since the last clear.
    std::vector<Sent> sent(int lineId) const;
    // The forget-everything point between steps.
    void clearSeen();
    // DND and the three forward kinds of a line as one text:
    // "dnd=1 always=1,2000,-1 busy=0,,-1 noans=0,,5".
    static std::string stateOf(int lineId);
    // Server states the forward and DND logic applied, as the action-URL
    // events they raised: "event active_url" ("18 sip:100@sip.example.net").
    static std::vector<std::string> appliedCalls();
    // Forward and DND start again from nothing (no stored settings).
    void resetDivert();
};

}  // namespace fstest
