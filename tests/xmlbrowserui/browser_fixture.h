// Fixture of the browser window tests: the real browser logic and screens,
// objects pushed as the outside receiver pushes them, keys pressed as the
// keypad sends them.
#pragma once

#include <string>

#include "XmlBrowser/Load/XMLBrowserLoadMng.h"
#include "XmlBrowser/xmlbrowser_api.h"
#include "XmlBrowser/xmlbrowser_testing.h"
#include "XmlBrowserUI/DlgXMLBrowser.h"
#include "XmlBrowserUI/xmlbrowserui_api.h"
#include "XmlBrowserUI/xmlbrowserui_testing.h"
#include "platform/journal.h"
#include "platform/loop.h"
#include "qel/msgqueue.h"
#include "screen_test.h"
#include "ui/dialog.h"
#include "ui/framework.h"

namespace xbuitest {

class BrowserScreenTest : public phonetest::ScreenTest {
protected:
    void SetUp() override
    {
        xmlbrowser_Init();
        XmlBrowserUI_Init();
        platform::journal::clear();
    }
    void TearDown() override
    {
        platform::pumpUntil([] { return CXMLBrowserLoadMng::GetInstance()->IsIdle(); }, 20000);
        platform::ui::releaseScreens();
        xmlbrowser_testing::Reset();
        xmlbrowserui_testing::Reset();
        platform::useVirtualClock(false);
        platform::runUntilIdle();
        platform::ui::processScreenEvents();
    }

    // Writes the object where the receiver writes it, posts 0x3001A and
    // waits until it is loaded and drawn.
    void Push(const std::string& xml)
    {
        root.write("/tmp/XmlBrowserFile.xml", xml);
        msgPostMsgToThread(platform::mainQueue(), 0x3001A, 0, 0);
        platform::runUntilIdle();
        platform::pumpUntil([] { return CXMLBrowserLoadMng::GetInstance()->IsIdle(); }, 20000);
        platform::ui::processScreenEvents();
    }

    static CDlgXMLBrowser* Dialog()
    {
        return qobject_cast<CDlgXMLBrowser*>(UIManager_GetPrivateDlg("CDlgXMLBrowser"));
    }
    // A key pressed and released on the keypad.
    static void Key(int key)
    {
        inputHook_SendKey(key, true);
        inputHook_SendKey(key, false);
        platform::ui::processScreenEvents();
    }
};

}  // namespace xbuitest
