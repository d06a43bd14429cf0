/*
 * Keeps the paging groups in memory as a copy of the configuration store, so that reading the list
 * needs no store access. GetInstance builds the copy and then listens for configuration changes;
 * such a change rebuilds the copy and is announced to the application. Edits pass a check of the
 * group number and then reach Store, which updates memory and configuration together. Throughout,
 * group n sits at position n - 1.
 */
#include "Setting/Paging/MulticastPagingListController.h"

#include "Setting/setting_testing.h"
#include "Setting/Framework/SettingStore.h"
#include "qel/trace.h"

CMulticastPagingListController* m_pPagingList = nullptr;

namespace {

const int kLogModule = 8;
const unsigned int kConfigChanged = 0x10007;
const int kGroupPaging = 42;
const unsigned int kPagingListChanged = 2710;
const int kGroupCount = 10;

// Group 3 gives "PagingAddress3Label"; loading and storing share this helper so that they use the
// same key.
std::string LabelKey(int groupId)
{
    return "PagingAddress" + std::to_string(groupId) + "Label";
}

std::string AddressKey(int groupId)
{
    return "PagingAddress" + std::to_string(groupId) + "IPAddress";
}

}  // namespace

CMulticastPagingListController* CMulticastPagingListController::GetInstance()
{
    if (m_pPagingList == nullptr) {
        // The constructor loads the list before the handler is registered, and the pointer is set
        // by then, so OnMessage finds a complete object.
        m_pPagingList = new CMulticastPagingListController();
        QelMsgHandler_RegisterMsgHandle(kConfigChanged, kConfigChanged, OnMessage);
    }
    return m_pPagingList;
}

CMulticastPagingListController::CMulticastPagingListController()
{
    LoadPagingList();
}

CMulticastPagingListController::~CMulticastPagingListController()
{
    QelMsgHandler_UnregisterMsgHandle(kConfigChanged, kConfigChanged, OnMessage);
}

void CMulticastPagingListController::LoadPagingList()
{
    // Without this a reload would append ten more groups, and ValidGroup would then accept 11 to
    // 20.
    m_vecGroups.clear();
    for (int id = 1; id <= kGroupCount; ++id) {
        PagingGroupInfo group;
        group.m_iGroupId = id;
        group.m_strLabel = NS_SETTING::StoredText(LabelKey(id).c_str());
        group.m_strAddress = NS_SETTING::StoredText(AddressKey(id).c_str());
        app_log(kLogModule, APP_LOG_DEBUG, "paging group %d: label [%s] address [%s]\n", id, group.m_strLabel.c_str(),
                group.m_strAddress.c_str());
        m_vecGroups.push_back(group);
    }
}

bool CMulticastPagingListController::GetPagingList(std::vector<PagingGroupInfo>& groups) const
{
    groups = m_vecGroups;
    return true;
}

// The upper limit is the vector's size, so this check also protects the index used in Store.
bool CMulticastPagingListController::ValidGroup(int groupId) const
{
    return groupId >= 1 && groupId <= static_cast<int>(m_vecGroups.size());
}

// The number must have passed ValidGroup: group 3 goes to position 2, but 0 would index far
// outside the vector.
void CMulticastPagingListController::Store(const PagingGroupInfo& group)
{
    PagingGroupInfo& kept = m_vecGroups[static_cast<size_t>(group.m_iGroupId - 1)];
    kept.m_strAddress = group.m_strAddress;
    kept.m_strLabel = group.m_strLabel;
    NS_SETTING::StoreText(LabelKey(group.m_iGroupId).c_str(), group.m_strLabel);
    NS_SETTING::StoreText(AddressKey(group.m_iGroupId).c_str(), group.m_strAddress);
}

bool CMulticastPagingListController::SaveGroupInfo(PagingGroupInfo group)
{
    if (!ValidGroup(group.m_iGroupId)) {
        app_log(kLogModule, APP_LOG_WARNING, "SaveGroupInfo: no paging group %d\n", group.m_iGroupId);
        return false;
    }
    Store(group);
    return true;
}

bool CMulticastPagingListController::DeleteGroup(int groupId)
{
    if (!ValidGroup(groupId)) {
        app_log(kLogModule, APP_LOG_WARNING, "DeleteGroup: no paging group %d\n", groupId);
        return false;
    }
    // The group keeps its number and its place with empty texts, so the groups after it do not
    // move.
    PagingGroupInfo empty;
    empty.m_iGroupId = groupId;
    Store(empty);
    return true;
}

bool CMulticastPagingListController::DeleteAllGroup()
{
    const int count = static_cast<int>(m_vecGroups.size());
    for (int id = 1; id <= count; ++id) {
        DeleteGroup(id);
    }
    return true;
}

int CMulticastPagingListController::OnMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    if (msg.message != kConfigChanged || static_cast<int>(msg.wParam) != kGroupPaging) {
        return 0;
    }
    GetInstance()->LoadPagingList();
    QelMsgHandler_NotifyApp(true, kPagingListChanged, 0, 0);
    return 1;
}

// The destructor unregisters OnMessage, so the next GetInstance registers it once more and loads
// afresh from the store.
void setting_testing::ResetPagingList()
{
    delete m_pPagingList;
    m_pPagingList = nullptr;
}
