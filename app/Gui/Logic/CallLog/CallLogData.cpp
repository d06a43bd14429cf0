/*
 * Puts the records of the call log's interface back to their empty state. The constructors in the
 * header do nothing but call Reset, and the int members have no initialisers of their own, so a
 * new int field needs a line here or it starts with an indeterminate value.
 */
#include "CallLog/CallLogData.h"

void CallLogAddItemData::Reset()
{
    // 0 lies outside the call types 1 to 4, so AddLog refuses a record whose type was never filled
    // in.
    m_nType = 0;
    m_nBornTick = 0;
    m_nDuration = 0;
    m_strLocalSipName.clear();
    m_strLocalSipServer.clear();
    m_strRemoteSipName.clear();
    m_strRemoteSipServer.clear();
    m_strRemoteDisplayName.clear();
    m_strForwardSipName.clear();
    m_strForwardSipServer.clear();
    m_strForwardDisplayName.clear();
}

void CallLogUpdateData::Reset()
{
    m_strOfficeNumber.clear();
    m_strMobileNumber.clear();
    m_strOtherNumber.clear();
    m_strDisplayName.clear();
}

void CallLogSimpleData::Reset()
{
    m_strName.clear();
    m_nTime = 0;
    m_strNumber.clear();
    m_nType = 0;
}

void CallLogDetailData::Reset()
{
    m_strName.clear();
    m_strNumber.clear();
    m_strServer.clear();
    m_strLocalUser.clear();
    m_strLocalServer.clear();
    m_strTime.clear();
    m_nTime = 0;
    m_strDuration.clear();
    m_strCountryCode.clear();
    m_strImage.clear();
    m_nType = 0;
}

void MissedCallData::Reset()
{
    m_strName.clear();
    m_strNumber.clear();
    m_nCount = 0;
}

void ForwardedCallData::Reset()
{
    m_strName.clear();
    m_strForwardTo.clear();
    m_strNumber.clear();
    m_nCount = 0;
}

// Clears the request as well as the result: set the first index and the count after Reset, not
// before.
void CallLogSimpleListData::Reset()
{
    m_listData.clear();
    m_nIndexFrom = 0;
    m_nCount = 0;
    m_nTotalCount = 0;
}

void CallLogSearchData::Reset()
{
    m_strName.clear();
    m_strNumber.clear();
}

void CallLogSearchListData::Reset()
{
    m_listData.clear();
    m_nIndexFrom = 0;
    m_nCount = 0;
    m_nTotalCount = 0;
}

void SuperSearchListData::Reset()
{
    m_listData.clear();
    m_strKey.clear();
    m_nIndexFrom = 0;
    m_nCount = 0;
    m_nTotalCount = 0;
}
