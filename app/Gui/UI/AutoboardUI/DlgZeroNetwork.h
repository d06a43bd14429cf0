// The wizard's network page: the rows of the IP mode, VLAN, 802.1x and VPN
// pages in one settings frame, checked and saved together.
#pragma once

#include <QDialog>
#include <QVector>

#include "ui/subpage.h"

class CDlgZeroNetworkIPMode;
class CDlgZeroNetwork_VLAN;
class CDlgZeroNetworkX_Mode;
class CDlgZeroNetwork_VPN;

class CDlgZeroNetwork : public QDialog {
    Q_OBJECT

public:
    explicit CDlgZeroNetwork(QWidget* parent = nullptr);
    ~CDlgZeroNetwork() override;

    // Reloads every page from the settings (unsaved edits are dropped).
    void Init();
    bool IsStatusChanged();
    // Checks every page; at the first invalid entry a warning box names it,
    // its edit takes the focus and false comes back.
    bool CheckInputData();
    void SetErrorFocus(QLineEdit* edit);
    // Unchanged: the network-changed flag is cleared, true. Otherwise every
    // page is checked before any is saved; true when all saved.
    bool SaveNetworkData();
    bool eventFilter(QObject* object, QEvent* event) override;

    CFrameSetting* Frame() const { return m_pFrame; }
    CDlgZeroNetworkIPMode* IPModePage() const { return m_pIPMode; }
    CDlgZeroNetwork_VLAN* VlanPage() const { return m_pVlan; }
    CDlgZeroNetworkX_Mode* X_ModePage() const { return m_pXMode; }
    CDlgZeroNetwork_VPN* VpnPage() const { return m_pVpn; }
    const QVector<QWidgetPair>& Rows() const { return m_vecWidgetPair; }

public slots:
    void DoReLayout(CBaseDialog* parent);
    void DoReLayout(CBaseDialog* pDlg, int iSelectIndex);
    void DoFocusChanged(int nIndex);

protected:
    // The phone's OK and Cancel keys belong to the wizard, not to this
    // dialog's default-button handling.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FillRows();

    CDlgZeroNetworkIPMode* m_pIPMode = nullptr;
    CDlgZeroNetwork_VLAN* m_pVlan = nullptr;
    CDlgZeroNetworkX_Mode* m_pXMode = nullptr;
    CDlgZeroNetwork_VPN* m_pVpn = nullptr;
    CFrameSetting* m_pFrame = nullptr;
    QVector<QWidgetPair> m_vecWidgetPair;
    bool m_bConnected = false;
};
