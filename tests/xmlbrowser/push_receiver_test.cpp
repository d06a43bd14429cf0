// A page pushed by a server end to end: curl posts it to the receiver beside
// the phone (phonectl listen-push), which writes the push file and announces
// it through the phone's endpoint; the browser shows it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "XmlBrowser/Elements/ElementManager.h"
#include "local_servers.h"
#include "platform/ipc.h"
#include "xb_flow.h"

namespace {

class PushReceiverTest : public xbtest::BrowserTest {
protected:
    void TearDown() override
    {
        receiver.Stop();
        platform::ipc::stop();
        unsetenv("PHONE_ROOT");
        BrowserTest::TearDown();
    }
    tatest::ChildProcess receiver;
};

TEST_F(PushReceiverTest, APagePostedWithCurlIsShown)
{
    PHONE_REQUIRE_PROGRAM(system("curl --version >/dev/null 2>&1") == 0, "curl");
    const std::string phonectl = phonetest::builtProgram("PHONECTL", "phonectl");
    ASSERT_FALSE(phonectl.empty());
    ASSERT_TRUE(platform::ipc::start());
    setenv("PHONE_ROOT", root.path().c_str(), 1);
    ASSERT_TRUE(receiver.Start({phonectl, "listen-push", "0", "--count", "1", "--for", "60000"}));
    std::string line;
    int port = 0;
    ASSERT_TRUE(receiver.ReadLine(line, 20000));
    ASSERT_EQ(sscanf(line.c_str(), "listening on 127.0.0.1:%d", &port), 1) << line;

    root.write("/body.xml", xbtest::textScreen("Pushed by curl"));
    const std::string command = "curl -s -o /dev/null --data-binary @'" + root.file("/body.xml") +
                                "' http://127.0.0.1:" + std::to_string(port) + "/push";
    ASSERT_EQ(system(command.c_str()), 0);
    ASSERT_TRUE(platform::pumpUntil([] { return CElementManager::GetInstance()->IsHaveXBElement(); }, 20000));
    settle();
    EXPECT_EQ(xbtest::topTitle(), "Pushed by curl");
    EXPECT_FALSE(root.exists("/tmp/XmlBrowserFile.xml")) << "renamed to a temporary name of the browser";
}

}  // namespace
