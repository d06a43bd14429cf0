// Fixture of the local directory tests: a fresh root, the directory's
// singletons released before and after each test, and helpers that write the
// two contact files and read the model back.
#pragma once

#include <string>
#include <vector>

#include "Directory/ContactGeneralModel.h"
#include "test_root.h"

namespace dirtest {

class DirectoryTest : public phonetest::RootedTest {
protected:
    void SetUp() override;
    void TearDown() override;
    static void ReleaseAll();

    // The model, created (and loaded) on first use.
    static NS_DIRECTORY::CContactGeneralModel* Model();

    // Writes /config/data/contact_group_list.xml or contact_list.xml with the
    // root element around the body.
    void WriteGroups(const std::string& body) const;
    void WriteContacts(const std::string& body) const;
    std::string GroupFile() const;
    std::string ContactFile() const;

    // Starts the background reload and waits for its result on the main queue.
    static bool ReloadInBackground();

    // "id:name" of every group, in list order.
    static std::vector<std::string> Groups();
    // "name:group" of every contact, in list order (a "*" marks favourites).
    static std::vector<std::string> Contacts();
    // A contact record for the editing calls.
    static ContactGeneralItemData Contact(const std::string& name, const std::string& group = "All Contacts",
                                          const std::string& mobile = "", const std::string& office = "",
                                          const std::string& other = "");
    // A placed call to the number in the call log (shown as "?" while no
    // contact has the number); the name the call log shows for it.
    static void AddCall(const std::string& number);
    static std::string CallLogName(const std::string& number);
};

// A group element; a contact element with the attributes given.
std::string GroupXml(int id, const std::string& name, const std::string& extra = "");
std::string ContactXml(const std::string& name, int group, const std::string& extra = "");

}  // namespace dirtest
