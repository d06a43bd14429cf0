// Tests of other areas that need the phone to know a contact: real local
// contacts (group "All Contacts"), and the model released between tests.
// For test programs linked with every feature library.
#pragma once

#include <string>

#include "Directory/ContactGeneralModel.h"

namespace phonetest {

// Adds a contact whose mobile number is `number`; true when it was added.
inline bool AddLocalContact(const std::string& number, const std::string& name, const std::string& photo = "")
{
    ContactGeneralItemData contact;
    contact.m_strDisplayName = name;
    contact.m_strMobileNumber = number;
    contact.m_strDefaultPhoto = photo;
    return NS_DIRECTORY::CContactGeneralModel::GetInstance()->AddContactById(0, contact) >= 0;
}

// Forgets every local contact (the model is loaded again from the files of
// the root on its next use).
inline void ReleaseLocalContacts()
{
    NS_DIRECTORY::CContactGeneralModel::ReleaseInstance();
}

}  // namespace phonetest
