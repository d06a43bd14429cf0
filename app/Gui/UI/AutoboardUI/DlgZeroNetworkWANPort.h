// The WAN port's addressing on the wizard's network page: one page for IPv4
// (DHCP, PPPoE, static) and one for IPv6 (DHCP, static).
#pragma once

#include <QComboBox>
#include <QLineEdit>

#include "Setting/Network/NetworkData.h"
#include "ui/subpage.h"

class CDlgZeroNetworkWANPort : public CDlgBaseSubPage {
    Q_OBJECT

public:
    enum { kModeIPv4 = 0, kModeIPv6 = 1 };

    explicit CDlgZeroNetworkWANPort(QWidget* parent = nullptr);
    ~CDlgZeroNetworkWANPort() override;

    bool LoadPageData() override;
    bool IsStatusChanged() override;
    bool SavePageData() override;
    void ReturnAllEdit() override;
    void UninstallAllIME() override;
    bool IsInputDataValid(InputDataErrorInfo& info) override;

    virtual bool InitData();
    virtual void GetCurrentPageData(NetworkWanPppoeData& data) const;
    virtual void SetCurrentPageData(NetworkWanPppoeData& data);

    // Fills the type list of the mode (IPv4 or IPv6).
    void SetMode(int mode);
    int GetMode() const { return m_iMode; }
    void hideWidget();
    void GetCurrentPageData(NetworkWanStaticIpData& data) const;
    void SetCurrentPageData(NetworkWanStaticIpData& data);
    // Selects the first item of the type; no item of it: the choice stays.
    void SetCurrentPageData(NetworkWanTypeData& data);
    bool ComparePageData(const NetworkWanStaticIpData& a, const NetworkWanStaticIpData& b) const;
    bool ComparePageData(const NetworkWanPppoeData& a, const NetworkWanPppoeData& b) const;
    void AddPageContent();

    int GetChosenType() const { return m_typeChosen.m_iType; }
    QComboBox* TypeBox() const { return m_pCmbType; }
    QLineEdit* AddressEdit() const { return m_pEditIP; }
    QLineEdit* MaskEdit() const { return m_pEditMask; }
    QLineEdit* GatewayEdit() const { return m_pEditGateway; }
    QLineEdit* PrimaryDnsEdit() const { return m_pEditPriDns; }
    QLineEdit* SecondaryDnsEdit() const { return m_pEditSecDns; }
    QLineEdit* UserEdit() const { return m_pEditUser; }
    QLineEdit* PasswordEdit() const { return m_pEditPassword; }

public slots:
    void OnCmbBoxTypeChanged(int nIndex);

private:
    NetworkWanPppoeData m_pppoeLoaded;
    NetworkWanStaticIpData m_staticLoaded;
    NetworkWanTypeData m_typeLoaded;
    NetworkWanTypeData m_typeChosen;
    QComboBox* m_pCmbType = nullptr;
    QLineEdit* m_pEditIP = nullptr;
    QLineEdit* m_pEditMask = nullptr;
    QLineEdit* m_pEditGateway = nullptr;
    QLineEdit* m_pEditPriDns = nullptr;
    QLineEdit* m_pEditSecDns = nullptr;
    QLineEdit* m_pEditUser = nullptr;
    QLineEdit* m_pEditPassword = nullptr;
    int m_iMode = kModeIPv4;
};
