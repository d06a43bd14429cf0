// 802.1x port authentication on the wizard's network page.
#pragma once

#include <QComboBox>
#include <QLineEdit>

#include "Setting/Network/NetworkData.h"
#include "ui/subpage.h"

// Page with a mode box, an identity edit and a password edit, backed by the network controller's
// 802.1x record. The widgets are children of the page, so Qt deletes them with it, and the
// accessors hand out pointers the caller must not delete.
class CDlgZeroNetworkX_Mode : public CDlgBaseSubPage {
    Q_OBJECT

public:
    explicit CDlgZeroNetworkX_Mode(QWidget* parent = nullptr);
    ~CDlgZeroNetworkX_Mode() override;

    bool LoadPageData() override;
    bool IsStatusChanged() override;
    bool SavePageData() override;
    void ReturnAllEdit() override;
    void UninstallAllIME() override;
    bool IsInputDataValid(InputDataErrorInfo& info) override;
    virtual bool InitData();

    void GetCurrentPageData(Network802Dot1xData& data) const;
    void SetCurrentPageData(Network802Dot1xData& data);
    bool ComparePageData(const Network802Dot1xData& a, const Network802Dot1xData& b) const;

    QComboBox* ModeBox() const { return m_pCmbMode; }
    QLineEdit* IdentityEdit() const { return m_pEditIdentity; }
    QLineEdit* PasswordEdit() const { return m_pEditPassword; }

public slots:
    // Also called directly by SetCurrentPageData when the index stays the same, so it must remain
    // harmless to run repeatedly.
    void OnCmbBoxX_ModeCurrentIndexChanged(int nIndex);

private:
    // The chosen mode; false when the current item holds none.
    bool ChosenMode(int& mode) const;

    QComboBox* m_pCmbMode = nullptr;
    QLineEdit* m_pEditIdentity = nullptr;
    QLineEdit* m_pEditPassword = nullptr;
};
