// 802.1x port authentication on the wizard's network page.
#include "DlgZeroNetworkX_Mode.h"

#include "Setting/Network/NetworkController.h"
#include "ZeroNetworkTypes.h"
#include "ui/framework.h"
#include "ui/ime.h"
#include "ui/uistyle.h"

// Lets the user choose an 802.1x mode and enter the identity and password that go with it.
// LoadPageData reads the record from the network controller into the widgets, and
// GetCurrentPageData turns the widgets back into a record, which IsStatusChanged compares with a
// fresh read and SavePageData writes. The mode box drives the layout: a change of its index runs a
// slot that rebuilds m_vecWidgetPair with the rows to show. SavePageData does no validation of its
// own, so IsInputDataValid has to be asked first.
CDlgZeroNetworkX_Mode::CDlgZeroNetworkX_Mode(QWidget* parent) : CDlgBaseSubPage(parent)
{
    zeroui::registerNetworkTypes();
    InitData();
}

CDlgZeroNetworkX_Mode::~CDlgZeroNetworkX_Mode() = default;

bool CDlgZeroNetworkX_Mode::InitData()
{
    m_pCmbMode = new QComboBox(this);
    m_pEditIdentity = new QLineEdit(this);
    m_pEditPassword = new QLineEdit(this);
    m_pCmbMode->setObjectName("cmb8021xMode");
    m_pEditIdentity->setObjectName("editIdentity");
    m_pEditPassword->setObjectName("edit8021xPassword");
    qInstallIME(m_pEditIdentity, "2aB,123_Dial,abc,ABC,Hebrew");
    qInstallIME(m_pEditPassword, "abc,ABC,Hebrew,2aB,123");
    m_pEditPassword->setEchoMode(QLineEdit::Password);
    CCheckFormat::SetMaxLength(m_pEditIdentity, EDIT_TYPE_ACCOUNT);
    CCheckFormat::SetMaxLength(m_pEditPassword, EDIT_TYPE_TEXT);
    SetLineEditStyle(m_pEditIdentity);
    SetLineEditStyle(m_pEditPassword);
    SetComboBoxStyle(m_pCmbMode);
    for (QWidget* widget : {static_cast<QWidget*>(m_pCmbMode), static_cast<QWidget*>(m_pEditIdentity),
                            static_cast<QWidget*>(m_pEditPassword)}) {
        widget->installEventFilter(this);
        widget->hide();
    }
    const struct {
        const char* text;
        Network802DotxModeType mode;
    } items[] = {{"Disabled", NETWORK_8021X_DISABLED},
                 {"EAP-MD5", NETWORK_8021X_EAP_MD5},
                 {"EAP-TLS", NETWORK_8021X_EAP_TLS},
                 {"PEAP-MSCHAPV2", NETWORK_8021X_PEAP_MSCHAPV2},
                 {"EAP-TTLS/EAP-MSCHAPv2", NETWORK_8021X_EAP_TTLS_MSCHAPV2}};
    for (const auto& item : items) {
        m_pCmbMode->addItem(CLanguageHelper::TranslateText(item.text), QVariant::fromValue(item.mode));
    }
    // Adding the first item to an empty box selects it, so the choice is cleared again, and this
    // happens before the slot is connected. Starting from -1, loading "Disabled" at index 0 is a
    // real change and runs the slot.
    m_pCmbMode->setCurrentIndex(-1);
    connect(m_pCmbMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CDlgZeroNetworkX_Mode::OnCmbBoxX_ModeCurrentIndexChanged);
    return true;
}

bool CDlgZeroNetworkX_Mode::ChosenMode(int& mode) const
{
    return zeroui::itemValue<Network802DotxModeType>(m_pCmbMode->currentData(), mode);
}

void CDlgZeroNetworkX_Mode::OnCmbBoxX_ModeCurrentIndexChanged(int nIndex)
{
    // Both edits are hidden first and shown again only for a mode that needs them, so going from
    // EAP-MD5 to "Disabled" leaves just the mode row.
    m_pEditIdentity->hide();
    m_pEditPassword->hide();
    m_vecWidgetPair.clear();
    m_vecWidgetPair.push_back(QWidgetPair(CLanguageHelper::TranslateText("802.1x Mode"), m_pCmbMode));
    int mode = 0;
    zeroui::itemValue<Network802DotxModeType>(m_pCmbMode->itemData(nIndex), mode);
    // The range test relies on the enum keeping the EAP modes together between these two values. A
    // mode added outside them would get no identity or password row.
    if (mode >= NETWORK_8021X_EAP_MD5 && mode <= NETWORK_8021X_EAP_TTLS_MSCHAPV2) {
        m_vecWidgetPair.push_back(QWidgetPair(CLanguageHelper::TranslateText("Identity"), m_pEditIdentity));
        m_vecWidgetPair.push_back(QWidgetPair(CLanguageHelper::TranslateText("Password"), m_pEditPassword));
        m_pEditIdentity->show();
        m_pEditPassword->show();
    }
    m_pCmbMode->show();
    emit ReLayout(this);
    // Only in setting mode does the page place the rows itself; in other modes the ReLayout signal
    // is all that announces them.
    if (m_ePageMode == PAGE_MODE_SETTING) {
        AddWidget(m_vecWidgetPair, true, true);
    }
}

bool CDlgZeroNetworkX_Mode::LoadPageData()
{
    setFocus(Qt::OtherFocusReason);
    SetCurrentInputMethod(m_pEditIdentity, EDIT_TYPE_NAME);
    SetCurrentInputMethod(m_pEditPassword, EDIT_TYPE_TEXT);
    Network802Dot1xData data;
    if (!NS_SETTING::CNetworkController::GetInstance()->Get802Dot1xData(&data)) {
        return false;
    }
    SetCurrentPageData(data);
    return true;
}

void CDlgZeroNetworkX_Mode::SetCurrentPageData(Network802Dot1xData& data)
{
    for (int i = 0; i < m_pCmbMode->count(); ++i) {
        int mode = -1;
        if (zeroui::itemValue<Network802DotxModeType>(m_pCmbMode->itemData(i), mode) && mode == data.m_iMode) {
            // Qt emits currentIndexChanged only when the index really changes, so a mode that is
            // already selected needs the slot called by hand to rebuild the rows. A mode that
            // matches no item leaves the choice as it was.
            if (i == m_pCmbMode->currentIndex()) {
                OnCmbBoxX_ModeCurrentIndexChanged(i);
            } else {
                m_pCmbMode->setCurrentIndex(i);
            }
            break;
        }
    }
    m_pEditIdentity->setText(QString::fromUtf8(data.m_strIdentity.c_str()));
    m_pEditPassword->setText(QString::fromUtf8(data.m_strPassword.c_str()));
}

void CDlgZeroNetworkX_Mode::GetCurrentPageData(Network802Dot1xData& data) const
{
    int mode = 0;
    // With no item chosen the record gets mode 0. The two texts are read even while their edits
    // are hidden.
    data.m_iMode = ChosenMode(mode) ? mode : 0;
    data.m_strIdentity = m_pEditIdentity->text().trimmed().toUtf8().toStdString();
    data.m_strPassword = m_pEditPassword->text().trimmed().toUtf8().toStdString();
}

bool CDlgZeroNetworkX_Mode::ComparePageData(const Network802Dot1xData& a, const Network802Dot1xData& b) const
{
    return a.m_iMode == b.m_iMode && a.m_strIdentity == b.m_strIdentity && a.m_strPassword == b.m_strPassword;
}

bool CDlgZeroNetworkX_Mode::IsStatusChanged()
{
    Network802Dot1xData stored;
    // A failed read counts as no change, so SavePageData then returns true without writing.
    if (!NS_SETTING::CNetworkController::GetInstance()->Get802Dot1xData(&stored)) {
        return false;
    }
    Network802Dot1xData current;
    GetCurrentPageData(current);
    // Mode 0 on both sides is no change, whatever the texts say: a stored identity "bob" against
    // an empty edit still gives false.
    if (stored.m_iMode == 0 && current.m_iMode == 0) {
        return false;
    }
    return !ComparePageData(current, stored);
}

bool CDlgZeroNetworkX_Mode::IsInputDataValid(InputDataErrorInfo& info)
{
    int mode = 0;
    // While 802.1x is off or nothing is chosen, the edits are hidden, so their texts must not
    // block the page.
    if (!ChosenMode(mode) || mode == NETWORK_8021X_DISABLED) {
        return true;
    }
    const QString identity = m_pEditIdentity->text();
    // An empty identity or password is accepted; the format is checked only once something has
    // been typed.
    if (!identity.isEmpty() && !CCheckFormat::IsFormatValid(identity, EDIT_TYPE_TEXT)) {
        info.strErrorContent = "Identity is invalid!";
        info.lineEdit = m_pEditIdentity;
        return false;
    }
    const QString password = m_pEditPassword->text();
    if (!password.isEmpty() && !CCheckFormat::IsFormatValid(password, EDIT_TYPE_TEXT)) {
        info.strErrorContent = "Password is invalid!";
        info.lineEdit = m_pEditPassword;
        return false;
    }
    return true;
}

bool CDlgZeroNetworkX_Mode::SavePageData()
{
    if (!IsStatusChanged()) {
        return true;
    }
    Network802Dot1xData data;
    GetCurrentPageData(data);
    NS_SETTING::CNetworkController::GetInstance()->Set802Dot1xData(data);
    // Reached only after a changed record went to the controller; an unchanged page returns
    // earlier and leaves the flag alone.
    GetNetworkChangeObjectInstance()->SetNetworkChangeFlag(true);
    return true;
}

void CDlgZeroNetworkX_Mode::ReturnAllEdit()
{
    qReturnEdit(m_pEditIdentity);
    qReturnEdit(m_pEditPassword);
}

void CDlgZeroNetworkX_Mode::UninstallAllIME()
{
    qUninstallIME(m_pEditIdentity);
    qUninstallIME(m_pEditPassword);
}
