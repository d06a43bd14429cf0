// The action-URI service: remote requests a server sends through the phone's
// HTTP receiver (message 0x30017 or 0x30021, the request text with
// "&RIP=<sender>" appended as extra data). A request runs only after the
// remote-control consent (accessCtr_Process) and only from a sender that
// "AURILimitIP" allows; its commands (separated by ';') run one at a time,
// the first at once and each further one 50 ms after the previous.
// Main thread only.
#pragma once

#include <list>
#include <map>
#include <string>

#include "qel/msgqueue.h"

namespace NS_AU {

class CActionUri {
public:
    // One row of the command table: a key (kind 1), a digit key (kind 2) or
    // an operation (kind 3), and its key code or operation code.
    struct CommandData {
        std::string m_strName;
        int m_iKind;
        int m_iCode;

        CommandData() { Reset(); }
        void Reset()
        {
            m_strName.clear();
            m_iKind = 0;
            m_iCode = 0;
        }
    };

    static CActionUri* GetInstance();
    // Deletes the table, stops the timers, unregisters the messages and the
    // object.
    static void ReleaseInstance();
    // The object when it exists (no creation).
    static CActionUri* PeekInstance() { return m_pInst; }

    // The handler of 0x30017, 0x30021 and 0x8113.
    static int OnMessage(QEL_MsgQueueHelper::msgObject& msg);

    // Reads the request out of the message: sender check, "key=" prefix,
    // commands appended to the pending list. True when commands were added.
    bool MyParseCode(const QEL_MsgQueueHelper::msgObject& msg);
    // Runs the first pending command and keeps the 50 ms timer running while
    // more wait. False when none waits.
    bool ProcessCmdList();
    // Runs one command; true when something ran.
    bool DoCmd(const std::string& command);
    bool MyDoCmd(const CommandData& row);
    bool MyDoOperation(const CommandData& row);
    // "ATrans=" / "BTrans=" target [":" call id].
    bool ProcessTrans(const std::string& command);
    // "...forward=set&" key=value pairs.
    bool ProcessSetForward(std::string& command);
    // name ":" argument: "IP", "UNHOLD", "CANCEL", "HOLD", "ANSWER" and their
    // other names.
    bool ProcessRemoteReq(const std::string& command);
    // "number=" number ["&outgoing_uri=" user "@" server].
    bool MyDoOperationNumber(const std::string& piece);
    bool MyRedial();
    int OnTimer(QEL_WPARAM id);
    const CommandData* MyFindCmd(const std::string& name) const;

    // The pending commands (tests), and taking them out without running them
    // (fuzzing).
    const std::list<std::string>& PendingCommands() const { return m_listCommand; }
    std::list<std::string> TakePendingCommands()
    {
        std::list<std::string> taken;
        taken.swap(m_listCommand);
        return taken;
    }

    CActionUri(const CActionUri&) = delete;
    CActionUri& operator=(const CActionUri&) = delete;

private:
    CActionUri();
    ~CActionUri();

    void MyInit();
    void MyFinal();
    // Reboot (code 1) or factory-reset request (code 38): at once without a
    // call, else when the last call has ended.
    void RestartWhenIdle(int code);
    void Restart(int code);

    // Timer ids: addresses that differ (the object's own is its first
    // member's too).
    QEL_WPARAM RebootTimerId() const { return reinterpret_cast<QEL_WPARAM>(this); }
    QEL_WPARAM ResetTimerId() const { return reinterpret_cast<QEL_WPARAM>(&m_bTimerRunning); }
    QEL_WPARAM CommandTimerId() const { return reinterpret_cast<QEL_WPARAM>(&m_listCommand); }

    std::map<std::string, CommandData*> m_mapCommand;
    int m_bTimerRunning;
    std::list<std::string> m_listCommand;

    static CActionUri* m_pInst;
};

}  // namespace NS_AU
