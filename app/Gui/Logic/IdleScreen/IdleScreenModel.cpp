/*
 * Holds the idle screen's state in memory and reports changes to the rest of the application. The
 * constructor fills four of the flags from the configuration through MyInit; the line, account and
 * hot-desking members keep their header defaults until a setter is called. The setters all pass
 * through the update template, which compares, stores and then notifies. Nothing is written back
 * to the configuration.
 */
#include "IdleScreen/IdleScreenModel.h"

#include "CommonUnits/commonunits_status.h"
#include "VoiceChannel/voicechannel_api.h"
#include "config/configParser.h"
#include "qel/msgqueue.h"

namespace NS_IDLESCREEN {

namespace {

// Stores the value and announces it when it changed.
template <class T>
void update(T& field, T value, unsigned int id)
{
    if (field == value) {
        return;
    }
    // Stored before the notification goes out, so a receiver that calls a getter finds the new
    // value. SetCurrentLine(0) on a new model turns -1 into 0 and sends 609 with 0; a second
    // SetCurrentLine(0) sends nothing.
    field = value;
    QelMsgHandler_NotifyApp(false, id, 0, static_cast<QEL_LPARAM>(value));
}

}  // namespace

CIdleScreenModel::CIdleScreenModel()
{
    MyInit();
}

bool CIdleScreenModel::MyInit()
{
    // The members are assigned directly instead of through update, so loading the initial values
    // sends no notifications.
    m_bVpnOpen = configParser_GetConfigInt("VpnSwitch") != 0;
    m_bBroadSoftContactUsed = configParser_GetConfigInt("BeHaveBWDir") != 0;
    m_bCallLogUsed = configParser_GetConfigInt("BeHaveCallLog") != 0;
    m_bContactAndCallLogOpen = configParser_GetConfigInt("BWCallLogandDir") != 0;
    CommonUnits_RemoveStatus(PHONE_STATUS_IDLE_START);
    if (voice_GetVolume(VOLUME_RING) == 0) {
        CommonUnits_AddStatus(PHONE_STATUS_RING_VOLUME_ZERO, "");
    }
    return true;
}

void CIdleScreenModel::SetVpn(bool on)
{
    update(m_bVpnOpen, on, IDLE_MSG_VPN_CHANGED);
}

void CIdleScreenModel::SetCurrentLine(int line)
{
    update(m_nCurrentLine, line, IDLE_MSG_CURRENT_LINE_CHANGED);
}

void CIdleScreenModel::SetBroadSoftContactUsed(bool used)
{
    update(m_bBroadSoftContactUsed, used, IDLE_MSG_BROADSOFT_CONTACT_CHANGED);
}

void CIdleScreenModel::SetCallLogUsed(bool used)
{
    update(m_bCallLogUsed, used, IDLE_MSG_CALLLOG_CHANGED);
}

void CIdleScreenModel::SetContactAndCallLog(bool open)
{
    update(m_bContactAndCallLogOpen, open, IDLE_MSG_CONTACT_AND_CALLLOG_CHANGED);
}

void CIdleScreenModel::SetHotDesking(bool open)
{
    update(m_bHotDeskingOpen, open, IDLE_MSG_HOTDESKING_CHANGED);
}

void CIdleScreenModel::SetCurrentAccoutId(int accountId)
{
    update(m_nCurrentAccountId, accountId, IDLE_MSG_CURRENT_ACCOUNT_CHANGED);
}

}  // namespace NS_IDLESCREEN
