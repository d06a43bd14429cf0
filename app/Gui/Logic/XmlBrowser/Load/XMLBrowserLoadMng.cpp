/*
 * Runs the browser's loads as background jobs and routes each result through a list of pending
 * entries. LoadFile starts a job and then records an entry; OnTaskActionCallback later picks a
 * handler by job type, which looks the entry up again by key and drops the result when it is gone.
 * A downloaded object makes a second trip: a parse job is started and the entry is re-keyed from
 * the URL to the local file. The list owns its entries, and freeing one deletes the downloaded
 * file it names. Cancelling therefore just empties the list, while running jobs finish unheard.
 */
#include "XmlBrowser/Load/XMLBrowserLoadMng.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "TaskAction/taskaction_api.h"
#include "XmlBrowser/Elements/ElementManager.h"
#include "XmlBrowser/Manager/XMLBrowserManager.h"
#include "XmlBrowser/Parser/XMLParseAction.h"
#include "XmlBrowser/xmlbrowser_testing.h"
#include "config/configParser.h"
#include "platform/spawn.h"
#include "qel/paths.h"

namespace {

const char* const kScaleScript = "/phone/scripts/imageScale.sh";
const char* const kScaleAnswer = "/tmp/imageScale.out";
// Temporary names run XmlBrowserFile1.xml .. XmlBrowserFile200.xml.
const int kLoadNameCount = 200;
// The number handed out last; 0 means none yet, so the first name gets number 1.
int s_nLoadNameCounter = 0;

// The script's answer file is one for the process: one scaling at a time.
std::mutex& ScaleLock()
{
    // Allocated once and not freed, so no destructor at process exit can pull the mutex from under
    // a worker that holds it.
    static std::mutex* lock = new std::mutex;
    return *lock;
}

void RemoveFile(const std::string& devPath)
{
    if (!devPath.empty()) {
        ::remove(platform::devicePath(devPath).c_str());
    }
}

bool FileExists(const std::string& devPath)
{
    // stat follows links, so a link to an existing file counts as present here, unlike in
    // ReadRegularFile.
    struct stat st;
    return stat(platform::devicePath(devPath).c_str(), &st) == 0;
}

// The whole text of a plain file; "" for anything else (a link is not read).
std::string ReadRegularFile(const std::string& devPath)
{
    const std::string path = platform::devicePath(devPath);
    struct stat st;
    // lstat describes the link itself, which is why S_ISREG fails for a link even when its target
    // is a plain file.
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::string();
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string LoadName(int n)
{
    return "/tmp/XmlBrowserFile" + std::to_string(n) + ".xml";
}

}  // namespace

// Only picks a name, without reserving it: the name counts as in use once a download, an entry or
// the playing wave holds it. Files merely left on disk under a name do not make it taken.
std::string xGetUniqueLoadName()
{
    CXMLBrowserLoadMng* loads = CXMLBrowserLoadMng::GetInstance();
    std::string name;
    // At most one full cycle: when every name is in use the next one is taken.
    for (int tries = 0; tries < kLoadNameCount; ++tries) {
        // Wraps before counting up: with the counter at 200 it drops to 0, the next line makes it
        // 1, and the cycle restarts at XmlBrowserFile1.xml.
        if (s_nLoadNameCounter >= kLoadNameCount) {
            s_nLoadNameCounter = 0;
        }
        ++s_nLoadNameCounter;
        name = LoadName(s_nLoadNameCounter);
        if (!loads->IsNameInUse(name)) {
            break;
        }
    }
    app_log(XB_LOG_MODULE, APP_LOG_INFO, "GetFileName(%s)\n", name.c_str());
    return name;
}

void xmlbrowser_testing::ResetLoadNames()
{
    s_nLoadNameCounter = 0;
}

// ---------------------------------------------------------------- scaling

CImageCompressAction::CImageCompressAction(const std::string& imageFile, const CompressImgParam& param)
    : CXMLBrowserAction(LOAD_OPT_SCALE), m_strImageFile(imageFile), m_stParam(param), m_nErrorCode(XB_COMPRESS_OK)
{
}

// The return value tells whether the script was run, not whether the image was scaled. A script
// that fails still gives true, and the failure shows only in the error code and bResult.
bool CImageCompressAction::Exec()
{
    m_stParam.bResult = false;
    if (m_stParam.nWidth < 1 || m_stParam.nHeight < 1) {
        app_log(XB_LOG_MODULE, APP_LOG_WARNING, "Invalid compress param.\n");
        m_nErrorCode = XB_COMPRESS_BAD_SIZE;
        return false;
    }
    if (!FileExists(m_strImageFile)) {
        m_nErrorCode = XB_COMPRESS_NO_FILE;
        return false;
    }
    // Held until the function returns, so removing the old answer, running the script and reading
    // the new answer form one step that no other scaling can interrupt.
    std::lock_guard<std::mutex> guard(ScaleLock());
    // A missing answer is a failure, never an answer left by an earlier run.
    RemoveFile(kScaleAnswer);
    const std::vector<std::string> argv = {
        platform::devicePath(kScaleScript),       platform::devicePath(m_strImageFile),
        std::to_string(m_stParam.nWidth),         std::to_string(m_stParam.nHeight),
        platform::devicePath(m_stParam.strOutPath), std::to_string(m_stParam.nSizeLimit),
    };
    // This joined line is only for the log. The script receives argv itself, so a space in a path
    // does not split an argument.
    std::string line;
    for (const std::string& arg : argv) {
        line += (line.empty() ? "" : " ") + arg;
    }
    app_log(XB_LOG_MODULE, APP_LOG_INFO, "system: %s\n", line.c_str());
    // The answer file is read straight afterwards, so this relies on the call coming back only
    // when the script has ended.
    platform::runProgram(argv);
    const std::string answer = ReadRegularFile(kScaleAnswer);
    // The comparison is exact: an empty or missing answer, or one with extra characters such as a
    // newline, ends up as XB_COMPRESS_FAILED.
    if (answer == "2") {
        app_log(XB_LOG_MODULE, APP_LOG_INFO, "Too hight of resolution!\n");
        m_nErrorCode = XB_COMPRESS_TOO_HIGH;
    } else if (answer == "1") {
        m_nErrorCode = XB_COMPRESS_OK;
    } else {
        m_nErrorCode = XB_COMPRESS_FAILED;
    }
    m_stParam.bResult = m_nErrorCode == XB_COMPRESS_OK;
    return true;
}

// ---------------------------------------------------------------- manager

CXMLBrowserLoadMng* CXMLBrowserLoadMng::GetInstance()
{
    static CXMLBrowserLoadMng s_instance;
    return &s_instance;
}

// Starts only the first stage the flags ask for. With LOAD_OPT_DOWNLOAD and LOAD_OPT_PARSE
// together just the download is queued here, and OnDownloadDone starts the parse when the file has
// arrived. A refused load returns before the list is touched, so it leaves no entry behind.
bool CXMLBrowserLoadMng::LoadFile(const char* path, int flags, LOAD_FILE_TYPE type, int elementId, void* param,
                                  bool exitFirst)
{
    if (path == nullptr) {
        app_log(XB_LOG_MODULE, APP_LOG_WARNING, "Unexpected NULL pointer ! File:[%s] Line:[%d]\n",
                "XMLBrowserLoadMng", __LINE__);
        return false;
    }
    if (flags == 0) {
        app_log(XB_LOG_MODULE, APP_LOG_WARNING, "XMLBrowser: not specified load option !\n");
        return false;
    }
    std::string key = path;
    std::string target;
    // A load refused: the reason logged.
    auto refused = [](const char* why) {
        app_log(XB_LOG_MODULE, APP_LOG_WARNING, "%s", why);
        return false;
    };
    if ((flags & LOAD_OPT_DOWNLOAD) != 0) {
        if (!Download(key, &target)) {
            return refused("XMLBrowser: download failed !\n");
        }
    } else if ((flags & LOAD_OPT_PARSE) != 0) {
        if (type != LOAD_FILE_XML) {
            return refused("XMLBrowser: not support file type to parse !\n");
        }
        if (!ParseXml(key)) {
            return refused("XMLBrowser: parse failed to start !\n");
        }
    } else if ((flags & LOAD_OPT_SCALE) != 0) {
        if (type != LOAD_FILE_IMAGE) {
            return refused("XMLBrowser: not support file type to compress !\n");
        }
        if (param == nullptr) {
            app_log(XB_LOG_MODULE, APP_LOG_WARNING, "Unexpected NULL pointer ! File:[%s] Line:[%d]\n",
                    "XMLBrowserLoadMng", __LINE__);
            return false;
        }
        if (!CompressImage(key, *static_cast<CompressImgParam*>(param))) {
            return refused("XMLBrowser: compress failed to start !\n");
        }
    }
    // The entry is recorded after its job was queued. That works because results are handled later
    // on the main thread; a callback made from inside the queueing call would find no entry and
    // drop the result.
    const bool added = AddLoadParam(key, flags, type, elementId);
    // A second load of the same object: the first result serves the later
    // call.
    if (LoadParam* pending = FindEntry(key, type, elementId)) {
        pending->bExitFirst = exitFirst;
        // An existing entry keeps the target of its own download. If element 5 asks twice for one
        // image, into XmlBrowserFile1.xml and then XmlBrowserFile2.xml, the entry stays tied to
        // the first file and the second download is deleted as abandoned.
        if (added) {
            pending->strTarget = target;
        }
    }
    return true;
}

// Registers the local name but no pending entry. Without an entry for the URL, which LoadFile
// adds, OnDownloadDone deletes the finished file.
bool CXMLBrowserLoadMng::Download(std::string& url, std::string* target)
{
    app_log(XB_LOG_MODULE, APP_LOG_INFO, "Download [%s]\n", url.c_str());
    const std::string local = xGetUniqueLoadName();
    NS_TA::CNetworkFileAction* job = TaskAction_CreateNetworkFileAction(local.c_str(), url.c_str());
    if (job == nullptr) {
        return false;
    }
    const std::string user = configParser_GetConfigString("XmlBrowserUser");
    const std::string password = configParser_GetConfigString("XmlBrowserPassword");
    // The log secret is brought up to date before the job receives the password, so a changed
    // password is covered before the download can log anything.
    if (password != m_password.value()) {
        m_password.set(password);
    }
    job->SetUsername(user);
    job->SetPassword(password);
    job->SetSync(false);
    job->SetRead(true);
    job->SetCallback(this);
    if (!TaskAction_ExecAction(job)) {
        // A job that was not queued brings no callback to release it, so it is destroyed here.
        TaskAction_DestroyNetworkFileAction(job);
        return false;
    }
    // Keeps the name taken while the download writes to it. After a cancel this set is the only
    // thing that still knows the name, as the entry is gone.
    m_setDownloading.insert(local);
    if (target != nullptr) {
        *target = local;
    }
    return true;
}

bool CXMLBrowserLoadMng::RunOwnJob(CXMLBrowserAction* job)
{
    // ParseXml and CompressImage pass the result of CreateObject straight in, so a null job is
    // turned into a failed start here.
    if (job == nullptr) {
        return false;
    }
    job->SetSync(false);
    job->SetCallback(this);
    if (!TaskAction_ExecAction(job)) {
        job->Release();
        return false;
    }
    return true;
}

bool CXMLBrowserLoadMng::ParseXml(const std::string& path)
{
    return RunOwnJob(NS_TA::CreateObject<CXMLParseAction>(path.c_str()));
}

bool CXMLBrowserLoadMng::CompressImage(const std::string& path, const CompressImgParam& param)
{
    // The job holds its own copy of param. The caller's may go at once, and the outcome is found
    // in the job's copy through GetParam.
    return RunOwnJob(NS_TA::CreateObject<CImageCompressAction>(path, param));
}

bool CXMLBrowserLoadMng::AddLoadParam(const std::string& key, int flags, LOAD_FILE_TYPE type, int elementId)
{
    // False stands for a duplicate as well as for a failed append below; in both cases no new
    // entry was added.
    if (FindEntry(key, type, elementId) != nullptr) {
        return false;
    }
    LoadParam* pParam = new LoadParam();
    pParam->strKey = key;
    pParam->nLoadFlags = flags;
    pParam->eFileType = type;
    pParam->nElementID = elementId;
    if (!m_listLoadParam.push_back(pParam)) {
        delete pParam;
        return false;
    }
    return true;
}

// Matches on the key alone and returns the first hit. The list still owns the entry, so the
// pointer is good only until that entry is freed.
LoadParam* CXMLBrowserLoadMng::GetLoadParam(const std::string& key)
{
    for (KRList<LoadParam*>::_inner_node* n = m_listLoadParam.begin(); n != m_listLoadParam.end(); n = n->next) {
        if (n->value != nullptr && n->value->strKey == key) {
            return n->value;
        }
    }
    return nullptr;
}

LoadParam* CXMLBrowserLoadMng::FindEntry(const std::string& key, LOAD_FILE_TYPE type, int elementId)
{
    for (KRList<LoadParam*>::_inner_node* n = m_listLoadParam.begin(); n != m_listLoadParam.end(); n = n->next) {
        LoadParam* pParam = n->value;
        // For objects and waves the key alone decides. An image must also match in type and
        // element, so one URL wanted by elements 3 and 5 gives two entries.
        if (pParam != nullptr && pParam->strKey == key &&
            (type != LOAD_FILE_IMAGE || (pParam->eFileType == LOAD_FILE_IMAGE && pParam->nElementID == elementId))) {
            return pParam;
        }
    }
    return nullptr;
}

LoadParam* CXMLBrowserLoadMng::FindDownloadEntry(const std::string& url, const std::string& local)
{
    for (KRList<LoadParam*>::_inner_node* n = m_listLoadParam.begin(); n != m_listLoadParam.end(); n = n->next) {
        LoadParam* pParam = n->value;
        // Here the entry's own type decides. An image entry must also name this local file as its
        // target, which tells apart several downloads of the same URL; other entries match on the
        // URL alone.
        if (pParam != nullptr && pParam->strKey == url &&
            (pParam->eFileType != LOAD_FILE_IMAGE || pParam->strTarget == local)) {
            return pParam;
        }
    }
    return nullptr;
}

void CXMLBrowserLoadMng::Unlink(LoadParam* pParam)
{
    for (KRList<LoadParam*>::_inner_node* n = m_listLoadParam.begin(); n != m_listLoadParam.end(); n = n->next) {
        // Compares pointers, not keys, so entries sharing a URL are not mixed up. The loop must
        // end after the erase because the node is gone.
        if (n->value == pParam) {
            m_listLoadParam.erase(n);
            return;
        }
    }
}

// An unknown key is ignored, so result handlers may call this even when the entry was removed
// meanwhile.
void CXMLBrowserLoadMng::DeleteLoadParam(const std::string& key)
{
    for (KRList<LoadParam*>::_inner_node* n = m_listLoadParam.begin(); n != m_listLoadParam.end(); n = n->next) {
        if (n->value != nullptr && n->value->strKey == key) {
            LoadParam* pParam = n->value;
            m_listLoadParam.erase(n);
            FreeParam(pParam);
            return;
        }
    }
}

// Does not touch the list: the entry must be out of it already, or the list would keep a dangling
// pointer. Only strLocalFile is deleted, so an object parsed directly from a given path stays on
// disk.
void CXMLBrowserLoadMng::FreeParam(LoadParam* pParam)
{
    if (pParam == nullptr) {
        return;
    }
    if (!pParam->strLocalFile.empty() && FileExists(pParam->strLocalFile)) {
        RemoveFile(pParam->strLocalFile);
    }
    delete pParam;
}

void CXMLBrowserLoadMng::ReleaseLoadParam()
{
    while (m_listLoadParam.size() > 0) {
        LoadParam* pParam = m_listLoadParam.back();
        // Taken off the list before it is freed, so the list at no time holds a freed entry.
        m_listLoadParam.pop_back();
        FreeParam(pParam);
    }
}

bool CXMLBrowserLoadMng::CancelLoad()
{
    // m_setDownloading is left as it is, because running downloads still write to those files and
    // their names must not be handed out again.
    ReleaseLoadParam();
    return true;
}

bool CXMLBrowserLoadMng::IsNameInUse(const std::string& path)
{
    if (m_setDownloading.count(path) != 0 || CXMLBrowserManager::GetInstance()->GetWavFile() == path) {
        return true;
    }
    for (KRList<LoadParam*>::_inner_node* n = m_listLoadParam.begin(); n != m_listLoadParam.end(); n = n->next) {
        if (n->value != nullptr && (n->value->strKey == path || n->value->strLocalFile == path)) {
            return true;
        }
    }
    return false;
}

void CXMLBrowserLoadMng::ResetForTesting()
{
    ReleaseLoadParam();
    m_setDownloading.clear();
}

void CXMLBrowserLoadMng::OnTaskActionCallback(NS_TA::CTaskAction* pTaskAction)
{
    if (pTaskAction == nullptr) {
        return;
    }
    if (pTaskAction->GetRequestType() == NS_TA::TA_REQUEST_NETWORK_FILE) {
        OnDownloadDone(pTaskAction);
    } else if (pTaskAction->GetRequestType() == NS_TA::TA_REQUEST_XML_BROWSER_LOAD) {
        // Parse and scaling jobs share one request type, so the load action type is needed to tell
        // them apart.
        CXMLBrowserAction* job = dynamic_cast<CXMLBrowserAction*>(pTaskAction);
        if (job != nullptr && job->GetLoadActionType() == LOAD_OPT_PARSE) {
            OnParseXmlDone(pTaskAction);
        } else if (job != nullptr && job->GetLoadActionType() == LOAD_OPT_SCALE) {
            OnCompressImageDone(pTaskAction);
        }
    }
    // The single release for every task that gets here, whatever its type. The handlers must not
    // release the job themselves or keep pointers into it after returning.
    pTaskAction->Release();
}

void CXMLBrowserLoadMng::OnDownloadDone(NS_TA::CTaskAction* pTaskAction)
{
    NS_TA::CNetworkFileAction* job = static_cast<NS_TA::CNetworkFileAction*>(pTaskAction);
    const int error = static_cast<int>(job->GetTaskActionErrorType());
    app_log(XB_LOG_MODULE, APP_LOG_INFO, "NetworkFile download result id: %d\n", error);
    const std::string url = job->GetFilePathRemote();
    const std::string local = job->GetFilePath();
    m_setDownloading.erase(local);
    LoadParam* pParam = FindDownloadEntry(url, local);
    // Nothing is found after a cancel, or when an earlier download of the same URL has already
    // served the entry.
    if (pParam == nullptr) {
        app_log(XB_LOG_MODULE, APP_LOG_INFO, "abandon download result [%s]\n", url.c_str());
        RemoveFile(local);
        return;
    }
    CXMLBrowserManager* manager = CXMLBrowserManager::GetInstance();
    // Copied out because the failure path frees the entry before it reports to the element stack.
    const int flags = pParam->nLoadFlags;
    const int elementId = pParam->nElementID;
    if (error != NS_TA::TA_NO_ERROR) {
        manager->ExitMessageBox();
        // The download layer stops a body one byte past the limit.
        manager->ShowMessageBox(job->IsBodyTooLarge() ? XB_TIP_FILE_TOO_LARGE : XB_TIP_LOAD_ERROR, 3000);
        Unlink(pParam);
        FreeParam(pParam);
        // A null payload reports the failure. The entry is already gone, so a new load of the same
        // URL started from this call gets an entry of its own.
        CElementManager::GetInstance()->OnLoadFile(flags, elementId, nullptr);
        return;
    }
    pParam->strLocalFile = local;
    switch (pParam->eFileType) {
    case LOAD_FILE_IMAGE: {
        char buffer[512];
        // The longest generated name, /tmp/XmlBrowserFile200.xml, has 26 characters and fits
        // easily. The buffer lives only for this case, so the element must copy what it wants to
        // keep.
        snprintf(buffer, sizeof(buffer), "%s", local.c_str());
        // Out of the list before the element copies the file: what it starts
        // meanwhile (or a cancel) meets the list without it.
        Unlink(pParam);
        CElementManager::GetInstance()->OnLoadFile(flags, elementId, buffer);
        // Deletes the downloaded file too, so the element has to be finished with it when
        // OnLoadFile returns.
        FreeParam(pParam);
        break;
    }
    case LOAD_FILE_WAV:
        // The wave player owns the file from now on.
        pParam->strLocalFile.clear();
        Unlink(pParam);
        FreeParam(pParam);
        manager->PlayWav(local);
        break;
    default:
        // A file of exactly XB_MAX_OBJECT_BYTES still passes; one byte more is refused.
        if (GetFileSize(local) > XB_MAX_OBJECT_BYTES) {
            manager->ExitMessageBox();
            manager->ShowMessageBox(XB_TIP_FILE_TOO_LARGE, 3000);
            Unlink(pParam);
            FreeParam(pParam);
            break;
        }
        if (!ParseXml(local)) {
            manager->ExitMessageBox();
            manager->ShowMessageBox(XB_TIP_LOAD_ERROR, 3000);
            Unlink(pParam);
            FreeParam(pParam);
            break;
        }
        // OnParseXmlDone finds the entry by the name of the parsed file, so the key must change
        // from the URL to that name. A new load of the URL no longer matches this entry and gets
        // its own.
        pParam->strKey = local;
        break;
    }
}

void CXMLBrowserLoadMng::OnParseXmlDone(NS_TA::CTaskAction* pTaskAction)
{
    CXMLParseAction* job = static_cast<CXMLParseAction*>(pTaskAction);
    const std::string key = job->GetFileName();
    if (job->GetErrorCode() != XB_PARSE_OK) {
        app_log(XB_LOG_MODULE, APP_LOG_WARNING, "Parse XML Error. [%d]\n", job->GetErrorCode());
        CXMLBrowserManager::GetInstance()->ShowMessageBox(XB_TIP_FILE_LAYOUT_ERROR, 3000);
        DeleteLoadParam(key);
        return;
    }
    LoadParam* pParam = GetLoadParam(key);
    if (pParam == nullptr) {
        app_log(XB_LOG_MODULE, APP_LOG_INFO, "abandon parsed task [%s]\n", key.c_str());
        return;
    }
    // Copied out so that nothing below depends on the entry surviving OnLoadFile, which may start
    // or cancel loads.
    const int flags = pParam->nLoadFlags;
    const int elementId = pParam->nElementID;
    CElementManager* elements = CElementManager::GetInstance();
    // Has to be set before OnLoadFile, since it decides whether the new object replaces the open
    // ones.
    elements->SetExitFirst(pParam->bExitFirst);
    XMLParseData* pData = job->TakeoutData();
    // True means the element stack has taken over the data. On false it still belongs to this
    // function and is released here.
    if (!elements->OnLoadFile(flags, elementId, pData) && pData != nullptr) {
        ReleaseParseData(pData);
    }
    // The object file has served (a downloaded one is deleted with it).
    DeleteLoadParam(key);
}

void CXMLBrowserLoadMng::OnCompressImageDone(NS_TA::CTaskAction* pTaskAction)
{
    CImageCompressAction* job = static_cast<CImageCompressAction*>(pTaskAction);
    const std::string key = job->GetImageFile();
    // A failure is only logged at this point. The result still goes to the element, which can read
    // it from bResult.
    if (job->GetErrorCode() != XB_COMPRESS_OK) {
        app_log(XB_LOG_MODULE, APP_LOG_WARNING, "Compress error [%d]\n", job->GetErrorCode());
    }
    LoadParam* pParam = GetLoadParam(key);
    if (pParam == nullptr) {
        app_log(XB_LOG_MODULE, APP_LOG_INFO, "abandon parsed task [%s]\n", key.c_str());
        return;
    }
    const int flags = pParam->nLoadFlags;
    const int elementId = pParam->nElementID;
    // The parameter block lies inside the job and is valid only until OnTaskActionCallback
    // releases it.
    if (!CElementManager::GetInstance()->OnLoadFile(flags, elementId, job->GetParam())) {
        // Its screen closed while the scaling ran: the picture, under that
        // screen's own name, is nobody's.
        RemoveFile(job->GetParam()->strOutPath);
    }
    DeleteLoadParam(key);
}
