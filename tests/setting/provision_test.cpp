// Provisioning server settings, AES keys and the start of a provisioning
// run; the contrast, calibration and resources pages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "Setting/Contrast/ContrastController.h"
#include "Setting/Framework/SettingStore.h"
#include "Setting/Network/NetworkController.h"
#include "Setting/Provision/AutoProvisionController.h"
#include "Setting/setting_api.h"
#include "config/configParser.h"
#include "platform/log_capture.h"
#include "qel/trace.h"
#include "setting_fixture.h"

namespace {

using NS_SETTING::CAutoProvisionController;
using NS_SETTING::CSetAesKeyController;
using settingtest::SettingTest;
using testing::ElementsAre;
using testing::IsEmpty;

// Covers the provisioning server, the AES keys, the start of a provisioning run, and the contrast
// and resources pages. Controllers are fetched as shared instances, given records, and checked
// against the recorded writes, the store or the messages sent to the agent. A second theme is the
// masking of secrets in the log: writing or reading a secret through its controller registers the
// value, and replacing it lets the old one show again. TearDown releases the controllers used here
// before the fixture's cleanup, so state such as a finalised controller does not reach the next
// test.
class ProvisionTest : public SettingTest {
protected:
    void TearDown() override
    {
        CAutoProvisionController::ReleaseInstance();
        CSetAesKeyController::ReleaseInstance();
        NS_SETTING::CContrastController::ReleaseInstance();
        NS_SETTING::CCalibrationController::ReleaseInstance();
        NS_SETTING::CResourceController::ReleaseInstance();
        NS_SETTING::CNetworkController::ReleaseInstance();
        SettingTest::TearDown();
    }
};

TEST_F(ProvisionTest, ServerAndKeysAreWrittenOnEveryCallInOrder)
{
    CAutoProvisionController* prov = CAutoProvisionController::GetInstance();
    CSetAesKeyController* aes = CSetAesKeyController::GetInstance();
    AutoProvisionData data;
    data.m_strUrl = "https://prov.example.net/cfg";
    data.m_strUserName = "provuser";
    data.m_strPassword = "Pr0v-Secret";
    AesKeyData keys;
    keys.m_strAesKey = "0123456789abcdef";
    keys.m_strAesMacKey = "fedcba9876543210";
    recordWrites();
    prov->SetAutoProvisionData(data);
    // The second call passes the same record and must still write its three keys, since these
    // setters do not compare with what is stored.
    prov->SetAutoProvisionData(data);
    aes->SetAesKeyData(keys);
    const std::vector<std::string> once = {"AutoProvisionServerURL=https://prov.example.net/cfg",
                                           "AutoProvisionUser=provuser", "AutoProvisionPassword=Pr0v-Secret"};
    std::vector<std::string> expected = once;
    // The expected list is the three server writes twice, then the two key writes: eight entries
    // in all.
    expected.insert(expected.end(), once.begin(), once.end());
    expected.push_back("AutoProvisionAESKey16=0123456789abcdef");
    expected.push_back("AutoProvisionAESKey16MAC=fedcba9876543210");
    EXPECT_EQ(writes, expected);
    // Storing these settings tells no other part of the phone; a notification from either setter
    // would fail here.
    EXPECT_TRUE(platform::notifications().empty());

    AutoProvisionData back;
    ASSERT_TRUE(prov->GetAutoProvisionData(&back));
    EXPECT_EQ(back.m_strUrl, data.m_strUrl);
    EXPECT_EQ(back.m_strUserName, data.m_strUserName);
    EXPECT_EQ(back.m_strPassword, data.m_strPassword);
    AesKeyData keysBack;
    ASSERT_TRUE(aes->GetAesKeyData(&keysBack));
    EXPECT_EQ(keysBack.m_strAesKey, keys.m_strAesKey);
    EXPECT_EQ(keysBack.m_strAesMacKey, keys.m_strAesMacKey);

    // Nothing is checked: an empty URL and a key of another length are stored.
    data.m_strUrl = "";
    // Only the first key is replaced, and the MAC key in the record stays as it was. That is why
    // the log check below looks for "short" next to the old MAC key.
    keys.m_strAesKey = "short";
    prov->SetAutoProvisionData(data);
    aes->SetAesKeyData(keys);
    EXPECT_EQ(configParser_GetConfigString("AutoProvisionServerURL"), "");
    EXPECT_EQ(configParser_GetConfigString("AutoProvisionAESKey16"), "short");

    // The password and keys never reach a log line.
    platform::LogCapture log;
    // The three values are those held at this moment. The first AES key is left out because
    // "short" has taken its place.
    app_log(8, APP_LOG_INFO, "%s %s %s", "Pr0v-Secret", "fedcba9876543210", "short");
    for (const char* secret : {"Pr0v-Secret", "fedcba9876543210", "short"}) {
        EXPECT_FALSE(log.contains(secret)) << secret;
    }

    EXPECT_FALSE(prov->GetAutoProvisionData(nullptr));
    EXPECT_FALSE(aes->GetAesKeyData(nullptr));
    // After MyFinal the controllers stay callable but do nothing: the setters write no key and the
    // getters return false.
    prov->MyFinal();
    aes->MyFinal();
    // Drops the writes recorded so far, so the emptiness check covers just the two calls that
    // follow.
    writes.clear();
    prov->SetAutoProvisionData(data);
    aes->SetAesKeyData(keys);
    EXPECT_THAT(writes, IsEmpty());
    EXPECT_FALSE(prov->GetAutoProvisionData(&back));
    EXPECT_FALSE(aes->GetAesKeyData(&keysBack));
}

TEST_F(ProvisionTest, ProvisioningStartsOnlyWhenTheAgentRuns)
{
    CAutoProvisionController* prov = CAutoProvisionController::GetInstance();
    EXPECT_TRUE(prov->BeginAutoProvision());
    const auto sent = platform::remoteMessages("provAgent");
    // Asserted before sent[0] is used: an empty list would otherwise be read out of range.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, 0xb0001u);
    EXPECT_EQ(sent[0].wParam, 0u);
    EXPECT_EQ(sent[0].lParam, 0);
    EXPECT_TRUE(sent[0].data.empty());

    // Removes the message of the successful start, so that the last check sees only what the
    // refused start sent.
    platform::clearRemoteMessages();
    platform::setRemoteRunning("provAgent", false);
    EXPECT_FALSE(prov->BeginAutoProvision());
    // The running flag belongs to the platform and not to the controller, so it is put back here
    // instead of being left off.
    platform::setRemoteRunning("provAgent", true);
    EXPECT_TRUE(platform::remoteMessages("provAgent").empty());
}

TEST_F(ProvisionTest, ContrastIsStoredUncheckedAndResourcesLeaveTheRecord)
{
    NS_SETTING::CContrastController* contrast = NS_SETTING::CContrastController::GetInstance();
    EXPECT_EQ(contrast->GetCurrentContrastLevel(), 6) << "factory level";
    // Every one of these levels is read back as given, the negative one and 1000 too; there is no
    // clamping. Code that uses the level has to keep it within range itself.
    for (int level : {-3, 0, 9, 1000}) {
        contrast->SetCurrentContrastLevel(level);
        EXPECT_EQ(contrast->GetCurrentContrastLevel(), level);
        // The free function must agree with the controller, as both report the same stored level.
        EXPECT_EQ(Setting_GetCurrentContrastLevel(), level);
    }
    EXPECT_TRUE(platform::notifications().empty());

    NS_SETTING::CResourceController* resources = NS_SETTING::CResourceController::GetInstance();
    UsbFileListData usb;
    // Filled in beforehand, because an empty list could not show whether the controller had
    // touched the record.
    usb.m_listFile = {"a.wav"};
    SdFileListData sd;
    sd.m_listFile = {"b.jpg", "c.jpg"};
    EXPECT_TRUE(resources->GetUsbFileListData(&usb));
    EXPECT_TRUE(resources->GetSdFileListData(&sd));
    EXPECT_THAT(usb.m_listFile, ElementsAre("a.wav"));
    EXPECT_THAT(sd.m_listFile, ElementsAre("b.jpg", "c.jpg"));
    // Null gives true here, unlike the getters of the server and key controllers, which return
    // false for it. A caller cannot take this result as a sign that the record was filled.
    EXPECT_TRUE(resources->GetUsbFileListData(nullptr));

    EXPECT_EQ(contrast->GetTitleByClickAction(""), "");
    EXPECT_EQ(resources->GetTitleByClickAction(""), "");
    EXPECT_EQ(NS_SETTING::CCalibrationController::GetInstance()->GetTitleByClickAction(""), "");
}

// Every secret key masks the value it holds now, whether it was written here,
// read here after another writer stored it, or read again and again; the
// value it held before is shown again.
TEST_F(ProvisionTest, EachSecretKeyMasksOnlyTheValueItHoldsNow)
{
    // Pairs a key with a way to write it and a way to read it through its controller, so that one
    // loop can put four keys through the same steps.
    const struct {
        const char* key;
        std::function<void(const std::string&)> write;
        std::function<std::string()> read;
    } secrets[] = {
        {"AutoProvisionPassword",
         [](const std::string& v) {
             // The record is new, so just the password is set; the URL and user keys are
             // overwritten with the record's defaults in the same call.
             AutoProvisionData d;
             d.m_strPassword = v;
             CAutoProvisionController::GetInstance()->SetAutoProvisionData(d);
         },
         [] {
             AutoProvisionData d;
             CAutoProvisionController::GetInstance()->GetAutoProvisionData(&d);
             return d.m_strPassword;
         }},
        {"AutoProvisionAESKey16MAC",
         [](const std::string& v) {
             // The MAC key is the field under test. The other AES key is written along with it,
             // from a default record.
             AesKeyData d;
             d.m_strAesMacKey = v;
             CSetAesKeyController::GetInstance()->SetAesKeyData(d);
         },
         [] {
             AesKeyData d;
             CSetAesKeyController::GetInstance()->GetAesKeyData(&d);
             return d.m_strAesMacKey;
         }},
        {"NetworkPppoePin",
         [](const std::string& v) {
             NetworkWanPppoeData d;
             d.m_strPassword = v;
             NS_SETTING::CNetworkController::GetInstance()->SetWanPppoeData(d);
         },
         [] {
             NetworkWanPppoeData d;
             NS_SETTING::CNetworkController::GetInstance()->GetWanPppoeData(&d);
             return d.m_strPassword;
         }},
        {"Network802_1XMD5Passwd",
         [](const std::string& v) {
             Network802Dot1xData d;
             d.m_strPassword = v;
             NS_SETTING::CNetworkController::GetInstance()->Set802Dot1xData(d);
         },
         [] {
             Network802Dot1xData d;
             NS_SETTING::CNetworkController::GetInstance()->Get802Dot1xData(&d);
             return d.m_strPassword;
         }},
    };
    for (const auto& s : secrets) {
        SCOPED_TRACE(s.key);
        // The key's name is part of the value, as in "NetworkPppoePin-first", so a mask left
        // behind by another key cannot explain a result.
        const std::string first = std::string(s.key) + "-first";
        const std::string second = std::string(s.key) + "-second";
        const std::string third = std::string(s.key) + "-third";
        s.write(first);
        // Taken after the first write, when this key already holds a value. The checks below
        // compare with it, so the number of secrets registered elsewhere does not matter.
        const size_t held = platform::logSecretCount();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(s.read(), first);
        }
        EXPECT_EQ(platform::logSecretCount(), held) << "read again, held once";
        s.write(second);
        // The new value takes the place of the old one, so the count stays level and does not grow
        // with each change of password.
        EXPECT_EQ(platform::logSecretCount(), held);
        {
            platform::LogCapture log;
            app_log(8, APP_LOG_INFO, "%s / %s", first.c_str(), second.c_str());
            // The log line must read like "NetworkPppoePin-first / ***": the replaced value is
            // plain again and the current one is hidden.
            EXPECT_TRUE(log.contains(first + " / ***")) << log.all();
        }
        // Stored by another writer: masked once read.
        configParser_SetConfigString(s.key, third.c_str());
        // This read is also what registers the third value. The store was changed behind the
        // controller's back, so without it the log line below would not be masked.
        EXPECT_EQ(s.read(), third);
        platform::LogCapture log;
        app_log(8, APP_LOG_INFO, "%s / %s", second.c_str(), third.c_str());
        // The second value is shown again although it was never replaced through the controller;
        // reading the third one was enough to drop it.
        EXPECT_TRUE(log.contains(second + " / ***")) << log.all();
        s.write("");
    }

    // A short, common word: masked inside other words while it is the
    // password, and only then.
    secrets[0].write("phone");
    {
        // Masking works on parts of words, so "app_phoneCore" comes out as "app_***Core". A short
        // password can therefore garble names in the log that have nothing to do with it.
        platform::LogCapture log;
        app_log(8, APP_LOG_INFO, "to app_phoneCore");
        EXPECT_TRUE(log.contains("to app_***Core"));
    }
    // Giving the same key another value releases "phone", and the thread name is readable again.
    secrets[0].write("Pr0v-Secret");
    platform::LogCapture log;
    app_log(8, APP_LOG_INFO, "to app_phoneCore");
    EXPECT_TRUE(log.contains("to app_phoneCore"));
}

// Two holders of one value: it stays masked until neither holds it.
TEST_F(ProvisionTest, ASecretHeldTwiceIsShownWhenBothLetGo)
{
    // The first argument names the holder and the second is the value. Two holders register the
    // same text, so the mask has to be tracked per holder and not just per value.
    NS_SETTING::Secret("one holder", "shared-value");
    NS_SETTING::Secret("other holder", "shared-value");
    NS_SETTING::Secret("one holder", "");
    {
        // One holder has let go and the other has not. Dropping the mask at the first release
        // would expose a value still in use.
        platform::LogCapture log;
        app_log(8, APP_LOG_INFO, "shared-value");
        EXPECT_FALSE(log.contains("shared-value"));
    }
    NS_SETTING::Secret("other holder", "");
    platform::LogCapture log;
    app_log(8, APP_LOG_INFO, "shared-value");
    EXPECT_TRUE(log.contains("shared-value"));
}

}  // namespace
