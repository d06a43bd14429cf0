// The XML browser's window: a private dialog of the screens framework that
// holds the browser frame, shows the region's soft keys on the bar and hands
// their presses back to the frame.
#pragma once

#include <QRect>

#include <string>

#include "XmlBrowser/Elements/ElementDefine.h"
#include "XmlBrowser/Records/XmlBrowserRecords.h"
#include "ui/dialog.h"

class CXMLBrowserUIFrame;
class qSoftButton;

// The browser area: the main window above the soft-key bar.
static const QRect RECT_XMLBrowser(0, 0, 480, 232);

enum {
    XB_WINDOW_TYPE_NORMAL = 11,      // with soft keys
    XB_WINDOW_TYPE_FULLSCREEN = 15,  // full-screen image, no soft keys
};

class CDlgXMLBrowser : public CBaseDialog {
    Q_OBJECT

public:
    static CDlgXMLBrowser* CreateInstance();

    explicit CDlgXMLBrowser(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void InitData();
    void Init() override;
    void Uninit() override;
    void SetData(void* data) override;
    bool IsShowSoftkey() override;
    void UpdateUI(const XMLLogicToUIData& data);
    void UpdateSoftkey(SoftkeyList& keys);
    bool MyKeypadHook(int key, bool pressed);
    bool eventFilter(QObject* object, QEvent* event) override;

    static std::string ToUISoftkeyAction(const SoftkeyParam& key);
    static SoftkeyParam ToLogicSoftkeyAction(const std::string& text);

    CXMLBrowserUIFrame* GetFrame() const { return m_pFrame; }

public slots:
    void UpdateSoftkey();
    void OnSoftKeyAction(qSoftButton* pBtn);
    void OnXBFrameQuit();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CXMLBrowserUIFrame* m_pFrame = nullptr;
};

// The registered keypad hook: the browser dialog's keypad handling.
bool XMLKeypadHookCallbackFun(int key, bool pressed);
