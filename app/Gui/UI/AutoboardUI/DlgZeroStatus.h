// The wizard's read-only status page: firmware, MAC, the IPv4 and IPv6
// network status and the provisioning server and user.
#pragma once

#include <QLabel>
#include <QVector>

#include "ui/subpage.h"

class CDlgZeroStatus : public CDlgBaseSubPage {
    Q_OBJECT

public:
    enum { kRowCount = 14 };

    explicit CDlgZeroStatus(QWidget* parent = nullptr);
    ~CDlgZeroStatus() override;

    bool LoadPageData() override;
    bool IsStatusChanged() override { return true; }
    bool SavePageData() override { return true; }
    virtual bool InitData();
    // Keys scroll the rows (the wizard forwards them).
    bool eventFilter(QObject* object, QEvent* event) override;

    // The value label of a row (0 to 13, top to bottom).
    QLabel* ValueLabel(int row) const;

private:
    void SetValue(int row, const std::string& text);

    QVector<QLabel*> m_labels;
};
