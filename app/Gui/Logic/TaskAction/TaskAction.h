// Task actions: reference-counted background jobs and their outcome.
//
// A job is made on the heap by a TaskAction_Create... function (or by
// CreateObject for jobs of other libraries), which takes the creator's one
// reference and sets the creation flag: the job deletes itself when its last
// reference is released. The worker thread and the delivery to the receiver
// hold references of their own while they use the job.
#pragma once

#include <atomic>
#include <new>
#include <string>
#include <utility>

#include "TaskAction/TaskActionDefine.h"

namespace NS_TA {

class CTaskActionCallbackBase;

// Reference-counted base. Objects whose creation flag is false (members,
// objects on the stack, long-lived receivers) are never deleted by Release.
class chObject {
public:
    chObject();
    virtual ~chObject();
    chObject(const chObject&) = delete;
    chObject& operator=(const chObject&) = delete;

    // The new count.
    int AddRef();
    // The new count; at 0 an object with the creation flag deletes itself
    // (and 0 is returned).
    int Release();
    int DestroyObject() { return Release(); }
    void SetCreatFlag(bool bCreat) { m_bCreatFlag = bCreat; }
    bool GetCreatFlag() const { return m_bCreatFlag; }
    int GetReferCount() const { return m_nReferCount.load(); }

private:
    std::atomic<int> m_nReferCount;
    bool m_bCreatFlag;
};

// Holds one reference to an object while it lives.
class chReferObject {
public:
    explicit chReferObject(chObject* pObject = nullptr);
    chReferObject(const chReferObject& other);
    chReferObject& operator=(const chReferObject& other);
    ~chReferObject();
    chObject* data() const { return m_pObject; }

private:
    chObject* m_pObject;
};

// Base of every job.
class CTaskAction : public chObject {
public:
    CTaskAction();
    ~CTaskAction() override;

    // Runs the job; as a rule whether it succeeded (the outcome proper is the
    // error type).
    virtual bool Exec() = 0;

    unsigned int GetRequestType() const { return m_nRequestType; }
    TaskActionErrorType GetTaskActionErrorType() const { return m_eTaskActionErrorType; }
    void SetTaskActionErrorType(int code) { m_eTaskActionErrorType = static_cast<TaskActionErrorType>(code); }
    bool IsOperationSucceed() const { return m_eTaskActionErrorType == TA_NO_ERROR; }
    // true: read or download; false: write or upload.
    bool IsRead() const { return m_bRead; }
    void SetRead(bool bRead) { m_bRead = bRead; }
    // true: runs on the calling thread inside TaskAction_ExecAction, and no
    // result is delivered; false: runs on a worker thread.
    bool IsSync() const { return m_bSync; }
    void SetSync(bool bSync) { m_bSync = bSync; }
    // The receiver of the finished job (jobs run on a worker thread).
    CTaskActionCallbackBase* GetCallback() const { return m_pCallback; }
    void SetCallback(CTaskActionCallbackBase* pCallback);
    // Identity of the receiver when it was set (a receiver destroyed since is
    // never called).
    unsigned long GetCallbackSerial() const { return m_nCallbackSerial; }

protected:
    void SetRequestType(unsigned int nType) { m_nRequestType = nType; }

    unsigned int m_nRequestType;
    TaskActionErrorType m_eTaskActionErrorType;
    bool m_bRead;
    bool m_bSync;
    CTaskActionCallbackBase* m_pCallback;

private:
    unsigned long m_nCallbackSerial;
};

// Base of file jobs: a local file and its content.
class CFileAction : public CTaskAction {
public:
    explicit CFileAction(const std::string& strFilePath);
    ~CFileAction() override;

    // Read() when the read flag is set, else Write().
    bool Exec() override;
    virtual bool Read() = 0;
    virtual bool Write() = 0;

    const std::string& GetFilePath() const { return m_strFilePath; }
    const std::string& GetFileContent() const { return m_strFileContent; }
    void SetFilePath(const std::string& strPath) { m_strFilePath = strPath; }
    void SetFileContent(const std::string& strContent) { m_strFileContent = strContent; }

protected:
    std::string m_strFilePath;
    std::string m_strFileContent;
};

// Makes a job on the heap holding its creator's one reference (null when
// memory ran out).
template <class T, class... Args>
T* CreateObject(Args&&... args)
{
    T* p = new (std::nothrow) T(std::forward<Args>(args)...);
    if (p != nullptr) {
        p->AddRef();
        p->SetCreatFlag(true);
    }
    return p;
}

}  // namespace NS_TA
