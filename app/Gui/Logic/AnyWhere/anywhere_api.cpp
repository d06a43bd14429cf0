/*
 * Forwards the screens' calls to the one shared model and keeps no state of its own. A line has to
 * be set before the first request, since the model turns requests down with 2569 while it has
 * none. A request's bool result tells only whether something was sent; the outcome comes later as
 * a notification, after which the getters read what the model kept. The request functions log
 * their name but not the number or location passed in.
 */
#include "AnyWhere/anywhere_api.h"

#include "AnyWhere/AnywhereHttpActionHelper.h"
#include "AnyWhere/AnywhereModel.h"
#include "AnyWhere/anywhere_log.h"
#include "AnyWhere/anywhere_testing.h"

namespace {

// Asked for on each call and not stored, so no wrapper holds a dangling pointer once Reset() has
// destroyed the model.
CAnywhereModel* Model()
{
    return CAnywhereModel::GetInstance();
}

}  // namespace

void AnyWhere_SetLineID(int nLineId)
{
    Model()->SetLineID(nLineId);
}

int AnyWhere_GetLineID()
{
    return Model()->GetLineID();
}

bool AnyWhere_RequestAllLocationList()
{
    AYW_INFO("AnyWhere_RequestAllLocationList\n");
    return Model()->RequestLocationList();
}

void AnyWhere_RequestLocationDetail(const std::string& strNumber)
{
    AYW_INFO("AnyWhere_RequestLocationDetail\n");
    Model()->RequestLocationDetail(strNumber);
}

void AnyWhere_RequestQueryLocationExist(const std::string& strNumber)
{
    AYW_INFO("AnyWhere_RequestQueryLocationExist\n");
    Model()->RequestQueryLocationExist(strNumber);
}

void AnyWhere_RequestAddLocation(const SAYWLocation& location)
{
    AYW_INFO("AnyWhere_RequestAddLocation\n");
    Model()->RequestAddLocation(location);
}

void AnyWhere_RequestModifyLocation(const std::string& strNumber, const SAYWLocation& location)
{
    AYW_INFO("AnyWhere_RequestModifyLocation\n");
    Model()->RequestModifyLocation(strNumber, location);
}

bool AnyWhere_RequestModifyMutilLocations(std::vector<std::string>& numbers, SAYWLocationArray& locations)
{
    AYW_INFO("AnyWhere_RequestModifyMutilLocations\n");
    return Model()->RequestModifyMutilLocations(numbers, locations);
}

void AnyWhere_RequestDeleteLocation(const std::string& strNumber)
{
    AYW_INFO("AnyWhere_RequestDeleteLocation\n");
    Model()->RequestDeleteLocation(strNumber);
}

void AnyWhere_RequestDeleteAllLocation()
{
    AYW_INFO("AnyWhere_RequestDeleteAllLocation\n");
    Model()->RequestDeleteAllLocation();
}

void AnyWhere_GetAllLocationsQueryResultList(SAYWLocationArray& out)
{
    // Overwrites out with a copy of the list and its flags, so later changes to the cache don't
    // reach the caller's copy.
    Model()->GetAllLocationsQueryResultList(out);
}

int AnyWhere_GetCachedLocationCount()
{
    return Model()->GetCachedLocationCount();
}

bool AnyWhere_GetCachedLocationInfoByNumber(const std::string& strNumber, SAYWLocation& out)
{
    return Model()->GetCachedLocationInfoByNumber(strNumber, out);
}

bool AnyWhere_GetLocationDetailQueryResult(SAYWLocation& out)
{
    return Model()->GetLocationDetailQueryResult(out);
}

bool AnyWhere_CheckNumberExit(const char* lpszNumber)
{
    return Model()->CheckNumberExit(lpszNumber);
}

void AnyWhere_CancelLatestRequest()
{
    Model()->CancelLatestRequest();
}

void AnyWhere_CancelAllRequest()
{
    Model()->CancelAllRequest();
}

void AnyWhere_SetTemporalDirPath(const std::string& strFolder)
{
    Model()->SetTemporalDirPath(strFolder);
}

namespace anywhere_testing {

void Reset()
{
    // The line ID goes with the model, so a test must set it again before its next request.
    CAnywhereModel::DestoryInstance();
    // The counter is static and outlives the helper, so destroying the model alone would let the
    // file numbers run on.
    CAnywhereHttpActionHelper::ResetFileCounter();
}

}  // namespace anywhere_testing
