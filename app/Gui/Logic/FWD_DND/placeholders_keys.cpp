// Call forward as the key lights need it, until the forward logic is built
// (see docs/placeholders.md): answers from the forward elements the
// placeholder keeps in memory; multiple forward is off unless a test sets it.
#include <string>

#include "FWD_DND/fwd_dnd_api.h"
#include "platform/journal.h"

namespace {

bool& MultiForward()
{
    static bool on = false;
    return on;
}

const ForwardType kKinds[] = {FWD_TYPE_ALWAYS, FWD_TYPE_BUSY, FWD_TYPE_NO_ANSWER};

}  // namespace

namespace fwd_dnd_placeholder {
void SetMultiFWDOn(bool on)
{
    MultiForward() = on;
}
}  // namespace fwd_dnd_placeholder

bool fwd_IsMultiFWDOn()
{
    return MultiForward();
}

bool fwd_IsForwardOn(int account, int type)
{
    for (ForwardType kind : kKinds) {
        if (type != 0 && static_cast<int>(kind) != type) {
            continue;
        }
        const FWDElem* elem = fwd_GetFWDElemData(account, kind);
        if (elem != nullptr && elem->iOn != 0) {
            return true;
        }
    }
    return false;
}

bool fwd_GetCallForwardTarget(int account, int type, std::string& target)
{
    const FWDElem* elem = fwd_GetFWDElemData(account, static_cast<ForwardType>(type));
    if (elem == nullptr || elem->iOn == 0 || elem->strTarget.empty()) {
        return false;
    }
    target = elem->strTarget;
    return true;
}

void fwd_UpdateMultiFWD(int keyIndex, const char* target)
{
    platform::journal::record("fwd_UpdateMultiFWD(" + std::to_string(keyIndex) + ", " +
                              (target != nullptr ? target : "") + ")");
}

void fwd_MultiFWDOff()
{
    platform::journal::record("fwd_MultiFWDOff()");
    MultiForward() = false;
}
