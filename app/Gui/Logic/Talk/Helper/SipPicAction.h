// Download of a caller picture announced by the SIP side (request type 11, so
// it runs on a general worker thread), and the talk API functions that make,
// start and release one.
#pragma once

#include <string>

#include "TaskAction/NetworkFileAction.h"

class CSipPicAction : public NS_TA::CNetworkFileAction {
public:
    CSipPicAction(const std::string& strLocalPath, const std::string& strURL);
    ~CSipPicAction() override;

    // On the worker: the download of the base. Success only for a read that
    // transferred; the error type is then 0, else 80.
    bool Exec() override;
};

// A new picture job for url into path, holding the creator's reference; null
// when an argument is null or memory ran out.
CSipPicAction* talklogic_CreateSipPicAction(const char* path, const char* url);
// Drops the creator's reference (nothing for null).
void talklogic_DestroySipPicAction(CSipPicAction* action);
// Makes the job a read run on a worker, tags it with the call for the picture
// receiver (CHelperImageFromSIP) and starts it. False when it could not be
// started: the job is then untagged and released.
bool talklogic_StartSipPicAction(CSipPicAction* action, int callId);
