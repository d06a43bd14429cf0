// The anywhere locations of one line at a time: the settings screens list,
// read, add, change and delete the user's locations on the XSI server
// through the model, which keeps the last list received and answers the
// screens' questions about it. Results go to the screens as notifications:
//   2568 list stored            2569 failed (wParam action type, lParam error)
//   2571 last delete answered   2572 add answered
//   2573 last change answered   2574 existence answered (wParam 1: it exists)
//   2575 detail answered (wParam 1: a location came back)
// A failed delete or change counts as answered too, so 2571 and 2573 follow
// the 2569s of a batch. Everything runs on the main thread.
#pragma once

#include <string>
#include <vector>

#include "AnyWhere/AnywhereTypes.h"
#include "TaskAction/TaskActionDefine.h"
#include "qel/msgqueue.h"

class CAnywhereHttpActionHelper;
class IAnywhereCmdParser;

enum {
    ANYWHERE_MSG_LIST = 2568,
    ANYWHERE_MSG_FAILED = 2569,
    ANYWHERE_MSG_DELETED = 2571,
    ANYWHERE_MSG_ADDED = 2572,
    ANYWHERE_MSG_MODIFIED = 2573,
    ANYWHERE_MSG_EXISTS = 2574,
    ANYWHERE_MSG_DETAIL = 2575,
};

// Action types of the requests.
enum {
    ANYWHERE_ACTION_LIST = 1,
    ANYWHERE_ACTION_DETAIL = 2,
    ANYWHERE_ACTION_DELETE = 3,
    ANYWHERE_ACTION_MODIFY = 4,
    ANYWHERE_ACTION_ADD = 5,
    ANYWHERE_ACTION_EXIST = 6,
};

class CAnywhereModel {
public:
    static CAnywhereModel* GetInstance();
    static void DestoryInstance();

    void SetLineID(int nLineId) { m_nLineId = nLineId; }
    int GetLineID() const { return m_nLineId; }

    bool RequestLocationList();
    void RequestLocationDetail(const std::string& strNumber);
    void RequestQueryLocationExist(const std::string& strNumber);
    void RequestAddLocation(const SAYWLocation& location);
    void RequestModifyLocation(const std::string& strNumber, const SAYWLocation& location);
    bool RequestModifyMutilLocations(std::vector<std::string>& numbers, SAYWLocationArray& locations);
    void RequestDeleteLocation(const std::string& strNumber);
    void RequestDeleteAllLocation();

    void GetAllLocationsQueryResultList(SAYWLocationArray& out) const { out = m_arrCache; }
    int GetCachedLocationCount() const { return static_cast<int>(m_arrCache.size()); }
    bool GetCachedLocationInfoByNumber(const std::string& strNumber, SAYWLocation& out) const;
    bool GetLocationDetailQueryResult(SAYWLocation& out) const;
    bool CheckNumberExit(const char* lpszNumber) const;
    void ClearCachedLocation() { m_arrCache.m_vecLocations.clear(); }
    void RemoveCachedLocation(const std::string& strNumber);

    void CancelLatestRequest();
    void CancelAllRequest();
    void SetTemporalDirPath(const std::string& strFolder);

    // Hands the line to the helper, which reads its XSI settings.
    bool SetUserIdNPassword();
    bool OnNetworkException();

    // The helper's side.
    void OnBroadWorksCommandResponse(IAnywhereCmdParser* pCmd);
    void OnRequestError(int nActionType, NS_TA::TaskActionErrorType eError);

    // The helper, for the tests' look at its steps.
    CAnywhereHttpActionHelper* GetHelper() const { return m_pHelper; }

private:
    CAnywhereModel();
    ~CAnywhereModel();
    CAnywhereModel(const CAnywhereModel&) = delete;
    CAnywhereModel& operator=(const CAnywhereModel&) = delete;

    // False, with 2569 (type, 80), while no line is set or for a number
    // that cannot name a location.
    bool CanRequest(int nActionType, const std::string* pNumber);
    // Hands the command to the helper; true when it was sent.
    bool Issue(IAnywhereCmdParser* pCmd, int nActionType);
    void IssueDelete(const std::string& strNumber);
    void IssueModify(const std::string& strNumber, const SAYWLocation& location);
    // Counts one answer (or failure) of a batch down; true at its last.
    static bool CountDown(int& nPending);

    void ResponseLocationList(IAnywhereCmdParser* pCmd);
    void ResponseLocationDetail(IAnywhereCmdParser* pCmd);
    void ResponseDeleteLocation(IAnywhereCmdParser* pCmd);
    void ResponseModifyLocation(IAnywhereCmdParser* pCmd);
    void ResponseAddLocation(IAnywhereCmdParser* pCmd);
    void ResponseQueryLocationExist(IAnywhereCmdParser* pCmd);

    SAYWLocationArray m_arrCache;
    CAnywhereHttpActionHelper* m_pHelper;
    int m_nPendingDeletes;
    int m_nPendingModifies;
    SAYWLocation m_locDetail;
    int m_nLineId;
};

// Network changes (0x2002): with the network down every pending request
// fails with 41. Always handled (1).
int OnAnywhereNetworkException(QEL_MsgQueueHelper::msgObject& msg);
