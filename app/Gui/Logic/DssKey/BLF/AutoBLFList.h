// The automatic BLF list: with "AutoBlfListEnable" on, the last BLF list of
// every line is kept here and its extensions are laid out on keys that have
// nothing better to do (N/A keys, BLF-list keys, line keys of lines that are
// not usable), in a fixed order over the line keys, the memory keys and the
// expansion modules, and recorded in the key files so that the keys show up
// as BLF-list keys. During a call the re-arrangement waits for the last call
// to end.
//
// Every read-modify-write of a key file here holds the named lock
// "DsskeyFile", which is also a lock between processes: another process
// taking it never sees a key file half rewritten by this one. The writes
// themselves replace the file in one step. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "DssKey/BLFList/BLFListParse.h"
#include "qel/thread.h"

namespace pugi {
class xml_node;
}

class CDssKeyModule;

class CAutoBLFList {
public:
    enum { LIST_COUNT = 18 };

    static CAutoBLFList* GetInstance();
    // Tests: drops the stored lists and the flags (made again on next use).
    static void ReleaseInstance();

    // Opens the lock; with the feature on, turns every BLF-list key back.
    void Init();
    // Stores a parsed list of a line (0 to 17).
    void AutoSetBLFList(int line, CBLFListParse* parse);
    // Turns every BLF-list key back into a line key or an N/A key.
    void UnboundBLFlist(int force);
    // Lays the stored entries out on the free keys.
    void UpdateBlfListDsskey(int force);
    // Releases one line's stored list (0 to 17; other values are ignored).
    void Clear(int line);
    void Release(int line);
    // The n-th stored entry over all lines, and its line; null when there is
    // none or the feature is off.
    BLF_DATE* GetBlfListInfo(int n, int& line);
    bool IsNumberExist(std::string& user, int line);

    void ResetBlflistLineKey(int force);
    void ResetBlflistDssKey(CDssKeyModule* module, int force);
    void AutoUpdateBLFList(CDssKeyModule* module, int& next);
    // Sets an attribute, appending it when missing; false when name or value
    // is null.
    bool SetAttribute(pugi::xml_node node, const char* name, const char* value);

    int IsNeedUpdate() const { return bUpdateLater; }
    void SetUpdateLaterFlag(int flag) { bUpdateLater = flag; }
    int IsNeedUnbound() const { return bUnboundLater; }
    void SetUnboundLaterFlag(int flag) { bUnboundLater = flag; }

    ~CAutoBLFList();

private:
    CAutoBLFList();
    CAutoBLFList(const CAutoBLFList&) = delete;
    CAutoBLFList& operator=(const CAutoBLFList&) = delete;

    std::vector<std::unique_ptr<BLF_DATE>> m_lists[LIST_COUNT];
    int bUpdateLater;
    int bUnboundLater;
    QEL_BaseHelper::chMutex m_mutex;
};
