// Exported interface of the anywhere locations (libReachOut), for the
// settings screens. The first call creates the model; results come as the
// notifications listed in AnywhereModel.h.
#pragma once

#include <string>
#include <vector>

#include "AnyWhere/AnywhereTypes.h"

void AnyWhere_SetLineID(int nLineId);
// -1 until a line is set.
int AnyWhere_GetLineID();
// True when the request was sent.
bool AnyWhere_RequestAllLocationList();
void AnyWhere_RequestLocationDetail(const std::string& strNumber);
void AnyWhere_RequestQueryLocationExist(const std::string& strNumber);
void AnyWhere_RequestAddLocation(const SAYWLocation& location);
void AnyWhere_RequestModifyLocation(const std::string& strNumber, const SAYWLocation& location);
// One change per pair of key number and new data; true when at least one
// was issued.
bool AnyWhere_RequestModifyMutilLocations(std::vector<std::string>& numbers, SAYWLocationArray& locations);
void AnyWhere_RequestDeleteLocation(const std::string& strNumber);
// Deletes every cached location.
void AnyWhere_RequestDeleteAllLocation();
void AnyWhere_GetAllLocationsQueryResultList(SAYWLocationArray& out);
int AnyWhere_GetCachedLocationCount();
bool AnyWhere_GetCachedLocationInfoByNumber(const std::string& strNumber, SAYWLocation& out);
// True when the latest detail or existence answer held a location.
bool AnyWhere_GetLocationDetailQueryResult(SAYWLocation& out);
// Whether a cached number, without one leading "0", is the number.
bool AnyWhere_CheckNumberExit(const char* lpszNumber);
void AnyWhere_CancelLatestRequest();
void AnyWhere_CancelAllRequest();
// Folder of the request and answer files (default "/tmp/"), ending in "/".
void AnyWhere_SetTemporalDirPath(const std::string& strFolder);
