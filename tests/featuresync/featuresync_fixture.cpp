/*
 * Brings up a phone with three registered lines for the feature synchronisation tests and turns
 * what it did into lists and texts they can compare. The tests play the SIP client: post queues a
 * message for the phone core and runs the loop until idle, so push and subscribed have taken
 * effect when they return. Results are read from records the platform keeps, which grow until
 * clearSeen empties them. The forward, DND and sync managers are singletons, so they are released
 * around each test to keep state from leaking.
 */
#include "featuresync_fixture.h"

#include <cstdio>
#include <cstdlib>

#include "CommonUnits/FeatureSync/FeatureSyncManager.h"
#include "FWD_DND/DNDMng.h"
#include "FWD_DND/FWDMng.h"
#include "FWD_DND/fwd_dnd_api.h"
#include "config/configParser.h"
#include "platform/journal.h"
#include "qel/msgqueue.h"

namespace fstest {

namespace {

void setLine(int id, const char* key, const std::string& value)
{
    configParser_SetConfigString(configParser_GetAccountConfigName(key, id).c_str(), value.c_str());
}

}  // namespace

void FeatureSyncTest::SetUp()
{
    CFWDMng::ReleaseInstance();
    CDNDMng::ReleaseInstance();
    // DND and forward of each line are its own.
    configParser_SetConfigInt("DndMode", 1);
    configParser_SetConfigInt("ForwardMode", 1);
    root.write("/config/system/device.ini", "[net]\nmac = 00:15:65:A1:B2:C3\nnetwork_ready = 1\ncable = 1\n");
    for (int id : {0, 1, 3}) {
        root.write("/config/user/voip/sipAccount" + std::to_string(id) + ".cfg",
                   "[sipserver1]\nserver = sip.example.net\nport = 5060\n");
        setLine(id, "AccountEnable", "1");
        setLine(id, "AccountUserName", std::to_string(100 + id));
    }
    setSwitch(1);
    CAccountManager::GetInstance()->InitializeObject();
    platform::runUntilIdle();
    NS_CU::CFeatureSyncManager::GetInstance();
    for (int id : {0, 1, 3}) {
        post(0x10006, id, LS_REGISTERED);
    }
    // The results must follow the reports: a line-state report sets the subscription result back
    // to false, so the other order would leave no line accepted.
    subscribed(0, 1);
    subscribed(1, 0);
    subscribed(3, 1);
    ASSERT_NE(CAccountManager::GetInstance()->GetDefaultAccount(), nullptr);
    ASSERT_EQ(CAccountManager::GetInstance()->GetDefaultAccount()->GetAccountId(), 0);
    ASSERT_TRUE(line(0)->GetSyncSubscribeResult());
    ASSERT_FALSE(line(1)->GetSyncSubscribeResult());
    fwd_dnd_Init();
    clearSeen();
}

void FeatureSyncTest::resetDivert()
{
    CFWDMng::ReleaseInstance();
    CDNDMng::ReleaseInstance();
    // The stored settings are deleted between release and start, as fwd_dnd_Init would otherwise
    // begin with the old ones. The file may not exist yet, so the result is ignored.
    std::remove(root.file("/config/user/user.ini").c_str());
    fwd_dnd_Init();
}

void FeatureSyncTest::TearDown()
{
    NS_CU::CFeatureSyncManager::ReleaseInstance();
    CFWDMng::ReleaseInstance();
    CDNDMng::ReleaseInstance();
}

void FeatureSyncTest::setSwitch(int value)
{
    configParser_SetConfigInt("BroadsoftFeatureKeySync", value);
}

void FeatureSyncTest::post(unsigned int msg, long wParam, long lParam, const void* data, int size)
{
    msgPostMsgToThreadEx(msgGetThreadByName("app_phoneCore"), msg, static_cast<QEL_WPARAM>(wParam),
                         static_cast<QEL_LPARAM>(lParam), size, data);
    platform::runUntilIdle();
}

void FeatureSyncTest::push(int lineId, const std::string& doc)
{
    // The size counts the closing NUL: a document of 10 characters goes up as 11 bytes.
    post(NS_CU::PHONE_MSG_FEATURE_KEY_STATUS_UPDATE, lineId, 0, doc.c_str(), static_cast<int>(doc.size() + 1));
}

void FeatureSyncTest::subscribed(int lineId, long result)
{
    post(NS_CU::PHONE_MSG_FEATURE_KEY_SUBSCRIBE_RESULT, lineId, result);
}

std::vector<Sent> FeatureSyncTest::sent(int lineId) const
{
    std::vector<Sent> out;
    for (const auto& m : platform::remoteMessages("app_sipClient" + std::to_string(lineId))) {
        // Requests are not filtered by id, so an unexpected extra one shows up in the size checks
        // of the tests.
        if (!m.broadcast) {
            out.push_back({m.id, static_cast<long>(m.wParam), static_cast<long>(m.lParam),
                           std::string(m.data.begin(), m.data.end())});
        }
    }
    return out;
}

void FeatureSyncTest::clearSeen()
{
    platform::clearRemoteMessages();
    platform::clearNotifications();
    platform::journal::clear();
}

std::string FeatureSyncTest::stateOf(int lineId)
{
    std::string out = std::string("dnd=") + (dnd_IsDNDOn(lineId) ? "1" : "0");
    const struct {
        const char* name;
        ForwardType kind;
    } kinds[] = {{"always", FWD_TYPE_ALWAYS}, {"busy", FWD_TYPE_BUSY}, {"noans", FWD_TYPE_NO_ANSWER}};
    for (const auto& k : kinds) {
        // A line without forward data gives "none", which keeps it apart from a forward that is
        // merely off.
        const FWDElem* e = fwd_GetFWDElemData(lineId, k.kind);
        out += std::string(" ") + k.name + "=";
        out += e == nullptr ? std::string("none")
                            : std::to_string(e->iOn) + "," + e->strTarget + "," + std::to_string(e->iRingCount);
    }
    return out;
}

std::vector<std::string> FeatureSyncTest::appliedCalls()
{
    std::vector<std::string> out;
    for (const auto& e : platform::journal::entriesStartingWith("ActionUR_SendUrlAndData(")) {
        // "ActionUR_SendUrlAndData(22, sip:100@..." -> "22 sip:100@sip.example.net"
        const std::string args = e.substr(e.find('(') + 1);
        const size_t comma = args.find(", ");
        const size_t end = args.find(", ", comma + 2);
        const int event = atoi(args.c_str());
        if (event >= 18 && event <= 25) {  // the DND and forward events
            out.push_back(args.substr(0, comma) + " " + args.substr(comma + 2, end - comma - 2));
        }
    }
    return out;
}

}  // namespace fstest
