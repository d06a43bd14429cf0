// The ten multicast paging groups (label and address) of the paging list
// screen: kept in memory, written to the configuration store, reloaded when
// the paging configuration changes. Lives from its first use to the end of
// the process. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "qel/msgqueue.h"

struct PagingGroupInfo {
    int m_iGroupId;  // 1 to 10
    std::string m_strAddress;
    std::string m_strLabel;

    PagingGroupInfo() : m_iGroupId(0) {}
};

class CMulticastPagingListController {
public:
    // Created on first use: loads the list and registers OnMessage for 0x10007.
    static CMulticastPagingListController* GetInstance();
    // Unregisters OnMessage.
    ~CMulticastPagingListController();

    // Rebuilds the ten groups from "PagingAddress<n>Label" and
    // "PagingAddress<n>IPAddress".
    void LoadPagingList();
    // Replaces the caller's vector with the ten groups; true.
    bool GetPagingList(std::vector<PagingGroupInfo>& groups) const;
    // Stores the group's address and label (in memory and in the store) as
    // given: whoever pages checks the address. False for a group number
    // outside 1 to 10.
    bool SaveGroupInfo(PagingGroupInfo group);
    // Empties one group; false for a number outside 1 to 10.
    bool DeleteGroup(int groupId);
    // Empties every group; true.
    bool DeleteAllGroup();
    // 0x10007 with the paging group 42: reloads and sends 2710; 1. Else 0.
    static int OnMessage(QEL_MsgQueueHelper::msgObject& msg);

    CMulticastPagingListController(const CMulticastPagingListController&) = delete;
    CMulticastPagingListController& operator=(const CMulticastPagingListController&) = delete;

private:
    CMulticastPagingListController();
    bool ValidGroup(int groupId) const;
    void Store(const PagingGroupInfo& group);

    std::vector<PagingGroupInfo> m_vecGroups;  // group 1 at position 0
};

// The process's paging list (null before the first GetInstance).
extern CMulticastPagingListController* m_pPagingList;
