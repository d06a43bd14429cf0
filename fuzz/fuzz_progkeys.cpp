// The programmable-key file /config/data/programkey.xml: any bytes.
#include "CommonUnits/Keys/ProgrammableKey.h"
#include "fuzz_support.h"

using namespace NS_CU;

// Looks up codes 0 to 63 whether or not the file names them; the results are dropped, so no file
// content counts as wrong.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    phonefuzz::writeDeviceFile("/config/data/programkey.xml", data, size);
    // Released before the load so that keys from an earlier input do not mix with this one's.
    CProgrammableKeyManager::ReleaseInstance();
    CProgrammableKeyManager* keys = CProgrammableKeyManager::GetInstance();
    keys->LoadProgramablekeysInfo();
    for (int code = 0; code < 64; ++code) {
        CProgrammableKeyManager::GetProgramableKeyInfo(code);
        CProgrammableKeyManager::GetSlotByKeyCode(code);
    }
    CProgrammableKeyManager::ReleaseInstance();
    phonefuzz::drain();
    return 0;
}
