// Exchange format V50 (also the export format): root_group/group and
// root_contact/contact, at the top level or inside kx_contact.
#pragma once

#include "Directory/XPortBase.h"

namespace NS_DIRECTORY {

class CXPortV50 : public CXPortBase {
public:
    using CXPortBase::Import;
    int Import(const char* path) override;

protected:
    int MyOpen(const char* path) override;
    int MyRead() override;
    void MyLogInvalid(const char* path) const override;

private:
    int MyImportGroup(pugi::xml_node root);
    int MyImportContact(pugi::xml_node root);
    pugi::xml_node MyRoot(const char* name) const;
};

}  // namespace NS_DIRECTORY
