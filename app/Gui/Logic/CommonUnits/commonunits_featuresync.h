// Server feature synchronisation of libPhoneUtil: DND and forward settings
// that a hosted server owns, kept in step with it through CSTA XML documents
// that the line's SIP client carries. Main thread only.
#pragma once

// What a request synchronises.
enum FeatureSyncType {
    FEATURE_SYNC_DND = 1,      // the line's DND state; no data
    FEATURE_SYNC_FORWARD = 5,  // one forward kind; data points to an unsigned ForwardType (null: always)
};

// Sends the phone's state of the feature to the server for the line (-1: the
// default line). Nothing is sent, and false returned, while the feature-key
// synchronisation ("BroadsoftFeatureKeySync" = 1) is off, when the line does
// not exist or the server has not accepted its subscription, for an unknown
// type, or when the document cannot be built or posted.
bool CommonUnits_SyncToServer(int type, int accountId, void* data);
// The same for the default line, without data.
bool CommonUnits_SyncToServer(int type);
// Kept for callers; has no effect.
void CommonUnits_ForbidServerDndFwd();
