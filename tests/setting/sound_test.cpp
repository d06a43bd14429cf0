// The sound page: the key-press switch, the current ring in its stored
// (shown) and handed-out (real) forms, and the volume of the current channel
// reaching the voice engine without being stored.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Setting/Sound/SoundController.h"
#include "config/configParser.h"
#include "voice/voice_fixture.h"

namespace {

using NS_SETTING::CSoundController;
using NS_SETTING::SoundGeneralData;
using NS_SETTING::VolumeData;
using testing::ElementsAre;

// Tests the sound controller on the voice fixture, which lets them see the volume that reaches the
// engine. The controller is released before the base tears down, so each test gets a new one.
class SoundTest : public voicetest::VoiceTest {
protected:
    void TearDown() override
    {
        CSoundController::ReleaseInstance();
        voicetest::VoiceTest::TearDown();
    }
    static CSoundController* sound() { return CSoundController::GetInstance(); }
};

TEST_F(SoundTest, KeypressSoundIsOnOnlyForAStoredOne)
{
    const struct {
        int stored;
        bool on;
    } cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
    // Only a stored 1 reads as on; 2 and -1 are off, so the value is compared with 1 and not
    // merely tested for being non-zero.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        configParser_SetConfigInt("VolumeButtonSoundOn", c.stored);
        SoundGeneralData data;
        // Starts as the opposite of the expected value, so a getter that leaves the field alone
        // fails.
        data.m_bKeypressSound = !c.on;
        ASSERT_TRUE(sound()->GetGeneralData(&data));
        EXPECT_EQ(data.m_bKeypressSound, c.on);
    }
    SoundGeneralData on;
    on.m_bKeypressSound = true;
    sound()->SetGeneralData(on);
    EXPECT_EQ(configParser_GetConfigInt("VolumeButtonSoundOn"), 1);
    // A default record has the key-press sound off, so this writes 0.
    sound()->SetGeneralData(SoundGeneralData());
    EXPECT_EQ(configParser_GetConfigInt("VolumeButtonSoundOn"), 0);
    EXPECT_FALSE(sound()->GetGeneralData(nullptr));
}

TEST_F(SoundTest, CurrentRingRoundTrip)
{
    const std::string real = "/data/userdata/sound/r.wav";
    // The setter takes the real path, stores it in the short Config: form and returns whether
    // anything changed, which is why the same path gives false the second time.
    EXPECT_TRUE(sound()->SetCurrentRingPath(real));
    EXPECT_EQ(configParser_GetConfigString("CurrentRing"), "Config:r.wav");
    EXPECT_EQ(sound()->GetCurrentRingPath(), real);
    EXPECT_FALSE(sound()->SetCurrentRingPath(real)) << "unchanged";
    EXPECT_EQ(sound()->GetCurrentRingPath(), real);
}

TEST_F(SoundTest, RingListAppendsAndANullRecordIsRefused)
{
    EXPECT_FALSE(sound()->GetRingFileList(nullptr));
    RingFileListData list;
    // An entry put in beforehand must stay at the front, which shows that the getter adds to the
    // list without clearing it.
    list.m_listPath.push_back("mine");
    sound()->GetRingFileList(&list);
    EXPECT_EQ(list.m_listPath.front(), "mine");
}

TEST_F(SoundTest, VolumeGoesToTheEngineButIsNotStored)
{
    init(true);
    const int storedRing = configParser_GetConfigInt("VolumeRing");
    const int storedHandfreeTone = configParser_GetConfigInt("VolumeToneHandfree");
    const int storedHandsetTone = configParser_GetConfigInt("VolumeToneHandset");
    VolumeData data;
    // Picks a value that differs from the stored handsfree tone volume: 4 if 3 is stored,
    // otherwise 3. With an equal value, the check that this setting stays untouched would prove
    // nothing.
    data.m_iVolume = storedHandfreeTone == 3 ? 4 : 3;
    sound()->SetVolumeData(data);
    EXPECT_EQ(voicetest::lastVolume(), data.m_iVolume);
    EXPECT_EQ(configParser_GetConfigInt("VolumeRing"), storedRing);
    EXPECT_EQ(configParser_GetConfigInt("VolumeToneHandfree"), storedHandfreeTone);
    EXPECT_EQ(configParser_GetConfigInt("VolumeToneHandset"), storedHandsetTone);

    VolumeData read;
    ASSERT_TRUE(sound()->GetVolumeData(&read));
    EXPECT_EQ(read.m_iVolume, voice_GetVolume(VOLUME_AUTO)) << "the stored volume of the channel's type";
    EXPECT_FALSE(sound()->GetVolumeData(nullptr));
}

}  // namespace
