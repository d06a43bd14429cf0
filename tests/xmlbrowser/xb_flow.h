// Fixture of the XML browser's flows: the browser started as phonegui starts
// it, objects pushed as the outside receiver pushes them, and the screens'
// placeholder journal ("XmlBrowserUI_...") as what the user sees.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "XmlBrowser/Load/XMLBrowserLoadMng.h"
#include "local_servers.h"
#include "XmlBrowser/xmlbrowser_api.h"
#include "XmlBrowser/xmlbrowser_testing.h"
#include "platform/journal.h"
#include "platform/loop.h"
#include "test_root.h"

namespace xbtest {

// A TextScreen object titled title.
std::string textScreen(const std::string& title, bool beep = false);
// A Status object: its session id ("" for none), timeout and lines.
std::string statusObject(const std::string& session, int timeout, const std::vector<std::string>& lines);

// The screens' calls and the URI commands, in order.
std::vector<std::string> screenCalls();
// The title of the top object when it is a text screen ("" when the browser
// shows nothing).
std::string topTitle();
int topId();

// Sets up the download library and starts http on 127.0.0.1: the test fails
// (or is skipped where the server's program is missing) when it does not
// start, and the caller's set-up stops there.
void startWebServer(tatest::HttpServer& http);
// The browser scales the pictures it fetched with the built scaler through
// the phone's script, as on the phone: the script in the root, the scaler
// beside the test program.
void useImageScaler(const phonetest::TestRoot& root);

class BrowserTest : public phonetest::RootedTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the object where the receiver writes it and posts 0x3001A; waits
    // until it has been loaded.
    void push(const std::string& xml);
    // A SIP NOTIFY carrying the body (0xA0021 with the body as extra data).
    void notify(const std::string& body);
    // Loads a local object stacked on the open ones (as a link followed from
    // inside an object is); returns the top element's id.
    int stack(const std::string& xml);
    // Waits until no load is pending and no download runs.
    static bool settle();

private:
    int m_stacked = 0;
};

}  // namespace xbtest
