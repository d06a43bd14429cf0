// Talking routine: the members the sessions call, until the talking routine
// is built (see docs/placeholders.md). No routine of the class can be made
// yet (the factory has no class for the talking states), so none of them is
// reached; each does nothing.
#include "Talk/Routine/TalkRoutine.h"

void CTalkRoutine::HoldRoutine(bool hold, HOLD_TYPE kind, bool conference, bool force)
{
    (void)hold;
    (void)kind;
    (void)conference;
    (void)force;
}

void CTalkRoutine::AttendedTransfer(CSingleSession* target)
{
    (void)target;
}

void CTalkRoutine::SemiAttendedTransfer(CSingleSession* target)
{
    (void)target;
}

void CTalkRoutine::SetRecord(int action, DssKey_Type keyType)
{
    (void)action;
    (void)keyType;
}

bool CTalkRoutine::ProcessURLRecord(bool success, const char* text, bool show)
{
    (void)success;
    (void)text;
    (void)show;
    return false;
}

void CTalkRoutine::UpdateRecordStatus(int status)
{
    (void)status;
}

bool CTalkRoutine::ReseizeVideo(QEL_BaseHelper::chRect local, QEL_BaseHelper::chRect remote)
{
    (void)local;
    (void)remote;
    return false;
}

void CTalkRoutine::ParkFailed(const char* text)
{
    (void)text;
}
