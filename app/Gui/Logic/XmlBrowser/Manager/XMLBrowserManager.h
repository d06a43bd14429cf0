// The front of the XML browser's logic: pushed objects, object URLs opened
// for other parts of the phone, whether the browser may be shown, the beep of
// a new object, wave files, and the calls into the browser's screens. One
// instance per process; main thread only.
#pragma once

#include <string>

#include "XmlBrowser/Elements/ElementDefine.h"
#include "qel/msgqueue.h"

// Messages the manager handles.
enum {
    XB_MSG_PUSH_FILE = 0x3001A,   // an object was pushed into /tmp/XmlBrowserFile.xml
    XB_MSG_SIP_NOTIFY = 0xA0021,  // a SIP NOTIFY body carrying an object (extra data)
};

// Largest object the browser takes (downloaded, pushed or in a NOTIFY body).
const long XB_MAX_OBJECT_BYTES = 1048576;

class CXMLBrowserManager {
public:
    static CXMLBrowserManager* GetInstance();

    // Registers OnTimer for 0x8113 and ProcessMSG for 0x3001A and 0xA0021.
    void Init();
    // Loads the URL (download and parse) and shows "Loading": with exitFirst
    // the object replaces the open ones when it arrives, else it is stacked.
    // Nothing for a null URL or while the browser may not be shown; a load
    // that cannot start shows the loading error. True when the load started.
    bool Enter(const char* url, bool exitFirst);
    // Deletes every element, then refreshes the window.
    void Exit();
    bool GetData(XMLLogicToUIData& data);
    // On-hook closes everything; other actions go to the element.
    bool OnAction(int elementId, XB_ACTION_TYPE action, void* data);
    // Not while the focused call rings, nor during any call when
    // "PushXMLBlockInCalling" is 1.
    bool IsAllowShowXML();

    void UpdateWnd();
    void DestroyWnd();
    // The element stack deleted the element: its dialog closes.
    void OnDeleteElement(int elementId);
    void ShowMessageBox(XB_TIP_TYPE tip, unsigned int ms);
    void ExitMessageBox();

    // The short tone of a new object (not during calls).
    void PlayBeep();
    void StopBeep();
    // Plays a downloaded wave file as a ring for its length (8,000 bytes a
    // second); the file is deleted when it stops. A wave already playing is
    // stopped first; a missing or empty file, or one arriving during a call,
    // plays nothing and is deleted.
    void PlayWav(const std::string& path);
    void StopWav();
    bool CancelDownLoad();

    // The wave file playing ("" when none).
    const std::string& GetWavFile() const { return m_strWavFile; }

    static int ProcessMSG(QEL_MsgQueueHelper::msgObject& msg);
    static int OnTimer(QEL_MsgQueueHelper::msgObject& msg);

    // Tests: unregisters the handlers, stops the wave timer and forgets the
    // wave (xmlbrowser_testing.h).
    void ResetForTesting();

private:
    CXMLBrowserManager() = default;
    // Loads an object file of /tmp (parse only, replacing the open objects).
    static int LoadPushedFile(const std::string& path);
    QEL_WPARAM WavTimerId() const { return reinterpret_cast<QEL_WPARAM>(this); }

    std::string m_strWavFile;
    bool m_bRegistered = false;
};

// The file's size in bytes; 0 when it cannot be read.
long GetFileSize(const std::string& path);
