/*
 * Runs jobs on the calling thread or on one of several workers, and sets up the download library
 * they share. ExecAction picks a worker by request type and PostAction queues the job there with a
 * reference. The worker's TryThreadMessage then takes it off the pending list, executes it and
 * hands it to its receiver. The manager is built on first use under one lock; at teardown the
 * workers are stopped first, then the manager is unpublished and deleted.
 */
#include "TaskAction/TaskActionThreadManager.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>

#include "TaskAction/TaskActionCallbackBase.h"
#include "config/configParser.h"
#include "dl/download.h"
#include "platform/device.h"
#include "qel/registry.h"
#include "qel/trace.h"

namespace NS_TA {

namespace {

// The text with the first occurrence of a variable replaced (a variable
// given twice in the user agent is replaced once, as it always was).
std::string replaceFirst(const std::string& text, const std::string& variable, const std::string& value)
{
    // Text without the variable comes back unchanged.
    std::string out = text;
    const size_t at = out.find(variable);
    if (at != std::string::npos) {
        out.replace(at, variable.size(), value);
    }
    return out;
}

const int kIdleAnswer = 50;
const char* const kUserIni = "/config/user/user.ini";
const char* const kCertificateRoot = "/config//certs";

// Recursive, so that a thread building the manager can enter GetInstance again without blocking
// itself; it then gets the manager whose set-up is still in progress.
std::recursive_mutex& InstanceLock()
{
    static std::recursive_mutex* m = new std::recursive_mutex;  // never destroyed
    return *m;
}

void SetIntOption(int option, int value, const char* errorText, int level = APP_LOG_WARNING)
{
    // Integer options are passed by address, text options as the pointer itself. A refused option
    // is only logged, so the ones after it are still set.
    if (dl_set_option(option, &value) != 0) {
        app_log(TA_LOG_MODULE, level, "%s", errorText);
    }
}

void SetTextOption(int option, const char* value, const char* errorText)
{
    if (dl_set_option(option, value) != 0) {
        app_log(TA_LOG_MODULE, APP_LOG_WARNING, "%s", errorText);
    }
}

}  // namespace

// ---------------------------------------------------------------- worker

CTaskActionThread::CTaskActionThread(const char* name) : chThreadLocal(name, nullptr), m_bIdle(true) {}

CTaskActionThread::~CTaskActionThread()
{
    // The thread has to be stopped before the list is emptied, or it could take a job whose
    // reference is being dropped here. RemoveInstance has already shut this thread down by now, so
    // the call must accept a stopped thread.
    uCSystemShareHelpergetGlobalObject()->ShutdownLocalThread(this);
    std::vector<CTaskAction*> rest;
    {
        std::lock_guard<std::mutex> lock(m_pendingLock);
        // Swapped out so that the releases below, which may run job destructors, happen without
        // the lock.
        rest.swap(m_pending);
    }
    for (CTaskAction* job : rest) {
        job->Release();
    }
}

bool CTaskActionThread::PostAction(CTaskAction* pTaskAction)
{
    if (pTaskAction == nullptr || pTaskAction->IsSync()) {
        return false;
    }
    // Cleared before posting: a fast worker could finish the job and set the flag to true first,
    // and a later write of false would then leave it looking busy.
    m_bIdle = false;
    // The reference and the list entry must exist before the message is posted, because the worker
    // may receive it at once and refuses a job that is not listed.
    pTaskAction->AddRef();
    {
        std::lock_guard<std::mutex> lock(m_pendingLock);
        m_pending.push_back(pTaskAction);
    }
    if (PostThreadMsg(TM_TASK_ACTION, 0, reinterpret_cast<QEL_LPARAM>(pTaskAction)) == 1) {
        return true;
    }
    app_log(TA_LOG_MODULE, APP_LOG_WARNING, "TaskAction: cannot post to \"%s\".\n", GetThreadName());
    // Whoever removes the list entry owns its reference, so it is dropped here only if the entry
    // was still there.
    if (TakePending(pTaskAction)) {
        pTaskAction->Release();
    }
    m_bIdle = true;
    return false;
}

bool CTaskActionThread::TakePending(CTaskAction* pTaskAction)
{
    std::lock_guard<std::mutex> lock(m_pendingLock);
    // Removes one entry per call. A job posted twice has two entries and two references, and each
    // message uses up one of them.
    auto it = std::find(m_pending.begin(), m_pending.end(), pTaskAction);
    if (it == m_pending.end()) {
        return false;
    }
    m_pending.erase(it);
    return true;
}

bool CTaskActionThread::TryThreadMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    if (msg.message == TM_IDLE_QUERY) {
        msg.lResult = kIdleAnswer;
        return true;
    }
    if (msg.message != TM_TASK_ACTION) {
        return false;
    }
    app_log(TA_LOG_MODULE, APP_LOG_INFO, "TaskAction: TryThreadMessage taskaction is 0x%" PRIxPTR "\n",
            static_cast<uintptr_t>(msg.lParam));
    CTaskAction* job = reinterpret_cast<CTaskAction*>(msg.lParam);
    // Only jobs posted through PostAction are run: they hold the reference
    // taken there.
    if (job == nullptr || !TakePending(job)) {
        return false;
    }
    app_log(TA_LOG_MODULE, APP_LOG_INFO, "TaskAction: Exec.\n");
    const bool result = job->Exec();
    // Both branches drop the reference taken in PostAction; HandOverToReceiverOf does so even when
    // the receiver is gone. The job may be deleted by then, so nothing below may use it.
    if (job->GetCallback() != nullptr) {
        app_log(TA_LOG_MODULE, APP_LOG_INFO, "TaskAction: Send message to call back base.\n");
        CTaskActionCallbackBase::HandOverToReceiverOf(job);
    } else {
        job->Release();
    }
    // Set after each job, even if more are waiting: with two queued, the flag is already true
    // while the second has yet to run.
    m_bIdle = true;
    return result;
}

// ---------------------------------------------------------------- manager

CTaskActionThreadManager* CTaskActionThreadManager::m_pTaskActionThreadManager = nullptr;

CTaskActionThreadManager::CTaskActionThreadManager()
{
    QelMsgHandler_RegisterMsgHandle(CONFIG_MSG_BCAST_CHANGED, CONFIG_MSG_BCAST_CHANGED, OnTaskActionConfigMessage);
}

CTaskActionThreadManager::~CTaskActionThreadManager()
{
    // Has to match the registration in the constructor. A handler left in place would build a new
    // manager through GetInstance at the next ring change.
    QelMsgHandler_UnregisterMsgHandle(CONFIG_MSG_BCAST_CHANGED, CONFIG_MSG_BCAST_CHANGED, OnTaskActionConfigMessage);
}

CTaskActionThreadManager* CTaskActionThreadManager::GetInstance()
{
    std::lock_guard<std::recursive_mutex> lock(InstanceLock());
    if (m_pTaskActionThreadManager == nullptr) {
        m_pTaskActionThreadManager = new CTaskActionThreadManager;
        // The order of these two calls fixes the list positions GetIdleTaskThread relies on: 0 and
        // 1 for the special workers, 2 to 6 for the general ones. The lock is held throughout, so
        // other threads wait until the library is set up too.
        m_pTaskActionThreadManager->CreateSpecialThread();
        m_pTaskActionThreadManager->InitThreadList();
        m_pTaskActionThreadManager->InitDownloadLib("/config/certs/", "/config/certs/server/WebServer.pem");
    }
    return m_pTaskActionThreadManager;
}

void CTaskActionThreadManager::RemoveInstance()
{
    CTaskActionThreadManager* manager = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(InstanceLock());
        manager = m_pTaskActionThreadManager;
    }
    if (manager == nullptr) {
        return;
    }
    // The workers are waited for without the lock and while the manager is
    // still published: a job in hand may start another job (a page that
    // links to pages), which then finds the manager and is dropped by the
    // stopped worker it is posted to.
    manager->StopThreadList();
    {
        std::lock_guard<std::recursive_mutex> lock(InstanceLock());
        m_pTaskActionThreadManager = nullptr;
    }
    // Workers are deleted only after the pointer is cleared, so a new call of GetInstance cannot
    // reach them.
    manager->ClearThreadList();
    delete manager;
}

bool CTaskActionThreadManager::LaunchThread(CTaskActionThread* pThread)
{
    // Listed even if the launch fails: the positions of later workers stay right, and
    // ClearThreadList still deletes the object.
    m_listThread.push_back(pThread);
    if (!uCSystemShareHelpergetGlobalObject()->LaunchLocalThread(pThread)) {
        app_log(TA_LOG_MODULE, APP_LOG_ERR, "TaskAction: cannot launch \"%s\".\n", pThread->GetThreadName());
        return false;
    }
    return true;
}

void CTaskActionThreadManager::CreateSpecialThread()
{
    LaunchThread(new CTaskActionThread("ThreadPostLDAP"));
    LaunchThread(new CTaskActionThread("ThreadLocalContactSearch"));
}

bool CTaskActionThreadManager::InitThreadList()
{
    bool ok = true;
    for (int i = 0; i < 5; ++i) {
        char name[32];
        // The index becomes one character, 0 giving "RandThread_1" and 4 "RandThread_5", so this
        // naming holds for at most nine workers.
        snprintf(name, sizeof(name), "RandThread_%c", static_cast<char>('1' + i));
        if (!LaunchThread(new CTaskActionThread(name))) {
            ok = false;
        }
    }
    return ok;
}

void CTaskActionThreadManager::StopThreadList()
{
    for (CTaskActionThread* thread : m_listThread) {
        uCSystemShareHelpergetGlobalObject()->ShutdownLocalThread(thread);
    }
}

void CTaskActionThreadManager::ClearThreadList()
{
    // All workers stop before the first is deleted, because a job still running in one may search
    // this list for another.
    StopThreadList();
    for (CTaskActionThread* thread : m_listThread) {
        delete thread;
    }
    m_listThread.clear();
}

CTaskActionThread* CTaskActionThreadManager::GetIdleTaskThread(unsigned int nRequestType)
{
    // Types 0 and 13, for example, get no worker, and ExecAction then reports the job as not run.
    if (nRequestType < TA_REQUEST_FIRST || nRequestType > TA_REQUEST_LAST) {
        return nullptr;
    }
    const size_t count = m_listThread.size();
    if (nRequestType == TA_REQUEST_LDAP) {
        return count > 0 ? m_listThread[0] : nullptr;
    }
    if (nRequestType == TA_REQUEST_LOCAL_CONTACT_SEARCH || nRequestType == TA_REQUEST_SEARCH_RESERVED) {
        return count >= 2 ? m_listThread[1] : nullptr;
    }
    // The lowest idle position wins, so the later general workers are used only when the earlier
    // ones are busy.
    for (size_t i = 2; i < count; ++i) {
        if (m_listThread[i]->IsIdle()) {
            return m_listThread[i];
        }
    }
    if (count == 3) {
        return m_listThread[2];
    }
    if (count > 3) {
        // Every choice within one second takes the same worker. A generator
        // of its own keeps the process-wide one (rand) untouched.
        std::minstd_rand generator(static_cast<std::minstd_rand::result_type>(time(nullptr)));
        // With seven workers the remainder is 0 to 4 and the position 2 to 6; a remainder of 3
        // gives position 5, "RandThread_4". The special workers are never drawn.
        return m_listThread[2 + generator() % (count - 2)];
    }
    return nullptr;
}

bool CTaskActionThreadManager::ExecAction(CTaskAction* pTaskAction)
{
    if (pTaskAction == nullptr) {
        return false;
    }
    if (pTaskAction->IsSync()) {
        // Keeps the job alive if its creator's reference is dropped during Exec. The result is
        // saved first because the Release may delete the job.
        pTaskAction->AddRef();
        const bool result = pTaskAction->Exec();
        pTaskAction->Release();
        return result;
    }
    CTaskActionThread* thread = GetIdleTaskThread(pTaskAction->GetRequestType());
    if (thread == nullptr) {
        // A broken precondition of the caller: the job is not run.
        qelWarningMessage(0, "TaskActionThreadManager", __LINE__, "pTaskActionThread != 0");
        app_log(TA_LOG_MODULE, APP_LOG_ERR, "TaskAction: no worker for request type %u, job not run.\n",
                pTaskAction->GetRequestType());
        return false;
    }
    // True means only that the job was queued; its outcome is known once it has run.
    return thread->PostAction(pTaskAction);
}

// ---------------------------------------------------------------- download library

void CTaskActionThreadManager::InitDownloadLib(const char* certificateFolder, const char* serverCertificateFile)
{
    dl_config_init();
    dl_log_init(2, 0);
    dl_set_log_module_level(0, 7);

    // The address mode is read once per process, so a manager made after RemoveInstance keeps the
    // first value, while the certificate settings below are read again.
    static bool s_bIPv6Read = false;
    static bool s_bUseIPv6 = false;
    if (!s_bIPv6Read) {
        s_bUseIPv6 = configParser_GetConfigInt("NetworkIPAddressMode") != 0;
        s_bIPv6Read = true;
    }

    SetDownloadLibUserAgent();

    SetTextOption(DL_OPTIONS_SSL_CA_TRUST_PATH, certificateFolder != nullptr ? certificateFolder : "",
                  "set DL_OPTIONS_SSL_CA_TRUST_PATH ERR!\n");
    SetTextOption(DL_OPTIONS_SSL_CA_SERVER_FILE, serverCertificateFile != nullptr ? serverCertificateFile : "",
                  "set DL_OPTIONS_SSL_CA_SERVER_FILE ERR!\n");

    char path[100];
    const int caCert = configParser_GetConfigInt("HttpsCaCert");
    // A setting of 0 gives "/config//certs/phoneca", 2 gives "/config//certs/ca", and other values
    // leave the bare root.
    snprintf(path, sizeof(path), "%s%s", kCertificateRoot, caCert == 0 ? "/phoneca" : caCert == 2 ? "/ca" : "");
    SetTextOption(DL_OPTIONS_SSL_CA_TRUST_USE_PATH, path, "set DL_OPTIONS_SSL_CA_TRUST_USE_PATH ERR!\n");
    // The numbering differs from the setting above: here 1, not 2, selects the second choice.
    const int devCert = configParser_GetConfigInt("HttpsDevCert");
    snprintf(path, sizeof(path), "%s%s", kCertificateRoot,
             devCert == 0 ? "/phonedev/WebServer.pem" : devCert == 1 ? "/server/WebServer.pem" : "");
    SetTextOption(DL_OPTIONS_SSL_CA_SERVER_USE_FILE, path, "set DL_OPTIONS_SSL_CA_SERVER_USE_FILE ERR!\n");

    SetIntOption(DL_OPTIONS_SSL_CHECK_CN, configParser_GetConfigInt("HttpsCNValidation"),
                 "set DL_OPTIONS_SSL_CHECK_CN ERR!\n");
    SetIntOption(DL_OPTIONS_SSL_METHOD, 0, "set DL_OPTIONS_SSL_METHOD ERR!\n");
    SetIntOption(DL_OPTIONS_SSL_TRUST, 0, "set DL_OPTIONS_SSL_TRUST ERR!\n");
    SetIntOption(DL_OPTIONS_USEIPV6, s_bUseIPv6 ? 1 : 0, "set DL_OPTIONS_USEIPV6 ERR!\n");
    SetIntOption(DL_OPTIONS_MAX_REDIRECT, 5, "set DL_OPTIONS_MAX_REDIRECT ERR!\n");
    SetIntOption(DL_OPTIONS_TIMEOUT, 5, "set DL_OPTIONS_TIMEOUT ERR!\n");
    SetIntOption(DL_OPTIONS_MAX_FILESIZE, 1048576, "set DL_OPTIONS_MAX_FILESIZE ERR!\n");
    SetIntOption(DL_OPTIONS_AUTH_TIMES, 1, "set DL_OPTIONS_AUTH_TIMES ERR!\n");

    reload_distinct_ring();
    app_log(TA_LOG_MODULE, APP_LOG_INFO, "InitDownloadLib end\n");
}

void CTaskActionThreadManager::SetDownloadLibUserAgent()
{
    std::string agent = configParser_GetConfigString("HttpUserAgent");
    const std::string mac = netGetMACText(':', 0);
    // Every ':' removed.
    std::string macNoColon = mac;
    // remove moves the kept characters forward and erase cuts off the leftover tail, so "00:1A:2B"
    // becomes "001A2B".
    macNoColon.erase(std::remove(macNoColon.begin(), macNoColon.end(), ':'), macNoColon.end());
    // Each variable once, from the start; the longer MAC name before the
    // shorter one.
    agent = replaceFirst(agent, "$FW_VER", configParser_GetConfigString("PhoneFirmware"));
    agent = replaceFirst(agent, "$HW_VER", str_dev_get_hardware_version());
    // "$MAC" is also the start of this name; replaced first, it would leave "_NO_COLON" behind in
    // the agent text.
    agent = replaceFirst(agent, "$MAC_NO_COLON", macNoColon);
    agent = replaceFirst(agent, "$MAC", mac);
    SetTextOption(DL_OPTIONS_USER_AGENT, agent.c_str(), "set DL_OPTIONS_USER_AGENT ERR!\n");
}

void CTaskActionThreadManager::reload_distinct_ring()
{
    DistinctRingConfig record;
    // Every slot is written, including those without a configured text, so entries removed from
    // the configuration do not linger in the library.
    for (int i = 0; i < DL_RING_TABLE_SIZE; ++i) {
        // Clearing the record each time removes the rest of a longer previous text and leaves a
        // zero after the copied one.
        memset(&record, 0, sizeof(record));
        record.index = static_cast<uint8_t>(i);
        char section[32];
        snprintf(section, sizeof(section), "AlertInfo%d", i);
        // Only the low byte is kept, so 257 would be stored as 1.
        record.ring = static_cast<uint8_t>(qelGetRegistryInt(kUserIni, section, "Ringer", 1) & 0xFF);
        const std::string text = QEL_SubClass::qelGetRegistryString(kUserIni, section, "Text", "");
        // Longer texts are cut to leave room for the final zero.
        const size_t n = std::min(text.size(), sizeof(record.text) - 1);
        memcpy(record.text, text.data(), n);
        if (dl_set_option(DL_OPTIONS_RING_CFG, &record) != 0) {
            app_log(TA_LOG_MODULE, APP_LOG_INFO, "set DL_OPTIONS_RING_CFG ERR!\n");
        }
    }
}

int OnTaskActionConfigMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    if (msg.message == CONFIG_MSG_BCAST_CHANGED && msg.wParam == 57) {
        // Refreshes the ring table alone; the certificate and user agent options are not touched
        // by this message.
        CTaskActionThreadManager::GetInstance()->reload_distinct_ring();
    }
    return 1;
}

}  // namespace NS_TA
