// Server feature synchronisation: manager and process factory (see
// FeatureSyncManager.h).
#include "CommonUnits/FeatureSync/FeatureSyncManager.h"

#include <cstring>

#include "Account/AccountManager.h"
#include "CommonUnits/CommonUnits.h"
#include "CommonUnits/commonunits_featuresync.h"
#include "FWD_DND/fwd_dnd_api.h"
#include "config/configParser.h"
#include "qel/trace.h"

namespace NS_CU {

namespace {

// Exchanges DND, forwarding and agent state with the server. Incoming SIP-side messages reach
// OnSipMessage, which stores subscription results on the line and has pushed XML checked and
// parsed; the factory picks a process object by element name to apply it. For sending,
// PostSyncMessageToServer has a process object build a document and posts it to the line's SIP
// client. The configuration switch gates both directions, and sending also needs the line's stored
// subscription result. Setting the switch to 0 clears that result and resets the DND and forward
// sync status.
const int kLog = 22;
const char kSwitchKey[] = "BroadsoftFeatureKeySync";

bool SyncSwitchOn()
{
    // Asked anew for each message and request, with nothing cached in this class, so a changed
    // setting counts from the next call on.
    return configParser_GetConfigInt(kSwitchKey) == 1;
}

int OnFeatureSyncSipMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    return CFeatureSyncManager::GetInstance()->OnSipMessage(msg);
}

// The line of a SIP-side message when it may take part: it exists, is
// enabled and registered. Null otherwise, with the reason logged.
CAccount* SyncLine(int id, const char* what)
{
    CAccount* line = CAccountManager::GetInstance()->GetAccountByAccountId(id);
    if (line == nullptr) {
        app_log(kLog, APP_LOG_WARNING, "[ForwardSync] %s for unknown line %d dropped.\n", what, id);
        return nullptr;
    }
    if (!line->IsAccountEnable() || !line->IsAccountUsable()) {
        app_log(kLog, APP_LOG_INFO, "[ForwardSync] %s for line %d dropped, line not enabled and registered.\n",
                what, id);
        return nullptr;
    }
    return line;
}

}  // namespace

CFeatureSyncManager* CFeatureSyncManager::s_pInstance = nullptr;

CFeatureSyncManager* CFeatureSyncManager::GetInstance()
{
    if (s_pInstance == nullptr) {
        s_pInstance = new CFeatureSyncManager();
        s_pInstance->MyInit();
    }
    return s_pInstance;
}

void CFeatureSyncManager::ReleaseInstance()
{
    if (s_pInstance == nullptr) {
        return;
    }
    s_pInstance->MyFinal();
    delete s_pInstance;
    s_pInstance = nullptr;
}

void CFeatureSyncManager::MyInit()
{
    // The registry keeps one registration of a handler and range, so a
    // manager made again after a release does not deliver twice.
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    QelMsgHandler_RegisterMsgHandle(PHONE_MSG_FEATURE_KEY_SUBSCRIBE_RESULT, PHONE_MSG_FEATURE_KEY_SUBSCRIBE_RESULT,
                                    OnFeatureSyncSipMessage);
    QelMsgHandler_RegisterMsgHandle(PHONE_MSG_FEATURE_KEY_STATUS_UPDATE, PHONE_MSG_FEATURE_KEY_STATUS_UPDATE,
                                    OnFeatureSyncSipMessage);
}

// The handlers that MyInit registered stay in place after a release. A SIP message arriving then
// makes a new manager through GetInstance.
void CFeatureSyncManager::MyFinal() {}

int CFeatureSyncManager::OnSipMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    // Both messages carry the line id in wParam.
    const int id = static_cast<int>(msg.wParam);
    if (msg.message == PHONE_MSG_FEATURE_KEY_SUBSCRIBE_RESULT) {
        if (!SyncSwitchOn()) {
            return 0;
        }
        CAccount* line = SyncLine(id, "Subscription result");
        if (line != nullptr) {
            // PostSyncMessageToServer sends nothing for a line until this flag is true. An lParam
            // other than 1 takes the permission back.
            line->SetSyncSubscribeResult(msg.lParam == 1);
        }
        return 0;
    }
    if (msg.message == PHONE_MSG_FEATURE_KEY_STATUS_UPDATE) {
        // Tested before the switch so that an unknown line is logged as such even with feature
        // sync off. SyncLine then adds the test for enabled and registered.
        if (CAccountManager::GetInstance()->GetAccountByAccountId(id) == nullptr) {
            app_log(kLog, APP_LOG_WARNING, "[ForwardSync] Sync data for unknown line %d dropped.\n", id);
            return 0;
        }
        if (!SyncSwitchOn()) {
            app_log(kLog, APP_LOG_INFO, "[ForwardSync] Sync data for line %d dropped, feature sync is off.\n", id);
            return 0;
        }
        if (SyncLine(id, "Sync data") != nullptr) {
            MyParseSyncFromXmlData(msg);
        }
    }
    return 0;
}

void CFeatureSyncManager::MyParseSyncFromXmlData(QEL_MsgQueueHelper::msgObject& msg)
{
    if (!SyncSwitchOn()) {
        return;
    }
    const char* data = static_cast<const char*>(msg.GetExtraData());
    const int size = msg.GetExtraSize();
    // The order matters: the first byte may be read only once the pointer is known to be set and
    // the size to be positive.
    if (data == nullptr || size <= 0 || data[0] == '\0') {
        app_log(kLog, APP_LOG_WARNING, "[ForwardSync] Ignore empty sync data.\n");
        return;
    }
    // The text ends at its NUL, which must lie inside the block.
    const void* end = memchr(data, '\0', static_cast<size_t>(size));
    if (end == nullptr) {
        app_log(kLog, APP_LOG_WARNING, "[ForwardSync] Sync data of %d bytes without its end, dropped.\n", size);
        return;
    }
    // Anything after the first NUL is ignored: a block of 100 bytes with its first NUL at index 80
    // gives a length of 80.
    const size_t length = static_cast<size_t>(static_cast<const char*>(end) - data);
    if (length > FEATURE_SYNC_MAX_PUSHED) {
        app_log(kLog, APP_LOG_WARNING, "[ForwardSync] Sync data of %zu bytes is over %d, dropped.\n", length,
                static_cast<int>(FEATURE_SYNC_MAX_PUSHED));
        return;
    }
    // Printing with %s depends on the NUL found above; before that check it could read past the
    // block.
    app_log(kLog, APP_LOG_INFO, "[ForwardSync] Parse Sync XML Data: [%s]\n", data);

    // These are pugixml's default options plus parse_wnorm_attribute, which trims attribute values
    // and folds runs of spaces, so " a  b " is read as "a b".
    const unsigned options = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol | pugi::parse_wconv_attribute |
                             pugi::parse_wnorm_attribute;
    pugi::xml_document doc;
    // load_buffer parses a copy of its own, so the message's extra data stays unchanged.
    const pugi::xml_parse_result result = doc.load_buffer(data, length, options, pugi::encoding_auto);
    if (!result) {
        // Nothing of a damaged or cut document is applied.
        app_log(kLog, APP_LOG_WARNING, "[ForwardSync] Malformed sync data (%s at byte %d), dropped.\n",
                result.description(), static_cast<int>(result.offset));
        return;
    }
    const int id = static_cast<int>(msg.wParam);
    // pugixml accepts several top-level elements, so one push may carry several events; they are
    // applied in document order.
    for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) {
            continue;
        }
        CSyncProcessBase* process = CSyncProcessFactory::ConstructByString(node.name());
        if (process == nullptr) {
            continue;  // not an event of ours: skipped without a word
        }
        process->ProcessXmlInfo(node, id);
        // The loop owns the object made for this element and must give it back before going on to
        // the next.
        CSyncProcessFactory::Destruct(process);
    }
}

int CFeatureSyncManager::OnConfigChange(QEL_MsgQueueHelper::msgObject& msg)
{
    if (msg.message != CONFIG_MSG_BCAST_CHANGED || msg.wParam != static_cast<QEL_WPARAM>(CONFIG_GROUP_FEATURE_SYNC)) {
        return 0;
    }
    // Switching on needs no work here, because lines get their permission to send from a
    // subscription result.
    if (configParser_GetConfigInt(kSwitchKey) != 0) {
        return 0;
    }
    app_log(kLog, APP_LOG_INFO, "[ForwardSync] Feature sync off, DND and forward back to local control.\n");
    // Line ids may have gaps: every possible id is visited.
    CAccountManager* manager = CAccountManager::GetInstance();
    // Used as an upper bound for ids and not as the number of existing lines: with 16, ids 0 to 15
    // are tried and the null ones skipped.
    const int lines = manager->GetMaxAccountNum(false);
    for (int id = 0; id < lines; ++id) {
        CAccount* line = manager->GetAccountByAccountId(id);
        if (line == nullptr) {
            continue;
        }
        // With the flag cleared, switching on again does not send on the strength of an old
        // subscription; a new successful result has to arrive first.
        line->SetSyncSubscribeResult(false);
        dnd_ResetSyncStatus(id);
        fwd_ResetSyncStatus(id);
    }
    return 0;
}

bool CFeatureSyncManager::PostSyncMessageToServer(int type, int accountId, void* data)
{
    if (!SyncSwitchOn()) {
        app_log(kLog, APP_LOG_INFO, "Not allow to feature sync.\n");
        return false;
    }
    CAccountManager* manager = CAccountManager::GetInstance();
    // Id -1 selects the default account. Either lookup may give null, so the pointer is tested
    // before the flag is read.
    CAccount* line = accountId == -1 ? manager->GetDefaultAccount() : manager->GetAccountByAccountId(accountId);
    if (line == nullptr || !line->GetSyncSubscribeResult()) {
        app_log(kLog, APP_LOG_INFO, "Account not exist or not receive subscribe result.\n");
        return false;
    }
    return MySyncAccount(line, type, data);
}

bool CFeatureSyncManager::MySyncAccount(CAccount* account, int type, void* data)
{
    CSyncProcessBase* process = CSyncProcessFactory::ConstructByEume(type, data);
    if (process == nullptr) {
        app_log(kLog, APP_LOG_WARNING, "Construct process object failed.\n");
        return false;
    }
    const int id = account->GetAccountId();
    const std::string text = process->GetXmlSyncData(id);
    // The text is a copy, so the object can go before the text is sent. Destroying it here also
    // covers the early returns below.
    CSyncProcessFactory::Destruct(process);
    if (text.empty()) {
        app_log(kLog, APP_LOG_WARNING, "FeatureSync: no document for line %d, nothing sent.\n", id);
        return false;
    }
    const int length = static_cast<int>(text.size());
    // The length leaves out the terminating zero: a document of 300 characters is posted as 300
    // bytes, so the receiver has to go by the length and not look for a NUL.
    if (!account->PostSIPClientThreadMsgEx(SIP_REQ_CSTA, static_cast<unsigned int>(id), length, length,
                                           text.data())) {
        app_log(kLog, APP_LOG_WARNING, "FeatureSync: document for line %d not posted.\n", id);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- factory

CSyncProcessBase* CSyncProcessFactory::ConstructByEume(int type, void* data)
{
    switch (type) {
    case FEATURE_SYNC_DND:
        return new CSyncDndProcess();
    case FEATURE_SYNC_FORWARD:
        // A non-null data must point to an unsigned with the forward type. It is read here and not
        // kept, so the caller's variable need not outlive the call.
        return new CSyncForwardProcess(data != nullptr ? *static_cast<const unsigned*>(data) : FWD_TYPE_ALWAYS);
    default:
        // Agent events have no type here; a CSyncAcdProcess is made only for received elements, in
        // ConstructByString.
        return nullptr;
    }
}

CSyncProcessBase* CSyncProcessFactory::ConstructByString(const std::string& name)
{
    // The whole element name must match, including case; pugixml keeps a namespace prefix in the
    // name, so "x:DoNotDisturbEvent" would not be recognised.
    if (name == "DoNotDisturbEvent") {
        return new CSyncDndProcess();
    }
    if (name == "ForwardingEvent") {
        // FWD_TYPE_ALWAYS is just the starting value, as the element has not been read yet;
        // ProcessXmlInfo gets the whole node afterwards.
        return new CSyncForwardProcess(FWD_TYPE_ALWAYS);
    }
    if (MyIsAcdNodeName(name)) {
        return new CSyncAcdProcess();
    }
    return nullptr;
}

bool CSyncProcessFactory::MyIsAcdNodeName(const std::string& name)
{
    return name == "AgentLoggedOnEvent" || name == "AgentReadyEvent" || name == "AgentNotReadyEvent" ||
           name == "AgentLoggedOffEvent" || name == "AgentWorkingAfterCallEvent";
}

void CSyncProcessFactory::Destruct(CSyncProcessBase* process)
{
    // Deleting through the base pointer requires CSyncProcessBase to have a virtual destructor.
    // Null is accepted and does nothing.
    delete process;
}

}  // namespace NS_CU

bool CommonUnits_SyncToServer(int type, int accountId, void* data)
{
    return NS_CU::CFeatureSyncManager::GetInstance()->PostSyncMessageToServer(type, accountId, data);
}

bool CommonUnits_SyncToServer(int type)
{
    // Null data means that a forward sync requested this way is made for FWD_TYPE_ALWAYS on the
    // default account.
    return CommonUnits_SyncToServer(type, -1, nullptr);
}

void CommonUnits_ForbidServerDndFwd() {}
