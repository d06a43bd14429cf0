// The address families the network runs (IPv4, IPv6 or both) on the wizard's
// network page, with the WAN port page of each.
#pragma once

#include <QComboBox>

#include "DlgZeroNetworkWANPort.h"
#include "ui/subpage.h"

class CDlgZeroNetworkIPMode : public CDlgBaseSubPage {
    Q_OBJECT

public:
    explicit CDlgZeroNetworkIPMode(QWidget* parent = nullptr);
    ~CDlgZeroNetworkIPMode() override;

    void Init() override;
    bool LoadPageData() override;
    bool IsStatusChanged() override;
    bool SavePageData() override;
    void ReturnAllEdit() override;
    void UninstallAllIME() override;
    bool IsInputDataValid(InputDataErrorInfo& info) override;
    virtual bool InitData();

    // Rebuilds the rows for the current mode.
    void DoReLayout();

    QComboBox* ModeBox() const { return m_pCmbMode; }
    CDlgZeroNetworkWANPort* IPv4Page() const { return m_pIPv4Page; }
    CDlgZeroNetworkWANPort* IPv6Page() const { return m_pIPv6Page; }
    int GetSelectedMode() const { return m_iSelectedMode; }

signals:
    void ReLayout(CBaseDialog* parent, int iSelectIndex);

public slots:
    void OnCmbBoxModeChanged(int nIndex);
    void OnWANTypeChanged(CBaseDialog* pDlg);

private:
    int CurrentMode() const;

    QComboBox* m_pCmbMode = nullptr;
    CDlgZeroNetworkWANPort* m_pIPv4Page = nullptr;
    CDlgZeroNetworkWANPort* m_pIPv6Page = nullptr;
    int m_iSelectedMode = 0;
    int m_iLoadedMode = 0;
};
