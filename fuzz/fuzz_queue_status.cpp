// Queue-status documents of the call center (0xa0048): any bytes through the
// CSTA agent model's parse; the record holds one of the known states.
#include <string>

#include "CallCenter/ACDModel.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    static ACDModel* model = new ACDModel();
    std::string text(reinterpret_cast<const char*>(data), size);
    model->ProcessQueueStatusXml(text);
    const int status = model->GetQueueStatus().iStatus;
    FUZZ_CHECK(status >= -1 && status <= 2);
    FUZZ_CHECK(model->GetQueueStatus().strQueueName.size() <= size);
    FUZZ_CHECK(model->GetQueueStatus().strUserId.size() <= size);
    return 0;
}
