// The video page of each line, the TV output with its read mapping, and the
// IP-camera list file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Setting/Video/IPCameraController.h"
#include "Setting/Video/VideoController.h"
#include "config/configParser.h"
#include "platform/log_capture.h"
#include "qel/paths.h"
#include "setting_fixture.h"

namespace {

using NS_SETTING::CIPCameraController;
using NS_SETTING::CIPCameraModel;
using NS_SETTING::CVideoController;
using NS_SETTING::IPCameraData;
using NS_SETTING::VideoLineData;
using NS_SETTING::VideoTVData;
using testing::IsEmpty;

// The controller and the model take no path, so this constant has to name the very file they load
// by themselves.
const char kCameraFile[] = "/config/data/ipcameradata.xml";

// The irregular spots each carry an expectation: the line break inside a display name, flags of 2,
// missing attributes and an element called "other". Tidying the text would leave those checks with
// nothing to test.
const char kThreeCameras[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<IPCamera>\n"
    "  <item id_name=\"IPCamera0\" display_name=\"Door\" account=\"1\" device_model=\"4\"/>\n"
    "  <item display_name=\" Yard\n gate \" id_name=\"IPCamera1\" full_screen=\"1\" not_send_audio=\"2\"/>\n"
    "  <other id_name=\"IPCamera2\" phone_number=\"203\" not_send_video=\"1\" full_screen=\"2\"/>\n"
    "</IPCamera>\n";

// Builds the per-line key from the base key and a line counted from 0, then reads the
// configuration directly, so a check does not depend on the controller's own getter.
int lineInt(const char* key, int line)
{
    return configParser_GetConfigInt(configParser_GetAccountConfigName(key, line).c_str());
}

class VideoTest : public settingtest::SettingTest {
protected:
    // Both controllers are singletons and would carry their state into the next test. They are
    // released before the base class takes its environment down.
    void TearDown() override
    {
        CVideoController::ReleaseInstance();
        CIPCameraController::ReleaseInstance();
        settingtest::SettingTest::TearDown();
    }
    static CVideoController* video() { return CVideoController::GetInstance(); }
    // The result of readFile is dropped, so a missing file cannot be told from an empty one here.
    // NoCameraFileIsNotCreated calls readFile itself for that reason.
    std::string cameraFile()
    {
        std::string content;
        platform::readFile(kCameraFile, content);
        return content;
    }
};

TEST_F(VideoTest, PerLineKeysThroughClickActions)
{
    VideoLineData in;
    in.m_iCallMode = 2;
    in.m_iVideoFormat = 3;
    in.m_iBandwidth = 512;
    in.m_iFrameRate = 25;
    in.m_bActiveCamera = true;
    video()->SetVideoDataByClickAction("line_1", in);
    EXPECT_EQ(lineInt("AccountCallMode", 0), 2) << "line_1 is line 0";
    EXPECT_EQ(lineInt("AccountVideoFormat", 0), 3);
    EXPECT_EQ(lineInt("AccountBandwidth", 0), 512);
    EXPECT_EQ(lineInt("AccountFrameRate", 0), 25);
    EXPECT_EQ(lineInt("AccountActiveCamera", 0), 1);
    EXPECT_EQ(lineInt("AccountBandwidth", 1), 0) << "other lines untouched";

    VideoLineData out;
    ASSERT_TRUE(video()->GetVideoDataByClickAction(&out, "line_1"));
    EXPECT_EQ(out.m_iBandwidth, 512);
    EXPECT_TRUE(out.m_bActiveCamera);
    // The record's bool cannot carry a 2, so the value goes straight into the configuration. A
    // getter that took any non-zero number as true would fail the check below.
    configParser_SetConfigInt(configParser_GetAccountConfigName("AccountActiveCamera", 0).c_str(), 2);
    ASSERT_TRUE(video()->GetVideoData(&out, 0));
    EXPECT_FALSE(out.m_bActiveCamera) << "the camera is on only for a stored 1";

    // Actions without a line number, and null records.
    recordWrites();
    for (const char* action : {"", "line_", "OpenPage(video)", "line_0"}) {
        SCOPED_TRACE(action);
        EXPECT_FALSE(video()->GetVideoDataByClickAction(&out, action));
        video()->SetVideoDataByClickAction(action, in);
    }
    // The calls to the setter give the test no result to look at, so the writes recorded since
    // recordWrites() are what shows that nothing was stored.
    EXPECT_THAT(writes, IsEmpty());
    EXPECT_FALSE(video()->GetVideoDataByClickAction(nullptr, "line_1"));
    EXPECT_FALSE(video()->GetVideoData(nullptr, 0));
}

TEST_F(VideoTest, TvOutputReadMapping)
{
    // Only the read is mapped. A stored type of 1 stays 1, 0 reads as 2 and the other values read
    // as 0; a stored format of 0 reads as 2, 1 stays 1, and other values leave the caller's field
    // alone. So 1/0 comes back as 1/2.
    const struct {
        int storedType, storedFormat;
        int readType, readFormat;
    } cases[] = {
        {1, 0, 1, 2}, {0, 1, 2, 1}, {5, 7, 0, 99}, {2, 2, 0, 99}, {-1, -1, 0, 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.storedType) + "/" + std::to_string(c.storedFormat));
        // The size checks below expect exactly one notification of each kind, so those of the
        // previous case have to go first.
        platform::clearNotifications();
        VideoTVData in;
        in.m_iOutputType = c.storedType;
        in.m_iFormat = c.storedFormat;
        video()->SetTvData(in);
        EXPECT_EQ(configParser_GetConfigInt("AccountTvOutputSwitch"), c.storedType) << "written unchanged";
        EXPECT_EQ(configParser_GetConfigInt("AccountTvOutputFormat"), c.storedFormat);
        ASSERT_EQ(notes(1416).size(), 1u);
        EXPECT_EQ(notes(1416)[0].lParam, c.storedType);
        ASSERT_EQ(notes(1417).size(), 1u);
        EXPECT_EQ(notes(1417)[0].lParam, c.storedFormat);
        VideoTVData out;
        // 99 is no result of the mapping, so finding it afterwards proves that the getter did not
        // assign the format.
        out.m_iFormat = 99;
        ASSERT_TRUE(video()->GetTvData(&out));
        EXPECT_EQ(out.m_iOutputType, c.readType);
        EXPECT_EQ(out.m_iFormat, c.readFormat);
    }
    // The same values again still notify.
    platform::clearNotifications();
    // The last case of the table stored -1/-1, so this writes what is already there.
    VideoTVData same;
    same.m_iOutputType = -1;
    same.m_iFormat = -1;
    video()->SetTvData(same);
    EXPECT_EQ(notes(1416).size(), 1u);
    EXPECT_EQ(notes(1417).size(), 1u);
    EXPECT_FALSE(video()->GetTvData(nullptr));
}

TEST_F(VideoTest, CamerasAreFoundByTheirIndexName)
{
    root.write(kCameraFile, kThreeCameras);
    CIPCameraController* cameras = CIPCameraController::GetInstance();
    IPCameraData data;
    // "setting_2" becomes index 1, which is looked up as the id name IPCamera1.
    ASSERT_TRUE(cameras->GetIPCameraDataByClickAction(&data, "setting_2"));
    EXPECT_EQ(data.m_strIdName, "IPCamera1");
    EXPECT_EQ(data.m_strDisplayName, "Yard gate") << "attribute white space normalised";
    EXPECT_TRUE(data.m_bFullScreen);
    EXPECT_FALSE(data.m_bNotSendAudio) << "a flag is set only by 1";
    EXPECT_EQ(data.m_iDeviceModel, 0) << "an absent integer reads 0";

    // The record still holds the second camera with full screen on, so the false expected below
    // also shows that a read overwrites old flags.
    ASSERT_TRUE(cameras->GetIPCameraDataByClickAction(&data, "setting_3"));
    EXPECT_EQ(data.m_strPhoneNumber, "203") << "a sibling of another name is an entry too";
    EXPECT_FALSE(data.m_bFullScreen) << "full_screen 2";
    EXPECT_TRUE(data.m_bNotSendVideo);

    // Index 7, negative or absent indexes find nothing and change nothing.
    const std::string before = cameraFile();
    IPCameraData change;
    change.m_strIdName = "IPCamera9";
    // "setting_8" becomes index 7 and "setting_0" becomes -1. "line_1" does carry a number, but
    // behind another prefix, and is refused as well.
    for (const char* action : {"setting_8", "setting_0", "setting_", "", "line_1"}) {
        SCOPED_TRACE(action);
        IPCameraData untouched;
        EXPECT_FALSE(cameras->GetIPCameraDataByClickAction(&untouched, action));
        // A new record starts with device model -1, while a camera without that attribute reads 0.
        // The -1 therefore shows that the failed lookup left the record alone.
        EXPECT_EQ(untouched.m_iDeviceModel, -1);
        cameras->SetIPCameraDataByClickAction(change, action);
    }
    EXPECT_FALSE(cameras->GetIPCameraDataByClickAction(nullptr, "setting_1"));
    // Released before the comparison, so that a write made on release would be noticed too.
    CIPCameraController::ReleaseInstance();
    EXPECT_EQ(cameraFile(), before) << "nothing changed, nothing written";
}

TEST_F(VideoTest, EveryAttributeSurvivesAWriteAndARead)
{
    root.write(kCameraFile, kThreeCameras);
    IPCameraData in;
    in.m_strIdName = "IPCamera0";
    in.m_iDeviceModel = 17;
    in.m_strDisplayName = "Front <door> & \"porch\"";
    in.m_strPhoneNumber = "sip:cam@10.0.0.9";
    in.m_iAccount = 5;
    in.m_strAccessPin = "4711";
    in.m_bFullScreen = true;
    in.m_bNotSendVideo = false;
    in.m_bNotSendAudio = true;
    CIPCameraController::GetInstance()->SetIPCameraDataByClickAction(in, "setting_1");
    // The whole element is compared, so the attribute order and the 0/1 form of the flags are
    // fixed here. The characters <, & and the quote are escaped; > stays as it is.
    EXPECT_THAT(cameraFile(), testing::HasSubstr(
                                  "\t<item id_name=\"IPCamera0\" device_model=\"17\" display_name=\"Front &lt;door> "
                                  "&amp; &quot;porch&quot;\" phone_number=\"sip:cam@10.0.0.9\" account=\"5\" "
                                  "access_pin=\"4711\" not_send_audio=\"1\" not_send_video=\"0\" full_screen=\"1\" />"));
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix.
    EXPECT_EQ(cameraFile().rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<IPCamera>\n", 0), 0u);
    CIPCameraController::ReleaseInstance();

    // With the controller gone, a new model has to take the entries from the file, which makes
    // this a real round trip.
    CIPCameraModel model;
    ASSERT_EQ(model.Cameras().size(), 3u);
    EXPECT_TRUE(*model.Cameras()[0] == in);
    EXPECT_EQ(model.Cameras()[2]->m_strPhoneNumber, "203") << "the other entries are kept";
}

TEST_F(VideoTest, RenamingByIdNameMovesTheEntry)
{
    root.write(kCameraFile, kThreeCameras);
    CIPCameraModel model;
    // A copy is renamed, not the model's own record. Changing that in place would rename the entry
    // before the setter had been called.
    IPCameraData renamed = *model.GetDataByIDName("IPCamera1");
    renamed.m_strIdName = "IPCamera7";
    // The index 1 picks the entry by its old name, and the record brings the new one. The model
    // takes the index itself, where the controller takes the action text.
    ASSERT_TRUE(model.SetDataByClickAction(renamed, 1));
    EXPECT_EQ(model.GetDataByIDName("IPCamera1"), nullptr);
    ASSERT_NE(model.GetDataByIDName("IPCamera7"), nullptr);
    IPCameraData out;
    // The entry is second of three, yet it now answers to 7 and no longer to 1: the index is the
    // number in the id name, not a position in the list.
    EXPECT_TRUE(model.GetDataByClickAction(&out, 7));
    EXPECT_FALSE(model.GetDataByClickAction(&out, 1));
    EXPECT_EQ(CIPCameraModel::MyId2Name(12), "IPCamera12");
}

TEST_F(VideoTest, UnreadableFilesGiveNoCamerasAndAreKept)
{
    std::string big(1 << 20, 'p');
    std::string many = "<IPCamera>";
    for (int i = 0; i < 10000; ++i) {
        many += "<item id_name=\"IPCamera" + std::to_string(i) + "\"/>";
    }
    many += "</IPCamera>";
    // A lone "camera" child counts for nothing, although an "other" element that follows an item
    // is taken as a camera in the tests above.
    const struct {
        const char* what;
        std::string content;
        size_t entries;
    } cases[] = {
        {"not XML", "\x01\xff<<<IPCamera", 0},
        {"no root", "<Cameras><item id_name=\"IPCamera0\"/></Cameras>", 0},
        {"no item", "<IPCamera><camera id_name=\"IPCamera0\"/></IPCamera>", 0},
        {"empty", "", 0},
        {"10000 items", many, 10000},
        {"1 MB attribute", "<IPCamera><item id_name=\"IPCamera0\" access_pin=\"" + big + "\"/></IPCamera>", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        root.write(kCameraFile, c.content);
        {
            // The inner block ends the model before the file is compared, so a write from its
            // destructor would be caught.
            CIPCameraModel model;
            EXPECT_EQ(model.Cameras().size(), c.entries);
        }
        EXPECT_EQ(cameraFile(), c.content) << "a model that changed nothing leaves the file";
    }
    // Loading a name that is not a plain file name inside the folder.
    CIPCameraModel model;
    // This file is valid and holds a camera, so the load can fail only because of the name, which
    // leads out of the data folder.
    root.write("/config/x.xml", "<IPCamera><item id_name=\"IPCamera0\"/></IPCamera>");
    EXPECT_FALSE(model.MyLoadXmlFile("../x.xml"));
    // The last case left a file with one camera in place, and a new model found it there. After
    // the refused load the list is empty, so no entry of that file remains.
    EXPECT_THAT(model.Cameras(), IsEmpty());
}

TEST_F(VideoTest, NoCameraFileIsNotCreated)
{
    {
        CIPCameraModel model;
        EXPECT_THAT(model.Cameras(), IsEmpty());
    }
    std::string content;
    EXPECT_FALSE(platform::readFile(kCameraFile, content));
}

TEST_F(VideoTest, TheAccessPinNeverReachesTheLog)
{
    root.write(kCameraFile,
               "<IPCamera><item id_name=\"IPCamera0\" access_pin=\"Secret-7391\"/></IPCamera>");
    // The capture starts before the controller exists and lasts beyond its release, so that
    // loading, changing and releasing are all covered.
    platform::LogCapture log;
    CIPCameraController* cameras = CIPCameraController::GetInstance();
    IPCameraData data;
    ASSERT_TRUE(cameras->GetIPCameraDataByClickAction(&data, "setting_1"));
    data.m_strAccessPin = "Other-8642";
    cameras->SetIPCameraDataByClickAction(data, "setting_1");
    CIPCameraController::ReleaseInstance();
    EXPECT_FALSE(log.contains("Secret-7391"));
    EXPECT_FALSE(log.contains("Other-8642"));
}

}  // namespace
