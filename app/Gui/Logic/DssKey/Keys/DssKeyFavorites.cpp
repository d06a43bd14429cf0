/*
 * Opens one fixed menu page on a press and hands the menu controller's result back as the key's
 * own handled flag.
 */
#include "DssKey/Keys/DssKeyFavorites.h"

#include "ui/framework.h"

namespace {
const int kPageDirectories = 121;
}  // namespace

CDssKeyFavorites::CDssKeyFavorites()
{
    m_eDKType = DT_DIRECTORIES;
}

bool CDssKeyFavorites::OnKeyPress()
{
    return NS_MENU::CMenuController::GetInstance()->EnterPageByType(kPageDirectories, 0, true);
}

void CDssKeyFavorites::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Directories");
}
