// Background search of the local contacts (request type 5, worker
// "ThreadLocalContactSearch"). The job never reads the model: it searches its
// own copy of the contact records, taken on the main thread (PrepareCopy) when
// its cache is empty and dropped by ResetKey. Its settings, copy and cache
// change only while it does not run (one mutex). The hits are in its own
// result record, read by the receiver of the finished job.
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Directory/ContactGeneralSearchHelper.h"
#include "TaskAction/TaskAction.h"

namespace NS_DIRECTORY {

class CLocalContactSearchAction : public NS_TA::CTaskAction {
public:
    CLocalContactSearchAction();
    ~CLocalContactSearchAction() override;

    // Read() when reading, Write() otherwise.
    bool Exec() override;
    // Runs the search into the result record: task error 0, 70 (search
    // refused) or 40 (no search state).
    bool Read();
    // Searches only read: task error 46.
    bool Write();
    // Forgets the cached key, hits and contact copy; while a run is queued or
    // running, right after it (that run searches the copy it was queued with).
    void ResetKey();

    void SetSearchString(const std::string& key);
    void SetSearchGroupId(int groupId);
    void SetShowMutlNumber(bool multi);
    void SetSearchBeginIndex(int begin);
    void SetSearchCount(int count);
    std::string GetSearchString() const;
    int GetSearchGroupId() const;
    bool IsShowMutlNumber() const;
    int GetSearchBeginIndex() const;
    int GetSearchCount() const;

    // The hits of the last run (read by the receiver on its thread).
    const ContactGeneralSearchItemListData& GetResultData() const { return *m_pResult; }

    // Main thread, before the job is queued: takes a copy of the model's
    // contacts when the cache is empty (no copy or a new key after ResetKey),
    // and marks the job queued until its run ends (Unqueue when queueing failed).
    void PrepareCopy(const CContactGeneralModel& model);
    void Unqueue();

    // Where the finished job goes after the model has it (see the model's
    // asynchronous searches); kept with its identity.
    void SetFinalReceiver(NS_TA::CTaskActionCallbackBase* receiver);
    NS_TA::CTaskActionCallbackBase* GetFinalReceiver() const { return m_pFinalReceiver; }
    unsigned long GetFinalReceiverSerial() const { return m_nFinalReceiverSerial; }

private:
    void MyDropCopy();  // with the mutex held

    class CopySource : public CContactSearchSource {
    public:
        bool IsAvailable() const override { return true; }
        void Collect(std::vector<const CContactGeneralModel::ItemData*>& out) const override;
        bool Convert(const CContactGeneralModel::ItemData* item, ContactGeneralItemData* out) const override;

        struct Entry {
            CContactGeneralModel::ItemData item;
            ContactGeneralItemData shown;
            bool convertible = false;
        };
        std::vector<Entry> entries;
        std::unordered_map<const CContactGeneralModel::ItemData*, size_t> index;
    };

    CContactGeneralSearchHelper* m_pSearchHelper;
    ContactGeneralSearchItemListData* m_pResult;
    std::string m_strSearchString;
    int m_nSearchGroupId;
    int m_nBeginIndex;
    int m_nCount;
    bool m_bShowMutlNumber;

    mutable std::mutex m_mutex;
    CopySource m_copy;
    bool m_bCopyTaken;
    bool m_bQueued;
    bool m_bResetPending;
    NS_TA::CTaskActionCallbackBase* m_pFinalReceiver;
    unsigned long m_nFinalReceiverSerial;
};

}  // namespace NS_DIRECTORY

// The model's background search job, holding the creator's reference; the
// destroy function drops it (0 for no job).
NS_DIRECTORY::CLocalContactSearchAction* TaskAction_CreateLocalContactSearchAction();
int TaskAction_DestroyLocalContactSearchAction(NS_DIRECTORY::CLocalContactSearchAction* action);
