// The browser window's content: the region of the top object, the quit
// timer that closes the browser after the object's Timeout without a key
// press or touch, and the soft-key presses turned into the logic's actions
// or local line-edit operations.
#pragma once

#include <QFrame>

#include <vector>

#include "XmlBrowser/Elements/ElementDefine.h"
#include "XmlBrowser/Records/XmlBrowserRecords.h"
#include "XmlBrowserUI/UIRegionBase.h"

namespace platform {
namespace ui {
class CUiTimer;
}
}  // namespace platform

class CXMLBrowserUIFrame : public QFrame {
    Q_OBJECT

public:
    explicit CXMLBrowserUIFrame(QWidget* parent = nullptr);
    ~CXMLBrowserUIFrame() override;

    void UpdateUI(const XMLLogicToUIData& data);
    CUIRegionBase* CreateUIByType(XML_ELEMENT_TYPE type);
    void ClearData();
    SoftkeyList* GetCurrentUISoftkey();
    void OnSoftkeyBtnClick(const SoftkeyParam& key);
    bool MyKeypadHook(int key, bool pressed);
    bool eventFilter(QObject* object, QEvent* event) override;

    void ReSetTimer(int seconds);
    void RestartTimer(int seconds);
    void StopTimer();

    void OnClickSoftKeySubmit();
    void OnClickSoftKeyDot();
    void OnClickSoftKeyNextSpace();
    void OnClickSoftKeyBackSpace();
    void OnClickSoftKeyChangeIME();

    CUIRegionBase* GetCurrentRegion() const { return m_pCurrentRegion; }
    bool IsQuitTimerActive() const;
    // The quit timer's period in ms (0 before it first ran).
    int GetQuitTimerInterval() const;

signals:
    void QuitFrame();
    void ChangeSoftkey();

public slots:
    void OnRegionAction(REGION_ACTION_TYPE action);
    void OnQuitTimerTimeOut();

private:
    void InitData();
    // Inserts text at the cursor of the focused editable line edit.
    void InsertIntoLineEdit(const QString& text);

    CUIRegionBase* m_pCurrentRegion = nullptr;
    int m_nQuitTime = 0;
    platform::ui::CUiTimer* m_pQuitTimer = nullptr;
    std::vector<CUIRegionBase*> m_vecRegion;
};
