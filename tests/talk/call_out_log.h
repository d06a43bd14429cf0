// The exported call-outs a test made, read from the talk logic's log: for the
// tests of keys, the call log and the headset, which ask the talk logic to
// call and need not follow the call itself.
#pragma once

#include <algorithm>
#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "Talk/Manager/SessionManager.h"
#include "Talk/Routine/BaseRoutine.h"
#include "Talk/Session/BaseSession.h"
#include "platform/log_capture.h"
#include "platform/loop.h"

namespace callflow {

// Journal entries that a placed call leaves beside the effect a key or a
// request is tested for (screens, lamps, action URLs, call completion, shared
// line): tests that read calls through placedCalls() drop them.
inline bool isCallRoadEntry(const std::string& entry)
{
    for (const char* prefix : {"talkUI_", "dsskeyUI_", "ActionUR_", "CallCompletion_", "bsSCA_", "UIManager_",
                               "backlight_", "powerled_", "ledlamp", "voice_", "idleScreen_", "IdleScreenUI_"}) {
        if (entry.compare(0, std::strlen(prefix), prefix) == 0) {
            return true;
        }
    }
    return false;
}

// The exported call-outs (talkLogic_CallOut) while it lives, read from their
// log lines "talk_CallOut [number][name][line]" as
// "talkLogic_CallOut(number, name, line)": what a key, the call log or the
// headset asked the talk logic to call, whatever became of the call.
class CallOutLog {
public:
    CallOutLog()
    {
        const std::list<CBaseSession*>& list = CSessionManager::GetInstance().GetSessionList();
        m_before.assign(list.begin(), list.end());
    }
    CallOutLog(const CallOutLog&) = delete;
    CallOutLog& operator=(const CallOutLog&) = delete;
    // The call-outs since the last take (or since the log began).
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        const std::vector<platform::LogCapture::Line> lines = m_log.lines();
        const std::string mark = "talk_CallOut [";
        for (size_t i = m_seen; i < lines.size(); ++i) {
            const std::string& text = lines[i].text;
            const size_t at = text.find(mark);
            if (at == std::string::npos) {
                continue;
            }
            std::vector<std::string> fields;
            size_t pos = at + mark.size() - 1;
            while (pos < text.size() && text[pos] == '[' && fields.size() < 3) {
                const size_t end = text.find(']', pos);
                if (end == std::string::npos) {
                    break;
                }
                fields.push_back(text.substr(pos + 1, end - pos - 1));
                pos = end + 1;
            }
            if (fields.size() == 3) {
                out.push_back("talkLogic_CallOut(" + fields[0] + ", " + fields[1] + ", " + fields[2] + ")");
            }
        }
        m_seen = lines.size();
        return out;
    }
    // Forgets the call-outs so far.
    void clear() { m_seen = m_log.lines().size(); }
    // The sessions added while the log lived (the calls placed) end when it
    // goes: sessions are singletons that outlive a test.
    ~CallOutLog()
    {
        const std::list<CBaseSession*>& list = CSessionManager::GetInstance().GetSessionList();
        const std::vector<CBaseSession*> now(list.begin(), list.end());
        for (CBaseSession* s : now) {
            if (std::find(m_before.begin(), m_before.end(), s) == m_before.end() && CBaseSession::IsAlive(s)) {
                s->ExitSession(true, true);
            }
        }
        platform::runUntilIdle();
        // The deferred deletion of their routines (the clock is not moved:
        // the test's own timers stay where they were).
        CDeleteManager::DeleteTraget();
    }

private:
    platform::LogCapture m_log;
    size_t m_seen = 0;
    std::vector<CBaseSession*> m_before;
};

}  // namespace callflow
