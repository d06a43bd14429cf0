// The media folder-list files under /phone/resource/mediafile/: any bytes as
// the ring list, read with its folders; the folder lookups then run on paths
// taken from the input.
#include <string>

#include "CommonUnits/Media/MediaFolderKinds.h"
#include "CommonUnits/Media/MediaFolderList.h"
#include "fuzz_support.h"

using namespace NS_CU;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    phonefuzz::writeDeviceFile("/phone/resource/mediafile/ring_file_list.xml", data, size);
    CMediaFolderList list;
    if (list.Load("ring_file_list.xml", "RootRing", kRingFolders)) {
        std::string probe = phonefuzz::text(data, size > 300 ? 300 : size);
        list.Find(probe);
        list.SortKey(probe);
        list.AllowsRemove(probe);
        list.Find("/data/userdata/sound/../../../config/x");
        list.ScanReadable([](const std::string&, const std::string&) { return true; });
    }
    return 0;
}
