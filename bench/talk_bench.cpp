// Talk logic: a SIP-side message routed to its session among the most
// sessions the party limit allows (the target last), against a bare
// std::map<int, session> lookup; and the screen record of the focused
// session filled by the manager, against filling a plain struct of the same
// fields.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Talk/Common/CallInfo.h"
#include "Talk/Common/SipMessageDefine.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Session/SingleSession.h"
#include "bench_util.h"
#include "config/configParser.h"
#include "platform/loop.h"
#include "qel/msgqueue.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace {

const int kSessions = 6;  // the party limit: a seventh is refused

std::string g_root;
// Borrowed pointers, filled only by setUp; with six sessions accepted the keys run from 500 to
// 505.
std::map<int, CBaseSession*> g_byCallId;
int g_lastCallId = 0;

void setUp()
{
    // The root's path doubles as the "already set up" mark. Each benchmark calls setUp, and the
    // library may enter one benchmark function several times, so without this return sessions
    // would be added again.
    if (!g_root.empty()) {
        return;
    }
    platform::setLogLevel(-1, APP_LOG_ERR);
    char tmpl[] = "/tmp/talk-bench-XXXXXX";
    g_root = mkdtemp(tmpl);
    platform::setPhoneRoot(g_root);
    platform::configResetToFactory();
    platform::useVirtualClock(true);
    configParser_SetConfigInt("BusytoneDelay", 3600);
    CSessionManager& sessions = CSessionManager::GetInstance();
    // Static, so the pointer handed to EnterRoutine stays valid after setUp returns.
    static char text[] = "00:00:10";
    // Runs seven times, once past the limit. A refusal at i = 6 is expected and silent, while one
    // at i = 3 is reported, because the benchmark would then run with fewer sessions than
    // intended.
    for (int i = 0; i <= kSessions; ++i) {
        CSingleSession* session = new CSingleSession();
        if (!sessions.AddSession(session, nullptr)) {
            if (i < kSessions) {
                fprintf(stderr, "session %d refused\n", i);
            }
            continue;  // the seventh: refused and deleted by the manager
        }
        CCallInfo* info = new CCallInfo();
        info->m_iCallID = 500 + i;
        session->EnterRoutine(ROUTINE_FINISHED, info, text, false);
        g_byCallId[info->m_iCallID] = session;
        // Reached only for accepted sessions, so it ends as the id of the last one: 505 when i = 5
        // was the last accepted.
        g_lastCallId = info->m_iCallID;
    }
    // front() needs a non-empty list, so at least one session must have been accepted above.
    sessions.SetFocusSession(sessions.GetSessionList().front());
    // Work queued by the set-up runs here, outside the timed loops.
    platform::runUntilIdle();
}

void BM_Route_Ours(benchmark::State& state)
{
    setUp();
    CTalklogicManager& manager = CTalklogicManager::GetInstance();
    QEL_MsgQueueHelper::msgObject msg(PHONE_MSG_CALL_CONFERENCE_STATUS, static_cast<QEL_WPARAM>(g_lastCallId), 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(manager.OnSIPMsg(msg));
    }
}
BENCHMARK(BM_Route_Ours)->Name("Route/ours");

void BM_Route_Map(benchmark::State& state)
{
    setUp();
    QEL_MsgQueueHelper::msgObject msg(PHONE_MSG_CALL_CONFERENCE_STATUS, static_cast<QEL_WPARAM>(g_lastCallId), 0);
    for (auto _ : state) {
        bool refresh = true;
        auto it = g_byCallId.find(static_cast<int>(msg.wParam));
        // The session handles the message on this side too, so the two figures differ by the
        // routing around that call. The && keeps an id that is not in the map from being
        // dereferenced.
        benchmark::DoNotOptimize(it != g_byCallId.end() && it->second->OnSIPMsg(msg, refresh));
    }
}
BENCHMARK(BM_Route_Map)->Name("Route/plain");

void BM_ScreenRecord_Ours(benchmark::State& state)
{
    setUp();
    CTalklogicManager& manager = CTalklogicManager::GetInstance();
    for (auto _ : state) {
        // Built anew in each pass, as in the plain version, so both sides pay for construction and
        // destruction.
        DataLogic2UI data;
        manager.GetDataToUI(data);
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_ScreenRecord_Ours)->Name("ScreenRecord/ours");

// The same fields as a plain struct filled from the session's known values.
struct PlainRecord {
    int id = -1;
    std::string dialog;
    int state = 0;
    int reason = 0;
    bool ringInVideoConf = false;
    void* data = nullptr;
};

void BM_ScreenRecord_Plain(benchmark::State& state)
{
    setUp();
    CBaseSession* focused = CSessionManager::GetInstance().GetFocusedSession();
    // The getters are called once before timing; the loop then measures only building the struct,
    // copying the string and assigning the fields.
    const int id = focused->GetSessionID();
    const std::string dialog = focused->GetDlgName();
    const int sessionState = focused->GetSessionState();
    void* record = focused->GetDataToUI();
    for (auto _ : state) {
        PlainRecord data;
        data.id = id;
        data.dialog = dialog;
        data.state = sessionState;
        data.data = record;
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_ScreenRecord_Plain)->Name("ScreenRecord/plain");

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter("Talk logic, ours / plain:\n", "/plain", bench::RatioReporter::kCpuTime);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    CSessionManager::GetInstance().ExitAllSession(nullptr);
    platform::advanceClock(2);
    // Still empty when no benchmark ran, for instance under a filter that matches none.
    if (!g_root.empty()) {
        std::error_code ec;
        // With the error code passed in, a failed removal does not throw and the exit status stays
        // 0.
        std::filesystem::remove_all(g_root, ec);
    }
    return 0;
}
