// The container of an input screen's form: a scroll page that follows the
// focused field, with the form as its child page.
#pragma once

#include <QFrame>

#include <list>
#include <map>
#include <string>

#include "XmlBrowser/Records/XmlBrowserRecords.h"

class CScrollPage;
class CXMLInputFrame;

class DlgInput : public QFrame {
    Q_OBJECT

public:
    explicit DlgInput(QWidget* parent = nullptr);

    void InitInputFrame(std::list<InputField*> fields);
    void SetFrameDisplayMode(INPUT_DISPLAY_MODE mode);
    void SetFocusItem(int index);
    int GetFrameCurrentItem();
    bool GetFrameLineEditValue(std::map<int, std::string>& values);
    // Key presses go to the form (true when it acted on the key); every
    // other event sent to the container itself is swallowed.
    bool eventFilter(QObject* object, QEvent* event) override;

    CScrollPage* GetScrollPage() const { return m_pScrollPage; }
    CXMLInputFrame* GetInputFrame() const { return m_pInputFrame; }

signals:
    void FrameFocusChange();

private:
    CScrollPage* m_pScrollPage;
    CXMLInputFrame* m_pInputFrame;
};
