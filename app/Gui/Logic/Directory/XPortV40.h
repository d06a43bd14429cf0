// Exchange format V40: contactData/group (sGroupName, sGroupRing) holding
// its contacts; "Anonymous" stands for all contacts, "Black List" for the
// blacklist.
#pragma once

#include "Directory/XPortBase.h"

namespace NS_DIRECTORY {

class CXPortV40 : public CXPortBase {
public:
    using CXPortBase::Import;
    int Import(const char* path) override;

protected:
    int MyOpen(const char* path) override;
    int MyRead() override;
    void MyLogInvalid(const char* path) const override;

private:
    int MyImportGroup(pugi::xml_node group);
    int MyImportContacct(pugi::xml_node group, int groupId);
};

}  // namespace NS_DIRECTORY
