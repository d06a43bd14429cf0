// A busy forward set per line on the call-forward page is applied by the
// forward service to the next incoming call that the user refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "FWD_DND/DNDMng.h"
#include "FWD_DND/FWDMng.h"
#include "FWD_DND/fwd_dnd_api.h"
#include "Setting/Forward/CallForwardController.h"
#include "call_flow.h"

namespace {

using NS_SETTING::CCallForwardController;
using NS_SETTING::ForwardData;

class ForwardCallTest : public callflow::CallFlowTest {
protected:
    void TearDown() override
    {
        callflow::CallFlowTest::TearDown();
        CCallForwardController::ReleaseInstance();
        CFWDMng::ReleaseInstance();
        CDNDMng::ReleaseInstance();
    }
    // The targets of the forward requests (0x40009) sent to line 0's client.
    std::vector<std::string> forwards()
    {
        std::vector<std::string> out;
        for (const platform::RecordedMessage& m : sipClient(0)) {
            if (m.id == 0x40009) {
                const char* text = reinterpret_cast<const char*>(m.data.data());
                out.emplace_back(text, strnlen(text, m.data.size()));
            }
        }
        return out;
    }
};

TEST_F(ForwardCallTest, APerLineBusyForwardTakesTheRefusedCall)
{
    configParser_SetConfigInt("ForwardMode", 1);
    configParser_SetConfigInt("NormalRefuseCode", 486);
    fwd_dnd_Init();
    platform::runUntilIdle();

    ForwardData busy;
    busy.m_bEnable = true;
    busy.m_strTarget = "2001";
    ASSERT_TRUE(CCallForwardController::GetInstance()->SetForwardDataByType(FWD_TYPE_BUSY, busy, 0));
    platform::runUntilIdle();
    clearSeen();

    ASSERT_EQ(1, incomingCall(0, 10));
    refuse(10);
    ASSERT_EQ(forwards().size(), 1u);
    EXPECT_NE(forwards()[0].find("2001"), std::string::npos) << forwards()[0];
}

}  // namespace
