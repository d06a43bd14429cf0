// Shared set-up of the forward and DND tests: lines 0 to 3 registered on
// "sip.example.net" (users 100 to 103; line 0 the default line), the server
// feature synchronisation switched on with every subscription accepted, the
// start-up skip of the codes already used up. Each test sets configuration
// and user.ini, then starts the managers with start().
#pragma once

#include <string>
#include <vector>

#include "FWD_DND/DNDMng.h"
#include "FWD_DND/FWDMng.h"
#include "FWD_DND/fwd_dnd_api.h"
#include "platform/loop.h"
#include "test_root.h"

namespace divtest {

class DivertTest : public phonetest::RootedTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Whether the set-up uses up the start-up skip of the codes.
    virtual bool UsesUpStartUpSkip() const { return true; }

    // Starts forward and DND as the phone services do (fwd_dnd_Init), then
    // forgets what start-up sent.
    void start();
    static CFWDMng* fwd() { return CFWDMng::GetInstance(); }
    static CDNDMng* dnd() { return CDNDMng::GetInstance(); }

    void set(const char* key, int value);
    void set(const char* key, const char* value);
    void writeUserIni(const std::string& text) { root.write("/config/user/user.ini", text); }
    std::string userIni() const { return root.read("/config/user/user.ini"); }

    static void post(unsigned int msg, long wParam, long lParam, const void* data = nullptr, int size = 0);
    static void configChange(int group, long lParam = 0) { post(0x10007, group, lParam); }
    static void report(int line, int state) { post(0x10006, line, state); }
    static void clearSeen();

    // Code calls placed on a line since the last clear: the invite targets.
    static std::vector<std::string> invites(int line);
    // Server feature documents (0x4001c) sent for a line: "dnd=true",
    // "always=true,2000", "busy=false,", "noans=true,2002,3".
    static std::vector<std::string> syncDocs(int line);
    // Action-URL events: "20 sip:100@sip.example.net 2000" (target when set).
    static std::vector<std::string> events();
    // Journal entries that start with the prefix.
    static std::vector<std::string> journal(const std::string& prefix);
    // Status ids in the idle-screen list.
    static std::vector<int> statuses();

    // Forward of a line as "always=1,2000 busy=0, noans=0,,5".
    static std::string forward(int line);
};

}  // namespace divtest
