/*
 * Searches a private snapshot of the contacts on a worker, so that the live model is not touched
 * from there. The main thread takes the snapshot and marks the job queued, the worker runs the
 * search into the job's result record, and the receiver reads that record afterwards. One mutex
 * covers the settings, the snapshot and the search run. A reset that arrives while the job is
 * queued is only noted and is carried out when the run ends or the queueing is undone.
 */
#include "Directory/LocalContactSearchAction.h"

#include "TaskAction/TaskActionDefine.h"

namespace NS_DIRECTORY {

void CLocalContactSearchAction::CopySource::Collect(std::vector<const CContactGeneralModel::ItemData*>& out) const
{
    for (const Entry& entry : entries) {
        // Hands out addresses inside the entries, so they stay valid only until the entries are
        // cleared or moved.
        out.push_back(&entry.item);
    }
}

bool CLocalContactSearchAction::CopySource::Convert(const CContactGeneralModel::ItemData* item,
                                                    ContactGeneralItemData* out) const
{
    auto it = index.find(item);
    // An item that is not from this copy, or whose conversion failed when the copy was taken, is
    // refused and the output stays untouched.
    if (it == index.end() || out == nullptr || !entries[it->second].convertible) {
        return false;
    }
    *out = entries[it->second].shown;
    return true;
}

CLocalContactSearchAction::CLocalContactSearchAction()
    : m_pSearchHelper(nullptr),
      m_pResult(new ContactGeneralSearchItemListData()),
      m_nSearchGroupId(-1),
      m_nBeginIndex(0),
      m_nCount(0),
      m_bShowMutlNumber(false),
      m_bCopyTaken(false),
      m_bQueued(false),
      m_bResetPending(false),
      m_pFinalReceiver(nullptr),
      m_nFinalReceiverSerial(0)
{
    // Made in the body, when m_copy is already constructed. The destructor deletes the helper
    // before m_copy goes.
    m_pSearchHelper = new CContactGeneralSearchHelper(&m_copy);
    SetRequestType(NS_TA::TA_REQUEST_LOCAL_CONTACT_SEARCH);
}

CLocalContactSearchAction::~CLocalContactSearchAction()
{
    delete m_pSearchHelper;
    delete m_pResult;
}

bool CLocalContactSearchAction::Exec()
{
    return IsRead() ? Read() : Write();
}

bool CLocalContactSearchAction::Read()
{
    // Held for the whole search, so a setter, a getter or ResetKey called meanwhile waits until
    // the run has finished.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pSearchHelper == nullptr || m_pResult == nullptr) {
        SetTaskActionErrorType(NS_TA::TA_NO_RESOURCE);
        return false;
    }
    m_pResult->m_nIndexFrom = m_nBeginIndex;
    m_pResult->m_nCountToGet = m_nCount;
    m_pResult->m_listData.clear();
    const bool found = m_pSearchHelper->Search(m_pResult, m_nSearchGroupId, m_strSearchString, m_bShowMutlNumber);
    SetTaskActionErrorType(found ? NS_TA::TA_NO_ERROR : NS_TA::TA_SEARCH_FAILED);
    m_bQueued = false;
    // A reset that came after queueing takes effect only now, since this run needed the copy; the
    // hits in the result record stay.
    if (m_bResetPending) {
        MyDropCopy();
    }
    return found;
}

void CLocalContactSearchAction::MyDropCopy()
{
    // The helper is reset before the entries go, because it was given pointers into them.
    m_pSearchHelper->ResetKey();
    m_copy.entries.clear();
    m_copy.index.clear();
    m_bCopyTaken = false;
    m_bResetPending = false;
}

// Undoes the mark of PrepareCopy when no run will follow; otherwise later resets would stay
// pending and the old copy would be kept.
void CLocalContactSearchAction::Unqueue()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bQueued = false;
    if (m_bResetPending) {
        MyDropCopy();
    }
}

bool CLocalContactSearchAction::Write()
{
    SetTaskActionErrorType(NS_TA::TA_OPERATION_NOT_SUPPORTED);
    return false;
}

void CLocalContactSearchAction::ResetKey()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bQueued) {
        m_bResetPending = true;
        return;
    }
    MyDropCopy();
}

void CLocalContactSearchAction::PrepareCopy(const CContactGeneralModel& model)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bQueued = true;
    // A copy whose cache still holds something is used again, so contact changes reach the search
    // only after ResetKey or once the cache is empty.
    if (m_bCopyTaken && !m_pSearchHelper->IsCacheEmpty()) {
        return;
    }
    m_pSearchHelper->ResetKey();
    m_copy.entries.clear();
    m_copy.index.clear();
    m_copy.entries.reserve(model.Contacts().size());
    for (const auto& item : model.Contacts()) {
        CopySource::Entry entry;
        entry.item = *item;
        // The displayed form is worked out now, on the main thread, because Convert may not ask
        // the model later.
        entry.convertible = model.MyID2CGID(&entry.shown, *item);
        m_copy.entries.push_back(entry);
    }
    // The index is keyed by entry address, so it is built only after the last entry is in place;
    // growth of the vector could move earlier ones.
    for (size_t i = 0; i < m_copy.entries.size(); ++i) {
        m_copy.index[&m_copy.entries[i].item] = i;
    }
    m_bCopyTaken = true;
}

void CLocalContactSearchAction::SetFinalReceiver(NS_TA::CTaskActionCallbackBase* receiver)
{
    m_pFinalReceiver = receiver;
    // The serial is read now, while the caller still has the receiver at hand, and is stored
    // beside the pointer; no receiver gives 0.
    m_nFinalReceiverSerial = receiver != nullptr ? receiver->GetProcesserSerial() : 0;
}

// Generates the setters, each changing its member under the mutex. A value set between queueing
// and the run is used by that run, since Read takes the settings when it starts.
#define LOCKED_SETTER(name, type, member)                  \
    void CLocalContactSearchAction::name(type value)       \
    {                                                      \
        std::lock_guard<std::mutex> lock(m_mutex);         \
        if (member != value) {                             \
            member = value;                                \
        }                                                  \
    }
LOCKED_SETTER(SetSearchString, const std::string&, m_strSearchString)
LOCKED_SETTER(SetSearchGroupId, int, m_nSearchGroupId)
LOCKED_SETTER(SetShowMutlNumber, bool, m_bShowMutlNumber)
LOCKED_SETTER(SetSearchBeginIndex, int, m_nBeginIndex)
LOCKED_SETTER(SetSearchCount, int, m_nCount)
#undef LOCKED_SETTER

std::string CLocalContactSearchAction::GetSearchString() const
{
    // The text is returned as a copy, because a reference would be read after the lock is gone.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strSearchString;
}

int CLocalContactSearchAction::GetSearchGroupId() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nSearchGroupId;
}

bool CLocalContactSearchAction::IsShowMutlNumber() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bShowMutlNumber;
}

int CLocalContactSearchAction::GetSearchBeginIndex() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nBeginIndex;
}

int CLocalContactSearchAction::GetSearchCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nCount;
}

}  // namespace NS_DIRECTORY

NS_DIRECTORY::CLocalContactSearchAction* TaskAction_CreateLocalContactSearchAction()
{
    return NS_TA::CreateObject<NS_DIRECTORY::CLocalContactSearchAction>();
}

int TaskAction_DestroyLocalContactSearchAction(NS_DIRECTORY::CLocalContactSearchAction* action)
{
    // Passes on what Release returns; the job itself may live on while others hold references.
    return action != nullptr ? action->Release() : 0;
}
