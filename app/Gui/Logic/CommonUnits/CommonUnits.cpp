// Start-up and teardown of libPhoneUtil and its two process-wide handlers.
//
// The order of both is fixed: later services rely on earlier ones, and the
// handlers of the forward and DND logic and of the contact images are
// registered before the library's own dispatcher.
#include "CommonUnits/CommonUnits.h"

#include "CommonUnits/Media/ContactImageManager.h"
#include "CommonUnits/Keys/FeatureCode.h"
#include "CommonUnits/FeatureSync/FeatureSyncManager.h"
#include "CommonUnits/Keys/ProgrammableKey.h"
#include "CommonUnits/Media/RingFileManager.h"
#include "CommonUnits/Status/StatusManager.h"
#include "CommonUnits/Media/WallpaperManager.h"
#include "CommonUnits/Status/WatchDog.h"
#include "CommonUnits/commonunits_api.h"
#include "FWD_DND/fwd_dnd_api.h"
#include "qel/trace.h"

namespace {
const int kLog = 22;
bool g_bInitialised = false;
}  // namespace

int ProcessConfigChangeMSG(QEL_MsgQueueHelper::msgObject& msg)
{
    switch (msg.wParam) {
    case CONFIG_GROUP_CALL_WAITING:
        return OnCallWaitingConfigChange(msg);
    case CONFIG_GROUP_FEATURE_SYNC:
        NS_CU::CFeatureSyncManager::GetInstance()->OnConfigChange(msg);
        return 0;
    case CONFIG_GROUP_RING_FILES:
        NS_CU::CRingFileManager::GetInstance()->OnConfigChange(msg);
        return 0;
    case CONFIG_GROUP_WALLPAPER:
        NS_CU::CWallpaperManager::GetInstance()->OnConfigChange(msg);
        return 0;
    default:
        return 0;
    }
}

int ProcessAccountMSG(QEL_MsgQueueHelper::msgObject& msg)
{
    return CallWaiting_OnLineStateChanged(msg);
}

int CommonUnits_Init()
{
    if (g_bInitialised) {
        app_log(kLog, APP_LOG_WARNING, "CommonUnits_Init: already started\n");
        return 0;
    }
    g_bInitialised = true;
    // 1: watchdog feeder.
    CWatchDog::CreateWatchDogThread();
    // 2: feature synchronisation manager.
    NS_CU::CFeatureSyncManager::GetInstance();
    // 3: status list (main created it already by switching it off).
    NS_CU::CStatusManager::GetInstance();
    // 4: forward and DND logic; its result is not looked at.
    fwd_dnd_Init();
    // 5: contact-image list and its own 0x10007 handler.
    NS_CU::CContactImageManager::GetInstance();
    // 6: programmable keys.
    NS_CU::CProgrammableKeyManager::GetInstance();
    // 7, 8: the dispatcher, then the line-state handler.
    QelMsgHandler_RegisterMsgHandle(CONFIG_MSG_BCAST_CHANGED, CONFIG_MSG_BCAST_CHANGED, ProcessConfigChangeMSG);
    return QelMsgHandler_RegisterMsgHandle(ACCOUNT_MSG_STATE_CHANGED, ACCOUNT_MSG_STATE_CHANGED, ProcessAccountMSG)
               ? 1
               : 0;
}

void CommonUnits_Final()
{
    if (!g_bInitialised) {
        return;
    }
    g_bInitialised = false;
    // 1, 2: the dispatcher and the line-state handler.
    QelMsgHandler_UnregisterMsgHandle(CONFIG_MSG_BCAST_CHANGED, CONFIG_MSG_BCAST_CHANGED, ProcessConfigChangeMSG);
    QelMsgHandler_UnregisterMsgHandle(ACCOUNT_MSG_STATE_CHANGED, ACCOUNT_MSG_STATE_CHANGED, ProcessAccountMSG);
    // 3: feature synchronisation manager.
    NS_CU::CFeatureSyncManager::ReleaseInstance();
    // 4: contact-image list, which unregisters its handler.
    NS_CU::CContactImageManager::ReleaseInstance();
    // 5: status list.
    NS_CU::CStatusManager::ReleaseInstance();
    // 6: watchdog feeder, last.
    CWatchDog::DestoryWatchDogThread();
}
