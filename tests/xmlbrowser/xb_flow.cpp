/*
 * Builds browser pages as XML text, feeds them to the browser and reads back what it shows. A page
 * goes in through a file in the test root, followed either by a message to the main queue or by a
 * direct load, and each route then waits until the loader is idle. Only after that wait do the
 * title and id readers reflect the new page. The fixture starts each test with an empty journal
 * and stops the workers before it resets the browser.
 */
#include "xb_flow.h"

#include <sys/stat.h>

#include <cstdlib>

#include "TaskAction/TaskActionThreadManager.h"
#include "XmlBrowser/Elements/ElementManager.h"
#include "XmlBrowser/Records/XmlBrowserRecords.h"
#include "qel/msgqueue.h"

namespace xbtest {

// The title is inserted unescaped, so it must be valid as XML text; the same holds for the strings
// given to statusObject.
std::string textScreen(const std::string& title, bool beep)
{
    return std::string("<KorvaneIPPhoneTextScreen Beep=\"") + (beep ? "yes" : "no") + "\"><Title>" + title +
           "</Title><Text>text of " + title + "</Text></KorvaneIPPhoneTextScreen>";
}

std::string statusObject(const std::string& session, int timeout, const std::vector<std::string>& lines)
{
    std::string xml = "<KorvaneIPPhoneStatus Beep=\"no\" Timeout=\"" + std::to_string(timeout) + "\"";
    if (!session.empty()) {
        xml += " SessionID=\"" + session + "\"";
    }
    xml += ">";
    for (const std::string& line : lines) {
        xml += "<Message>" + line + "</Message>";
    }
    return xml + "</KorvaneIPPhoneStatus>";
}

void startWebServer(tatest::HttpServer& http)
{
    tatest::initDownloadLib();
    std::string why;
    const tatest::StartResult started = http.Start(why);
    PHONE_REQUIRE_PROGRAM(started != tatest::kMissing, why);
    // A fatal failure leaves only this helper, so the calling test runs on unless it checks for
    // one.
    ASSERT_EQ(started, tatest::kStarted) << why;
}

void useImageScaler(const phonetest::TestRoot& root)
{
    const std::string tool = phonetest::builtProgram("PHONE_IMAGESCALE", "imagescale");
    setenv("PHONE_IMAGESCALE", tool.c_str(), 1);
    root.write("/phone/scripts/imageScale.sh",
               tatest::ReadFile(phonetest::sourceDir() + "/rootfs/phone/scripts/imageScale.sh"));
    // The script is a fresh copy in the test root and needs its execute bit set.
    chmod(root.file("/phone/scripts/imageScale.sh").c_str(), 0755);
}

std::vector<std::string> screenCalls()
{
    std::vector<std::string> out;
    for (const std::string& e : platform::journal::entries()) {
        // The numbers are the lengths of the two prefixes and must change with them.
        if (e.compare(0, 13, "XmlBrowserUI_") == 0 || e.compare(0, 14, "CURIProcesser:") == 0) {
            out.push_back(e);
        }
    }
    return out;
}

std::string topTitle()
{
    XMLLogicToUIData data;
    // The type is checked before the cast below, since pData points to a different record for each
    // kind of page.
    if (!xmlbrowser_GetData(data) || data.eType != XET_TEXTSCREEN || data.pData == nullptr) {
        return std::string();
    }
    return static_cast<XBTextScreenData*>(data.pData)->stAttr.strTitle;
}

int topId()
{
    XMLLogicToUIData data;
    return xmlbrowser_GetData(data) ? data.nElementID : -1;
}

void BrowserTest::SetUp()
{
    xmlbrowser_Init();
    platform::journal::clear();
}

void BrowserTest::TearDown()
{
    settle();
    // Every job the test started ends before the browser is released: the
    // job in hand is finished, queued ones are dropped; none runs on into
    // the next test's root or into the process's exit.
    NS_TA::CTaskActionThreadManager::RemoveInstance();
    xmlbrowser_testing::Reset();
    platform::runUntilIdle();
}

void BrowserTest::push(const std::string& xml)
{
    root.write("/tmp/XmlBrowserFile.xml", xml);
    // The message carries no path, so the file has to be written first.
    msgPostMsgToThread(platform::mainQueue(), 0x3001A, 0, 0);
    platform::runUntilIdle();
    settle();
}

void BrowserTest::notify(const std::string& body)
{
    // The size goes with the body, so no terminating zero is needed to find its end.
    msgPostMsgToThreadEx(platform::mainQueue(), 0xA0021, 0, 0, static_cast<int>(body.size()), body.data());
    platform::runUntilIdle();
    settle();
}

int BrowserTest::stack(const std::string& xml)
{
    // The counter gives each page its own file, so stacking one does not overwrite another.
    const std::string path = "/tmp/stacked" + std::to_string(++m_stacked) + ".xml";
    root.write(path, xml);
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(CElementManager::GetInstance()->LoadElement(path.c_str(), LOAD_OPT_PARSE, false));
    settle();
    return CElementManager::GetInstance()->GetTopElementID();
}

bool BrowserTest::settle()
{
    // Gives up after 20000 ms and returns false; push, notify and stack ignore that, so a stuck
    // load shows up in the test's own checks.
    return platform::pumpUntil([] { return CXMLBrowserLoadMng::GetInstance()->IsIdle(); }, 20000);
}

}  // namespace xbtest
