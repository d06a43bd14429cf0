// Talking routine: recording and video in a talk, until they are built (see
// docs/placeholders.md): nothing is recorded and the video stays as it is.
#include "Talk/Routine/TalkRoutine.h"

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


bool CTalkRoutine::ControlLocalVideo(bool on)
{
    (void)on;
    return false;
}
