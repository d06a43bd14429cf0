/*
 * Holds the cached locations and the latest queried location, turns requests into commands and
 * tells the application about the outcome by message. A request is checked by CanRequest, the
 * helper is given the line's settings where needed, and Issue passes the command on. Answers come
 * back through OnBroadWorksCommandResponse, which picks the handler by action type, and failures
 * through OnRequestError. Deletes and changes share a countdown between both ways back, so a batch
 * ends with one closing message even if some of its requests failed. The counter must therefore be
 * set before the first request of a batch is issued.
 */
#include "AnyWhere/AnywhereModel.h"

#include <algorithm>
#include <cstring>

#include "AnyWhere/AnywhereCmdParsers.h"
#include "AnyWhere/AnywhereHttpActionHelper.h"
#include "AnyWhere/anywhere_log.h"
#include "platform/device.h"
#include "platform/sleep.h"

namespace {

const unsigned int kNetworkChangedMsg = 0x2002;
// Pauses between the requests of a batch.
const unsigned int kModifyPauseMs = 2;
const unsigned int kDeletePauseMs = 20;

CAnywhereModel* s_pInstance = nullptr;

}  // namespace

// ---------------------------------------------------------------- life

CAnywhereModel* CAnywhereModel::GetInstance()
{
    // Created on first use, without a lock. After DestoryInstance the next call builds a new model
    // with an empty cache and no line.
    if (s_pInstance == nullptr) {
        s_pInstance = new CAnywhereModel();
    }
    return s_pInstance;
}

void CAnywhereModel::DestoryInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

CAnywhereModel::CAnywhereModel()
    : m_pHelper(new CAnywhereHttpActionHelper()), m_nPendingDeletes(0), m_nPendingModifies(0), m_nLineId(-1)
{
    QelMsgHandler_RegisterMsgHandle(kNetworkChangedMsg, kNetworkChangedMsg, &OnAnywhereNetworkException);
}

CAnywhereModel::~CAnywhereModel()
{
    delete m_pHelper;
    QelMsgHandler_UnregisterMsgHandle(kNetworkChangedMsg, kNetworkChangedMsg, &OnAnywhereNetworkException);
}

// ---------------------------------------------------------------- requests

bool CAnywhereModel::SetUserIdNPassword()
{
    if (m_nLineId < 0) {
        qelWarningMessage(0, __FILE__, __LINE__, "anywhere request without a line");
    }
    // The settings are read again on each call, so a changed account takes effect with the next
    // request. The result is true even without a line, which is why the requests call CanRequest
    // first.
    m_pHelper->SetLineId(m_nLineId);
    return true;
}

// Reports a refusal itself, so callers just return. Passing null for the number checks only the
// line; batch requests do this first and leave each number to the check in IssueModify or
// IssueDelete.
bool CAnywhereModel::CanRequest(int nActionType, const std::string* pNumber)
{
    if (m_nLineId < 0) {
        qelWarningMessage(0, __FILE__, __LINE__, "anywhere request without a line");
        OnRequestError(nActionType, NS_TA::TA_GENERAL_FAILURE);
        return false;
    }
    if (pNumber != nullptr && !IAnywhereCmdParser::IsUsableNumber(*pNumber)) {
        AYW_WARN("anywhere request %d refused: \"%s\" names no location\n", nActionType, pNumber->c_str());
        OnRequestError(nActionType, NS_TA::TA_GENERAL_FAILURE);
        return false;
    }
    return true;
}

bool CAnywhereModel::Issue(IAnywhereCmdParser* pCmd, int nActionType)
{
    // The type has to be set before DoAction, which reports failures by it. When DoAction does not
    // send, the command is already deleted, so the warning uses the parameter rather than the
    // command.
    pCmd->SetActionType(nActionType);
    if (m_pHelper->DoAction(pCmd) != ANYWHERE_ACTION_SENT) {
        AYW_WARN("anywhere request %d not sent\n", nActionType);
        return false;
    }
    return true;
}

bool CAnywhereModel::RequestLocationList()
{
    if (!CanRequest(ANYWHERE_ACTION_LIST, nullptr)) {
        return false;
    }
    SetUserIdNPassword();
    // The cache is emptied when the request is made, not just when the answer arrives. Lookups
    // find nothing in between, and after a failure the cache stays empty.
    m_arrCache.clear();
    return Issue(new CAnywhereLocationsCmdParser(IAnywhereCmdParser::EAM_GET), ANYWHERE_ACTION_LIST);
}

void CAnywhereModel::RequestLocationDetail(const std::string& strNumber)
{
    if (!CanRequest(ANYWHERE_ACTION_DETAIL, &strNumber)) {
        return;
    }
    SetUserIdNPassword();
    // Clearing the old result first keeps a failed query from leaving an earlier location behind
    // as if it were the answer.
    m_locDetail.clear();
    CAnywhereModifyLoactionCmdParser* pCmd = new CAnywhereModifyLoactionCmdParser(IAnywhereCmdParser::EAM_GET);
    // A GET needs only the number, so the location passed along is an empty one.
    pCmd->SetLocationData(strNumber, SAYWLocation());
    Issue(pCmd, ANYWHERE_ACTION_DETAIL);
}

void CAnywhereModel::RequestQueryLocationExist(const std::string& strNumber)
{
    if (!CanRequest(ANYWHERE_ACTION_EXIST, &strNumber)) {
        return;
    }
    SetUserIdNPassword();
    // Shares m_locDetail with RequestLocationDetail, so the later of the two requests discards the
    // result of the earlier one.
    m_locDetail.clear();
    CAnywhereModifyLoactionCmdParser* pCmd = new CAnywhereModifyLoactionCmdParser(IAnywhereCmdParser::EAM_GET);
    pCmd->SetLocationData(strNumber, SAYWLocation());
    Issue(pCmd, ANYWHERE_ACTION_EXIST);
}

void CAnywhereModel::RequestAddLocation(const SAYWLocation& location)
{
    if (!CanRequest(ANYWHERE_ACTION_ADD, &location.m_strPhoneNumber)) {
        return;
    }
    SetUserIdNPassword();
    CAnywhereAddLocationCmdParser* pCmd = new CAnywhereAddLocationCmdParser();
    pCmd->SetLocationData(location);
    Issue(pCmd, ANYWHERE_ACTION_ADD);
}

void CAnywhereModel::IssueModify(const std::string& strNumber, const SAYWLocation& location)
{
    // A refused number still counts down the batch, because CanRequest reports it through
    // OnRequestError. The caller must have set m_nPendingModifies by then.
    if (!CanRequest(ANYWHERE_ACTION_MODIFY, &strNumber)) {
        return;
    }
    CAnywhereModifyLoactionCmdParser* pCmd = new CAnywhereModifyLoactionCmdParser(IAnywhereCmdParser::EAM_PUT);
    pCmd->SetLocationData(strNumber, location);
    Issue(pCmd, ANYWHERE_ACTION_MODIFY);
}

void CAnywhereModel::RequestModifyLocation(const std::string& strNumber, const SAYWLocation& location)
{
    // Only the line is checked here; IssueModify checks the number once the counter is set.
    if (!CanRequest(ANYWHERE_ACTION_MODIFY, nullptr)) {
        return;
    }
    // Uses the line, credentials and base URL of the latest refresh, unless
    // another line was chosen since: the change then goes to that line.
    if (m_pHelper->GetLineId() != m_nLineId) {
        SetUserIdNPassword();
    }
    // A single change is a batch of one. A number refused by IssueModify thus produces the failure
    // message and then the closing one.
    m_nPendingModifies = 1;
    IssueModify(strNumber, location);
}

bool CAnywhereModel::RequestModifyMutilLocations(std::vector<std::string>& numbers, SAYWLocationArray& locations)
{
    if (!CanRequest(ANYWHERE_ACTION_MODIFY, nullptr)) {
        return false;
    }
    SetUserIdNPassword();
    // Numbers and locations are paired by position, and a surplus on either side is ignored: 3
    // numbers with 2 locations give 2 requests. Counting the pairs rather than the numbers lets
    // the countdown reach zero.
    const size_t pairs = std::min(numbers.size(), locations.size());
    m_nPendingModifies = static_cast<int>(pairs);
    SAYWLocationArray::const_iterator location = locations.begin();
    for (size_t i = 0; i < pairs; ++i, ++location) {
        IssueModify(numbers[i], *location);
        platform::sleepFor(kModifyPauseMs);
    }
    // True means that there was at least one pair, not that the requests were sent; their failures
    // arrive as messages. Without pairs no closing message follows.
    return pairs > 0;
}

void CAnywhereModel::IssueDelete(const std::string& strNumber)
{
    if (!CanRequest(ANYWHERE_ACTION_DELETE, &strNumber)) {
        return;
    }
    // The settings are read for each delete, so a batch of 5 reads them 5 times.
    SetUserIdNPassword();
    CAnywhereModifyLoactionCmdParser* pCmd = new CAnywhereModifyLoactionCmdParser(IAnywhereCmdParser::EAM_DELETE);
    pCmd->SetLocationData(strNumber, SAYWLocation());
    Issue(pCmd, ANYWHERE_ACTION_DELETE);
}

void CAnywhereModel::RequestDeleteLocation(const std::string& strNumber)
{
    if (!CanRequest(ANYWHERE_ACTION_DELETE, nullptr)) {
        return;
    }
    // Set before IssueDelete, because a refused number or a request that can't be sent counts down
    // during that call.
    m_nPendingDeletes = 1;
    IssueDelete(strNumber);
}

void CAnywhereModel::RequestDeleteAllLocation()
{
    // The loop runs over its own copy of the numbers, and the counter is taken from that same
    // copy, so the two agree whatever happens to the cache meanwhile.
    std::vector<std::string> numbers;
    for (const SAYWLocation& location : m_arrCache) {
        numbers.push_back(location.m_strPhoneNumber);
    }
    // An empty cache ends the call silently: no request, no failure and no closing message.
    if (numbers.empty() || !CanRequest(ANYWHERE_ACTION_DELETE, nullptr)) {
        return;
    }
    // The full count is set before the first request. If it grew with each request instead, a
    // first delete that failed at once would bring it to zero and close the batch early.
    m_nPendingDeletes = static_cast<int>(numbers.size());
    for (const std::string& number : numbers) {
        IssueDelete(number);
        platform::sleepFor(kDeletePauseMs);
    }
}

void CAnywhereModel::CancelLatestRequest()
{
    m_pHelper->CancelLatestRequest();
}

void CAnywhereModel::CancelAllRequest()
{
    m_pHelper->CancelAllRequest();
}

void CAnywhereModel::SetTemporalDirPath(const std::string& strFolder)
{
    m_pHelper->SetTemporalDirPath(strFolder);
}

bool CAnywhereModel::OnNetworkException()
{
    return m_pHelper->OnNetworkException();
}

// ---------------------------------------------------------------- cache

bool CAnywhereModel::GetCachedLocationInfoByNumber(const std::string& strNumber, SAYWLocation& out) const
{
    // Leaves the output untouched when no location matches; the first match wins.
    for (const SAYWLocation& location : m_arrCache) {
        if (location == strNumber) {
            out = location;
            return true;
        }
    }
    return false;
}

bool CAnywhereModel::GetLocationDetailQueryResult(SAYWLocation& out) const
{
    // The output is overwritten even when the result is false. A location without a phone number
    // stands for no result.
    out = m_locDetail;
    return !m_locDetail.m_strPhoneNumber.empty();
}

bool CAnywhereModel::CheckNumberExit(const char* lpszNumber) const
{
    if (lpszNumber == nullptr) {
        return false;
    }
    for (const SAYWLocation& location : m_arrCache) {
        const std::string& number = location.m_strPhoneNumber;
        // One leading zero of the cached number is left out, while the argument is compared as
        // given. A cached "0123" therefore matches "123", and a cached "123" matches it too.
        const size_t skip = !number.empty() && number[0] == '0' ? 1 : 0;
        if (number.compare(skip, std::string::npos, lpszNumber) == 0) {
            return true;
        }
    }
    return false;
}

void CAnywhereModel::RemoveCachedLocation(const std::string& strNumber)
{
    for (std::vector<SAYWLocation>::iterator it = m_arrCache.m_vecLocations.begin();
         it != m_arrCache.m_vecLocations.end(); ++it) {
        if (*it == strNumber) {
            // Only the first match is removed. The erase invalidates the iterator, so the loop
            // can't go on after it.
            m_arrCache.m_vecLocations.erase(it);
            return;
        }
    }
}

// ---------------------------------------------------------------- answers

bool CAnywhereModel::CountDown(int& nPending)
{
    // True exactly once per batch, on the step to zero: a count of 3 gives false, false, true. An
    // answer that arrives with the count already at zero changes nothing and sends no second
    // closing message.
    if (nPending <= 0) {
        return false;
    }
    --nPending;
    return nPending == 0;
}

void CAnywhereModel::OnBroadWorksCommandResponse(IAnywhereCmdParser* pCmd)
{
    if (pCmd == nullptr) {
        AYW_WARN("CAnywhereModel::OnBroadWorksCommandResponse: no command\n");
        return;
    }
    const int type = pCmd->GetActionType();
    AYW_INFO("CAnywhereModel::OnBroadWorksCommandResponse: type(%d)\n", type);
    // The command still belongs to the helper, which deletes it after this call, so the handlers
    // copy data out and keep no pointer.
    switch (type) {
    case ANYWHERE_ACTION_LIST:
        ResponseLocationList(pCmd);
        break;
    case ANYWHERE_ACTION_DETAIL:
        ResponseLocationDetail(pCmd);
        break;
    case ANYWHERE_ACTION_EXIST:
        ResponseQueryLocationExist(pCmd);
        break;
    case ANYWHERE_ACTION_DELETE:
        ResponseDeleteLocation(pCmd);
        break;
    case ANYWHERE_ACTION_MODIFY:
        ResponseModifyLocation(pCmd);
        break;
    case ANYWHERE_ACTION_ADD:
        ResponseAddLocation(pCmd);
        break;
    default:
        AYW_WARN("CAnywhereModel::OnBroadWorksCommandResponse: unknown type(%d)\n", type);
        break;
    }
}

void CAnywhereModel::ResponseLocationList(IAnywhereCmdParser* pCmd)
{
    // The new list replaces the old one instead of adding to it. The message goes out even if the
    // command is of another type, and the cache is then empty.
    m_arrCache.clear();
    CAnywhereLocationsCmdParser* pList = dynamic_cast<CAnywhereLocationsCmdParser*>(pCmd);
    if (pList != nullptr) {
        pList->GetLocationArray(m_arrCache);
    }
    QelMsgHandler_NotifyApp(false, ANYWHERE_MSG_LIST, 0, 0);
}

void CAnywhereModel::ResponseLocationDetail(IAnywhereCmdParser* pCmd)
{
    CAnywhereAddLocationCmdParser* pLocation = dynamic_cast<CAnywhereAddLocationCmdParser*>(pCmd);
    if (pLocation != nullptr) {
        pLocation->GetLocationData(m_locDetail);
    }
    // The first parameter tells whether a location was found: 1 with a phone number, 0 without.
    QelMsgHandler_NotifyApp(false, ANYWHERE_MSG_DETAIL, m_locDetail.m_strPhoneNumber.empty() ? 0 : 1, 0);
}

void CAnywhereModel::ResponseQueryLocationExist(IAnywhereCmdParser* pCmd)
{
    CAnywhereAddLocationCmdParser* pLocation = dynamic_cast<CAnywhereAddLocationCmdParser*>(pCmd);
    if (pLocation != nullptr) {
        pLocation->GetLocationData(m_locDetail);
    }
    // Finding no location is a normal answer here, sent as 0; a failed request arrives as
    // ANYWHERE_MSG_FAILED instead.
    QelMsgHandler_NotifyApp(false, ANYWHERE_MSG_EXISTS, m_locDetail.m_strPhoneNumber.empty() ? 0 : 1, 0);
}

void CAnywhereModel::ResponseDeleteLocation(IAnywhereCmdParser*)
{
    // The cache is not changed here: a deleted location stays in it until RemoveCachedLocation or
    // a new list takes it out.
    if (CountDown(m_nPendingDeletes)) {
        QelMsgHandler_NotifyApp(false, ANYWHERE_MSG_DELETED, 0, 0);
    }
}

void CAnywhereModel::ResponseModifyLocation(IAnywhereCmdParser* pCmd)
{
    CAnywhereModifyLoactionCmdParser* pModify = dynamic_cast<CAnywhereModifyLoactionCmdParser*>(pCmd);
    if (pModify != nullptr) {
        // The location the server stored under the key number now holds
        // what was sent, whatever its new number.
        for (SAYWLocation& cached : m_arrCache) {
            // The search uses the key number, under which the location was requested, because the
            // new data may carry a different one. It has to run before the closing message, so
            // that the cache is already up to date when the application hears of it.
            if (cached == pModify->GetKeyNumber()) {
                pModify->GetLocationData(cached);
                break;
            }
        }
    }
    if (CountDown(m_nPendingModifies)) {
        QelMsgHandler_NotifyApp(false, ANYWHERE_MSG_MODIFIED, 0, 0);
    }
}

void CAnywhereModel::ResponseAddLocation(IAnywhereCmdParser*)
{
    QelMsgHandler_NotifyApp(false, ANYWHERE_MSG_ADDED, 0, 0);
}

void CAnywhereModel::OnRequestError(int nActionType, NS_TA::TaskActionErrorType eError)
{
    AYW_INFO("CAnywhereModel::OnRequestError: type(%d) error(%d)\n", nActionType, static_cast<int>(eError));
    // The failure message comes before the closing one. If the second of 3 deletes fails,
    // ANYWHERE_MSG_FAILED goes out at that point and ANYWHERE_MSG_DELETED after the third is
    // answered.
    QelMsgHandler_NotifyAppEx(false, ANYWHERE_MSG_FAILED, nActionType, static_cast<int>(eError), 0, nullptr);
    // A failed delete or change is answered too: the batch still ends.
    if (nActionType == ANYWHERE_ACTION_DELETE && CountDown(m_nPendingDeletes)) {
        QelMsgHandler_NotifyApp(false, ANYWHERE_MSG_DELETED, 0, 0);
    } else if (nActionType == ANYWHERE_ACTION_MODIFY && CountDown(m_nPendingModifies)) {
        QelMsgHandler_NotifyApp(false, ANYWHERE_MSG_MODIFIED, 0, 0);
    }
}

// ---------------------------------------------------------------- network

int OnAnywhereNetworkException(QEL_MsgQueueHelper::msgObject& msg)
{
    AYW_INFO("OnAnywhereNetworkException: wParam(%d)\n", static_cast<int>(msg.wParam));
    // The message also comes when the network is usable, and pending requests are then left alone.
    // Only a network that is not ready makes them fail.
    if (!netIsNetworkReady()) {
        CAnywhereModel::GetInstance()->OnNetworkException();
    }
    return 1;
}
