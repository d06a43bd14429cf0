// Fixture of the browser window's tests: the real browser logic and its
// screens on a fresh root, objects pushed as the phone's push message brings
// them, keys pressed as the keypad sends them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TaskAction/TaskActionThreadManager.h"
#include "XmlBrowser/Load/XMLBrowserLoadMng.h"
#include "XmlBrowser/xmlbrowser_api.h"
#include "XmlBrowser/xmlbrowser_testing.h"
#include "XmlBrowserUI/DlgXMLBrowser.h"
#include "XmlBrowserUI/UIRegionTextStatus.h"
#include "XmlBrowserUI/XMLBrowserUIFrame.h"
#include "XmlBrowserUI/XMLWidgetPool.h"
#include "XmlBrowserUI/xmlbrowserui_api.h"
#include "XmlBrowserUI/xmlbrowserui_testing.h"
#include "platform/journal.h"
#include "platform/loop.h"
#include "screen_test.h"
#include "ui/dialog.h"
#include "ui/framework.h"
#include "ui/mainwnd.h"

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
        // Every job a test started (a picture fetch, a download of the
        // zero-touch client) ends here: the job in hand is finished, queued
        // ones are dropped, and their results go nowhere once the libraries
        // below are released. None runs on into the next test's root or
        // into the process's exit.
        NS_TA::CTaskActionThreadManager::RemoveInstance();
        platform::ui::releaseScreens();
        xmlbrowser_testing::Reset();
        xmlbrowserui_testing::Reset();
        delete IdleStatus();
        platform::useVirtualClock(false);
        platform::runUntilIdle();
        platform::ui::processScreenEvents();
        // The regions are gone: their pooled widgets go with the pool.
        CXMLWidgetPool::ReleaseInstance();
    }

    // The object arrives as a pushed page (/tmp/XmlBrowserFile.xml).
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
    // The region the browser window shows now, when it is a T.
    template <class T>
    static T* Region()
    {
        CDlgXMLBrowser* dialog = Dialog();
        return dialog == nullptr ? nullptr : qobject_cast<T*>(dialog->GetFrame()->GetCurrentRegion());
    }
    // The status region of the idle screen (null before the first lines).
    static CUIRegionTextStatus* IdleStatus()
    {
        CMainWnd* wnd = GetMainWndInstance();
        return wnd == nullptr ? nullptr
                              : wnd->GetIdleScreen()->findChild<CUIRegionTextStatus*>(QString(),
                                                                                      Qt::FindDirectChildrenOnly);
    }
    // The labels of the four soft keys ("-" for a key not shown).
    static std::vector<std::string> Softkeys()
    {
        std::vector<std::string> out;
        for (int i = 0; i < CMainWnd::kSoftkeyCount; ++i) {
            qSoftButton* b = GetMainWndInstance()->GetSoftButton(i);
            out.push_back(b != nullptr && b->isVisibleTo(GetMainWndInstance()) ? b->text().toStdString() : "-");
        }
        return out;
    }
    static void Key(int key)
    {
        inputHook_SendKey(key, true);
        inputHook_SendKey(key, false);
        platform::ui::processScreenEvents();
    }
};

}  // namespace xbuitest
