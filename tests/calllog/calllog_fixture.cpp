/*
 * Puts the process into a known state before each call-log test, clears it afterwards, and
 * supplies the calls, log files and readings the tests work with. The state is shared through
 * singletons, the configuration and the message queue, so set-up first drops what an earlier test
 * left, then configures two lines and runs the queue until their registration has been handled.
 * Calls enter through the public add function or through a log file written while no model exists.
 * Readings come back through the model's list function, the idle screen's status list and the
 * backlight events. Reading a list that shows missed or forwarded calls also clears their notices,
 * so the order of readings in a test matters.
 */
#include "calllog_fixture.h"

#include <algorithm>

#include "Account/AccountManager.h"
#include "ActionUR/actionur_testing.h"
#include "Backlight/backlight_api.h"
#include "CommonUnits/Status/StatusManager.h"
#include "CommonUnits/commonunits_status.h"
#include "Directory/directory_api.h"
#include "config/configParser.h"
#include "local_contacts.h"
#include "platform/journal.h"
#include "platform/loop.h"
#include "qel/msgqueue.h"

namespace calllogtest {

const char* const kFile = "/config/data/call_data.xml";

void CallLogTest::SetUp()
{
    phonetest::ReleaseLocalContacts();
    NS_CALLLOG::CCallLogModel::ReleaseInstance();
    backlight_Init();
    StartLines({0, 1});
    // The lines' log-on made the action-URL object; its start-up timer is not
    // to fire inside a test's window without new files (the sanitizer's first
    // check of a type needs a descriptor).
    ActionUR_ResetForTesting();
    // Discards what starting the lines has journalled, so that a test sees only its own entries.
    platform::journal::clear();
}

void CallLogTest::TearDown()
{
    phonetest::ReleaseLocalContacts();
    NS_CALLLOG::CCallLogModel::ReleaseInstance();
    NS_CU::CStatusManager::ReleaseInstance();
    backlight_UnInit();
    // Runs the messages still queued once the singletons are gone, so that they do not arrive in
    // the middle of the next test.
    platform::runUntilIdle();
}

void CallLogTest::StartLines(const std::vector<int>& registered)
{
    root.write("/config/system/device.ini", "[net]\nmac = 00:15:65:A1:B2:C3\nnetwork_ready = 1\ncable = 1\n");
    const char* servers[] = {"sip.example.net", "sip2.example.net"};
    // Both lines are configured whatever the argument lists; it only decides which of them are
    // reported registered. The user names come from the id: 100 * (0 + 1) is 100 and 100 * (1 + 1)
    // is 200.
    for (int id = 0; id < 2; ++id) {
        root.write("/config/user/voip/sipAccount" + std::to_string(id) + ".cfg",
                   std::string("[sipserver1]\nserver = ") + servers[id] + "\nport = 5060\n");
        configParser_SetConfigInt(configParser_GetAccountConfigName("AccountEnable", id).c_str(), 1);
        configParser_SetConfigString(configParser_GetAccountConfigName("AccountUserName", id).c_str(),
                                     std::to_string(100 * (id + 1)).c_str());
    }
    CAccountManager::GetInstance()->InitializeObject();
    // Lets the messages from creating the accounts be handled first, so that the registration
    // reports below find finished lines.
    platform::runUntilIdle();
    for (int id : registered) {
        // Posting only queues the report; the line counts as registered once the second
        // runUntilIdle has delivered it.
        msgPostMsgToThread(msgGetThreadByName("app_phoneCore"), 0x10006, static_cast<QEL_WPARAM>(id), LS_REGISTERED);
    }
    platform::runUntilIdle();
}

CallLogAddItemData CallLogTest::Call(int type, int tick, const std::string& number, const std::string& name)
{
    CallLogAddItemData data;
    data.m_nType = type;
    data.m_nBornTick = tick;
    data.m_nDuration = 10;
    data.m_strLocalSipName = "100";
    data.m_strLocalSipServer = "sip.example.net";
    data.m_strRemoteSipName = number;
    data.m_strRemoteSipServer = "pbx.example.org";
    data.m_strRemoteDisplayName = name;
    return data;
}

int CallLogTest::Add(int type, int tick, const std::string& number, const std::string& name)
{
    return CallLog_AddLog(Call(type, tick, number, name));
}

std::vector<std::string> CallLogTest::Numbers(const std::string& action, int from, int count)
{
    CallLogSimpleListData list;
    list.m_nIndexFrom = from;
    // A count of 0 asks for the whole list from the start index on, not for an empty page.
    list.m_nCount = count;
    std::vector<std::string> out;
    if (!model()->GetLogListByClickAction(&list, action)) {
        // A refused action gives a marker entry, so that a test expecting an empty list fails
        // instead of taking the refusal for one.
        out.push_back("(refused)");
        return out;
    }
    for (const CallLogSimpleData& line : list.m_listData) {
        out.push_back(line.m_strNumber);
    }
    return out;
}

std::vector<Status> CallLogTest::Notices()
{
    TopPhoneStateList list;
    // The count goes in as the room in the array and has to be set before the call.
    list.iCount = TopPhoneStateList::MAX_STATE;
    CommonUnits_GetTopStateList(&list);
    std::vector<Status> out;
    for (const PhoneStateData& d : list.arrState) {
        // The first entry with id 0 marks the end of the used part of the array.
        if (d.iStatusId == 0) {
            break;
        }
        if (d.iStatusId == 12 || d.iStatusId == 15) {
            out.emplace_back(d.iStatusId, d.strStatusText);
        }
    }
    // Sorting by id makes the result independent of the order in which the notices were raised, so
    // expectations list 12 before 15.
    std::sort(out.begin(), out.end());
    return out;
}

std::pair<bool, bool> CallLogTest::Backlight()
{
    // The missed-call light comes first and the forwarded-call light second.
    return {backlight_IsEventActive(BACK_LIGHT_MISSED_CALL), backlight_IsEventActive(BACK_LIGHT_FORWARDED_CALL)};
}

void CallLogTest::WriteLogFile(const std::string& items)
{
    // A model still in memory would go on serving its own entries and never look at the new file.
    NS_CALLLOG::CCallLogModel::ReleaseInstance();
    root.write(kFile, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root_call_log>\n" + items + "</root_call_log>\n");
}

std::string CallLogTest::Item(int type, int tick, const std::string& number, const std::string& name, int duration)
{
    // The texts are inserted without XML escaping, so name and number must not contain quotes,
    // ampersands or angle brackets.
    return "\t<item type=\"" + std::to_string(type) + "\" born_tick=\"" + std::to_string(tick) +
           "\" local_sip_name=\"100\" local_sip_server=\"sip.example.net\" remote_display_name=\"" + name +
           "\" remote_sip_name=\"" + number + "\" remote_sip_server=\"pbx.example.org\" duration=\"" +
           std::to_string(duration) + "\" />\n";
}

}  // namespace calllogtest
