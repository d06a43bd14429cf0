// The WAN port's VLAN on the wizard's network page.
#include "DlgZeroNetwork_VLAN.h"

#include "Setting/Network/NetworkController.h"
#include "ZeroNetworkTypes.h"
#include "ui/framework.h"
#include "ui/ime.h"
#include "ui/msgbox.h"
#include "ui/uistyle.h"

namespace {

// Edits the VLAN switch, VID and priority of the WAN port. LoadPageData fills the widgets from the
// controller's record, and the switch decides whether the two number rows are shown.
// IsInputDataValid checks the format and range of the numbers, while SavePageData checks only the
// conflict with PPPoE before it writes. Reading the page overwrites just the WAN fields, so
// callers start from a record the controller has filled. The helper here turns an edit's text into
// a number and gives 0 for text that is not a decimal integer.
int decimal(const QLineEdit* edit)
{
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

// Fills in the message and the edit at fault, and returns false so that a check can report and
// leave in one statement.
bool fail(InputDataErrorInfo& info, const char* message, QLineEdit* edit)
{
    info.strErrorContent = message;
    info.lineEdit = edit;
    return false;
}

}  // namespace

CDlgZeroNetwork_VLAN::CDlgZeroNetwork_VLAN(QWidget* parent) : CDlgBaseSubPage(parent)
{
    InitData();
}

CDlgZeroNetwork_VLAN::~CDlgZeroNetwork_VLAN() = default;

bool CDlgZeroNetwork_VLAN::InitData()
{
    m_pCmbSwitch = new QComboBox(this);
    m_pEditVid = new QLineEdit(this);
    m_pEditPriority = new QLineEdit(this);
    m_pCmbSwitch->setObjectName("cmbVlanSwitch");
    m_pEditVid->setObjectName("editVid");
    m_pEditPriority->setObjectName("editPriority");
    // The lengths alone do not enforce the ranges: four digits still allow 4095 to 9999 and one
    // digit allows 8 and 9, which IsInputDataValid refuses.
    m_pEditVid->setMaxLength(4);
    m_pEditPriority->setMaxLength(1);
    qInstallIME(m_pEditVid, "123");
    qInstallIME(m_pEditPriority, "123");
    SetLineEditStyle(m_pEditVid);
    SetLineEditStyle(m_pEditPriority);
    SetComboBoxStyle(m_pCmbSwitch);
    for (QWidget* widget : {static_cast<QWidget*>(m_pCmbSwitch), static_cast<QWidget*>(m_pEditVid),
                            static_cast<QWidget*>(m_pEditPriority)}) {
        widget->installEventFilter(this);
        widget->hide();
    }
    m_pCmbSwitch->addItem(CLanguageHelper::TranslateText("Disabled"), false);
    m_pCmbSwitch->addItem(CLanguageHelper::TranslateText("Enabled"), true);
    // Clears the automatic choice of the first item while the slot is not yet connected, so no
    // layout runs during construction.
    m_pCmbSwitch->setCurrentIndex(-1);
    connect(m_pCmbSwitch, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CDlgZeroNetwork_VLAN::OnCmbBoxEnableVLANChanged);
    return true;
}

void CDlgZeroNetwork_VLAN::OnCmbBoxEnableVLANChanged(int nIndex)
{
    m_pEditVid->hide();
    m_pEditPriority->hide();
    m_vecWidgetPair.clear();
    m_vecWidgetPair.push_back(QWidgetPair(CLanguageHelper::TranslateText("WAN Port VLAN"), m_pCmbSwitch));
    // An index of -1 has no item data, which converts to false, so "nothing chosen" is laid out
    // like "Disabled".
    const bool enabled = m_pCmbSwitch->itemData(nIndex).toBool();
    if (enabled) {
        m_vecWidgetPair.push_back(QWidgetPair(CLanguageHelper::TranslateText("VID Number"), m_pEditVid));
        m_vecWidgetPair.push_back(QWidgetPair(CLanguageHelper::TranslateText("Priority"), m_pEditPriority));
        m_pEditVid->show();
        m_pEditPriority->show();
    } else if (m_ePageMode == PAGE_MODE_ZERO) {
        // Off: the hidden values fall back to the defaults, which also pass
        // the checks.
        m_pEditVid->setText("1");
        m_pEditPriority->setText("0");
    }
    m_pCmbSwitch->show();
    emit ReLayout(this);
    if (m_ePageMode == PAGE_MODE_SETTING) {
        AddWidget(m_vecWidgetPair, true, true);
    }
}

bool CDlgZeroNetwork_VLAN::LoadPageData()
{
    setFocus(Qt::OtherFocusReason);
    SetCurrentInputMethod(m_pEditVid, EDIT_TYPE_NUMBER);
    SetCurrentInputMethod(m_pEditPriority, EDIT_TYPE_NUMBER);
    NetworkVlanData data;
    if (!NS_SETTING::CNetworkController::GetInstance()->GetVlanData(&data)) {
        return false;
    }
    SetCurrentPageData(data);
    return true;
}

void CDlgZeroNetwork_VLAN::SetCurrentPageData(NetworkVlanData& data)
{
    const int index = m_pCmbSwitch->findData(data.m_bWanEnable);
    // The texts are set before the slot runs, because the slot may replace them. A record that is
    // off with VID 100 ends up showing 1 in the wizard's mode, and the reverse order would put 100
    // back.
    m_pEditVid->setText(QString::number(data.m_iWanVid));
    m_pEditPriority->setText(QString::number(data.m_iWanPriority));
    if (index >= 0 && index != m_pCmbSwitch->currentIndex()) {
        // Signals are blocked so that the slot runs exactly once, through the direct call below.
        // That call is also needed when the index does not change, as Qt would then emit nothing.
        QSignalBlocker block(m_pCmbSwitch);
        m_pCmbSwitch->setCurrentIndex(index);
    }
    OnCmbBoxEnableVLANChanged(m_pCmbSwitch->currentIndex());
}

void CDlgZeroNetwork_VLAN::GetCurrentPageData(NetworkVlanData& data) const
{
    data.m_bWanEnable = m_pCmbSwitch->currentData().toBool();
    data.m_iWanVid = decimal(m_pEditVid);
    data.m_iWanPriority = decimal(m_pEditPriority);
}

bool CDlgZeroNetwork_VLAN::ComparePageData(const NetworkVlanData& a, const NetworkVlanData& b) const
{
    return a.m_bWanEnable == b.m_bWanEnable && a.m_iWanPriority == b.m_iWanPriority && a.m_iWanVid == b.m_iWanVid;
}

bool CDlgZeroNetwork_VLAN::IsStatusChanged()
{
    NetworkVlanData stored;
    if (!NS_SETTING::CNetworkController::GetInstance()->GetVlanData(&stored)) {
        return false;
    }
    // Starting from the stored record keeps the fields this page does not edit equal on both
    // sides.
    NetworkVlanData current = stored;
    GetCurrentPageData(current);
    // Off before and off now: the hidden numbers (reset to their defaults
    // while off) are no change, so merely showing the page never reboots
    // the phone.
    if (!stored.m_bWanEnable && !current.m_bWanEnable) {
        return false;
    }
    // Switching off in the wizard's mode is a change: stored on with VID 100 and priority 5 is
    // compared with off, 1 and 0, and those defaults are what gets saved.
    return !ComparePageData(current, stored);
}

bool CDlgZeroNetwork_VLAN::IsInputDataValid(InputDataErrorInfo& info)
{
    if (m_pCmbSwitch == nullptr) {
        return true;
    }
    // The checks run whether the switch is on or off. Format comes before range because decimal()
    // turns unreadable text into 0, which would pass as a priority.
    if (!CCheckFormat::IsFormatValid(m_pEditVid->text(), EDIT_TYPE_NUMBER)) {
        return fail(info, "VID nubmer is invalid!", m_pEditVid);
    }
    if (!CCheckFormat::IsFormatValid(m_pEditPriority->text(), EDIT_TYPE_NUMBER)) {
        return fail(info, "Priority is invalid!", m_pEditPriority);
    }
    const int vid = decimal(m_pEditVid);
    // Both ends are included: 1 and 4094 pass, 0 and 4095 fail.
    if (vid < 1 || vid > 4094) {
        return fail(info, "VID number should be 1-4094!", m_pEditVid);
    }
    const int priority = decimal(m_pEditPriority);
    if (priority < 0 || priority > 7) {
        return fail(info, "Priority should be 0-7!", m_pEditPriority);
    }
    return true;
}

bool CDlgZeroNetwork_VLAN::SavePageData()
{
    if (!IsStatusChanged()) {
        return true;
    }
    NS_SETTING::CNetworkController* controller = NS_SETTING::CNetworkController::GetInstance();
    NetworkWanTypeData wanType;
    // The WAN type comes from the controller, not from the box on the WAN port page, so a type
    // chosen there counts only once the controller returns it.
    if (!controller->GetWanTypeData(&wanType)) {
        return false;
    }
    NetworkVlanData data;
    if (!controller->GetVlanData(&data)) {
        return false;
    }
    // Lays the page's values over the record just read, so the fields not shown here are written
    // back as they were.
    GetCurrentPageData(data);
    // Type 1 is PPPoE here. The refusal comes before SetVlanData, so neither the record nor the
    // change flag is touched.
    if (wanType.m_iType == 1 && data.m_bWanEnable) {
        MsgBox_PopupMessageBox(CLanguageHelper::TranslateText("Note"),
                               CLanguageHelper::TranslateText("VLAN unsupported in PPPoE!"), MSGBOX_TYPE_QUESTION,
                               3000, "", "", "");
        return false;
    }
    controller->SetVlanData(data);
    GetNetworkChangeObjectInstance()->SetNetworkChangeFlag(true);
    return true;
}
