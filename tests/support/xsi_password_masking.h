// The rule the XSI clients of line 0 (the server directory, the server call
// log) share for the passwords they send: each is masked in the log while the
// client holds it. Read again after a change, the password replaced is shown
// again and the new one is masked; the line's SIP password goes with the SIP
// log-in mode ("AllowSipAuth" 1) and is shown again once the mode is left.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "config/configParser.h"
#include "platform/log_capture.h"
#include "qel/trace.h"

namespace phonetest {

// readAgain: the client reads line 0's account settings again.
inline void ExpectXsiPasswordsMaskedWhileHeld(const std::function<void()>& readAgain)
{
    const struct {
        bool sipAuth;
        const char* key;
    } modes[] = {{false, "AccountBroadsoftXSIPassword"}, {true, "AccountPassword"}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.key);
        const std::string key = configParser_GetAccountConfigName(m.key, 0);
        const std::string before = std::string(m.key) + "-before";
        const std::string now = std::string(m.key) + "-now";
        configParser_SetConfigInt("AllowSipAuth", m.sipAuth ? 1 : 0);
        configParser_SetConfigString(key.c_str(), before.c_str());
        readAgain();
        configParser_SetConfigString(key.c_str(), now.c_str());
        readAgain();
        platform::LogCapture log;
        app_log(1, APP_LOG_INFO, "%s / %s", before.c_str(), now.c_str());
        EXPECT_TRUE(log.contains(before + " / ***")) << log.all();
    }
    configParser_SetConfigInt("AllowSipAuth", 0);
    readAgain();
    platform::LogCapture log;
    app_log(1, APP_LOG_INFO, "%s", "AccountPassword-now");
    EXPECT_TRUE(log.contains("AccountPassword-now")) << "the SIP password is no longer sent\n" << log.all();
}

}  // namespace phonetest
