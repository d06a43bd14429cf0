// The IP-camera list file: any bytes as /config/data/ipcameradata.xml, read
// by the camera model; what it read is saved and read again, and must come
// back entry for entry.
#include <string>
#include <vector>

#include "Setting/Video/IPCameraModel.h"
#include "fuzz_support.h"

using NS_SETTING::CIPCameraModel;
using NS_SETTING::IPCameraData;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    phonefuzz::writeDeviceFile("/config/data/ipcameradata.xml", data, size);
    CIPCameraModel model;
    std::vector<IPCameraData> before;
    for (const IPCameraData* camera : model.Cameras()) {
        before.push_back(*camera);
    }
    if (before.empty()) {
        return 0;
    }
    FUZZ_CHECK(model.MySaveXmlFile());
    FUZZ_CHECK(model.MyLoadXmlFile("ipcameradata.xml"));
    FUZZ_CHECK(model.Cameras().size() == before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        FUZZ_CHECK(*model.Cameras()[i] == before[i]);
    }
    return 0;
}
