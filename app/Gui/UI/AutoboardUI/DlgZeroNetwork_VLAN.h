// The WAN port's VLAN on the wizard's network page.
#pragma once

#include <QComboBox>
#include <QLineEdit>

#include "Setting/Network/NetworkData.h"
#include "ui/subpage.h"

class CDlgZeroNetwork_VLAN : public CDlgBaseSubPage {
    Q_OBJECT

public:
    explicit CDlgZeroNetwork_VLAN(QWidget* parent = nullptr);
    ~CDlgZeroNetwork_VLAN() override;

    bool LoadPageData() override;
    bool IsStatusChanged() override;
    bool SavePageData() override;
    bool IsInputDataValid(InputDataErrorInfo& info) override;
    virtual bool InitData();

    // The WAN fields of the page into the record (the PC-port fields stay).
    void GetCurrentPageData(NetworkVlanData& data) const;
    void SetCurrentPageData(NetworkVlanData& data);
    bool ComparePageData(const NetworkVlanData& a, const NetworkVlanData& b) const;

    QComboBox* SwitchBox() const { return m_pCmbSwitch; }
    QLineEdit* VidEdit() const { return m_pEditVid; }
    QLineEdit* PriorityEdit() const { return m_pEditPriority; }

public slots:
    void OnCmbBoxEnableVLANChanged(int nIndex);

private:
    QComboBox* m_pCmbSwitch = nullptr;
    QLineEdit* m_pEditVid = nullptr;
    QLineEdit* m_pEditPriority = nullptr;
};
