// Fixture of the dialling-screen tests: the call-flow fixture with a fresh
// call log, line keys loaded from the test's items, talking calls made as the
// SIP side makes them, and readers of the tones, key tones, transfers and
// invites that left the phone.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "CallLog/CallLogModel.h"
#include "DssKey/DssKeyManager.h"
#include "DssKey/dsskey_api.h"
#include "text_messages.h"
#include "Setting/setting_api.h"
#include "Talk/Common/CommonFunctions.h"
#include "Talk/Routine/AutoRedialRoutine.h"
#include "talk/call_flow.h"

namespace dialtest {

// Codes of the tones in the voice engine's tone message 0x70007.
const int kDialToneCode = 18;
const int kPartitionToneCode = 19;
const int kFinishedToneCode = 20;
const int kVoiceMailToneCode = 38;
const int kTextMessageToneCode = 82;
// The SIP client's transfer request.
const unsigned int kTransferRequest = 0x4000a;

class DialTest : public callflow::CallFlowTest {
protected:
    void SetUp() override
    {
        callflow::CallFlowTest::SetUp();
        clearCallLog();
        GetAutoRedialManagerInstance()->StopAutoRedial(true);
        platform::ui::setTalkInputContent("");
    }
    void TearDown() override
    {
        if (m_keysLoaded) {
            loadLineKeys("");
        }
        callflow::CallFlowTest::TearDown();
        NS_CALLLOG::CCallLogModel::ReleaseInstance();
        GetAutoRedialManagerInstance()->StopAutoRedial(true);
        phonetest::ReleaseTextMessages();
        platform::ui::setKeyGuard(false, false);
        platform::ui::setTalkInputContent("");
    }

    // ---- screens
    // Whether the last record shown holds every part.
    bool lastScreenHas(std::initializer_list<const char*> parts)
    {
        const std::vector<std::string> shown = updates();
        if (shown.empty()) {
            ADD_FAILURE() << "no screen shown";
            return false;
        }
        for (const char* part : parts) {
            if (shown.back().find(part) == std::string::npos) {
                ADD_FAILURE() << "\"" << part << "\" not in " << shown.back();
                return false;
            }
        }
        return true;
    }

    // ---- the voice engine
    // Codes of the tones started since the last clear, in order.
    std::vector<int> tonesStarted()
    {
        std::vector<int> codes;
        for (const platform::RecordedMessage& m : voiceEngine()) {
            if (m.id == 0x70007 && m.wParam != 0) {
                codes.push_back(static_cast<int>(m.wParam));
            }
        }
        return codes;
    }
    bool toneStopped()
    {
        for (const platform::RecordedMessage& m : voiceEngine()) {
            if (m.id == 0x70007 && m.wParam == 0) {
                return true;
            }
        }
        return false;
    }
    std::vector<platform::RecordedMessage> keyTones()
    {
        std::vector<platform::RecordedMessage> out;
        for (const platform::RecordedMessage& m : voiceEngine()) {
            if (m.id == 0x70006) {
                out.push_back(m);
            }
        }
        return out;
    }

    // ---- requests to the SIP client
    static std::string uriOf(const platform::RecordedMessage& m)
    {
        if (m.data.empty()) {
            return std::string();
        }
        const char* text = reinterpret_cast<const char*>(m.data.data());
        return std::string(text, strnlen(text, m.data.size()));
    }
    // Transfer requests of line 0 to the number.
    unsigned int transfersTo(const std::string& number)
    {
        unsigned int n = 0;
        for (const platform::RecordedMessage& m : sipClient(0)) {
            n += m.id == kTransferRequest && uriOf(m).find("sip:" + number + "@") == 0 ? 1 : 0;
        }
        return n;
    }

    // ---- calls
    // An incoming call on the line, answered and established: true when it
    // talks.
    bool talkingCall(int lineId, int callId)
    {
        if (incomingCall(lineId, callId) != 1) {
            return false;
        }
        answer(callId);
        platform::advanceClock(500);
        established(callId, lineId);
        CSingleSession* session = sessionOfCall(callId);
        return session != nullptr && session->GetRoutine() != nullptr &&
               session->GetRoutine()->GetRoutineState() == ROUTINE_TALKING;
    }
    // The SIP side reports the call failed (busy).
    void failCall(int callId) { post(PHONE_MSG_CALL_FAIL, static_cast<QEL_WPARAM>(callId), 486); }
    // A channel key as the phone handles it: the voice channel first, then
    // the talk screen in front.
    bool channelKey(int code)
    {
        voice_OnChannelKeyPress(code);
        return pressKey(code);
    }

    // ---- line keys
    static std::string lineKey(int type, const std::string& attributes)
    {
        return "<item type=\"" + std::to_string(type) + "\"><itemdata " + attributes + " /></item>\n";
    }
    void loadLineKeys(const std::string& items)
    {
        root.write("/config/data/linekey.xml", "<dsskey>\n" + items + "</dsskey>\n");
        GetDsskeyManagerInstance()->RefeshDssKeyCache(DMT_LINEKEY_MODULE, -1);
        platform::runUntilIdle();
        m_keysLoaded = !items.empty();
    }
    bool pressLineKey(int index)
    {
        const bool taken = dsskey_OnDssKeyClick(DSSKEYINFO(DMT_LINEKEY_MODULE, index, -1));
        platform::runUntilIdle();
        return taken;
    }

    // ---- the call log
    std::vector<std::string> callLogEntries() { return callLog(); }

private:
    bool m_keysLoaded = false;
};

}  // namespace dialtest
