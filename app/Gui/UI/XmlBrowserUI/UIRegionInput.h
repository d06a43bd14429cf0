// Region of the browser's input screen objects: a title line above a
// scrolling form, the entries checked on submit, the default soft keys
// chosen by the focused field's input type.
#pragma once

#include "XmlBrowserUI/UIRegionBase.h"

class AutoResizeLab;
class DlgInput;

class CUIRegionInput : public CUIRegionBase {
    Q_OBJECT

public:
    // Height of the title line.
    static constexpr int kTitleHeight = 34;

    explicit CUIRegionInput(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~CUIRegionInput() override;

    bool eventFilter(QObject* object, QEvent* event) override;
    void Update(void* record) override;
    // The focused field's index, -1 when none.
    int GetCurrentItem() override;
    // Checks the entries; true with the field map when all are valid.
    bool GetPageData(std::map<int, std::string>& values) override;
    void SetDefaultSoftkey(SoftkeyList& keys) override;

    AutoResizeLab* GetTitle() const { return m_pTitle; }
    DlgInput* GetInputPage() const { return m_pInputPage; }

public slots:
    void LineEditFocusChange();

private:
    // Keys of text typed into an editable field (digits, letters, star,
    // hash), which lock-in does not block on a form.
    bool IsTypingKey(QObject* object, QEvent* event) const;

    DlgInput* m_pInputPage;
    AutoResizeLab* m_pTitle;
    INPUT_TYPE m_eDefaultType = INPUT_IP;
    bool m_bUseDefaultSoftkey = false;
};
