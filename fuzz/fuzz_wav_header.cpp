// A ring file: any bytes, judged by the voice channel's check of the WAV
// header before a ring is handed to the engine.
#include "VoiceChannel/voicechannel_api.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    phonefuzz::writeDeviceFile("/data/userdata/sound/fuzz.wav", data, size);
    voice_IsRingFile("/data/userdata/sound/fuzz.wav");
    return 0;
}
