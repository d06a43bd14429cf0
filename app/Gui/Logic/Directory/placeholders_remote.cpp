// Remote phonebook: the caller-name lookup and the number searches find
// nothing until the search is built (see docs/placeholders.md).
#include "Directory/ContactRemoteModel.h"

namespace NS_DIRECTORY {

std::string CContactRemoteModel::GetContactNameByNumber(const std::string&) const
{
    return std::string();
}

bool CContactRemoteModel::SearchWithOneNumber(RemoteSearchListData*)
{
    return false;
}

bool CContactRemoteModel::SearchWithMultNumber(RemoteSearchListData*)
{
    return false;
}

}  // namespace NS_DIRECTORY
