/*
 * Takes the browser's requests from the user interface and from outside, passes them to the
 * element stack and the load pipeline, and wraps the window, message box, beep and wave calls.
 * Init registers the static handlers; a push message then stores its object under a fresh
 * temporary name and has it parsed, while Enter starts from a URL and downloads first.
 * IsAllowShowXML decides whether calls and ringing block the display. The state kept here is the
 * registration flag and the playing wave's name, whose file is owned until StopWav deletes it.
 */
#include "XmlBrowser/Manager/XMLBrowserManager.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "Backlight/backlight_api.h"
#include "Talk/talk_api.h"
#include "VoiceChannel/voicechannel_api.h"
#include "XmlBrowser/Elements/ElementManager.h"
#include "XmlBrowser/Elements/ElementStatus.h"
#include "XmlBrowser/Load/XMLBrowserLoadMng.h"
#include "XmlBrowserUI/xmlbrowserui_api.h"
#include "config/configParser.h"
#include "platform/period.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace {

// The file an outside process writes a pushed object into.
const char* const kPushedFile = "/tmp/XmlBrowserFile.xml";
// The beep of a new object: tone 4 for 500 ms on the ring channel.
const int kBeepTone = 4;
const int kBeepMs = 500;

// Something other than a plain file is there (a link, a folder, a device);
// false for a plain file and for nothing at all.
bool IsSomethingElse(const std::string& devPath)
{
    struct stat st;
    // lstat does not follow links, so even a link to a plain file is reported as something else.
    return lstat(platform::devicePath(devPath).c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

void RemoveFile(const std::string& devPath)
{
    if (!devPath.empty()) {
        ::remove(platform::devicePath(devPath).c_str());
    }
}

}  // namespace

long GetFileSize(const std::string& path)
{
    struct stat st;
    if (stat(platform::devicePath(path).c_str(), &st) != 0) {
        // A missing file and an empty one both give 0, so callers cannot tell them apart; PlayWav
        // treats both as no wave.
        return 0;
    }
    return static_cast<long>(st.st_size);
}

CXMLBrowserManager* CXMLBrowserManager::GetInstance()
{
    static CXMLBrowserManager s_instance;
    return &s_instance;
}

void CXMLBrowserManager::Init()
{
    // Repeated calls change nothing until ResetForTesting has unregistered the handlers and
    // cleared the flag.
    if (m_bRegistered) {
        return;
    }
    QelMsgHandler_RegisterMsgHandle(TM_TIMER, TM_TIMER, &CXMLBrowserManager::OnTimer);
    QelMsgHandler_RegisterMsgHandle(XB_MSG_PUSH_FILE, XB_MSG_PUSH_FILE, &CXMLBrowserManager::ProcessMSG);
    QelMsgHandler_RegisterMsgHandle(XB_MSG_SIP_NOTIFY, XB_MSG_SIP_NOTIFY, &CXMLBrowserManager::ProcessMSG);
    m_bRegistered = true;
}

void CXMLBrowserManager::ResetForTesting()
{
    if (m_bRegistered) {
        QelMsgHandler_UnregisterMsgHandle(TM_TIMER, TM_TIMER, &CXMLBrowserManager::OnTimer);
        QelMsgHandler_UnregisterMsgHandle(XB_MSG_PUSH_FILE, XB_MSG_PUSH_FILE, &CXMLBrowserManager::ProcessMSG);
        QelMsgHandler_UnregisterMsgHandle(XB_MSG_SIP_NOTIFY, XB_MSG_SIP_NOTIFY, &CXMLBrowserManager::ProcessMSG);
        m_bRegistered = false;
    }
    timerKillThreadTimer(WavTimerId());
    // Only forgets the wave. Unlike StopWav this neither stops the ring nor deletes the file.
    m_strWavFile.clear();
}

bool CXMLBrowserManager::IsAllowShowXML()
{
    // A ringing session blocks the display whatever the configuration says.
    if (talkLogic_IsSessionPlayingRing()) {
        return false;
    }
    // Any other session blocks only when PushXMLBlockInCalling is 1; with no session the display
    // is allowed.
    return !(talkLogic_SessionExist(false) && configParser_GetConfigInt("PushXMLBlockInCalling") == 1);
}

bool CXMLBrowserManager::Enter(const char* url, bool exitFirst)
{
    // A blocked display ends here without a message and before any download is started.
    if (url == nullptr || !IsAllowShowXML()) {
        return false;
    }
    if (!CElementManager::GetInstance()->LoadElement(url, LOAD_OPT_DOWNLOAD | LOAD_OPT_PARSE, exitFirst)) {
        // Nothing will arrive: say so instead of leaving "Loading" open.
        ShowMessageBox(XB_TIP_LOAD_ERROR, 3000);
        return false;
    }
    ShowMessageBox(XB_TIP_LOADING, 0);
    return true;
}

void CXMLBrowserManager::Exit()
{
    CElementManager::GetInstance()->DeleteAllElement();
    // Comes after the deletion, so the window is updated from the emptied stack.
    UpdateWnd();
}

bool CXMLBrowserManager::GetData(XMLLogicToUIData& data)
{
    // While the display is blocked, data is left untouched and the elements stay open.
    if (!IsAllowShowXML()) {
        return false;
    }
    return CElementManager::GetInstance()->GetToUIData(data);
}

bool CXMLBrowserManager::OnAction(int elementId, XB_ACTION_TYPE action, void* data)
{
    // Going on-hook closes the whole browser, whichever element the action names.
    if (action == XB_ACTION_ONHOOK) {
        Exit();
        return true;
    }
    return CElementManager::GetInstance()->OnAction(elementId, action, data);
}

void CXMLBrowserManager::UpdateWnd()
{
    if (!IsAllowShowXML()) {
        app_log(XB_LOG_MODULE, APP_LOG_INFO, "XMLBrowser: no allow to display !\n");
        return;
    }
    XmlBrowserUI_UpdateWnd();
}

void CXMLBrowserManager::DestroyWnd()
{
    XmlBrowserUI_ExitXBDlg(-1, true);
}

void CXMLBrowserManager::OnDeleteElement(int elementId)
{
    XmlBrowserUI_ExitXBDlg(elementId, false);
}

void CXMLBrowserManager::ShowMessageBox(XB_TIP_TYPE tip, unsigned int ms)
{
    XmlBrowserUI_ShowMessage(tip, ms);
}

void CXMLBrowserManager::ExitMessageBox()
{
    XmlBrowserUI_DestroyMessage();
}

void CXMLBrowserManager::PlayBeep()
{
    // With a session present the beep is dropped, not put off until later.
    if (talkLogic_SessionExist(false)) {
        return;
    }
    app_log(XB_LOG_MODULE, APP_LOG_INFO, "PlayBeep\n");
    voice_PlayTone(static_cast<TONE_TYPE>(kBeepTone), kBeepMs, CHANNEL_RING, 1);
}

void CXMLBrowserManager::StopBeep()
{
    app_log(XB_LOG_MODULE, APP_LOG_INFO, "StopBeep\n");
    voice_StopTone(static_cast<TONE_TYPE>(kBeepTone));
}

// Takes ownership of the file on every path: a wave that cannot be played is deleted at once, a
// playing one when StopWav runs.
void CXMLBrowserManager::PlayWav(const std::string& path)
{
    if (talkLogic_SessionExist(false)) {
        RemoveFile(path);
        return;
    }
    // One wave at a time: the one playing stops and its file goes.
    if (!m_strWavFile.empty()) {
        StopWav();
    }
    // The size also gives the playing time: 40,000 bytes divided by 8 are 5,000 ms before
    // scaledPeriod, after which OnTimer stops the wave.
    const long size = GetFileSize(path);
    if (size <= 0) {
        app_log(XB_LOG_MODULE, APP_LOG_WARNING, "PlayWav: no wave in (%s)\n", path.c_str());
        RemoveFile(path);
        return;
    }
    app_log(XB_LOG_MODULE, APP_LOG_INFO, "PlayWav(%s)\n", path.c_str());
    voice_SwitchChannel(CHANNEL_RING);
    voice_PlayRing(path);
    // From here on IsNameInUse reports the name as taken, which keeps new downloads away from the
    // file being played.
    m_strWavFile = path;
    // The playing time of 8,000 bytes a second.
    timerSetThreadTimer(WavTimerId(), static_cast<unsigned int>(platform::scaledPeriod(size / 8, 1, 1)));
}

void CXMLBrowserManager::StopWav()
{
    app_log(XB_LOG_MODULE, APP_LOG_INFO, "StopWav\n");
    voice_StopRingInMenu();
    // A wave stopped early must not have its timer stop a later ring.
    timerKillThreadTimer(WavTimerId());
    // Without a wave the ring and the timer are still stopped; only the file step is skipped.
    if (!m_strWavFile.empty()) {
        RemoveFile(m_strWavFile);
        m_strWavFile.clear();
    }
}

bool CXMLBrowserManager::CancelDownLoad()
{
    return CXMLBrowserLoadMng::GetInstance()->CancelLoad();
}

int CXMLBrowserManager::LoadPushedFile(const std::string& path)
{
    backlight_Reset();
    // The file is already local, so only the parse is asked for. The last argument lets the pushed
    // object replace the open ones.
    CElementManager::GetInstance()->LoadElement(path.c_str(), LOAD_OPT_PARSE, true);
    return 1;
}

// Returns 1 when an object was passed on for loading, -1 when the message was refused and 0 when
// it is of another kind.
int CXMLBrowserManager::ProcessMSG(QEL_MsgQueueHelper::msgObject& msg)
{
    app_log(XB_LOG_MODULE, APP_LOG_INFO, "Receive Message: (0x%X)\n", msg.message);
    switch (msg.message) {
    case XB_MSG_PUSH_FILE: {
        // The receiver writes a plain file; a link or anything else there
        // was not written by it.
        if (IsSomethingElse(kPushedFile)) {
            app_log(XB_LOG_MODULE, APP_LOG_WARNING, "XMLBrowser: pushed file is not a regular file, refused\n");
            return -1;
        }
        const std::string name = xGetUniqueLoadName();
        // Moving the file frees the fixed name for the next push, which therefore cannot overwrite
        // an object still waiting to be parsed.
        if (::rename(platform::devicePath(kPushedFile).c_str(), platform::devicePath(name).c_str()) != 0) {
            // The name may still hold an object of an earlier push: nothing
            // is loaded, so no old object is shown or run again.
            app_log(XB_LOG_MODULE, APP_LOG_WARNING, "XMLBrowser: cannot rename the pushed file (%s), nothing loaded\n",
                    strerror(errno));
            return -1;
        }
        app_log(XB_LOG_MODULE, APP_LOG_INFO, "Rename file (%s)to(%s)\n", kPushedFile, name.c_str());
        return LoadPushedFile(name);
    }
    case XB_MSG_SIP_NOTIFY: {
        // Only the value 1 turns this on; anything else refuses the message before its body is
        // looked at.
        if (configParser_GetConfigInt("EnableSIPNotifyPushXML") != 1) {
            app_log(XB_LOG_MODULE, APP_LOG_INFO, "warning! not accept sip notify.\n");
            return -1;
        }
        const void* body = msg.GetExtraData();
        const int size = msg.GetExtraSize();
        // Also keeps a negative size from becoming a huge length in the cast to size_t below.
        if (body == nullptr || size <= 0) {
            return -1;
        }
        if (size > XB_MAX_OBJECT_BYTES) {
            app_log(XB_LOG_MODULE, APP_LOG_WARNING, "XMLBrowser: sip notify body of %d bytes refused\n", size);
            return -1;
        }
        const std::string name = xGetUniqueLoadName();
        // The length is passed explicitly, so the body needs no terminating zero. Mode 0600 lets
        // only the owner read or write the file.
        if (!platform::writeFileAtomic(name, std::string(static_cast<const char*>(body), static_cast<size_t>(size)),
                                       platform::Durability::kUnsynced, 0600)) {
            app_log(XB_LOG_MODULE, APP_LOG_WARNING, "XMLBrowser: cannot write (%s), nothing loaded\n", name.c_str());
            return -1;
        }
        return LoadPushedFile(name);
    }
    default:
        return 0;
    }
}

int CXMLBrowserManager::OnTimer(QEL_MsgQueueHelper::msgObject& msg)
{
    CXMLBrowserManager* self = GetInstance();
    // The wave's timer is handled here; other timer ids go to CElementStatus, and 0 is returned
    // when it does not claim them either.
    if (msg.wParam == self->WavTimerId()) {
        timerKillThreadTimer(msg.wParam);
        self->StopWav();
        return 1;
    }
    return CElementStatus::OnTimer(msg.wParam) ? 1 : 0;
}
