// The zero-touch wizard's one screen: whichever page the flow asks for (a
// text page, the credentials form, the network page or the status page) with
// its four soft keys, the start page's countdown and the delays after result
// pages.
#pragma once

#include <QString>

#include <string>

#include "ui/dialog.h"
#include "ui/uitimer.h"
#include "ui_DlgAutoboard.h"

class CDlgZeroNetwork;
class CDlgZeroStatus;

// The wizard's page kinds; -1 for a page name it does not know.
typedef int ZeroPageType;

class CDlgAutoboard : public CBaseDialog {
    Q_OBJECT

public:
    enum DELAY_OPERATOR_TYPE {
        DELAY_NONE = 0,
        DELAY_NETWORK_PAGE = 1,  // back to the network page
        DELAY_LEAVE_FAILED = 2,  // leave after a failure
        DELAY_LEAVE_DONE = 3,    // leave after success
    };
    enum { kKeyOk = 0x01000004, kKeyCancel = 0x0100003c };

    CDlgAutoboard();
    ~CDlgAutoboard() override;

    static CBaseDialog* CreateInstance();
    static ZeroPageType ActionToType(const std::string& name);

    bool eventFilter(QObject* object, QEvent* event) override;
    void Init() override;
    void Uninit() override;
    void OnReturnToIdle() override;
    void SetData(void* data) override;
    bool OnAction(const QString& action) override;

    void InitData();
    void SetPageType(const std::string& name);
    void SetPageType(ZeroPageType type);
    void RefreshPage();
    void UpdateTitle();
    void SetSoftkeyData();
    void StartRemain();
    void StopRemain();
    void DelayOperator(DELAY_OPERATOR_TYPE type);

    ZeroPageType GetPageType() const { return m_eType; }
    const std::string& GetPageName() const { return m_strPageName; }
    int GetRemainSeconds() const { return m_iRemain; }
    bool IsCountdownRunning() const { return m_pRemainTimer->isActive(); }
    bool IsDelayRunning() const { return m_pDelayTimer->isActive(); }
    const std::vector<CSoftKeyBarData>& SoftKeys() const { return m_SoftkeyData; }
    QLabel* TextLabel() const { return m_ui.labText; }
    QFrame* CredentialsFrame() const { return m_ui.frmRedirector; }
    QLineEdit* UserNameEdit() const { return m_ui.editUserName; }
    QLineEdit* PasswordEdit() const { return m_ui.editPassword; }
    CDlgZeroNetwork* NetworkPage() const { return m_pNetwork; }
    CDlgZeroStatus* StatusPage() const { return m_pStatus; }

public slots:
    void OnRemainTimeOut();
    void OnNetworkFailPageTimeout();
    void OnUpdateFinishPageTimeout();
    void OnUpdataFailPageTimeout();
    void OnDelayOperator();

private:
    void ShowText(const QString& text);
    void ShowCountdown();
    void ReleaseTimers();
    void SetKey(int index, const char* title, const char* action);

    Ui_CDlgAutoboardClass m_ui;
    platform::ui::CUiTimer* m_pRemainTimer = nullptr;
    int m_iRemain = 0;
    platform::ui::CUiTimer* m_pDelayTimer = nullptr;
    ZeroPageType m_eType = 0;
    std::string m_strPageName;
    bool m_bAllowRemain = true;
    CDlgZeroNetwork* m_pNetwork = nullptr;
    CDlgZeroStatus* m_pStatus = nullptr;
    DELAY_OPERATOR_TYPE m_eDelayType = DELAY_NONE;
};
