/*
 * Opens the zero-touch page while no session exists and refuses the press otherwise; the page's
 * own result is not passed on.
 */
#include "DssKey/Keys/DssKeyZero.h"

#include "Talk/talk_api.h"
#include "ui/framework.h"

namespace {
const int kPageZeroTouch = 115;
}  // namespace

CDssKeyZero::CDssKeyZero()
{
    m_eDKType = DT_ZERO;
}

bool CDssKeyZero::OnKeyPress()
{
    if (talkLogic_SessionExist(false)) {
        return false;
    }
    NS_MENU::CMenuController::GetInstance()->EnterPageByType(kPageZeroTouch, 0, true);
    return true;
}

void CDssKeyZero::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Autoboard");
}
