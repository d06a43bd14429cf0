// The do-not-disturb page.
#include "Setting/Dnd/DndController.h"

#include "Setting/Framework/SettingStore.h"

namespace NS_SETTING {

CDndController* CDndController::m_pController = nullptr;

namespace {
const int kConfigGroupDnd = 30;

// Returns null when the section cannot be opened. Any other handle belongs to the caller, who must
// close it.
QEL_REGISTRY openLine(int lineId, const char* caller)
{
    return OpenUserIniLineSection("DNDAccount%d", lineId, caller);
}
}  // namespace

bool CDndController::GetDndData(DndData* data, int lineId) const
{
    if (data == nullptr) {
        return false;
    }
    // Line id -1 stands for the phone-wide settings in the configuration store; any other id
    // selects that line's own section.
    if (lineId == -1) {
        data->m_bOn = StoredInt("DndStatus") != 0;
        data->m_strOnCode = StoredText("DndOnCode");
        data->m_strOffCode = StoredText("DndOffCode");
        return true;
    }
    QEL_REGISTRY section = openLine(lineId, "CDndController::GetDndData");
    if (section == nullptr) {
        return false;
    }
    // Missing keys read as off and as empty codes, so a line that was never set up still yields a
    // full record and true.
    data->m_bOn = registryGetInt(section, "DND", 0) != 0;
    data->m_strOnCode = QEL_SubClass::registryGetString(section, "DND_On_Code", "");
    data->m_strOffCode = QEL_SubClass::registryGetString(section, "DND_Off_Code", "");
    registryClose(section);
    return true;
}

bool CDndController::SetDndData(const DndData& data, int lineId)
{
    bool changed = false;
    if (lineId == -1) {
        // The write stands to the left of || so that it always runs. With changed first,
        // short-circuiting would skip the remaining writes after the first change.
        changed = StoreSwitch("DndStatus", data.m_bOn) || changed;
        changed = StoreText("DndOnCode", data.m_strOnCode) || changed;
        changed = StoreText("DndOffCode", data.m_strOffCode) || changed;
    } else {
        QEL_REGISTRY section = openLine(lineId, "CDndController::SetDndData");
        if (section == nullptr) {
            return false;
        }
        changed = StoreSectionInt(section, "DND", data.m_bOn ? 1 : 0, 0) || changed;
        changed = StoreSectionText(section, "DND_On_Code", data.m_strOnCode) || changed;
        changed = StoreSectionText(section, "DND_Off_Code", data.m_strOffCode) || changed;
        registryFlush(section);
        registryClose(section);
    }
    // However many values changed, one broadcast goes out, after the section is flushed and
    // closed. A false result means either no change or a section that did not open.
    if (changed) {
        BroadcastConfigChange(kConfigGroupDnd, 0);
    }
    return changed;
}

}  // namespace NS_SETTING
