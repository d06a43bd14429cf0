/*
 * Merges status records into one process-wide list and shows that list on the idle screen.
 * AfterCreate takes the record out of its element, so the record can outlive it, then calls
 * ReceiveStatusData to merge and UpdateStatusView to redraw. A record's address is its timer id,
 * so the timer has to be killed before the record is freed. ReceiveStatusData and
 * ReleaseStatusList do not redraw; their caller does that.
 */
#include "XmlBrowser/Elements/ElementStatus.h"

#include "XmlBrowser/Elements/CustomNotify.h"
#include "XmlBrowser/Manager/XMLBrowserManager.h"
#include "qel/trace.h"
#include "ui/framework.h"

KRList<XBStatusData*> CElementStatus::m_s_listStatus;

namespace {

typedef KRList<XBStatusData*>::_inner_node StatusNode;

// Only text counts: a record whose items have icons but empty texts is treated as having none.
bool HasText(const XBStatusData* pData)
{
    for (const KRList<StatusItem*>::_inner_node* n = pData->listStatusItem.begin(); n != pData->listStatusItem.end();
         n = n->next) {
        if (n->value != nullptr && !n->value->strText.empty()) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool CElementStatus::AfterCreate()
{
    CXMLBrowserManager* manager = CXMLBrowserManager::GetInstance();
    manager->ExitMessageBox();
    // Has to come before TakeoutData, since IsNeedPlayBeep reads the record that call removes.
    if (IsNeedPlayBeep()) {
        manager->PlayBeep();
    }
    XBStatusData* pData = static_cast<XBStatusData*>(TakeoutData());
    if (pData == nullptr) {
        return false;
    }
    ReceiveStatusData(pData);
    UpdateStatusView();
    return true;
}

bool CElementStatus::IsNeedPlayBeep()
{
    return _GetXData()->stAttr.bBeep;
}

void CElementStatus::BeforeDestroy() {}

bool CElementStatus::ReceiveStatusData(XBStatusData* pData)
{
    if (pData == nullptr) {
        return false;
    }
    for (StatusNode* n = m_s_listStatus.begin(); n != m_s_listStatus.end(); n = n->next) {
        XBStatusData* old = n->value;
        // Each arrival removes its predecessor, so a session id is listed at most once and the
        // search can stop at the first match. An empty id is compared like any other.
        if (old != nullptr && old->stAttr.strSessionID == pData->stAttr.strSessionID) {
            app_log(XB_LOG_MODULE, APP_LOG_INFO, "remove status data. sessionId[%s], timeout[%d]\n",
                    old->stAttr.strSessionID.c_str(), old->stAttr.nTimeout);
            timerKillThreadTimer(TimerIdOf(old));
            m_s_listStatus.erase(n);
            ReleaseStatusData(old);
            break;
        }
    }
    if (!HasText(pData)) {
        // Read now because the record is freed on the next line. Without text, session "a" only
        // loses its old record, while an empty session id clears the whole list.
        const bool noSession = pData->stAttr.strSessionID.empty();
        ReleaseStatusData(pData);
        if (noSession) {
            app_log(XB_LOG_MODULE, APP_LOG_INFO, "clean status data.\n");
            ReleaseStatusList();
        }
        return true;
    }
    // The timeout is in seconds and the timer takes milliseconds, so 30 becomes 30000. Zero or
    // less sets no timer, and the record stays until it is replaced or cleared.
    if (pData->stAttr.nTimeout > 0) {
        timerSetThreadTimer(TimerIdOf(pData), static_cast<unsigned int>(pData->stAttr.nTimeout) * 1000u);
    }
    app_log(XB_LOG_MODULE, APP_LOG_INFO, "add status data. sessionId[%s], timeout[%d]\n",
            pData->stAttr.strSessionID.c_str(), pData->stAttr.nTimeout);
    m_s_listStatus.push_back(pData);
    return true;
}

void CElementStatus::UpdateStatusView()
{
    KRList<CustomNotify> lines;
    for (StatusNode* n = m_s_listStatus.begin(); n != m_s_listStatus.end(); n = n->next) {
        if (n->value == nullptr) {
            continue;
        }
        KRList<StatusItem*>& items = n->value->listStatusItem;
        for (KRList<StatusItem*>::_inner_node* i = items.begin(); i != items.end(); i = i->next) {
            if (i->value == nullptr) {
                continue;
            }
            CustomNotify line;
            line.align = i->value->eAlign;
            line.size = i->value->eFontSize;
            line.color = i->value->eColor;
            line.iconPath = i->value->strIcon;
            line.text = i->value->strText;
            line.account = i->value->strAccount;
            lines.push_back(line);
        }
    }
    // Called with an empty list too, as happens after the last record has gone.
    IdleScreenUI_UpdateXMLBrowser(lines);
}

bool CElementStatus::OnTimer(QEL_WPARAM timerId)
{
    for (StatusNode* n = m_s_listStatus.begin(); n != m_s_listStatus.end(); n = n->next) {
        XBStatusData* pData = n->value;
        if (pData != nullptr && TimerIdOf(pData) == timerId) {
            app_log(XB_LOG_MODULE, APP_LOG_INFO, "status timeout. sessionId[%s], timeout[%d]\n",
                    pData->stAttr.strSessionID.c_str(), pData->stAttr.nTimeout);
            timerKillThreadTimer(timerId);
            // Erasing ends the walk: the method returns below without touching n again.
            m_s_listStatus.erase(n);
            ReleaseStatusData(pData);
            UpdateStatusView();
            return true;
        }
    }
    return false;
}

void CElementStatus::ReleaseStatusList()
{
    while (m_s_listStatus.size() > 0) {
        XBStatusData* pData = m_s_listStatus.back();
        // Unlinked before it is freed, so the list never holds a freed record.
        m_s_listStatus.pop_back();
        if (pData != nullptr) {
            timerKillThreadTimer(TimerIdOf(pData));
            ReleaseStatusData(pData);
        }
    }
}
