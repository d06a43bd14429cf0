// Finding the server's id of the phone's call: the server lists the line's
// calls; with one call that is the call, with more the details of each are
// asked in turn until one names the phone's far party. The lookup tells its
// park helper the id found, or that there is none; either way the helper
// finishes.
#pragma once

#include <string>

#include "_chList.h"
#include "_chString.h"

class CCallParkHelperBase;
class CAllCallsSummaryActionCmd;
class CCallsDetialActionCmd;

// The details of one server call.
struct CallsDetial {
    CallsDetial() { Reset(); }
    void Reset()
    {
        m_strCallID.clear();
        m_strUserDN.clear();
    }

    std::string m_strCallID;
    std::string m_strUserDN;  // the remote party's userDN
};

class GetCallIDHelper {
public:
    typedef QEL_StringHelper::chReferenceStringT<char> String;
    typedef QEL_ListHelper::chObjList_dynamic<String, 16> IdList;

    GetCallIDHelper();
    ~GetCallIDHelper();
    GetCallIDHelper(const GetCallIDHelper&) = delete;
    GetCallIDHelper& operator=(const GetCallIDHelper&) = delete;

    void SetLocalCallerId(int nCallId) { m_nLocalCallId = nCallId; }
    // Starts the lookup with the list of the line's calls; false when the
    // request did not go out (the helper has been told).
    bool GetCallID(CCallParkHelperBase* pCallBackObj, const String& strRemoteNumber, int nAccountId);
    void OnCallsSummaryCallBack(const IdList& ids);
    // Asks for the details of the next candidate; with none left the lookup
    // ends without a call.
    void GetCallsDetial();
    void OnCallsDetialCallBark(const CallsDetial& record);
    // True when the details are those of the phone's call: the userDN and the
    // far party's number are equal once each has lost a "sip:", "sips:" or
    // "tel:" scheme, any "@host" or ";parameters" and one leading "+".
    bool IsValidCalls(const CallsDetial& record) const;
    // A request of the lookup failed (its command has reported it).
    void OnRequestFailed();

    // The commands of the lookup tell it when they are gone, so that neither
    // side keeps a pointer to the other after its end.
    void OnCommandGone(const void* pCmd);

    // The number as compared by IsValidCalls.
    static std::string ComparableNumber(const std::string& strNumber);

private:
    // The lookup ended without a call: "Park Failed:Unknown", and the helper
    // finishes.
    void EndWithoutCall();

    IdList m_listCallIds;
    std::string m_strRemoteNumber;
    int m_nAccountId;
    CCallParkHelperBase* m_pCallBack;
    int m_nLocalCallId;
    // The request of the lookup still with the request layer, if any.
    CAllCallsSummaryActionCmd* m_pSummaryCmd;
    CCallsDetialActionCmd* m_pDetailCmd;
};
