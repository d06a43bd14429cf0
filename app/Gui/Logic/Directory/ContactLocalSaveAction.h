// Background job over the two local contact files (request type 10): reads
// both into lists of its own on a worker thread (the model takes them over
// on the main thread), or writes lists given to it.
#pragma once

#include <list>
#include <string>

#include "Directory/ContactGeneralModel.h"
#include "TaskAction/TaskAction.h"

namespace NS_DIRECTORY {

class CContactLocalSaveAction : public NS_TA::CTaskAction {
public:
    typedef std::list<CContactGeneralModel::ItemData> ItemList;
    typedef std::list<CContactGeneralModel::GroupData> GroupList;

    CContactLocalSaveAction();
    ~CContactLocalSaveAction() override;

    // Load() when reading, Save() otherwise.
    bool Exec() override;

    const GroupList& GetGroupList() const { return m_listGroup; }
    const ItemList& GetItemList() const { return m_listItem; }
    void SetGroupList(const GroupList& list) { m_listGroup = list; }
    void SetItemList(const ItemList& list) { m_listItem = list; }
    const std::string& GetGroupFilePath() const { return m_strGroupFilePath; }
    const std::string& GetItemFilePath() const { return m_strItemFilePath; }
    void SetGroupFilePath(const std::string& path)
    {
        if (path != m_strGroupFilePath) {
            m_strGroupFilePath = path;
        }
    }
    void SetItemFilePath(const std::string& path)
    {
        if (path != m_strItemFilePath) {
            m_strItemFilePath = path;
        }
    }
    // Which files the job works on.
    void SetGroupDirty(bool dirty) { m_bGroupDirty = dirty; }
    void SetItemDirty(bool dirty) { m_bItemDirty = dirty; }
    bool IsGroupDirty() const { return m_bGroupDirty; }
    bool IsItemDirty() const { return m_bItemDirty; }

    bool Load();
    bool Save();

private:
    bool LoadGroup();
    bool LoadItem();
    bool SaveGroup();
    bool SaveItem();

    ItemList m_listItem;
    GroupList m_listGroup;
    std::string m_strGroupFilePath;
    std::string m_strItemFilePath;
    bool m_bGroupDirty;
    bool m_bItemDirty;
};

}  // namespace NS_DIRECTORY
