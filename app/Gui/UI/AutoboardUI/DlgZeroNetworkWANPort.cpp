// The WAN port's addressing on the wizard's network page.
#include "DlgZeroNetworkWANPort.h"

#include "Setting/Network/NetworkController.h"
#include "ZeroNetworkTypes.h"
#include "platform/device.h"
#include "qel/trace.h"
#include "ui/framework.h"
#include "ui/ime.h"
#include "ui/uistyle.h"

namespace {

// Edits the WAN port settings of one address family: a type box decides which edits are listed as
// rows, checked, compared and saved. The owner calls SetMode once after construction to pick IPv4
// or IPv6 and fill the type box, then LoadPageData to read the stored records. A change of type
// runs OnCmbBoxTypeChanged, which rebuilds m_vecWidgetPair and emits ReLayout so that the owner
// can merge the rows. The loaded copies of type, PPPoE and static data are the baseline for
// IsStatusChanged, and SavePageData moves that baseline forward as it writes.
QString tr_(const char* text)
{
    return CLanguageHelper::TranslateText(text);
}

// Reading trims outer spaces, for comparing as well as saving, so typing a space after a stored
// address does not count as a change. A null edit reads as empty.
std::string trimmedUtf8(const QLineEdit* edit)
{
    return edit != nullptr ? edit->text().trimmed().toUtf8().toStdString() : std::string();
}

void setText(QLineEdit* edit, const std::string& text)
{
    if (edit != nullptr) {
        edit->setText(QString::fromUtf8(text.c_str()));
    }
}

// Returns false so that a check can fill info and refuse in one return statement. The message
// stays untranslated here; the network page translates it when it shows the box.
bool fail(InputDataErrorInfo& info, const char* message, QLineEdit* edit)
{
    info.strErrorContent = message;
    info.lineEdit = edit;
    return false;
}

bool validAddress(const QLineEdit* edit, EDIT_TYPE kind)
{
    return CCheckFormat::IsFormatValid(edit->text(), kind);
}

// An empty or blank DNS field means "no server".
bool validDns(const QLineEdit* edit, EDIT_TYPE kind)
{
    return edit->text().trimmed().isEmpty() || CCheckFormat::IsFormatValid(edit->text(), kind);
}

}  // namespace

CDlgZeroNetworkWANPort::CDlgZeroNetworkWANPort(QWidget* parent) : CDlgBaseSubPage(parent)
{
    // -1 marks a type not read yet. The loaded type keeps it until LoadPageData succeeds, while
    // the chosen one is replaced as soon as SetMode adds the first item.
    m_typeLoaded.m_iType = -1;
    m_typeChosen.m_iType = -1;
    zeroui::registerNetworkTypes();
    InitData();
}

CDlgZeroNetworkWANPort::~CDlgZeroNetworkWANPort() = default;

// Creates the edits for every type in both modes and leaves them hidden; the type box stays empty
// until SetMode knows which types to offer.
bool CDlgZeroNetworkWANPort::InitData()
{
    m_pCmbType = new QComboBox(this);
    m_pEditIP = new QLineEdit(this);
    m_pEditMask = new QLineEdit(this);
    m_pEditGateway = new QLineEdit(this);
    m_pEditPriDns = new QLineEdit(this);
    m_pEditSecDns = new QLineEdit(this);
    m_pEditUser = new QLineEdit(this);
    m_pEditPassword = new QLineEdit(this);
    m_pEditPassword->setEchoMode(QLineEdit::Password);
    m_pCmbType->setObjectName("cmbWanType");
    m_pEditIP->setObjectName("editIP");
    m_pEditMask->setObjectName("editMask");
    m_pEditGateway->setObjectName("editGateway");
    m_pEditPriDns->setObjectName("editPriDns");
    m_pEditSecDns->setObjectName("editSecDns");
    m_pEditUser->setObjectName("editPppoeUser");
    m_pEditPassword->setObjectName("editPppoePassword");
    SetComboBoxStyle(m_pCmbType);
    // These five edits serve both families. They start with IPv4 length limits, which SetMode
    // replaces for IPv6.
    QLineEdit* const addresses[] = {m_pEditIP, m_pEditMask, m_pEditGateway, m_pEditPriDns, m_pEditSecDns};
    for (QLineEdit* edit : addresses) {
        SetLineEditStyle(edit);
        qInstallIME(edit, "123,abc,ABC,Hebrew,2aB");
        edit->installEventFilter(this);
        edit->hide();
    }
    for (QLineEdit* edit : {m_pEditUser, m_pEditPassword}) {
        SetLineEditStyle(edit);
        qInstallIME(edit, "123_Dial,abc,ABC,2aB");
        edit->installEventFilter(this);
        edit->hide();
    }
    CCheckFormat::SetMaxLength(m_pEditUser, EDIT_TYPE_ACCOUNT);
    CCheckFormat::SetMaxLength(m_pEditPassword, EDIT_TYPE_TEXT);
    CCheckFormat::SetMaxLength(m_pEditIP, EDIT_TYPE_IPV4);
    CCheckFormat::SetMaxLength(m_pEditMask, EDIT_TYPE_IPV4_MASK);
    CCheckFormat::SetMaxLength(m_pEditGateway, EDIT_TYPE_IPV4);
    CCheckFormat::SetMaxLength(m_pEditPriDns, EDIT_TYPE_IPV4);
    CCheckFormat::SetMaxLength(m_pEditSecDns, EDIT_TYPE_IPV4);
    m_pCmbType->installEventFilter(this);
    m_pCmbType->hide();
    installEventFilter(this);
    m_pCmbType->setCurrentIndex(-1);
    // Connected while the box is still empty, so the first item SetMode adds is selected by Qt and
    // runs the slot, which builds the initial rows.
    connect(m_pCmbType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CDlgZeroNetworkWANPort::OnCmbBoxTypeChanged);
    return true;
}

// Meant to be called once per page: it appends to the type box without clearing it, so a second
// call would list the types twice.
void CDlgZeroNetworkWANPort::SetMode(int mode)
{
    // Set before items are added, because the slot that runs on the first one reads the mode to
    // decode the item's value.
    m_iMode = mode;
    if (m_pCmbType == nullptr) {
        return;
    }
    if (mode == kModeIPv6) {
        // IPv6 addresses are longer than the IPv4 limits set at creation.
        for (QLineEdit* edit : {m_pEditIP, m_pEditGateway, m_pEditPriDns, m_pEditSecDns}) {
            CCheckFormat::SetMaxLength(edit, EDIT_TYPE_IPV6);
        }
        // In IPv6 mode the mask edit holds the prefix length instead of a dotted mask.
        CCheckFormat::SetMaxLength(m_pEditMask, EDIT_TYPE_IPV6_PREFIX);
        // The item data carries a different enum type for each family, so readers must ask
        // itemValue for the type that matches m_iMode.
        m_pCmbType->addItem(tr_("DHCP"), QVariant::fromValue(IPV6_WAN_TYPE_DHCP));
        m_pCmbType->addItem(tr_("Static IP"), QVariant::fromValue(IPV6_WAN_TYPE_STATIC));
    } else {
        m_pCmbType->addItem(tr_("DHCP"), QVariant::fromValue(WAN_TYPE_DHCP));
        m_pCmbType->addItem(tr_("PPPoE"), QVariant::fromValue(WAN_TYPE_PPPOE));
        m_pCmbType->addItem(tr_("Static IP"), QVariant::fromValue(WAN_TYPE_STATIC));
    }
}

// Rebuilds the rows for the type at nIndex. An index of -1 has no item data, so the chosen type
// falls back to 0.
void CDlgZeroNetworkWANPort::OnCmbBoxTypeChanged(int nIndex)
{
    app_log(zeroui::kLogNetwork, APP_LOG_INFO, "CDlgZeroNetworkWANPort::OnCmbBoxTypeChanged\n");
    // Hides the edits of the previous type, which would otherwise stay visible after leaving the
    // list.
    for (QLineEdit* edit :
         {m_pEditIP, m_pEditMask, m_pEditGateway, m_pEditPriDns, m_pEditSecDns, m_pEditUser, m_pEditPassword}) {
        edit->hide();
    }
    m_vecWidgetPair.clear();
    int type = 0;
    const QVariant data = m_pCmbType->itemData(nIndex);
    const bool read = m_iMode == kModeIPv6 ? zeroui::itemValue<IPv6WanType>(data, type)
                                           : zeroui::itemValue<WanType>(data, type);
    m_typeChosen.m_iType = read ? type : 0;
    AddPageContent();
    for (const QWidgetPair& row : m_vecWidgetPair) {
        row.second->show();
    }
    app_log(zeroui::kLogNetwork, APP_LOG_INFO, "CDlgZeroNetworkWANPort::OnCmbBoxTypeChanged : m_vecWidgetPair.size = %d\n",
            static_cast<int>(m_vecWidgetPair.size()));
    // Emitted once the list is complete, because the IP mode page reads GetWidgetPairs inside its
    // slot. That slot also hides these widgets again when this family is not part of the selected
    // mode.
    emit ReLayout(this);
    if (m_ePageMode == PAGE_MODE_SETTING) {
        AddWidget(m_vecWidgetPair, true, true);
    }
}

// Appends to a list the caller has cleared. The type box is row 0 whatever the type, which gives 1
// row for DHCP, 3 for PPPoE and 6 for static.
void CDlgZeroNetworkWANPort::AddPageContent()
{
    const int type = m_typeChosen.m_iType;
    if (m_iMode == kModeIPv6) {
        m_vecWidgetPair.push_back(QWidgetPair(tr_("IPv6 WAN Type"), m_pCmbType));
        if (type == IPV6_WAN_TYPE_STATIC) {
            m_vecWidgetPair.push_back(QWidgetPair(tr_("IPv6 IP"), m_pEditIP));
            m_vecWidgetPair.push_back(QWidgetPair(tr_("IPv6 IP Prefix"), m_pEditMask));
            m_vecWidgetPair.push_back(QWidgetPair(tr_("IPv6 Default Gateway"), m_pEditGateway));
            m_vecWidgetPair.push_back(QWidgetPair(tr_("IPv6 Pri.DNS"), m_pEditPriDns));
            m_vecWidgetPair.push_back(QWidgetPair(tr_("IPv6 Sec.DNS"), m_pEditSecDns));
        }
        return;
    }
    m_vecWidgetPair.push_back(QWidgetPair(tr_("IPv4 WAN Type"), m_pCmbType));
    if (type == WAN_TYPE_PPPOE) {
        m_vecWidgetPair.push_back(QWidgetPair(tr_("PPPoE User"), m_pEditUser));
        m_vecWidgetPair.push_back(QWidgetPair(tr_("PPPoE PWD"), m_pEditPassword));
    } else if (type == WAN_TYPE_STATIC) {
        m_vecWidgetPair.push_back(QWidgetPair(tr_("IPv4 IP"), m_pEditIP));
        m_vecWidgetPair.push_back(QWidgetPair(tr_("IPv4 Subnet Mask"), m_pEditMask));
        m_vecWidgetPair.push_back(QWidgetPair(tr_("IPv4 Gateway"), m_pEditGateway));
        m_vecWidgetPair.push_back(QWidgetPair(tr_("IPv4 Pri.DNS"), m_pEditPriDns));
        m_vecWidgetPair.push_back(QWidgetPair(tr_("IPv4 Sec.DNS"), m_pEditSecDns));
    }
}

// Reads the stored records into locals first, so a failed read returns false with the baseline and
// the shown values as they were.
bool CDlgZeroNetworkWANPort::LoadPageData()
{
    app_log(zeroui::kLogNetwork, APP_LOG_INFO, "CDlgZeroNetworkWANPort::LoadPageData()\n");
    setFocus(Qt::OtherFocusReason);
    if (m_iMode == kModeIPv4) {
        // The PPPoE edits are listed in IPv4 mode alone, so their input method is not set for
        // IPv6.
        SetCurrentInputMethod(m_pEditUser, EDIT_TYPE_TEXT);
        SetCurrentInputMethod(m_pEditPassword, EDIT_TYPE_TEXT);
    }
    const bool v6 = m_iMode == kModeIPv6;
    SetCurrentInputMethod(m_pEditIP, v6 ? EDIT_TYPE_IPV6 : EDIT_TYPE_IPV4);
    SetCurrentInputMethod(m_pEditMask, v6 ? EDIT_TYPE_IPV6_PREFIX : EDIT_TYPE_IPV4_MASK);
    SetCurrentInputMethod(m_pEditGateway, v6 ? EDIT_TYPE_IPV6 : EDIT_TYPE_IPV4);
    SetCurrentInputMethod(m_pEditPriDns, v6 ? EDIT_TYPE_IPV6 : EDIT_TYPE_IPV4);
    SetCurrentInputMethod(m_pEditSecDns, v6 ? EDIT_TYPE_IPV6 : EDIT_TYPE_IPV4);

    NS_SETTING::CNetworkController* controller = NS_SETTING::CNetworkController::GetInstance();
    NetworkWanTypeData type;
    NetworkWanPppoeData pppoe;
    NetworkWanStaticIpData addresses;
    // The reads are chained, so the first failure skips the rest. The PPPoE record is read in IPv6
    // mode too, and failing to get it ends the load there as well.
    const bool read = v6 ? controller->GetIPv6WanTypeData(&type) && controller->GetWanPppoeData(&pppoe) &&
                               controller->GetWanStaticIPv6Data(&addresses)
                         : controller->GetWanTypeData(&type) && controller->GetWanPppoeData(&pppoe) &&
                               controller->GetWanStaticData(&addresses);
    if (!read) {
        return false;
    }
    m_typeLoaded = type;
    m_pppoeLoaded = pppoe;
    m_staticLoaded = addresses;
    // The type goes first and rebuilds the rows. The edits are then filled even when the type does
    // not list them, so switching from DHCP to static shows the stored addresses.
    SetCurrentPageData(type);
    if (!v6) {
        SetCurrentPageData(pppoe);
    }
    SetCurrentPageData(addresses);
    return true;
}

// Selects the item whose value equals the stored type, going through the slot so that the rows and
// m_typeChosen follow.
void CDlgZeroNetworkWANPort::SetCurrentPageData(NetworkWanTypeData& data)
{
    for (int i = 0; i < m_pCmbType->count(); ++i) {
        int value = -1;
        const QVariant item = m_pCmbType->itemData(i);
        const bool read = m_iMode == kModeIPv6 ? zeroui::itemValue<IPv6WanType>(item, value)
                                               : zeroui::itemValue<WanType>(item, value);
        if (read && value == data.m_iType) {
            // Setting the index the box already has emits no signal, so the slot is called
            // directly; without this a reload would not rebuild the rows.
            if (m_pCmbType->currentIndex() == i) {
                OnCmbBoxTypeChanged(i);
            } else {
                m_pCmbType->setCurrentIndex(i);
            }
            return;
        }
    }
    // A stored type this page does not offer stays what is saved until the
    // user picks one.
    m_typeChosen = data;
}

void CDlgZeroNetworkWANPort::GetCurrentPageData(NetworkWanPppoeData& data) const
{
    data.m_strUser = trimmedUtf8(m_pEditUser);
    data.m_strPassword = trimmedUtf8(m_pEditPassword);
}

void CDlgZeroNetworkWANPort::SetCurrentPageData(NetworkWanPppoeData& data)
{
    setText(m_pEditUser, data.m_strUser);
    setText(m_pEditPassword, data.m_strPassword);
}

void CDlgZeroNetworkWANPort::GetCurrentPageData(NetworkWanStaticIpData& data) const
{
    data.m_strIP = trimmedUtf8(m_pEditIP);
    data.m_strMask = trimmedUtf8(m_pEditMask);
    data.m_strGateway = trimmedUtf8(m_pEditGateway);
    data.m_strPrimaryDNS = trimmedUtf8(m_pEditPriDns);
    data.m_strSecondaryDNS = trimmedUtf8(m_pEditSecDns);
}

void CDlgZeroNetworkWANPort::SetCurrentPageData(NetworkWanStaticIpData& data)
{
    setText(m_pEditIP, data.m_strIP);
    setText(m_pEditMask, data.m_strMask);
    setText(m_pEditGateway, data.m_strGateway);
    setText(m_pEditPriDns, data.m_strPrimaryDNS);
    setText(m_pEditSecDns, data.m_strSecondaryDNS);
}

// Compares the fields as text, so two spellings of the same address count as different.
bool CDlgZeroNetworkWANPort::ComparePageData(const NetworkWanStaticIpData& a, const NetworkWanStaticIpData& b) const
{
    return a.m_strIP == b.m_strIP && a.m_strMask == b.m_strMask && a.m_strGateway == b.m_strGateway &&
           a.m_strPrimaryDNS == b.m_strPrimaryDNS && a.m_strSecondaryDNS == b.m_strSecondaryDNS;
}

bool CDlgZeroNetworkWANPort::ComparePageData(const NetworkWanPppoeData& a, const NetworkWanPppoeData& b) const
{
    return a.m_strUser == b.m_strUser && a.m_strPassword == b.m_strPassword;
}

// A different type is a change by itself. With the same type, just the edits that type lists are
// compared: addresses typed under static and then left for DHCP do not count if DHCP was stored.
bool CDlgZeroNetworkWANPort::IsStatusChanged()
{
    if (m_typeChosen.m_iType != m_typeLoaded.m_iType) {
        return true;
    }
    const int type = m_typeChosen.m_iType;
    // The type numbers come from two separate enums, so the mode has to be tested together with
    // the number.
    if (m_iMode == kModeIPv4 && type == WAN_TYPE_PPPOE) {
        NetworkWanPppoeData current;
        GetCurrentPageData(current);
        return !ComparePageData(current, m_pppoeLoaded);
    }
    if ((m_iMode == kModeIPv4 && type == WAN_TYPE_STATIC) || (m_iMode == kModeIPv6 && type == IPV6_WAN_TYPE_STATIC)) {
        NetworkWanStaticIpData current;
        GetCurrentPageData(current);
        return !ComparePageData(current, m_staticLoaded);
    }
    return false;
}

// Checks the edits of the chosen type in row order and stops at the first bad one. DHCP has
// nothing to check and passes.
bool CDlgZeroNetworkWANPort::IsInputDataValid(InputDataErrorInfo& info)
{
    const int type = m_typeChosen.m_iType;
    if (m_iMode == kModeIPv4 && type == WAN_TYPE_PPPOE) {
        if (!CCheckFormat::IsFormatValid(m_pEditUser->text(), EDIT_TYPE_TEXT)) {
            return fail(info, "User name is invalid!", m_pEditUser);
        }
        // An empty password skips the format check, while the user name goes through it even when
        // empty.
        if (!m_pEditPassword->text().isEmpty() &&
            !CCheckFormat::IsFormatValid(m_pEditPassword->text(), EDIT_TYPE_TEXT)) {
            return fail(info, "Password is invalid!", m_pEditPassword);
        }
        return true;
    }
    if (m_iMode == kModeIPv4 && type == WAN_TYPE_STATIC) {
        if (!validAddress(m_pEditIP, EDIT_TYPE_IPV4)) {
            return fail(info, "IP address is invalid!", m_pEditIP);
        }
        // Asked after the format check, so the lookup gets a well-formed address. The pointer
        // belongs to a temporary byte array that lives until the full expression ends.
        if (netIsIPUsed(m_pEditIP->text().toLatin1().constData())) {
            return fail(info, "IP address has been used!", m_pEditIP);
        }
        if (!validAddress(m_pEditMask, EDIT_TYPE_IPV4_MASK)) {
            return fail(info, "Subnet mask is invalid!", m_pEditMask);
        }
        if (!validAddress(m_pEditGateway, EDIT_TYPE_IPV4)) {
            return fail(info, "Gateway is invalid!", m_pEditGateway);
        }
        if (!validDns(m_pEditPriDns, EDIT_TYPE_IPV4)) {
            return fail(info, "Pri.DNS is invalid!", m_pEditPriDns);
        }
        if (!validDns(m_pEditSecDns, EDIT_TYPE_IPV4)) {
            return fail(info, "Sec.DNS is invalid!", m_pEditSecDns);
        }
        return true;
    }
    if (m_iMode == kModeIPv6 && type == IPV6_WAN_TYPE_STATIC) {
        if (!validAddress(m_pEditIP, EDIT_TYPE_IPV6)) {
            return fail(info, "IP address is invalid!", m_pEditIP);
        }
        if (!validAddress(m_pEditMask, EDIT_TYPE_IPV6_PREFIX)) {
            return fail(info, "IPv6 Prefix is invalid!", m_pEditMask);
        }
        if (!validAddress(m_pEditGateway, EDIT_TYPE_IPV6)) {
            return fail(info, "Gateway is invalid!", m_pEditGateway);
        }
        if (!validDns(m_pEditPriDns, EDIT_TYPE_IPV6)) {
            return fail(info, "Pri.DNS is invalid!", m_pEditPriDns);
        }
        if (!validDns(m_pEditSecDns, EDIT_TYPE_IPV6)) {
            return fail(info, "Sec.DNS is invalid!", m_pEditSecDns);
        }
    }
    // Reached by DHCP in either mode and by IPv6 static data that passed the checks above.
    return true;
}

// Writes the type and the record that belongs to it; data typed for another type is not stored. It
// does not validate, so IsInputDataValid has to pass beforehand, as the network page ensures
// through CheckInputData.
bool CDlgZeroNetworkWANPort::SavePageData()
{
    if (!IsStatusChanged()) {
        return true;
    }
    NS_SETTING::CNetworkController* controller = NS_SETTING::CNetworkController::GetInstance();
    // Moved forward after the change test above, which needs the old value; from here on the
    // chosen type counts as stored.
    m_typeLoaded = m_typeChosen;
    const int type = m_typeChosen.m_iType;
    if (m_iMode == kModeIPv6) {
        controller->SetIPv6WanTypeData(m_typeChosen);
        if (type == IPV6_WAN_TYPE_STATIC) {
            // The edits are read straight into the baseline copy, and that copy is what gets
            // written, so the two cannot differ.
            GetCurrentPageData(m_staticLoaded);
            controller->SetWanStaticIPv6Data(m_staticLoaded);
        }
    } else {
        controller->SetWanTypeData(m_typeChosen);
        if (type == WAN_TYPE_PPPOE) {
            // The WAN VLAN does not run over PPPoE.
            NetworkVlanData vlan;
            // Reads the whole VLAN record and writes it back with the one switch cleared, so its
            // other settings survive. Nothing is written when the WAN VLAN is already off.
            if (controller->GetVlanData(&vlan) && vlan.m_bWanEnable) {
                vlan.m_bWanEnable = false;
                controller->SetVlanData(vlan);
            }
            GetCurrentPageData(m_pppoeLoaded);
            controller->SetWanPppoeData(m_pppoeLoaded);
        } else if (type == WAN_TYPE_STATIC) {
            GetCurrentPageData(m_staticLoaded);
            controller->SetWanStaticData(m_staticLoaded);
        }
    }
    // Reached just when something was written, since an unchanged page returned at the top.
    GetNetworkChangeObjectInstance()->SetNetworkChangeFlag(true);
    return true;
}

void CDlgZeroNetworkWANPort::ReturnAllEdit()
{
    for (QLineEdit* edit : {m_pEditIP, m_pEditMask, m_pEditGateway, m_pEditPriDns, m_pEditSecDns}) {
        qReturnEdit(edit);
    }
    // The PPPoE edits have no rows in IPv6 mode, so they are returned in IPv4 mode alone.
    if (m_iMode == kModeIPv4) {
        qReturnEdit(m_pEditUser);
        qReturnEdit(m_pEditPassword);
    }
}

// Covers all seven edits in either mode, matching InitData, which installs an input method on each
// before the mode is known.
void CDlgZeroNetworkWANPort::UninstallAllIME()
{
    for (QLineEdit* edit :
         {m_pEditIP, m_pEditMask, m_pEditGateway, m_pEditPriDns, m_pEditSecDns, m_pEditUser, m_pEditPassword}) {
        qUninstallIME(edit);
    }
}

// Leaves m_vecWidgetPair alone, so the IP mode page can hide everything and then show the rows it
// still wants from the same list.
void CDlgZeroNetworkWANPort::hideWidget()
{
    if (m_pCmbType == nullptr) {
        return;
    }
    m_pCmbType->hide();
    for (QLineEdit* edit :
         {m_pEditIP, m_pEditMask, m_pEditGateway, m_pEditPriDns, m_pEditSecDns, m_pEditUser, m_pEditPassword}) {
        edit->hide();
    }
}
