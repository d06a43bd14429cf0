// What the forward and the DND manager have in common: the singleton, the
// handlers of the configuration and line messages, and the permission pair
// (not forbidden, enabled) with what follows when the feature's activity
// flips. Mng supplies ReloadFeatureConfig(), Off(account, save),
// OnConfigChange(msg) and OnAccountChange(msg). Main thread only.
#pragma once

#include <memory>

#include "Account/acc_api.h"
#include "FWD_DND/FWDData.h"
#include "config/configParser.h"
#include "qel/msgqueue.h"

template <typename Mng>
class CFWDDNDMngBase {
public:
    static Mng* GetInstance()
    {
        std::unique_ptr<Mng>& instance = Instance();
        if (!instance) {
            instance.reset(new Mng());
        }
        return instance.get();
    }

    // Tests: unregisters the handlers and starts again from a fresh manager.
    static void ReleaseInstance()
    {
        QelMsgHandler_UnregisterMsgHandle(kMsgDefaultAccountChanged, kMsgAccountStateChanged, OnAccountChangeMsg);
        QelMsgHandler_UnregisterMsgHandle(CONFIG_MSG_BCAST_CHANGED, CONFIG_MSG_BCAST_CHANGED, OnConfigChangeMsg);
        Instance().reset();
    }

    int Init()
    {
        ReloadConfig();
        QelMsgHandler_RegisterMsgHandle(kMsgDefaultAccountChanged, kMsgAccountStateChanged, OnAccountChangeMsg);
        QelMsgHandler_RegisterMsgHandle(CONFIG_MSG_BCAST_CHANGED, CONFIG_MSG_BCAST_CHANGED, OnConfigChangeMsg);
        m_iInitialising = 0;
        return 1;
    }

    int ReloadConfig()
    {
        if (ReloadAdvConfig() == 0) {
            Self().ReloadFeatureConfig();
        }
        return 1;
    }

    // Permissions (the forbidden key); 1 when the activity changed: then the
    // feature reloads, or everything goes off unsaved.
    int ReloadAdvConfig()
    {
        const int wasActive = IsActive();
        m_iNotForbidden = configParser_GetConfigInt(m_pForbiddenKey) == 0 ? 1 : 0;
        if (wasActive == IsActive()) {
            return 0;
        }
        if (IsActive() != 0) {
            Self().ReloadFeatureConfig();
        } else {
            Self().Off(FWD_ALL_ACCOUNTS, 0);
        }
        return 1;
    }

    int GetMode() const { return m_iMode; }

protected:
    static constexpr unsigned int kMsgDefaultAccountChanged = 2120;
    static constexpr unsigned int kMsgAccountStateChanged = 2121;
    static constexpr int kGroupPermissions = 28;
    static constexpr int kAccountIgnored = 16;

    explicit CFWDDNDMngBase(const char* forbiddenKey) : m_pForbiddenKey(forbiddenKey) {}
    ~CFWDDNDMngBase() = default;

    int IsActive() const { return m_iNotForbidden != 0 && m_iEnabled != 0 ? 1 : 0; }

    void Enable()
    {
        if (m_iEnabled != 0) {
            return;
        }
        m_iEnabled = 1;
        if (IsActive() != 0) {
            Self().ReloadFeatureConfig();
        }
    }

    void Disable()
    {
        if (m_iEnabled == 0) {
            return;
        }
        const int wasActive = IsActive();
        m_iEnabled = 0;
        if (wasActive != 0) {
            Self().Off(FWD_ALL_ACCOUNTS, 0);
        }
    }

    // A line-state message (2121) whose line went from registered to not, or back.
    static bool RegistrationFlipped(const QEL_MsgQueueHelper::msgObject& msg)
    {
        return IsRegistered(acc_GetState(static_cast<int>(msg.wParam))) !=
               IsRegistered(static_cast<int>(msg.lParam));
    }

    int m_iNotForbidden = 1;
    int m_iEnabled = 1;
    int m_iMode = -1;
    int m_iInitialising = 1;

private:
    CFWDDNDMngBase(const CFWDDNDMngBase&) = delete;
    CFWDDNDMngBase& operator=(const CFWDDNDMngBase&) = delete;

    Mng& Self() { return static_cast<Mng&>(*this); }

    static std::unique_ptr<Mng>& Instance()
    {
        static std::unique_ptr<Mng> instance;
        return instance;
    }

    static int OnConfigChangeMsg(QEL_MsgQueueHelper::msgObject& msg) { return GetInstance()->OnConfigChange(msg); }
    static int OnAccountChangeMsg(QEL_MsgQueueHelper::msgObject& msg) { return GetInstance()->OnAccountChange(msg); }

    static bool IsRegistered(int state) { return state == LS_DEFAULT || state == LS_REGISTERED; }

    const char* m_pForbiddenKey;
};
