// The parse job on the task-action workers, and who frees its result.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <vector>

#include "TaskAction/taskaction_api.h"
#include "platform/loop.h"
#include "qel/thread.h"
#include "xb_test_util.h"

namespace {

std::string currentThreadName()
{
    chThreadLocal* t = uCSystemShareHelpergetGlobalObject()->GetLocalThreadByTaskID(qelGetCurrentTaskId());
    return t != nullptr ? t->GetThreadName() : std::string();
}

// A parse job that notes the worker it ran on.
class NotingParseAction : public CXMLParseAction {
public:
    explicit NotingParseAction(const char* path) : CXMLParseAction(path) {}
    bool Exec() override
    {
        thread = currentThreadName();
        return CXMLParseAction::Exec();
    }
    std::string thread;
};

// Takes every finished job's result out on the thread it was made on.
class Receiver : public NS_TA::CTaskActionCallbackBase {
public:
    void OnTaskActionCallback(NS_TA::CTaskAction* action) override
    {
        CXMLParseAction* job = static_cast<CXMLParseAction*>(action);
        Result r;
        r.mainThread = platform::isMainThread();
        r.file = job->GetFileName();
        r.error = job->GetErrorCode();
        r.data = job->TakeoutData();
        results.push_back(r);
        ++calls;
        action->Release();  // the creator's reference
    }
    struct Result {
        bool mainThread = false;
        std::string file;
        int error = -1;
        XMLParseData* data = nullptr;
    };
    std::vector<Result> results;
    std::atomic<int> calls{0};
};

class ParseJobTest : public xbtest::ParseTest {};

TEST_F(ParseJobTest, KindAndRequestType)
{
    CXMLParseAction job("/tmp/a.xml");
    EXPECT_EQ(job.GetLoadActionType(), LOAD_OPT_PARSE);
    EXPECT_EQ(job.GetRequestType(), 9u);
    EXPECT_EQ(job.GetFileName(), "/tmp/a.xml");
    EXPECT_EQ(job.GetErrorCode(), 0);
    EXPECT_EQ(job.TakeoutData(), nullptr);
}

TEST_F(ParseJobTest, TwoParsesOnTheWorkersReportToTheMainThread)
{
    root.write("/tmp/XmlBrowserFile1.xml", xbtest::fixture("textmenu.xml"));
    root.write("/tmp/XmlBrowserFile2.xml", xbtest::fixture("configuration_1000.xml"));
    Receiver receiver;
    std::vector<NotingParseAction*> jobs;
    for (const char* file : {"/tmp/XmlBrowserFile1.xml", "/tmp/XmlBrowserFile2.xml", "/tmp/XmlBrowserFile3.xml"}) {
        NotingParseAction* job = NS_TA::CreateObject<NotingParseAction>(file);
        ASSERT_NE(job, nullptr);
        job->SetSync(false);
        job->SetCallback(&receiver);
        jobs.push_back(job);
    }
    for (NotingParseAction* job : jobs) {
        ASSERT_TRUE(TaskAction_ExecAction(job));
    }
    ASSERT_TRUE(platform::pumpUntil([&] { return receiver.calls.load() == 3; }, 20000));

    std::set<std::string> seen;
    for (Receiver::Result& r : receiver.results) {
        EXPECT_TRUE(r.mainThread);
        seen.insert(r.file);
        if (r.file == "/tmp/XmlBrowserFile1.xml") {
            EXPECT_EQ(r.error, 0);
            ASSERT_NE(r.data, nullptr);
            EXPECT_EQ(r.data->eType, XET_TEXTMENU);
        } else if (r.file == "/tmp/XmlBrowserFile2.xml") {
            EXPECT_EQ(r.error, 0);
            ASSERT_NE(r.data, nullptr);
            EXPECT_EQ(r.data->eType, XET_CONFIGURATION);
            EXPECT_EQ(static_cast<XBConfigData*>(r.data->pData)->listConfigItem.size(), 1000u);
        } else {
            EXPECT_EQ(r.error, 1);
            EXPECT_EQ(r.data, nullptr);
        }
        ReleaseParseData(r.data);
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(ParseJobTest, OwnershipOfTheResult)
{
    // Taken out: the job holds nothing more, and releasing it frees nothing.
    {
        CXMLParseAction job(kFile);
        parseText(job, xbtest::fixture("imagescreen.xml"));
        XMLParseData* data = job.TakeoutData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(job.TakeoutData(), nullptr);
        job.ReleaseData();
        EXPECT_EQ(static_cast<XBImageScreenData*>(data->pData)->stURIList.listURIItem.size(), 2u);
        ReleaseParseData(data);
    }
    // A heap job released without taking its result out frees it (the
    // sanitizer build reports a leak otherwise).
    {
        CXMLParseAction* job = NS_TA::CreateObject<CXMLParseAction>(kFile);
        root.write(kFile, xbtest::fixture("formattedtext.xml"));
        ASSERT_TRUE(job->Exec());
        EXPECT_EQ(job->Release(), 0);
    }
    // A second parse on the same job replaces the first result.
    {
        CXMLParseAction job(kFile);
        parseText(job, xbtest::fixture("directory.xml"));
        parseText(job, xbtest::fixture("inputscreen.xml"));
        XMLParseData* data = job.TakeoutData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->eType, XET_INPUTSCREEN);
        ReleaseParseData(data);
    }
    // The status element takes the status record out and frees it alone;
    // the rest goes through ReleaseParseData without a double free.
    {
        CXMLParseAction job(kFile);
        parseText(job, xbtest::fixture("status.xml"));
        XMLParseData* data = job.TakeoutData();
        ASSERT_NE(data, nullptr);
        XBStatusData* status = static_cast<XBStatusData*>(data->pData);
        data->pData = nullptr;
        ReleaseParseData(data);
        EXPECT_EQ(status->listStatusItem.size(), 10u);
        ReleaseStatusData(status);
    }
    // Failures after items were read leave nothing behind.
    for (const char* file : {"textmenu_31_items.xml", "configuration_1001.xml", "directory_31_items.xml",
                             "execute_31_items.xml", "inputscreen_only_empty.xml"}) {
        CXMLParseAction job(kFile);
        parseText(job, xbtest::fixture(file));
        EXPECT_NE(job.GetErrorCode(), 0) << file;
        EXPECT_EQ(job.TakeoutData(), nullptr) << file;
    }
    ReleaseParseData(nullptr);
    ReleaseStatusData(nullptr);
    XMLParseData* bare = new XMLParseData();
    ReleaseParseData(bare);
}

TEST_F(ParseJobTest, EveryParserOnEveryObject)
{
    // Each parser on the root of every other kind (as a root named for one
    // kind may hold anything): no crash, no leak, and a failure holds
    // nothing.
    const char* files[] = {"textmenu.xml",       "textscreen.xml",    "inputscreen.xml",         "directory.xml",
                           "execute.xml",        "status.xml",        "configuration_keys.xml",  "imagescreen.xml",
                           "formattedtext.xml", "configuration_sections.xml"};
    for (const char* file : files) {
        const std::string text = xbtest::fixture(file);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_buffer(text.data(), text.size(), XB_PARSE_OPTIONS));
        for (int type = XET_NONE; type <= XET_FORMATTEDTEXTSCREEN + 1; ++type) {
            CXMLParseAction job("/tmp/x.xml");
            const bool parsed = job.ParseData(static_cast<XML_ELEMENT_TYPE>(type), doc.document_element());
            XMLParseData* data = job.TakeoutData();
            EXPECT_EQ(parsed, data != nullptr) << file << " as " << type;
            EXPECT_EQ(parsed, job.GetErrorCode() == 0) << file << " as " << type;
            if (data != nullptr) {
                EXPECT_EQ(data->eType, type);
            }
            ReleaseParseData(data);
        }
    }
}

TEST_F(ParseJobTest, HostileDocuments)
{
    // Deep nesting, a huge attribute, entities of a document type (never
    // expanded), a NUL inside the text and bytes that are no UTF-8.
    std::string deep = "<KorvaneIPPhoneTextScreen><Text>deep</Text>";
    for (int i = 0; i < 100000; ++i) {
        deep += "<a>";
    }
    for (int i = 0; i < 100000; ++i) {
        deep += "</a>";
    }
    deep += "</KorvaneIPPhoneTextScreen>";
    const std::string huge =
        "<KorvaneIPPhoneTextMenu cancelAction=\"" + std::string(2000000, 'x') + "\"><MenuItem><Prompt>p</Prompt></MenuItem></KorvaneIPPhoneTextMenu>";
    const std::string entities =
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
        "<KorvaneIPPhoneTextScreen><Text>&b;&b;&b;</Text></KorvaneIPPhoneTextScreen>";
    const char nulText[] = "<KorvaneIPPhoneTextScreen><Text>a\0b</Text></KorvaneIPPhoneTextScreen>";
    const std::string nul(nulText, sizeof(nulText) - 1);
    const std::string bytes = "<KorvaneIPPhoneTextScreen><Text>\xff\xfe\xc3</Text></KorvaneIPPhoneTextScreen>";

    CXMLParseAction job(kFile);
    parseText(job, deep);
    EXPECT_EQ(job.GetErrorCode(), 0);
    job.ReleaseData();
    parseText(job, huge);
    EXPECT_EQ(job.GetErrorCode(), 0);
    job.ReleaseData();
    parseText(job, entities);
    if (job.GetErrorCode() == 0) {
        XMLParseData* data = job.TakeoutData();
        EXPECT_LT(static_cast<XBTextScreenData*>(data->pData)->strText.size(), 100u) << "no entity is expanded";
        ReleaseParseData(data);
    }
    parseText(job, nul);
    EXPECT_NE(job.GetErrorCode(), 1);
    job.ReleaseData();
    parseText(job, bytes);
    EXPECT_EQ(job.GetErrorCode(), 0);
    job.ReleaseData();
}

}  // namespace
