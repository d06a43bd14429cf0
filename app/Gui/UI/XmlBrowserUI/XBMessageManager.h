// The XML browser's message boxes ("Loading, please wait...", error texts,
// input-check texts): one modal note box of the framework at a time, shown
// from the event loop on behalf of the browser logic and the input screen.
#pragma once

#include <QObject>

#include <string>

#include "XmlBrowser/Records/XmlBrowserTypes.h"

class XBMessageManager : public QObject {
    Q_OBJECT

public:
    XBMessageManager();
    ~XBMessageManager() override;

    // Closes a box of its own, then shows the box of the kind for ms
    // milliseconds (0: until it is closed) once the event loop runs again
    // (1 ms). Returns at once.
    void ShowMessage(XB_TIP_TYPE kind, unsigned int ms);
    // Closes the top box of the framework while a box of its own is up; a
    // box asked for and not shown yet is dropped.
    void DestroyMessage();
    // True from the moment the box is shown until it is cancelled or removed.
    bool IsXmlMsgBoxPopuping() const { return m_bPopuping; }
    // The box text of a kind ("Unknown Error !" for a kind without one).
    std::string GetNoteByType(XB_TIP_TYPE kind) const;
    // What cancelling a box of the kind does: the loading boxes cancel the
    // pending downloads.
    void ClickCancelActionByType(XB_TIP_TYPE kind);

public slots:
    void OnShowMessageTimeOut();

private:
    XB_TIP_TYPE m_eTipType;
    unsigned int m_uTime;
    bool m_bPopuping;
    // A box was asked for and is not shown yet (at most one: the last kind).
    bool m_bPending;
};

// The one message-box manager (made on the first call).
XBMessageManager& GetXBMessageManager();
