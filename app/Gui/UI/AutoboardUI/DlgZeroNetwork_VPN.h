// The VPN switch on the wizard's network page.
#pragma once

#include <QComboBox>

#include "Setting/Network/NetworkData.h"
#include "ui/subpage.h"

// Page with one switch box, whose items carry a bool that is converted to and from the
// controller's VPN record. The box belongs to the page, so users of SwitchBox() must not delete
// it.
class CDlgZeroNetwork_VPN : public CDlgBaseSubPage {
    Q_OBJECT

public:
    explicit CDlgZeroNetwork_VPN(QWidget* parent = nullptr);
    ~CDlgZeroNetwork_VPN() override;

    bool LoadPageData() override;
    bool IsStatusChanged() override;
    bool SavePageData() override;
    bool IsInputDataValid(InputDataErrorInfo& info) override;
    virtual bool InitData();

    void GetCurrentPageData(NetworkVpnData& data) const;
    void SetCurrentPageData(NetworkVpnData& data);
    bool ComparePageData(const NetworkVpnData& a, const NetworkVpnData& b) const;

    QComboBox* SwitchBox() const { return m_pCmbSwitch; }

private:
    QComboBox* m_pCmbSwitch = nullptr;
};
