// A SIP NOTIFY carrying an XML browser object: any bytes as the message's
// extra data, into the browser's manager as the SIP client posts it, through
// the real parse job and the element stack, with the screens' placeholder.
// Afterwards nothing is pending, at most one object is open (a push replaces
// the open ones) and the screens get a record of the element's own type.
#include <cstddef>
#include <cstdint>

#include "XmlBrowser/Elements/ElementManager.h"
#include "XmlBrowser/Load/XMLBrowserLoadMng.h"
#include "XmlBrowser/xmlbrowser_api.h"
#include "XmlBrowser/xmlbrowser_testing.h"
#include "config/configParser.h"
#include "fuzz_support.h"
#include "platform/loop.h"
#include "qel/msgqueue.h"

namespace {
// The largest extra data block a message carries.
const size_t kMaxBody = 64 * 1024;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    static bool started = false;
    if (!started) {
        started = true;
        configParser_SetConfigInt("EnableSIPNotifyPushXML", 1);
        xmlbrowser_Init();
    }
    if (size > kMaxBody) {
        size = kMaxBody;
    }
    msgPostMsgToThreadEx(platform::mainQueue(), 0xA0021, 0, 0, static_cast<int>(size), data);
    phonefuzz::drain();
    FUZZ_CHECK(platform::pumpUntil([] { return CXMLBrowserLoadMng::GetInstance()->IsIdle(); }, 10000));

    CElementManager* elements = CElementManager::GetInstance();
    const int top = elements->GetTopElementID();
    XMLLogicToUIData ui;
    if (top == -1) {
        FUZZ_CHECK(!xmlbrowser_GetData(ui));
    } else {
        FUZZ_CHECK(xmlbrowser_GetData(ui));
        FUZZ_CHECK(ui.nElementID == top && ui.pData != nullptr);
        FUZZ_CHECK(ui.eType != XET_EXECUTE && ui.eType != XET_STATUS && ui.eType != XET_CONFIGURATION);
        xmlbrowser_Exit();
    }
    FUZZ_CHECK(!elements->IsHaveXBElement());
    xmlbrowser_testing::Reset();
    xmlbrowser_Init();
    phonefuzz::drain();
    return 0;
}
