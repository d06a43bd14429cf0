// The wizard's status page.
#include "DlgZeroStatus.h"

#include "Setting/Provision/AutoProvisionController.h"
#include "Setting/Status/StatusController.h"
#include "ui/framework.h"
#include "ui/scrollpage.h"

namespace {

// Shows firmware, MAC, IPv4 and IPv6 settings and the provisioning account as read-only rows.
// These constants index both the title table and m_labels, so their order must match the order of
// the table. InitData creates one label per table entry and lays them out with their titles.
// LoadPageData then asks the status and provisioning controllers and passes each text to SetValue,
// with the server URL going through maskUserInfo first.
enum Row {
    kFirmware,
    kMac,
    kIPv4Address,
    kIPv4Mask,
    kIPv4Gateway,
    kIPv4PriDns,
    kIPv4SecDns,
    kIPv6Address,
    kIPv6Prefix,
    kIPv6Gateway,
    kIPv6PriDns,
    kIPv6SecDns,
    kServerUrl,
    kUserName,
};

// The scrolling flag decides which label class InitData creates, and SetValue later recognises
// that class by a cast.
struct RowInfo {
    const char* title;
    bool scrolling;
};

// Titles are the translation keys, misspellings included.
const RowInfo kRows[CDlgZeroStatus::kRowCount] = {
    {"Firmware", false},          {"MAC", false},
    {"IPv4 IP", false},           {"IPv4 Subnet Mask", false},
    {"IPv4 Default Gateway", false}, {"IPv4 Pri DNS", false},
    {"IPv4 Sec DNS", false},      {"IPv6 IP", true},
    {"IPv6 Prifix", false},       {"IPv6 Defaut Gateway", true},
    {"IPv6 Pri DNS", true},       {"IPv6 Sec DNS", true},
    {"Server URL", true},         {"User Name", false},
};

// The URL with any user information replaced by "***", so that credentials
// written into the server address never show on the screen.
std::string maskUserInfo(const std::string& url)
{
    const size_t scheme = url.find("://");
    const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    // The search starts after "://", so the slashes of the scheme do not end the host part.
    const size_t end = url.find_first_of("/?#", start);
    const size_t at = url.rfind('@', end == std::string::npos ? std::string::npos : end);
    if (at == std::string::npos || at < start) {
        return url;
    }
    return url.substr(0, start) + "***" + url.substr(at);
}

}  // namespace

CDlgZeroStatus::CDlgZeroStatus(QWidget* parent) : CDlgBaseSubPage(parent)
{
    setObjectName("CDlgZeroStatus");
    setGeometry(0, 0, 480, 198);
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    if (InitData()) {
        SetPageMode(PAGE_MODE_ZERO);
    }
}

CDlgZeroStatus::~CDlgZeroStatus() = default;

bool CDlgZeroStatus::InitData()
{
    // Labels are appended in table order, so a label's position in m_labels equals its row
    // constant.
    for (const RowInfo& row : kRows) {
        QLabel* label = row.scrolling ? new qScrollTextLabel(this) : new QLabel(this);
        if (label == nullptr) {
            return false;
        }
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_labels.push_back(label);
    }
    m_vecWidgetPair.clear();
    for (int i = 0; i < kRowCount; ++i) {
        m_vecWidgetPair.push_back(QWidgetPair(CLanguageHelper::TranslateText(kRows[i].title), m_labels[i]));
    }
    AddWidget(m_vecWidgetPair, true, true);
    installEventFilter(this);
    return true;
}

QLabel* CDlgZeroStatus::ValueLabel(int row) const
{
    // An index outside the rows gives null instead of reading past the list.
    return row >= 0 && row < m_labels.size() ? m_labels[row] : nullptr;
}

void CDlgZeroStatus::SetValue(int row, const std::string& text)
{
    const QString value = QString::fromUtf8(text.c_str());
    // The cast gives null for a plain QLabel, which then takes the text directly. The row isn't
    // checked here, so callers must pass a valid constant.
    if (auto* scrolling = qobject_cast<qScrollTextLabel*>(m_labels[row])) {
        scrolling->SetScrollText(value);
    } else {
        m_labels[row]->setText(value);
    }
}

bool CDlgZeroStatus::LoadPageData()
{
    if (GetFrame() != nullptr) {
        GetFrame()->SelectIndex(0);
    }
    const NS_SETTING::CStatusController* status = NS_SETTING::CStatusController::GetInstance();
    PhoneStatusData phone;
    // Each group is filled only if its read succeeds; otherwise its labels keep their earlier
    // text, and the page still reports success.
    if (status->GetPhoneStatusData(&phone)) {
        SetValue(kMac, phone.m_strMac);
        SetValue(kFirmware, phone.m_strFirmware);
    }
    PhoneNetworkStatusData network;
    if (status->GetPhoneIPv4NetworkStatus(&network)) {
        SetValue(kIPv4Address, network.m_strIP);
        SetValue(kIPv4Mask, network.m_strNetmask);
        SetValue(kIPv4Gateway, network.m_strGateway);
        SetValue(kIPv4PriDns, network.m_strPrimaryDNS);
        SetValue(kIPv4SecDns, network.m_strSecondaryDNS);
    }
    if (status->GetPhoneIPv6NetworkStatus(&network)) {
        SetValue(kIPv6Address, network.m_strIP);
        SetValue(kIPv6Prefix, network.m_strPrefix);
        SetValue(kIPv6Gateway, network.m_strGateway);
        SetValue(kIPv6PriDns, network.m_strPrimaryDNS);
        SetValue(kIPv6SecDns, network.m_strSecondaryDNS);
    }
    AutoProvisionData provision;
    if (NS_SETTING::CAutoProvisionController::GetInstance()->GetAutoProvisionData(&provision)) {
        SetValue(kServerUrl, maskUserInfo(provision.m_strUrl));
        SetValue(kUserName, provision.m_strUserName);
    }
    return true;
}

bool CDlgZeroStatus::eventFilter(QObject* object, QEvent* event)
{
    // Returning false lets the event go on to its target. With a frame present, the frame decides
    // whether the event is consumed.
    if (object == nullptr || event == nullptr || GetFrame() == nullptr) {
        return false;
    }
    return GetFrame()->eventFilter(object, event);
}
