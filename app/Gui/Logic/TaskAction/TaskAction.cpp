/*
 * Counts references to decide how long a job lives, and sets the state a job starts with. The
 * Release that brings the atomic count to zero deletes the object only if its creation flag is
 * set. chReferObject ties one such reference to a scope, and a file job's Exec turns the read flag
 * into a call of Read or Write.
 */
#include "TaskAction/TaskAction.h"

#include <cassert>
#include <cinttypes>

#include "TaskAction/TaskActionCallbackBase.h"
#include "qel/trace.h"

namespace NS_TA {

chObject::chObject() : m_nReferCount(0), m_bCreatFlag(false) {}

chObject::~chObject()
{
    const int count = m_nReferCount.load();
    if (count < 0) {
        // Only an object that Release never deletes can get here; its count
        // is meaningless, nothing refers to it.
        app_log(TA_LOG_MODULE, APP_LOG_WARNING, "chObject, 0x%" PRIxPTR " destroyed with refer count %d\n",
                reinterpret_cast<uintptr_t>(this), count);
    }
#ifndef NDEBUG
    // Destroying an object that is still referenced is a programming error.
    if (count > 0) {
        __assert_fail("m_nReferCount == 0", "ChObject", __LINE__, "virtual NS_TA::chObject::~chObject()");
    }
#endif
    m_bCreatFlag = false;
}

int chObject::AddRef()
{
    return ++m_nReferCount;
}

int chObject::Release()
{
    // The result of the atomic decrement is kept, since another thread may change the member right
    // after. From 2, two releasing threads get 1 and 0, so just one deletes.
    const int count = --m_nReferCount;
    if (count == 0 && m_bCreatFlag) {
        app_log(TA_LOG_MODULE, APP_LOG_INFO, "chObject, delete object 0x%" PRIxPTR "\n",
                reinterpret_cast<uintptr_t>(this));
        delete this;
        return 0;
    }
    app_log(TA_LOG_MODULE, APP_LOG_INFO, "chObject, try to release 0x%" PRIxPTR ", refer count is %d\n",
            reinterpret_cast<uintptr_t>(this), count);
    return count;
}

chReferObject::chReferObject(chObject* pObject) : m_pObject(pObject)
{
    if (m_pObject != nullptr) {
        m_pObject->AddRef();
    }
}

chReferObject::chReferObject(const chReferObject& other) : m_pObject(other.m_pObject)
{
    if (m_pObject != nullptr) {
        m_pObject->AddRef();
    }
}

chReferObject& chReferObject::operator=(const chReferObject& other)
{
    // Taking the new reference first keeps self-assignment working: a count of 1 goes to 2 and
    // back to 1 instead of reaching 0 and deleting the object.
    if (other.m_pObject != nullptr) {
        other.m_pObject->AddRef();
    }
    if (m_pObject != nullptr) {
        m_pObject->Release();
    }
    m_pObject = other.m_pObject;
    return *this;
}

chReferObject::~chReferObject()
{
    if (m_pObject != nullptr) {
        m_pObject->Release();
    }
}

// A new job counts as failed until its outcome is set, and is synchronous. To run on a worker it
// needs SetSync(false) and a request type from 1 to 12.
CTaskAction::CTaskAction()
    : m_nRequestType(TA_REQUEST_NONE),
      m_eTaskActionErrorType(TA_GENERAL_FAILURE),
      m_bRead(true),
      m_bSync(true),
      m_pCallback(nullptr),
      m_nCallbackSerial(0)
{
}

CTaskAction::~CTaskAction() = default;

void CTaskAction::SetCallback(CTaskActionCallbackBase* pCallback)
{
    m_pCallback = pCallback;
    // Copied now because the receiver may be gone when the job ends; delivery looks it up by this
    // number without touching the pointer.
    m_nCallbackSerial = pCallback != nullptr ? pCallback->GetProcesserSerial() : 0;
}

CFileAction::CFileAction(const std::string& strFilePath) : m_strFilePath(strFilePath) {}

CFileAction::~CFileAction() = default;

bool CFileAction::Exec()
{
    return IsRead() ? Read() : Write();
}

}  // namespace NS_TA
