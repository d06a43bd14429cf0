// Exchange format P5X: contactData/groupinfo/group (name, Ring) and the
// contacts of the first contactData/group.
#pragma once

#include "Directory/XPortBase.h"

namespace NS_DIRECTORY {

class CXPortP5X : public CXPortBase {
public:
    using CXPortBase::Import;
    int Import(const char* path) override;

protected:
    int MyOpen(const char* path) override;
    int MyRead() override;
    void MyLogInvalid(const char* path) const override;

private:
    int MyImportGroup(pugi::xml_node groupInfo);
    int MyImportContact(pugi::xml_node group);
};

}  // namespace NS_DIRECTORY
