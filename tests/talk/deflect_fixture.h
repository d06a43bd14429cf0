// Shared fixture of the ringing-call, recording and helper-job tests: calls
// of the helper's flows, line keys from key records, the forward manager and
// the call log started again, and readers of the deflect requests.
#pragma once

#include <gmock/gmock.h>

#include <cstdio>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "CallCenter/callcenter_api.h"
#include "CallCenter/callcenter_testing.h"
#include "CallLog/CallLogModel.h"
#include "DssKey/DssKey.h"
#include "DssKey/DssKeyManager.h"
#include "DssKey/dsskey_api.h"
#include "FWD_DND/DNDMng.h"
#include "FWD_DND/FWDMng.h"
#include "FWD_DND/fwd_dnd_api.h"
#include "Talk/Routine/RingingRoutine.h"
#include "Talk/Routine/RoutineKind.h"
#include "Talk/Routine/TalkRoutine.h"
#include "call_flow.h"

namespace deflecttest {

class DeflectTest : public callflow::CallFlowTest {
protected:
    void SetUp() override
    {
        CFWDMng::ReleaseInstance();
        CDNDMng::ReleaseInstance();
        callcenter_testing::Reset();
        callflow::CallFlowTest::SetUp();
        clearContacts();
        clearCallLog();
    }
    void TearDown() override
    {
        loadKeys("");
        callflow::CallFlowTest::TearDown();
        CFWDMng::ReleaseInstance();
        CDNDMng::ReleaseInstance();
        callcenter_testing::Reset();
        clearContacts();
        NS_CALLLOG::CCallLogModel::ReleaseInstance();
        platform::ui::setTalkInputContent("");
    }

    // The forward manager started again from the configuration.
    static void restartForward()
    {
        CFWDMng::ReleaseInstance();
        CDNDMng::ReleaseInstance();
        fwd_dnd_Init();
    }
    // Line keys from key records (index 0 first).
    void loadKeys(const std::string& items)
    {
        root.write("/config/data/linekey.xml", "<dsskey>\n" + items + "</dsskey>\n");
        GetDsskeyManagerInstance()->RefeshDssKeyCache(DMT_LINEKEY_MODULE, -1);
    }
    static std::string key(int type, const std::string& attributes)
    {
        return "<item type=\"" + std::to_string(type) + "\"><itemdata " + attributes + " /></item>\n";
    }
    CDssKey* keyAt(int index) { return GetDsskeyManagerInstance()->GetDsskeyInfoByKeyIndex(index); }

    CRingingRoutine* ringing(int callId)
    {
        CSingleSession* session = sessionOfCall(callId);
        return session != nullptr ? RoutineCast<CRingingRoutine>(session->GetRoutine()) : nullptr;
    }
    // The targets of the deflect requests (0x40009) sent to the line.
    std::vector<std::string> deflects(int lineId)
    {
        std::vector<std::string> out;
        for (const platform::RecordedMessage& m : sipClient(lineId)) {
            if (m.id == 0x40009) {
                const std::string data(m.data.begin(), m.data.end());
                out.push_back(data.substr(0, data.find('\0')));
            }
        }
        return out;
    }
    // The last screen update's text ("" none).
    std::string lastUpdate()
    {
        const std::vector<std::string> u = updates();
        return u.empty() ? std::string() : u.back();
    }
    bool actionUrl(int event)
    {
        return !platform::journal::entriesStartingWith("ActionUR_SendUrlAndData(" + std::to_string(event) + ",")
                    .empty();
    }
    void ringAgain()
    {
        endAllCalls();
        clearCallLog();
        ASSERT_EQ(1, incomingCall(0, 10));
        ASSERT_NE(nullptr, ringing(10));
        clearSeen();
    }
    bool ui(TALK_ACTION_TYPE type, std::string* text = nullptr, int callId = 10)
    {
        return action(sessionIdOfCall(callId), type, 0, 0, text);
    }
    CTalkRoutine* talking(int callId)
    {
        CSingleSession* session = sessionOfCall(callId);
        return session != nullptr ? RoutineCast<CTalkRoutine>(session->GetRoutine()) : nullptr;
    }
    // An incoming call answered and established: its talking routine.
    CTalkRoutine* talkingCall(int lineId, int callId, const callflow::Caller& caller = callflow::Caller())
    {
        if (incomingCall(lineId, callId, caller) != 1) {
            return nullptr;
        }
        // Answered through the talk API, which also focuses the call.
        talkLogic_AnswerCall(callId);
        platform::runUntilIdle();
        platform::advanceClock(500);
        platform::runUntilIdle();
        established(callId, lineId);
        return talking(callId);
    }
};

}  // namespace deflecttest
