// The XML browser's load pipeline: every file the browser needs goes through
// up to three background jobs (download, parse, image scaling) on the
// task-action workers. The manager keeps the pending loads, matches each
// result coming back on the main thread to its entry and hands it on (to the
// element stack or the wave player); results whose entry is gone are
// dropped. It also names the temporary files.
#pragma once

#include <set>
#include <string>

#include "KRList.h"
#include "TaskAction/TaskActionCallbackBase.h"
#include "XmlBrowser/Parser/XMLBrowserAction.h"
#include "qel/trace.h"

enum LOAD_FILE_TYPE : int {
    LOAD_FILE_NONE = 0,
    LOAD_FILE_XML = 1,
    LOAD_FILE_IMAGE = 2,
    LOAD_FILE_WAV = 3,
};

// One pending load. The key is the remote URL while the download runs, then
// the local file while its parse or scaling runs. Objects and wave files have
// one entry per key; images one per key and element, each element waiting
// for a download of its own.
struct LoadParam {
    LoadParam() : nLoadFlags(0), nElementID(-1), eFileType(LOAD_FILE_NONE), bExitFirst(false) {}
    std::string strKey;
    std::string strLocalFile;  // the downloaded file ("" until it arrived)
    std::string strTarget;     // the file the entry's download writes into
    int nLoadFlags;            // LOAD_OPT_TYPE bits
    int nElementID;            // the element that asked for an image, else -1
    LOAD_FILE_TYPE eFileType;
    bool bExitFirst;           // an object of this load replaces the open ones
};

// One scaling request and its result.
struct CompressImgParam {
    CompressImgParam() : nWidth(0), nHeight(0), nSizeLimit(0), bResult(false) {}
    std::string strOutPath;
    int nWidth;
    int nHeight;
    int nSizeLimit;  // bytes, handed to the scaling script
    bool bResult;    // true when the image was scaled
};

// Error codes of a scaling job.
enum {
    XB_COMPRESS_OK = 0,
    XB_COMPRESS_NO_FILE = 1,
    XB_COMPRESS_BAD_SIZE = 2,
    XB_COMPRESS_TOO_HIGH = 3,
    XB_COMPRESS_FAILED = 4,
};

// Scales an image with the firmware's script /phone/scripts/imageScale.sh
// (input, width, height, output, size limit; each its own argument, no
// shell), which answers "1" (scaled) or "2" (resolution too high) in
// /tmp/imageScale.out. One scaling runs at a time in the process.
class CImageCompressAction : public CXMLBrowserAction {
public:
    CImageCompressAction(const std::string& imageFile, const CompressImgParam& param);
    bool Exec() override;

    std::string GetImageFile() const { return m_strImageFile; }
    CompressImgParam* GetParam() { return &m_stParam; }
    int GetErrorCode() const { return m_nErrorCode; }

private:
    std::string m_strImageFile;
    CompressImgParam m_stParam;
    int m_nErrorCode;
};

class CXMLBrowserLoadMng : public NS_TA::CTaskActionCallbackBase {
public:
    static CXMLBrowserLoadMng* GetInstance();

    // Starts a load: flags bit 1 downloads the URL path (then parses an
    // object), else bit 2 parses the object file path, else bit 4 scales the
    // image path (param: its CompressImgParam). exitFirst: an object of this
    // load replaces the open ones.
    bool LoadFile(const char* path, int flags, LOAD_FILE_TYPE type, int elementId, void* param,
                  bool exitFirst = false);
    // Downloads the URL into a fresh temporary file (its name in target when
    // given), with the browser's credentials offered only when the server
    // asks for them.
    bool Download(std::string& url, std::string* target = nullptr);
    bool ParseXml(const std::string& path);
    bool CompressImage(const std::string& path, const CompressImgParam& param);

    // Appends an entry unless one with the key exists (for an image: one with
    // the key for the same element).
    bool AddLoadParam(const std::string& key, int flags, LOAD_FILE_TYPE type, int elementId);
    LoadParam* GetLoadParam(const std::string& key);
    // Unlinks and frees the first entry with the key (with its file).
    void DeleteLoadParam(const std::string& key);
    // Deletes the entry's downloaded file, then the entry.
    void FreeParam(LoadParam* pParam);
    void ReleaseLoadParam();
    // Forgets every pending load (their files deleted); jobs still running
    // finish and their results are dropped.
    bool CancelLoad();

    void OnTaskActionCallback(NS_TA::CTaskAction* pTaskAction) override;
    void OnDownloadDone(NS_TA::CTaskAction* pTaskAction);
    void OnParseXmlDone(NS_TA::CTaskAction* pTaskAction);
    void OnCompressImageDone(NS_TA::CTaskAction* pTaskAction);

    // A temporary name still in use: a download running into it, an entry's
    // key or file, or the wave playing.
    bool IsNameInUse(const std::string& path);
    unsigned int PendingCount() const { return m_listLoadParam.size(); }
    // No load pending and no download running.
    bool IsIdle() const { return m_listLoadParam.size() == 0 && m_setDownloading.empty(); }

    // Tests: forgets the names of running downloads as well.
    void ResetForTesting();

private:
    CXMLBrowserLoadMng() = default;
    // Runs a parse or scaling job made with CreateObject (its one reference
    // is dropped when the result has been handled); false, the job released,
    // when it could not be queued.
    bool RunOwnJob(CXMLBrowserAction* job);
    // The entry a new load of the key would share: for an image the one of
    // the same element, else the first with the key.
    LoadParam* FindEntry(const std::string& key, LOAD_FILE_TYPE type, int elementId);
    // The entry a finished download of the URL into the local file serves:
    // an image's own entry, else the first with the URL.
    LoadParam* FindDownloadEntry(const std::string& url, const std::string& local);
    // Takes the entry out of the list; the caller frees it.
    void Unlink(LoadParam* pParam);

    KRList<LoadParam*> m_listLoadParam;
    // Local files of downloads not come back yet.
    std::set<std::string> m_setDownloading;
    // The browser's password: never in a log line.
    platform::ScopedLogSecret m_password;
};

// "/tmp/XmlBrowserFile<n>.xml", n cycling from 1 to 200, skipping names still
// in use (pending loads, the wave playing) while another is free.
std::string xGetUniqueLoadName();
