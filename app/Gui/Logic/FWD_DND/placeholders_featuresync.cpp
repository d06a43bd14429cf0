// Call forward and DND as the server feature synchronisation needs them, until
// the forward and DND logic is built (see docs/placeholders.md): the per-line
// DND state and forward elements are kept in memory (not saved, no
// notification to the screens, no server-control flag yet); each state the
// server reports is recorded in the journal.
#include <array>
#include <string>

#include "Account/AccountManager.h"
#include "CommonUnits/commonunits_featuresync.h"
#include "FWD_DND/fwd_dnd_api.h"
#include "platform/journal.h"
#include "qel/trace.h"

namespace {

const int kLog = 10;
const int kLines = 7;  // line ids 0 to 6

struct LineState {
    bool dndOn = false;
    std::array<FWDElem, 3> forward;  // always, busy, no answer
};

struct State {
    bool dndActive = true;
    bool forwardActive = true;
    std::array<LineState, kLines> lines;
};

State& S()
{
    static State s;
    return s;
}

// -1 gives the default line; -1 again when there is none.
int ResolveLine(int lineId)
{
    if (lineId != -1) {
        return lineId;
    }
    CAccount* line = CAccountManager::GetInstance()->GetDefaultAccount();
    return line != nullptr ? line->GetAccountId() : -1;
}

bool ValidLine(int lineId)
{
    return lineId >= 0 && lineId < kLines;
}

// Slot of a kind in LineState::forward; -1 for any other value.
int Slot(ForwardType kind)
{
    switch (kind) {
    case FWD_TYPE_ALWAYS:
        return 0;
    case FWD_TYPE_BUSY:
        return 1;
    case FWD_TYPE_NO_ANSWER:
        return 2;
    default:
        return -1;
    }
}

}  // namespace

namespace fwd_dnd_placeholder {

void SetFeatureActive(bool dnd, bool forward)
{
    S().dndActive = dnd;
    S().forwardActive = forward;
}

void Reset()
{
    S() = State();
}

}  // namespace fwd_dnd_placeholder

bool dnd_IsDNDActive()
{
    return S().dndActive;
}

bool dnd_IsDNDOn(int lineId)
{
    if (!S().dndActive) {
        app_log(kLog, APP_LOG_INFO, "DND: feature not active, DND of line %d is off\n", lineId);
        return false;
    }
    const int id = ResolveLine(lineId);
    return ValidLine(id) && S().lines[id].dndOn;
}

bool dnd_SyncDNDData(int lineId, int on)
{
    platform::journal::record("dnd_SyncDNDData(" + std::to_string(lineId) + ", " + std::to_string(on) + ")");
    if (!S().dndActive) {
        app_log(kLog, APP_LOG_INFO, "DND: Sync DND Data [ON=%d] On DND Disabled !\n", on);
        if (on != 0) {
            CommonUnits_SyncToServer(FEATURE_SYNC_DND, lineId, nullptr);
        }
        return false;
    }
    if (!ValidLine(lineId)) {
        app_log(kLog, APP_LOG_WARNING, "DND: sync data of line %d ignored, no such line\n", lineId);
        return false;
    }
    LineState& line = S().lines[lineId];
    const bool changed = line.dndOn != (on != 0);
    line.dndOn = on != 0;
    return changed;
}

bool fwd_IsForwadActive()
{
    return S().forwardActive;
}

const FWDElem* fwd_GetFWDElemData(int lineId, ForwardType kind)
{
    const int id = ResolveLine(lineId);
    const int slot = Slot(kind);
    if (!ValidLine(id) || slot < 0) {
        return nullptr;
    }
    return &S().lines[id].forward[slot];
}

bool fwd_SyncForwardData(int lineId, ForwardType kind, int on, const std::string& target, int ringCount)
{
    platform::journal::record("fwd_SyncForwardData(" + std::to_string(lineId) + ", " +
                              std::to_string(static_cast<unsigned>(kind)) + ", " + std::to_string(on) + ", " +
                              target + ", " + std::to_string(ringCount) + ")");
    if (!S().forwardActive) {
        app_log(kLog, APP_LOG_INFO, "FWD: Sync Forward Data [TYPE=%d, ON=%d] On FWD Disabled !\n",
                static_cast<int>(kind), on);
        if (on != 0) {
            unsigned value = kind;
            CommonUnits_SyncToServer(FEATURE_SYNC_FORWARD, lineId, &value);
        }
        return false;
    }
    const int slot = Slot(kind);
    if (!ValidLine(lineId) || slot < 0) {
        app_log(kLog, APP_LOG_WARNING, "FWD: sync data of line %d kind %u ignored, no such element\n", lineId,
                static_cast<unsigned>(kind));
        return false;
    }
    LineState& line = S().lines[lineId];
    FWDElem& elem = line.forward[slot];
    const int newOn = on != 0 ? 1 : 0;
    const bool changed = elem.iOn != newOn || elem.strTarget != target || elem.iRingCount != ringCount;
    elem.iOn = newOn;
    elem.strTarget = target;
    elem.iRingCount = ringCount;
    return changed;
}
