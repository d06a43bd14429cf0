#include "Autoboard/autoboard_testing.h"

#include "Autoboard/AutopControl.h"
#include "Autoboard/ZeroController.h"

namespace autoboard_testing {

void Reset()
{
    CZeroController::ReleaseInstance();
    delete g_pControler;
    g_pControler = nullptr;
}

}  // namespace autoboard_testing
