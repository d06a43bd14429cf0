// Recording and video in a talk, and the in-call helper jobs against real
// servers on 127.0.0.1: the caller picture and the recording server's answer
// pages over python3's http.server, the in-call name lookup over slapd.
#include <gmock/gmock.h>

#include <sys/socket.h>

#include <cstring>
#include <string>
#include <vector>

#include "Talk/Helper/HelperImageFromSIP.h"
#include "Talk/Helper/HelperLDAPInTalk.h"
#include "Talk/Helper/HelperURLRecord.h"
#include "Talk/Helper/SipPicAction.h"
#include "Talk/Routine/RecallRoutine.h"
#include "deflect_fixture.h"
#include "local_servers.h"
#include "platform/log_capture.h"

using ::testing::HasSubstr;

namespace {

using callflow::Caller;

// Base for the tests here that watch call state, key lights and helper jobs. The picture and
// URL-record helpers are single shared instances, so each test drops them on both sides of its
// run, and the lookups below give the call state and the record requests sent.
class HelperTest : public deflecttest::DeflectTest {
protected:
    void SetUp() override
    {
        deflecttest::DeflectTest::SetUp();
        // Tests compare exact PendingCount values and jobsDone waits for zero, so an instance
        // carried over from an earlier test would bring its jobs into both.
        CHelperImageFromSIP::ReleaseInstance();
        CHelperURLRecord::ReleaseInstance();
    }
    void TearDown() override
    {
        // The calls end while the helpers still exist; the base fixture goes down last. Derived
        // fixtures end the calls themselves before stopping their server, so this is then a
        // second, empty round.
        endAllCalls();
        CHelperImageFromSIP::ReleaseInstance();
        CHelperURLRecord::ReleaseInstance();
        deflecttest::DeflectTest::TearDown();
    }
    // Null once the call has no session. The tests use the result without checking it, so the call
    // must be alive; the pointer is looked up anew each time and should not be kept beyond the end
    // of the call.
    CCallInfo* info(int callId) { return sessionOfCall(callId) != nullptr ? sessionOfCall(callId)->GetCallInfo() : nullptr; }
    // The record requests (0x4001b) as their lParam, in order.
    std::vector<long> records(int lineId)
    {
        // Only requests since the last clearSeen() are found, so clear before the step under test.
        // An lParam of 1 switches the recording on and 0 switches it off.
        std::vector<long> out;
        for (const platform::RecordedMessage& m : sipClient(lineId)) {
            if (m.id == 0x4001b) {
                out.push_back(static_cast<long>(m.lParam));
            }
        }
        return out;
    }
    // Pumps until every picture and record job came back.
    bool jobsDone()
    {
        // Both helpers are waited for, since one test has a job in each. The limit turns a job
        // that never returns into a failed assertion in the caller instead of an endless wait.
        return platform::pumpUntil([] {
            return CHelperImageFromSIP::GetInstance().PendingCount() == 0 &&
                   CHelperURLRecord::GetInstance().PendingCount() == 0;
        }, 20000);
    }
};

// ---------------------------------------------------------------- recording keys

TEST_F(HelperTest, RecordKeyTogglesTheRecordingAndItsLight)
{
    // Key 0 is the Record key (type 25). Key 1 exists but has another type, which the SetRecord(1,
    // ...) calls below rely on.
    loadKeys(key(25, "") + key(13, "value=\"555\""));
    ASSERT_NE(nullptr, talkingCall(0, 10));
    // Setting up the call leaves its own messages and lamp changes behind; without this the exact
    // comparisons below would include them.
    clearSeen();
    ASSERT_TRUE(keyAt(0)->OnKeyPress());
    EXPECT_EQ(std::vector<long>{1}, records(0));
    EXPECT_TRUE(info(10)->m_bRecording);
    // m_iRecordKey remembers which key carries the light, here index 0, and goes back to -1 when
    // the recording stops.
    EXPECT_EQ(0, info(10)->m_iRecordKey);
    // Lighting a key first puts it out, so switching on gives two lamp calls and switching off
    // gives one.
    EXPECT_EQ((std::vector<std::string>{"dsskeyUI_TurnOffLight(0, -1)", "dsskeyUI_TurnOnLight(0, 1, 2, 4, -1)"}),
              lamps());
    clearSeen();
    ASSERT_TRUE(keyAt(0)->OnKeyPress());
    EXPECT_EQ(std::vector<long>{0}, records(0));
    EXPECT_FALSE(info(10)->m_bRecording);
    EXPECT_EQ(-1, info(10)->m_iRecordKey);
    EXPECT_EQ(std::vector<std::string>{"dsskeyUI_TurnOffLight(0, -1)"}, lamps());

    // An index that is not a Record key's records all the same but lights nothing.
    clearSeen();
    talking(10)->SetRecord(1, DT_RECORD);
    EXPECT_EQ(std::vector<long>{1}, records(0));
    EXPECT_TRUE(lamps().empty());
    // ... nor when the call loses or gets back the focus.
    talking(10)->OnFocusEvent(false);
    // The recording is still running here, but key 1 is no Record key, so regaining the focus has
    // no light to restore.
    talking(10)->OnFocusEvent(true);
    EXPECT_TRUE(lamps().empty());
    // A negative index does nothing.
    clearSeen();
    // The recording started with index 1 is on at this point; the ignored call leaves it on, which
    // is why the next SetRecord(1, ...) switches it off.
    talking(10)->SetRecord(-1, DT_RECORD);
    EXPECT_TRUE(records(0).empty());

    // Losing the focus puts the light out, getting it back lights it again.
    talking(10)->SetRecord(1, DT_RECORD);  // off
    // Starting again through the real key makes index 0 the lit key, so the focus changes below
    // have a light to work on.
    ASSERT_TRUE(keyAt(0)->OnKeyPress());   // on, key 0
    clearSeen();
    talking(10)->OnFocusEvent(false);
    EXPECT_EQ(std::vector<std::string>{"dsskeyUI_TurnOffLight(0, -1)"}, lamps());
    clearSeen();
    talking(10)->OnFocusEvent(true);
    EXPECT_EQ((std::vector<std::string>{"dsskeyUI_TurnOffLight(0, -1)", "dsskeyUI_TurnOnLight(0, 1, 2, 4, -1)"}),
              lamps());
}

// Adds a local web server that plays the recording server. A key press makes CHelperURLRecord
// fetch a page, and the phrases in that page, not the press itself, decide the recording state,
// the key light and the status.
class URLRecordTest : public HelperTest {
protected:
    void SetUp() override
    {
        HelperTest::SetUp();
        CALLFLOW_START_SERVER(server.Start(why_));
    }
    void TearDown() override
    {
        // Calls end before the server they may still be fetching from is stopped; the helpers are
        // released after that, in the base fixture.
        endAllCalls();
        server.Stop();
        HelperTest::TearDown();
    }
    static std::string page(const std::string& text)
    {
        // The text goes in unescaped, so it must not contain characters such as < or & or the page
        // stops being well-formed XML.
        return "<?xml version=\"1.0\"?><DeskIPPhoneTextScreen><Title>Record</Title><Text>" + text +
               "</Text></DeskIPPhoneTextScreen>";
    }
    // The URL-record key 0 pointing at the answer page (the link without its
    // scheme, as keys are often configured).
    void recordKeyFor(const std::string& name)
    {
        const std::string url = server.Url("/files/" + name);
        loadKeys(key(35, "value=\"" + url.substr(std::strlen("http://")) + "\""));
    }
    // Presses the key and waits for the answer.
    void press()
    {
        // A failing ASSERT in a helper only leaves the helper. The test carries on, and its own
        // checks then report as well.
        ASSERT_TRUE(keyAt(0)->OnKeyPress());
        ASSERT_TRUE(jobsDone());
        // A job that no longer counts as pending may have left messages in the queue; they must be
        // handled before the call state is checked.
        platform::runUntilIdle();
    }
    tatest::HttpServer server;
};

// Every row gets a fresh call and one answer page. The lamps change only in rows where the
// recording runs before or after the answer; with neither, there is no light to touch.
TEST_F(URLRecordTest, AnswerPhrasesSetTheStateLightAndStatus)
{
    struct Row {
        const char* name;
        bool runningBefore;
        std::string body;
        bool runningAfter;
        int status;
        bool lit;  // the key lit (true) or put out (false) by the answer, when lamps change
        bool lamps;
    };
    // Status 0 means no failure text; the four refusals give 1 to 4. The phrase sets the state
    // whatever it was before: "cannot be stopped" ends with the recording running and status 2
    // though none was known. With "successfully started" in the same page, started wins and the
    // status is 0.
    const Row rows[] = {
        {"started", false, page("Recording successfully started"), true, 0, true, true},
        {"cannot be stopped", false, page("Recording cannot be stopped"), true, 2, true, true},
        {"both phrases count as started", false, page("successfully started; cannot be stopped"), true, 0, true,
         true},
        {"stopped", true, page("Recording successfully stopped"), false, 0, false, true},
        {"cannot be started", false, page("Recording cannot be started"), false, 3, false, false},
        {"box full while running", true, page("the recording box is full"), false, 4, false, true},
        {"cannot be recorded", false, page("This call cannot be recorded"), false, 1, false, false},
        {"no phrase", false, page("Hello"), false, 0, false, false},
        {"no IPPhoneText element", false, "<Other><Text>successfully started</Text></Other>", false, 0, false,
         false},
        {"not a document", false, "successfully started", false, 0, false, false},
    };
    // The ids run from 21 to 30, one for each row, so no state of an earlier call can be mistaken
    // for the current one.
    int callId = 20;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        endAllCalls();
        // The same name is served each time with this row's body, so the key always points at the
        // current page.
        server.AddFile("answer.xml", row.body);
        recordKeyFor("answer.xml");
        ASSERT_NE(nullptr, talkingCall(0, ++callId));
        if (row.runningBefore) {
            // The running state is written directly, because the only page served in this round is
            // the answer under test. Index 0 tells the answer which key to put out.
            info(callId)->m_bURLRecording = true;
            info(callId)->m_iURLRecordKey = 0;
        }
        // Loading the keys and setting up the call may touch lamps too; only what the answer does
        // may be left for the comparison.
        clearSeen();
        press();
        // The flag must drop for unusable answers as well, or the call would ignore every later
        // press.
        EXPECT_FALSE(info(callId)->m_bURLRecordPending);
        EXPECT_EQ(row.runningAfter, info(callId)->m_bURLRecording);
        EXPECT_EQ(row.status, info(callId)->m_iURLRecordStatus);
        if (row.lamps) {
            const std::vector<std::string> on = {"dsskeyUI_TurnOffLight(0, -1)",
                                                 "dsskeyUI_TurnOnLight(0, 1, 2, 4, -1)"};
            const std::vector<std::string> off = {"dsskeyUI_TurnOffLight(0, -1)"};
            EXPECT_EQ(row.lit ? on : off, lamps());
        } else {
            EXPECT_TRUE(lamps().empty());
        }
        // The link had no scheme: it was fetched over http.
        EXPECT_FALSE(server.Requests().empty());
        // Failure texts stay for 1000 ms.
        platform::advanceClock(1000);
        // Moving the clock only makes the timer due; its work happens when the queue runs. A row
        // with status 3, for example, is back at 0 here.
        platform::runUntilIdle();
        if (row.status != 0) {
            EXPECT_EQ(0, info(callId)->m_iURLRecordStatus);
        }
    }
}

// Covers answers that meet a call in an awkward state: a request already under way, a call without
// the focus, and a call that is gone.
TEST_F(URLRecordTest, UnfocusedCallsPendingPressesAndEndedCalls)
{
    server.AddFile("answer.xml", page("successfully started"));
    recordKeyFor("answer.xml");
    ASSERT_NE(nullptr, talkingCall(0, 10));
    // A second press while the first is under way is ignored.
    ASSERT_TRUE(keyAt(0)->OnKeyPress());
    // Set by the press itself, before any answer, which is what lets the next request be turned
    // away.
    EXPECT_TRUE(info(10)->m_bURLRecordPending);
    talking(10)->SetRecord(0, DT_URLRECORD);
    // Only an upper limit, so the check holds whether or not the first job still counts; two would
    // mean the second press had started its own download.
    EXPECT_LE(CHelperURLRecord::GetInstance().PendingCount(), 1u);
    ASSERT_TRUE(jobsDone());
    EXPECT_TRUE(info(10)->m_bURLRecording);

    // An answer for a call that is not focused changes the state only.
    ASSERT_NE(nullptr, talkingCall(1, 11));  // takes the focus, holds 10
    // Without this the checks below would prove nothing: a focused call would show status 3 for
    // the same phrase and change its light.
    ASSERT_NE(sessionOfCall(10), sessions().GetFocusedSession());
    clearSeen();
    // Call 10 was recording from the first part, so the false state and the key index of -1 come
    // from this answer. The status stays 0 and the lamps stay still because the call is in the
    // background.
    EXPECT_TRUE(talking(10)->ProcessURLRecord(true, "Recording cannot be started", true));
    EXPECT_EQ(0, info(10)->m_iURLRecordStatus);
    EXPECT_FALSE(info(10)->m_bURLRecording);
    EXPECT_EQ(-1, info(10)->m_iURLRecordKey);
    EXPECT_TRUE(lamps().empty());
    // Without success or text nothing is evaluated.
    EXPECT_FALSE(talking(10)->ProcessURLRecord(false, "successfully started", true));
    // Both conditions are tried alone: above, a good phrase with a failed download; here, a good
    // download with no text.
    EXPECT_FALSE(talking(10)->ProcessURLRecord(true, nullptr, true));

    // The call ends before the answer: no session is told, the job is released.
    endAllCalls();
    ASSERT_NE(nullptr, talkingCall(0, 12));
    ASSERT_TRUE(keyAt(0)->OnKeyPress());
    // The cancel follows the press at once, so the request is still open when its session
    // disappears.
    farEndCancels(12);
    // The count must still come down to zero, which shows that the job is let go although nobody
    // takes its answer.
    ASSERT_TRUE(jobsDone());
    EXPECT_EQ(nullptr, sessionOfCall(12));
}

// The counterpart of the links without a scheme: an https link must go out as it stands, since the
// server here speaks TLS only.
TEST_F(URLRecordTest, LinkWithASchemeKeepsIt)
{
    tatest::HttpServer tls;
    std::string why;
    ASSERT_EQ(tatest::kStarted, tls.Start(why, true)) << why;
    // The server's certificate goes into the CA folder under the test root before the press, so
    // the https download can find it. The server must have started first, as must be the case for
    // its URL.
    root.write("/config/certs/ca/local.pem", tls.CertificatePem());
    tls.AddFile("answer.xml", page("successfully started"));
    loadKeys(key(35, "value=\"" + tls.Url("/files/answer.xml") + "\""));
    ASSERT_NE(nullptr, talkingCall(0, 10));
    press();
    EXPECT_TRUE(info(10)->m_bURLRecording);
    EXPECT_FALSE(tls.Requests().empty());
    // The fixture stops only its own server, so this second one is stopped here.
    tls.Stop();
}

// Holds one job open in each helper at the same time, checks the counts while they wait, and then
// lets both downloads fail by themselves.
TEST_F(URLRecordTest, ServerThatNeverAnswers)
{
    loadKeys(key(35, "value=\"" + server.Url("/slow-header") + "\""));
    ASSERT_NE(nullptr, talkingCall(0, 10));
    clearSeen();
    ASSERT_TRUE(keyAt(0)->OnKeyPress());
    // The same message that announces a caller picture, aimed at the same slow page, so the
    // picture helper gets a hanging job too.
    post(PHONE_MSG_CALL_INFORMATION_UPDATE, 10, 3, server.Url("/slow-header"));
    EXPECT_TRUE(info(10)->m_bURLRecordPending);
    // The helpers count separately: two downloads are open, yet each reports one.
    EXPECT_EQ(1u, CHelperURLRecord::GetInstance().PendingCount());
    EXPECT_EQ(1u, CHelperImageFromSIP::GetInstance().PendingCount());
    // Presses while the request is under way start nothing.
    ASSERT_TRUE(keyAt(0)->OnKeyPress());
    // Still one, so the second press was dropped and not put in line behind the first.
    EXPECT_EQ(1u, CHelperURLRecord::GetInstance().PendingCount());
    // The download library gives up: the failure is passed on, nothing changes.
    ASSERT_TRUE(jobsDone());
    platform::runUntilIdle();
    EXPECT_FALSE(info(10)->m_bURLRecordPending);
    EXPECT_FALSE(info(10)->m_bURLRecording);
    // A failed download is no refusal by the recording server, so it leaves no failure status,
    // unlike the refusal phrases.
    EXPECT_EQ(0, info(10)->m_iURLRecordStatus);
    EXPECT_EQ("", info(10)->m_strRemotePhoto);
    EXPECT_TRUE(lamps().empty());
}

// ---------------------------------------------------------------- video

TEST_F(HelperTest, LocalVideoAndVideoWindows)
{
    ASSERT_EQ(1, incomingCall(0, 10));
    answer(10);
    platform::advanceClock(500);
    platform::runUntilIdle();
    VOICE_PARAM media;
    // Zeroed first because only some fields are filled in below and the whole structure is sent as
    // one block.
    std::memset(&media, 0, sizeof(media));
    std::snprintf(media.szAudioRemoteIP, sizeof(media.szAudioRemoteIP), "192.168.0.20");
    media.iAudioLocalPort = 11800;
    media.iAudioRemotePort = 40000;
    media.iVideoLocalPort = 11900;
    media.iVideoRemotePort = 40100;
    post(PHONE_MSG_CALL_ESTABLISHED, 10, 0, &media, static_cast<int>(sizeof(media)));
    CTalkRoutine* talk = talking(10);
    ASSERT_NE(nullptr, talk);
    // The media block with video ports makes this a video call, type 1; a plain audio call has
    // type 0 and refuses the window changes tried here.
    ASSERT_EQ(1, info(10)->m_eAVType);
    EXPECT_TRUE(info(10)->m_bVideoOn);

    platform::LogCapture log;
    // Mind the sense of the argument: true stops the local video and false starts it. A request
    // for the state already in force returns false and leaves only a log line.
    EXPECT_TRUE(talk->ControlLocalVideo(true));
    EXPECT_FALSE(info(10)->m_bVideoOn);
    EXPECT_FALSE(talk->ControlLocalVideo(true));
    EXPECT_TRUE(log.contains("Current Routine is already stop local video!"));
    EXPECT_TRUE(talk->ControlLocalVideo(false));
    EXPECT_FALSE(talk->ControlLocalVideo(false));
    EXPECT_TRUE(log.contains("Current Routine is already start local video!"));

    const QEL_BaseHelper::chRect remote(0, 0, 640, 480);
    const QEL_BaseHelper::chRect local(500, 380, 640, 480);
    // Returns true only if a window changed and was stored; the same pair again gives false.
    EXPECT_TRUE(talk->ReseizeVideo(remote, local));
    EXPECT_TRUE(info(10)->m_rcRemoteVideo == remote);
    EXPECT_TRUE(info(10)->m_rcLocalVideo == local);
    EXPECT_FALSE(talk->ReseizeVideo(remote, local));  // the same windows
    // Through the screens' action: two rectangles.
    QEL_BaseHelper::chRect rects[2] = {QEL_BaseHelper::chRect(0, 0, 320, 240), local};
    // The action takes a plain pointer to two rectangles, the remote one first and the local one
    // second, so the array must hold both. The local one is unchanged here; a new remote one alone
    // is enough to be taken.
    action(sessionIdOfCall(10), TALK_ACTION_VIDEO_RESIZE, 0, 0, rects);
    EXPECT_EQ(320, info(10)->m_rcRemoteVideo.right);

    // A held call cannot switch its video.
    ASSERT_TRUE(talkLogic_HoldSession(10));
    ASSERT_TRUE(info(10)->m_bHold);
    // The video is on at this point, so stopping it would normally work. The hold alone causes the
    // refusal, and m_bVideoOn stays true.
    EXPECT_FALSE(talk->ControlLocalVideo(true));
    EXPECT_TRUE(log.contains("can't control local video!"));
    EXPECT_TRUE(info(10)->m_bVideoOn);
}

TEST_F(HelperTest, AudioCallIgnoresVideoWindows)
{
    ASSERT_NE(nullptr, talkingCall(0, 10));
    EXPECT_EQ(0, info(10)->m_eAVType);
    // The call type decides here, not the size of the windows: with type 0 nothing is resized.
    EXPECT_FALSE(talking(10)->ReseizeVideo(QEL_BaseHelper::chRect(0, 0, 1, 1), QEL_BaseHelper::chRect()));
}

// ---------------------------------------------------------------- forward key on a recall

TEST_F(HelperTest, ForwardKeyOnARecallIsNotHandled)
{
    loadKeys(key(2, "value=\"777\""));
    ASSERT_NE(nullptr, talkingCall(0, 10));
    ASSERT_TRUE(talkLogic_BlindTransfer(10, "300"));
    // The transfer result brings the call back as a recall instead of ending it. The two
    // assertions below make sure of that before the key is tried.
    post(PHONE_MSG_TRANSFER_RESULT, 10, 1);
    ASSERT_NE(nullptr, sessionOfCall(10));
    ASSERT_EQ(ROUTINE_RECALL, sessionOfCall(10)->GetRoutine()->GetRoutineState());
    clearSeen();
    bool refresh = true;
    // False tells the caller that the key was not taken. No deflect to 777 may go out, and the
    // call must stay a recall.
    EXPECT_FALSE(sessionOfCall(10)->ProcessNoBindDsskey(keyAt(0), refresh));
    EXPECT_TRUE(deflects(0).empty());
    EXPECT_EQ(ROUTINE_RECALL, sessionOfCall(10)->GetRoutine()->GetRoutineState());
}

// ---------------------------------------------------------------- caller picture

class PictureTest : public HelperTest {
protected:
    void SetUp() override
    {
        HelperTest::SetUp();
        CALLFLOW_START_SERVER(server.Start(why_));
        // The two contents differ, so reading the stored file back shows which of them was
        // fetched.
        server.AddFile("face.png", "PNGDATA");
        server.AddFile("face.tiff", "TIFFDATA");
    }
    void TearDown() override
    {
        endAllCalls();
        server.Stop();
        HelperTest::TearDown();
    }
    // The picture announced for the call, then the downloads waited for.
    void announce(int callId, const std::string& url)
    {
        // The 3 marks the update as a picture link; the text itself travels as the message's data.
        post(PHONE_MSG_CALL_INFORMATION_UPDATE, static_cast<QEL_WPARAM>(callId), 3, url);
        ASSERT_TRUE(jobsDone());
        // The finished download still has to reach the call and the screen through the queue
        // before the path can be checked.
        platform::runUntilIdle();
    }
    bool ringingRecordShows(const std::string& photo)
    {
        // Looks at the latest screen update only. The path is matched as a beginning, so
        // /tmp/SIPPic10 would also match /tmp/SIPPic10.png; the exact path is checked through
        // m_strRemotePhoto.
        return lastUpdate().find("dlg=CDlgRingingUI") != std::string::npos &&
               lastUpdate().find(", photo=" + photo) != std::string::npos;
    }
    tatest::HttpServer server;
};

TEST_F(PictureTest, AnnouncedPicturesDownloadOrNot)
{
    struct Row {
        const char* name;
        std::string url;
        std::string photo;  // the path shown ("" none)
        std::string content;
    };
    // Kept for the whole test, because the last row needs a port on which nobody answers.
    const tatest::ClosedPort closed;
    // The stored name is built from the call id and a known extension: call 10 with .png gives
    // /tmp/SIPPic10.png, while .tiff is not carried over and gives /tmp/SIPPic10. In the other
    // rows no photo may be set and no file may remain.
    const Row rows[] = {
        {"png", server.Url("/files/face.png"), "/tmp/SIPPic10.png", "PNGDATA"},
        {"no known extension", server.Url("/files/face.tiff"), "/tmp/SIPPic10", "TIFFDATA"},
        {"404", server.Url("/files/missing.png"), "", ""},
        {"ftp is stored, not fetched", "ftp://127.0.0.1/face.png", "", ""},
        {"file scheme", "file:///etc/passwd", "", ""},
        {"2 KB link with an odd extension", server.Url("/files/" + std::string(2048, 'a') + ".png.exe"), "", ""},
        {"unreachable server", "http://127.0.0.1:" + std::to_string(closed.Port()) + "/f.png", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row uses call id 10 and so the same file names. Ending the previous call removes
        // its picture; otherwise the rows without a photo would find that file.
        endAllCalls();
        ASSERT_EQ(1, incomingCall(0, 10));
        clearSeen();
        announce(10, row.url);
        EXPECT_EQ(row.photo, info(10)->m_strRemotePhoto);
        // The link is kept even when nothing was fetched. Comparing 500 characters leaves open how
        // much of the 2 KB link is stored.
        EXPECT_EQ(row.url.substr(0, 500), info(10)->GetCallerImageURL().substr(0, 500));
        if (!row.photo.empty()) {
            EXPECT_TRUE(ringingRecordShows(row.photo)) << lastUpdate();
            EXPECT_EQ(row.content, root.read(row.photo));
        } else {
            EXPECT_FALSE(tatest::FileExists(root.file("/tmp/SIPPic10.png")));
            EXPECT_FALSE(tatest::FileExists(root.file("/tmp/SIPPic10")));
        }
    }
    // The same URL again: nothing is fetched.
    endAllCalls();
    ASSERT_EQ(1, incomingCall(0, 10));
    announce(10, server.Url("/files/face.png"));
    // Taken after the first download, so an equal count later proves that the repeated link caused
    // no request.
    const size_t fetched = server.Requests().size();
    platform::LogCapture log;
    announce(10, server.Url("/files/face.png"));
    EXPECT_TRUE(log.contains("CallerImage doesn't change, skip update"));
    EXPECT_EQ(fetched, server.Requests().size());
    // A new picture of another kind takes the old one's place, file and all.
    announce(10, server.Url("/files/face.tiff"));
    // The name changes from .png to no extension, so the new file does not overwrite the old one;
    // the old one has to be removed separately.
    EXPECT_EQ("/tmp/SIPPic10", info(10)->m_strRemotePhoto);
    EXPECT_FALSE(tatest::FileExists(root.file("/tmp/SIPPic10.png")));
    // The picture goes with the call.
    endAllCalls();
    EXPECT_FALSE(tatest::FileExists(root.file("/tmp/SIPPic10.png")));
    EXPECT_FALSE(tatest::FileExists(root.file("/tmp/SIPPic10")));
}

TEST_F(PictureTest, CallEndedBeforeThePictureArrived)
{
    ASSERT_EQ(1, incomingCall(0, 10));
    // Both messages are queued back to back before the queue is run, so the end of the call is
    // already waiting when the picture link is handled. The size has one added for the closing
    // NUL.
    msgPostMsgToThreadEx(platform::mainQueue(), PHONE_MSG_CALL_INFORMATION_UPDATE, 10, 3,
                         static_cast<int>(server.Url("/files/face.png").size() + 1),
                         server.Url("/files/face.png").c_str());
    msgPostMsgToThreadEx(platform::mainQueue(), PHONE_MSG_CALL_FINISHED, 10, 0, 0, nullptr);
    ASSERT_TRUE(jobsDone());
    platform::runUntilIdle();
    EXPECT_EQ(nullptr, sessionOfCall(10));
    // Nothing shown is kept.
    EXPECT_FALSE(tatest::FileExists(root.file("/tmp/SIPPic10.png")));
}

// The announcement's length comes from the sender, so reading has to stop at the given size even
// when no NUL is found there.
TEST_F(PictureTest, UnterminatedAndHugeAnnouncements)
{
    ASSERT_EQ(1, incomingCall(0, 10));
    const std::string url = server.Url("/files/face.png");
    // Without its NUL: read within the block.
    post(PHONE_MSG_CALL_INFORMATION_UPDATE, 10, 3, url.data(), static_cast<int>(url.size()));
    ASSERT_TRUE(jobsDone());
    platform::runUntilIdle();
    EXPECT_EQ("/tmp/SIPPic10.png", info(10)->m_strRemotePhoto);
    // As large as the queue carries, no NUL.
    const std::string huge(60000, 'h');
    // This text is no usable link, so the picture already shown must stay as it is.
    post(PHONE_MSG_CALL_INFORMATION_UPDATE, 10, 3, huge.data(), static_cast<int>(huge.size()));
    ASSERT_TRUE(jobsDone());
    EXPECT_EQ("/tmp/SIPPic10.png", info(10)->m_strRemotePhoto);
    // A job for no call (-1) is only released.
    platform::LogCapture log;
    // Built by hand with its target path and link, as no call exists to supply them.
    CSipPicAction* job = talklogic_CreateSipPicAction("/tmp/SIPPic-1.png", url.c_str());
    ASSERT_NE(nullptr, job);
    EXPECT_TRUE(talklogic_StartSipPicAction(job, -1));
    // The start reports success, but the job is not entered under a call. jobsDone() would
    // therefore return at once, and the wait below watches the log for the callback instead.
    EXPECT_EQ(0u, CHelperImageFromSIP::GetInstance().PendingCount());
    ASSERT_TRUE(platform::pumpUntil([&] { return log.contains("CHelperImageFromSIP::OnTaskActionCallback"); },
                                    20000));
    EXPECT_FALSE(tatest::FileExists(root.file("/tmp/SIPPic-1.png")));
    // Without a target path no job is made, so there is nothing to start or release.
    EXPECT_EQ(nullptr, talklogic_CreateSipPicAction(nullptr, url.c_str()));
}

// ---------------------------------------------------------------- in-call LDAP lookup

class LookupTest : public HelperTest {
protected:
    void SetUp() override
    {
        HelperTest::SetUp();
        // A fresh lookup helper, so no call remembered from an earlier test can receive an answer
        // in this one.
        CHelperLDAPInTalk::ReleaseInstance();
        std::vector<tatest::LdapEntry> entries = {{"Carol Black", "Black", {"4711"}, ""}};
        // All 300 entries share the number 5000, which makes a single lookup return many matches;
        // 4711 has exactly one.
        for (int i = 0; i < 300; ++i) {
            entries.push_back({"Many " + std::to_string(i), "Many", {"5000"}, ""});
        }
        CALLFLOW_START_SERVER(slapd.Start("directory-secret", entries, why_));
        // Has to follow the start, since it points the phone's directory settings at the running
        // server.
        lookUpCallersIn(slapd, "directory-secret");
    }
    void TearDown() override
    {
        endAllCalls();
        slapd.Stop();
        CHelperLDAPInTalk::ReleaseInstance();
        // Switches the lookup off again, so that calls in later tests are not looked up on a
        // server that is gone.
        configParser_SetConfigInt("LDAPSwitch", 0);
        HelperTest::TearDown();
    }
    bool lookupAnswered(platform::LogCapture& log, int times)
    {
        // Counts callbacks, whether or not they found a name. The capture must exist before the
        // calls arrive. The line counted is written as the callback begins, so tests run the queue
        // once more before looking at names.
        return platform::pumpUntil(
            [&] {
                int n = 0;
                for (const platform::LogCapture::Line& l : log.lines()) {
                    n += l.text.find("CHelperLDAPInTalk::OnTaskActionCallback begin") != std::string::npos ? 1 : 0;
                }
                return n >= times;
            },
            20000);
    }
    tatest::LdapServer slapd;
};

TEST_F(LookupTest, TwoCallsFromOneNumberAndManyEntries)
{
    Caller known;
    // No display name is sent, so a name seen later can only come from the directory.
    known.display = "";
    known.number = "4711";
    platform::LogCapture log;
    ASSERT_EQ(1, incomingCall(0, 10, known));
    ASSERT_EQ(1, incomingCall(1, 11, known));
    // The shared number is not merged into one lookup: each call gets its own answer, hence two.
    ASSERT_TRUE(lookupAnswered(log, 2));
    platform::runUntilIdle();
    EXPECT_EQ("Carol Black", info(10)->m_tRemoteInfo.m_strDisplayName);
    EXPECT_EQ("Carol Black", info(11)->m_tRemoteInfo.m_strDisplayName);
    endAllCalls();

    // Hundreds of entries for one number: one name is taken.
    Caller many;
    many.display = "";
    many.number = "5000";
    // A second capture starts its count at zero; the first already holds two callbacks and would
    // end the wait at once.
    platform::LogCapture log2;
    ASSERT_EQ(1, incomingCall(0, 12, many));
    ASSERT_TRUE(lookupAnswered(log2, 1));
    platform::runUntilIdle();
    // The order in which the server returns entries is not fixed, so any of the names will do.
    EXPECT_THAT(info(12)->m_tRemoteInfo.m_strDisplayName, HasSubstr("Many "));
}

TEST_F(LookupTest, CallEndedBeforeTheAnswer)
{
    Caller known;
    known.display = "";
    known.number = "4711";
    platform::LogCapture log;
    ASSERT_EQ(1, incomingCall(0, 10, known));
    // The queue is not left to wait for the answer first, so the lookup is still open when the
    // call goes.
    farEndCancels(10);
    ASSERT_EQ(nullptr, sessionOfCall(10));
    // A new call from another number meanwhile gets nothing of that answer.
    Caller other;
    other.display = "";
    // The directory has no entry for 4712, so any name on this call would have leaked from the
    // lookup for 4711.
    other.number = "4712";
    ASSERT_EQ(1, incomingCall(0, 11, other));
    // Waits for both callbacks, the ended call's and the new one's; checking after just one could
    // miss a late wrong name.
    ASSERT_TRUE(lookupAnswered(log, 2));
    platform::runUntilIdle();
    EXPECT_EQ("", info(11)->m_tRemoteInfo.m_strDisplayName);
    // False means the helper no longer holds this call, so its answered lookup was already taken
    // off the list.
    EXPECT_FALSE(CHelperLDAPInTalk::GetInstance().RemoveCallInfo(info(11)));
}

}  // namespace
