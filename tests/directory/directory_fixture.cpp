/*
 * Clears the directory's singletons around a test, writes the two contact XML files and turns the
 * loaded model into short strings to compare. The write helpers touch only the files: the shared
 * model picks them up when Model() first creates it or when ReloadInBackground() runs. A test
 * therefore writes first, then creates or reloads the model, then reads Groups() or Contacts().
 */
#include "directory_fixture.h"

#include "CallLog/CallLogModel.h"
#include "CallLog/calllog_api.h"
#include "CommonUnits/commonunits_api.h"
#include "Directory/ContactBroadSoftModel.h"
#include "Directory/ContactGroupController.h"
#include "Directory/directory_testing.h"
#include "platform/journal.h"
#include "platform/loop.h"
#include "qel/paths.h"

using NS_DIRECTORY::CContactGeneralModel;

namespace dirtest {

void DirectoryTest::SetUp()
{
    // Released before the journal is cleared, so that entries written during the release do not
    // count for the test.
    ReleaseAll();
    platform::journal::clear();
    CommonUnits_SetErrorId(0);
}

void DirectoryTest::TearDown()
{
    // A reload still on its way is taken in before the model goes.
    CContactGeneralModel* model = CContactGeneralModel::PeekInstance();
    // Peeking gives null when the test never made a model, which keeps the teardown from creating
    // and loading one just to release it.
    if (model != nullptr && model->IsReloadGroupAndItemByHttp()) {
        // The result is not looked at: a reload that outlasts the limit does not hold up the
        // release.
        platform::pumpUntil([model] { return !model->IsReloadGroupAndItemByHttp(); }, 20000);
    }
    ReleaseAll();
}

void DirectoryTest::ReleaseAll()
{
    CContactGeneralModel::ReleaseInstance();
    NS_CALLLOG::CCallLogModel::ReleaseInstance();
    NS_DIRECTORY::CContactGroupController::ReleaseInstance();
    NS_DIRECTORY::CContactEditorController::ReleaseInstance();
    directory_testing::ResetBroadSoftModel();
}

CContactGeneralModel* DirectoryTest::Model()
{
    return CContactGeneralModel::GetInstance();
}

// The files are replaced whole, as the phone writes them, so a background
// load running meanwhile reads the old file or the new one, never half of it.
void DirectoryTest::WriteGroups(const std::string& body) const
{
    platform::writeFileAtomic("/config/data/contact_group_list.xml",
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root_group>\n" + body + "</root_group>\n");
}

void DirectoryTest::WriteContacts(const std::string& body) const
{
    platform::writeFileAtomic("/config/data/contact_list.xml",
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root_contact>\n" + body + "</root_contact>\n");
}

std::string DirectoryTest::GroupFile() const
{
    return root.read("/config/data/contact_group_list.xml");
}

std::string DirectoryTest::ContactFile() const
{
    return root.read("/config/data/contact_list.xml");
}

bool DirectoryTest::ReloadInBackground()
{
    CContactGeneralModel* model = Model();
    // A refused start gives false without a wait. After an accepted one, true means that the
    // reload has ended within the limit, not that its files could be read.
    if (!model->ReloadGroupAndItemByHttp()) {
        return false;
    }
    return platform::pumpUntil([model] { return !model->IsReloadGroupAndItemByHttp(); }, 20000);
}

std::vector<std::string> DirectoryTest::Groups()
{
    std::vector<std::string> out;
    for (const auto& group : Model()->Groups()) {
        out.push_back(std::to_string(group->m_nId) + ":" + group->m_strDisplayName);
    }
    return out;
}

std::vector<std::string> DirectoryTest::Contacts()
{
    std::vector<std::string> out;
    for (const auto& item : Model()->Contacts()) {
        // A favourite Ann in group 2 reads "Ann:2*".
        out.push_back(item->m_strDisplayName + ":" + std::to_string(item->m_nGroupId) +
                      (item->m_bFavorate ? "*" : ""));
    }
    return out;
}

ContactGeneralItemData DirectoryTest::Contact(const std::string& name, const std::string& group,
                                              const std::string& mobile, const std::string& office,
                                              const std::string& other)
{
    ContactGeneralItemData data;
    data.m_strDisplayName = name;
    data.m_strGroupName = group;
    data.m_strMobileNumber = mobile;
    data.m_strOfficeNumber = office;
    data.m_strOtherNumber = other;
    return data;
}

void DirectoryTest::AddCall(const std::string& number)
{
    // Shared by the whole process, so each call is later than the one before it, also across
    // tests; the first gets 1001.
    static int tick = 1000;
    CallLogAddItemData call;
    call.m_nType = 1;
    call.m_nBornTick = ++tick;
    call.m_strRemoteSipName = number;
    call.m_strRemoteDisplayName = "?";
    CallLog_AddLog(call);
}

std::string DirectoryTest::CallLogName(const std::string& number)
{
    for (const auto& entry : NS_CALLLOG::CCallLogModel::GetInstance()->Entries()) {
        // The first entry in the model's order wins when a number was called twice. The text
        // returned at the end keeps a missing entry apart from one with an empty name.
        if (entry->m_strRemoteSipName == number) {
            return entry->m_strRemoteDisplayName;
        }
    }
    return "(no entry)";
}

std::string GroupXml(int id, const std::string& name, const std::string& extra)
{
    // Nothing is escaped, so name and extra must already be valid XML; extra holds whole
    // attributes, not bare values.
    return "\t<group id_name=\"" + std::to_string(id) + "\" display_name=\"" + name + "\" " + extra + "/>\n";
}

std::string ContactXml(const std::string& name, int group, const std::string& extra)
{
    return "\t<contact display_name=\"" + name + "\" group_id_name=\"" + std::to_string(group) + "\" " + extra +
           "/>\n";
}

}  // namespace dirtest
