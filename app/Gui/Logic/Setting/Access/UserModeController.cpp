// User modes and item levels.
#include "Setting/Access/UserModeController.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "Setting/Framework/SettingStore.h"
#include "Setting/setting_testing.h"
#include "qel/registry.h"
#include "qel/trace.h"

CUserModeController* CUserModeController::m_pUserMode = nullptr;

namespace {

const int kLogModule = 8;
const char* const kMenuLevelFile = "/config/user/WebItemsLevel.cfg";

bool levelsOn()
{
    // Read on every call, so switching the levels on or off takes effect at the next query. Any
    // nonzero value counts as on, while the constructor starts in user mode only for exactly 1:
    // with 2 the levels are on but the mode starts as admin.
    return NS_SETTING::StoredInt("AdvancedVarEnabled") != 0;
}

// The first one or two digits of a level string ("%1d"); a digit that
// cannot be read counts as 0.
void levelDigits(const std::string& level, int* first, int* second)
{
    *first = 0;
    if (second != nullptr) {
        *second = 0;
        // sscanf stops at the first digit it cannot read and leaves the remaining targets alone,
        // which is why both are zeroed beforehand. "21" gives 2 and 1, "2" gives 2 and 0, "x1"
        // gives 0 and 0.
        sscanf(level.c_str(), "%1d%1d", first, second);
    } else {
        sscanf(level.c_str(), "%1d", first);
    }
}

int lowered(int digit)
{
    // Caps a digit at 2, the highest mode, so a level of 9 is treated as 2.
    return digit > 2 ? 2 : digit;
}

}  // namespace

struct CUserModeControllerTesting {
    static void Reset()
    {
        // After this, pointers taken earlier from GetInstance are dangling; the next GetInstance
        // builds a new object and reads the starting mode again.
        delete CUserModeController::m_pUserMode;
        CUserModeController::m_pUserMode = nullptr;
    }
};

namespace setting_testing {
void ResetUserMode()
{
    CUserModeControllerTesting::Reset();
}
}  // namespace setting_testing

CUserModeController::CUserModeController()
    : m_eUserMode(NS_SETTING::StoredInt("AdvancedVarEnabled") == 1 ? USER_MODE_USER : USER_MODE_ADMIN)
{
}

CUserModeController* CUserModeController::GetInstance()
{
    if (m_pUserMode == nullptr) {
        m_pUserMode = new CUserModeController();
    }
    return m_pUserMode;
}

void CUserModeController::SetUserMode(UserMode mode)
{
    const int value = static_cast<int>(mode);
    if (value < USER_MODE_USER || value > USER_MODE_ADMIN) {
        app_log(kLogModule, APP_LOG_WARNING, "CUserModeController::SetUserMode [%d] refused: no such user mode",
                value);
        return;
    }
    m_eUserMode = mode;
    app_log(kLogModule, APP_LOG_INFO, "CUserModeController::SetUserMode [%d], this = %" PRIxPTR, value,
            reinterpret_cast<uintptr_t>(this));
}

bool CUserModeController::ISConfigReadOnly(std::string item)
{
    const int mode = m_eUserMode;
    if (item.empty() || !levelsOn() || mode == USER_MODE_ADMIN) {
        return false;
    }
    int lowest = 0;
    int readOnly = 0;
    levelDigits(NS_SETTING::StoredText(item.c_str()), &lowest, &readOnly);
    lowest = lowered(lowest);
    readOnly = lowered(readOnly);
    // A mode too low to see the item is also reported as read-only.
    if (mode < lowest) {
        return true;
    }
    // With "02" the user and var modes (0 and 1) are read-only; with "01" only the user mode is,
    // and var may change the item.
    switch (readOnly) {
    case 2:
        return mode == lowest || mode == lowest + 1;
    case 1:
        return mode == lowest;
    default:
        return false;
    }
}

bool CUserModeController::ShouldConfigItemShow(std::string item)
{
    const int mode = m_eUserMode;
    if (item.empty() || !levelsOn() || mode == USER_MODE_ADMIN) {
        return true;
    }
    const std::string level = NS_SETTING::StoredText(item.c_str());
    if (level.empty()) {
        return true;
    }
    int lowest = 0;
    levelDigits(level, &lowest, nullptr);
    return mode >= lowered(lowest);
}

bool CUserModeController::ShouldMenuShow(std::string item)
{
    // Admin gets no early exit here, unlike in the two item checks.
    if (item.empty() || !levelsOn()) {
        return true;
    }
    const std::string level = QEL_SubClass::qelGetRegistryString(kMenuLevelFile, "GUI", item.c_str(), "0");
    if (level.empty()) {
        return true;
    }
    int lowest = 0;
    levelDigits(level, &lowest, nullptr);
    // The digit is compared without the cap of 2, so a level of "3" fails even for admin (2 >= 3).
    return m_eUserMode >= lowest;
}
