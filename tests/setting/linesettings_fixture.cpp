/*
 * Prepares and clears up the line-setting tests and gives them readers for what the controllers
 * did. A configuration change can be seen in three ways: as a message in the SIP server's queue,
 * through a handler registered for the test, and in the platform's list of notifications. SetUp
 * registers that handler, and TearDown removes it before it releases the controllers, so changes
 * caused by clearing up are not recorded. The remaining helpers read and write keys, phone-wide or
 * per line, through the configuration parser.
 */
#include "linesettings_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <ostream>

#include "CommonUnits/Keys/FeatureCode.h"
#include "CommonUnits/Status/StatusManager.h"
#include "CommonUnits/commonunits_status.h"
#include "Setting/Account/AccountController.h"
#include "Setting/Anonymous/AnonymousCallController.h"
#include "Setting/AutoAnswer/AutoAnswerController.h"
#include "Setting/CallWaiting/CallWaitingController.h"
#include "Setting/Dnd/DndController.h"
#include "Setting/Forward/CallForwardController.h"
#include "Setting/Forward/FWDInternationalController.h"
#include "Setting/Intercom/IntercomController.h"
#include "config/configParser.h"
#include "platform/loop.h"

namespace linesettingtest {

namespace {
const unsigned int kConfigChanged = 0x10007;
// Kept outside the fixture because the handler is a plain function with no object to write to. It
// outlives a test, so SetUp has to empty it.
std::vector<Change> g_dispatched;
int recordDispatch(QEL_MsgQueueHelper::msgObject& msg)
{
    g_dispatched.push_back({static_cast<long>(msg.wParam), static_cast<long>(msg.lParam)});
    return 0;
}
}  // namespace

// Lets a failed expectation print a change as, for example, {1, 0}.
std::ostream& operator<<(std::ostream& out, const Change& c)
{
    return out << "{" << c.group << ", " << c.lParam << "}";
}

void LineSettingTest::SetUp()
{
    linestest::LinesTest::SetUp();
    g_dispatched.clear();
    // First and last id are the same, so the handler gets this one message only. TearDown has to
    // pass the same three values to remove it.
    QelMsgHandler_RegisterMsgHandle(kConfigChanged, kConfigChanged, recordDispatch);
}

void LineSettingTest::TearDown()
{
    QelMsgHandler_UnregisterMsgHandle(kConfigChanged, kConfigChanged, recordDispatch);
    // The observer set by recordWrites holds a pointer to this fixture, so it must be gone before
    // the fixture is.
    platform::setConfigWriteObserver(nullptr);
    NS_SETTING::CAccountController::ReleaseInstance();
    NS_SETTING::CCallForwardController::ReleaseInstance();
    NS_SETTING::CFWDInternationalController::ReleaseInstance();
    NS_SETTING::CDndController::ReleaseInstance();
    NS_SETTING::CCallWaitingController::ReleaseInstance();
    NS_SETTING::CAutoAnswerController::ReleaseInstance();
    NS_SETTING::CIntercomController::ReleaseInstance();
    NS_SETTING::CAnonymousCallController::ReleaseInstance();
    mgr()->UninitializeObject();
    // Work queued by the releases above runs now, before the feature codes are reset and the
    // status manager is released.
    platform::runUntilIdle();
    CFeatureCode::GetInstance()->Reset();
    NS_CU::CStatusManager::ReleaseInstance();
}

std::vector<Change> LineSettingTest::broadcasts() const
{
    std::vector<Change> out;
    // A broadcast reaches every queue; reading a single one counts it once. The broadcast flag
    // leaves out messages posted to this queue alone.
    for (const platform::RecordedMessage& m : platform::remoteMessages("app_sipServer")) {
        if (m.id == kConfigChanged && m.broadcast) {
            out.push_back({static_cast<long>(m.wParam), static_cast<long>(m.lParam)});
        }
    }
    return out;
}

std::vector<Change> LineSettingTest::dispatched() const
{
    return g_dispatched;
}

std::vector<Change> LineSettingTest::changesNotified() const
{
    return notes(kConfigChanged);
}

std::vector<Change> LineSettingTest::notes(unsigned int id) const
{
    std::vector<Change> out;
    for (const platform::Notification& n : platform::notifications()) {
        if (n.id == id) {
            out.push_back({static_cast<long>(n.wParam), static_cast<long>(n.lParam)});
        }
    }
    return out;
}

bool LineSettingTest::statusShown(int id) const
{
    TopPhoneStateList list;
    // The count is set to the list's maximum before the call. If the call fails, the status counts
    // as not shown.
    list.iCount = TopPhoneStateList::MAX_STATE;
    if (!CommonUnits_GetTopStateList(&list)) {
        return false;
    }
    for (const PhoneStateData& s : list.arrState) {
        if (s.iStatusId == id) {
            return true;
        }
    }
    return false;
}

void LineSettingTest::recordWrites()
{
    // Calling this again starts a new list; writes made earlier are forgotten.
    writes.clear();
    platform::setConfigWriteObserver([this](const std::string& key, const std::string& value, bool) {
        writes.push_back(key + "=" + value);
    });
}

void LineSettingTest::setKey(const char* key, int value)
{
    configParser_SetConfigInt(key, value);
}

void LineSettingTest::setKey(const char* key, const std::string& value)
{
    configParser_SetConfigString(key, value.c_str());
}

int LineSettingTest::storedInt(const char* key) const
{
    return configParser_GetConfigInt(key);
}

std::string LineSettingTest::storedText(const char* key) const
{
    return configParser_GetConfigString(key);
}

int LineSettingTest::lineInt(int id, const char* key) const
{
    // The parser builds the line's key from the plain key and the line number. The temporary text
    // lives until the outer call returns, so passing its c_str() is valid.
    return configParser_GetConfigInt(configParser_GetAccountConfigName(key, id).c_str());
}

std::string LineSettingTest::lineText(int id, const char* key) const
{
    return configParser_GetConfigString(configParser_GetAccountConfigName(key, id).c_str());
}

void LineSettingTest::makeUnreadable(const std::string& devicePath)
{
    // The file has to go first, since a folder cannot be made under its name. Writing a file below
    // the path then creates the folder, which cannot be read as a file even by a user whom file
    // permissions would not stop.
    unlink(root.file(devicePath).c_str());
    root.write(devicePath + "/placeholder", "");
}

}  // namespace linesettingtest
