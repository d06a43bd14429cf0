/*
 * Puts four registered lines in place for a test and afterwards turns what the managers did into
 * short strings to compare. SetUp fills the configuration and account files before the managers
 * that read them exist, and start() brings up forward and DND once the test has added its own
 * settings. Everything posted goes through post(), which drains the loop, so results can be read
 * straight after it. The readers of messages and journal see what was gathered since the last
 * clearSeen(), while statuses() and forward() ask for the present state.
 */
#include "divert_fixture.h"

#include <pugixml.hpp>

#include <cstdlib>

#include "Account/AccountManager.h"
#include "CommonUnits/FeatureSync/FeatureSyncManager.h"
#include "CommonUnits/Keys/FeatureCode.h"
#include "CommonUnits/Status/StatusManager.h"
#include "CommonUnits/commonunits_status.h"
#include "config/configParser.h"
#include "platform/journal.h"
#include "qel/msgqueue.h"

namespace divtest {

namespace {

// The parser builds the key of the line from the general key and the line id, so one helper serves
// all four lines.
void setLine(int id, const char* key, const std::string& value)
{
    configParser_SetConfigString(configParser_GetAccountConfigName(key, id).c_str(), value.c_str());
}

}  // namespace

void DivertTest::SetUp()
{
    // Instances left by an earlier test would keep its settings in memory, so they go before the
    // new configuration is written.
    CFWDMng::ReleaseInstance();
    CDNDMng::ReleaseInstance();
    root.write("/config/system/device.ini", "[net]\nmac = 00:15:65:A1:B2:C3\nnetwork_ready = 1\ncable = 1\n");
    for (int id = 0; id < 4; ++id) {
        root.write("/config/user/voip/sipAccount" + std::to_string(id) + ".cfg",
                   "[sipserver1]\nserver = sip.example.net\nport = 5060\n");
        setLine(id, "AccountEnable", "1");
        setLine(id, "AccountUserName", std::to_string(100 + id));
    }
    // Switched on before the feature manager is first asked for below.
    configParser_SetConfigInt("BroadsoftFeatureKeySync", 1);
    CAccountManager::GetInstance()->InitializeObject();
    platform::runUntilIdle();
    NS_CU::CFeatureSyncManager::GetInstance();
    // post() drains the loop, so the registration of a line is handled before its subscription
    // result arrives, and one line is finished before the next begins.
    for (int id = 0; id < 4; ++id) {
        report(id, 2);
        post(NS_CU::PHONE_MSG_FEATURE_KEY_SUBSCRIBE_RESULT, id, 1);
    }
    // The first report of each line after start-up is not followed by codes;
    // these tests start after it.
    if (UsesUpStartUpSkip()) {
        // Called for its effect, with the answer dropped: asking is what uses up the skip. Forward
        // and DND have separate skips, so both are asked.
        CFeatureCode::GetInstance()->IsSkipCodeSend(CODE_SEND_FORWARD, -1);
        CFeatureCode::GetInstance()->IsSkipCodeSend(CODE_SEND_DND, -1);
    }
    clearSeen();
}

void DivertTest::TearDown()
{
    // Forward and DND go before the feature and status managers, the reverse of the order in which
    // a test brings them up.
    CFWDMng::ReleaseInstance();
    CDNDMng::ReleaseInstance();
    NS_CU::CFeatureSyncManager::ReleaseInstance();
    NS_CU::CStatusManager::ReleaseInstance();
    // Code calls still waiting for their hang-up.
    platform::advanceClock(20000);
    platform::runUntilIdle();
}

void DivertTest::start()
{
    // The loop runs before the clearing, so that messages queued by the start-up are sent first
    // and then forgotten. Settings changed after this point are announced by the tests with
    // configChange().
    fwd_dnd_Init();
    platform::runUntilIdle();
    clearSeen();
}

void DivertTest::set(const char* key, int value)
{
    configParser_SetConfigInt(key, value);
}

void DivertTest::set(const char* key, const char* value)
{
    configParser_SetConfigString(key, value);
}

void DivertTest::post(unsigned int msg, long wParam, long lParam, const void* data, int size)
{
    // The message goes to the queue of the phone core and is handled before this returns. The
    // block is passed with its exact size and gets no NUL added.
    msgPostMsgToThreadEx(msgGetThreadByName("app_phoneCore"), msg, static_cast<QEL_WPARAM>(wParam),
                         static_cast<QEL_LPARAM>(lParam), size, data);
    platform::runUntilIdle();
}

void DivertTest::clearSeen()
{
    // invites() and syncDocs() read the remote messages, events() and journal() the journal.
    // Stored settings and the status list are untouched by a clear.
    platform::clearRemoteMessages();
    platform::clearNotifications();
    platform::journal::clear();
}

std::vector<std::string> DivertTest::invites(int line)
{
    std::vector<std::string> out;
    for (const auto& m : platform::remoteMessages("app_sipClient" + std::to_string(line))) {
        // The test for empty data protects the end() - 1 below, which drops the closing NUL: a
        // block of "2000" and NUL, 5 bytes, becomes "2000".
        if (!m.broadcast && m.id == 0x40003 && !m.data.empty()) {
            out.emplace_back(m.data.begin(), m.data.end() - 1);
        }
    }
    return out;
}

std::vector<std::string> DivertTest::syncDocs(int line)
{
    std::vector<std::string> out;
    for (const auto& m : platform::remoteMessages("app_sipClient" + std::to_string(line))) {
        if (m.broadcast || m.id != 0x4001c) {
            continue;
        }
        pugi::xml_document doc;
        doc.load_buffer(m.data.data(), m.data.size());
        // The root element decides the kind of document; one with neither root adds nothing to the
        // result.
        if (pugi::xml_node dndNode = doc.child("SetDoNotDisturb")) {
            out.push_back(std::string("dnd=") + dndNode.child_value("doNotDisturbOn"));
        } else if (pugi::xml_node f = doc.child("SetForwarding")) {
            const std::string type = f.child_value("forwardingType");
            // Any type other than the first two reads as "noans". A missing child gives an empty
            // string, so a switched-off busy forward without a number becomes "busy=false,".
            std::string text = type == "forwardImmediate" ? "always" : type == "forwardBusy" ? "busy" : "noans";
            text += std::string("=") + f.child_value("activateForward") + "," + f.child_value("forwardDN");
            if (f.child("ringCount")) {
                text += std::string(",") + f.child_value("ringCount");
            }
            out.push_back(text);
        }
    }
    return out;
}

std::vector<std::string> DivertTest::events()
{
    std::vector<std::string> out;
    for (const auto& e : platform::journal::entriesStartingWith("ActionUR_SendUrlAndData(")) {
        std::string args = e.substr(e.find('(') + 1);
        args.pop_back();  // ')'
        std::vector<std::string> parts;
        size_t at = 0;
        for (size_t comma; (comma = args.find(", ", at)) != std::string::npos; at = comma + 2) {
            parts.push_back(args.substr(at, comma - at));
        }
        parts.push_back(args.substr(at));
        const int event = atoi(parts[0].c_str());
        // Other action URLs are passed over. An entry in this range needs at least two arguments,
        // since parts[1] is read below.
        if (event < 18 || event > 25) {
            continue;
        }
        std::string text = parts[0] + " " + parts[1];
        // The target counts only as the last argument; 7 is the length of "target=".
        if (parts.back().rfind("target=", 0) == 0) {
            text += " " + parts.back().substr(7);
        }
        out.push_back(text);
    }
    return out;
}

std::vector<std::string> DivertTest::journal(const std::string& prefix)
{
    return platform::journal::entriesStartingWith(prefix);
}

std::vector<int> DivertTest::statuses()
{
    TopPhoneStateList list;
    // The list is told its capacity before the call; afterwards the first zero id marks the end of
    // the entries.
    list.iCount = TopPhoneStateList::MAX_STATE;
    CommonUnits_GetTopStateList(&list);
    std::vector<int> out;
    for (const PhoneStateData& d : list.arrState) {
        if (d.iStatusId == 0) {
            break;
        }
        out.push_back(d.iStatusId);
    }
    return out;
}

std::string DivertTest::forward(int line)
{
    std::string out;
    const struct {
        const char* name;
        ForwardType type;
    } kinds[] = {{"always", FWD_TYPE_ALWAYS}, {"busy", FWD_TYPE_BUSY}, {"noans", FWD_TYPE_NO_ANSWER}};
    for (const auto& k : kinds) {
        // This is the setting held by the manager. A running multi forward does not show here,
        // only in the forward decision.
        const FWDElem* e = fwd()->GetFWDElemData(line, k.type);
        out += out.empty() ? "" : " ";
        out += std::string(k.name) + "=";
        if (e == nullptr) {
            out += "none";
            continue;
        }
        out += std::to_string(e->iOn) + "," + e->strTarget;
        if (k.type == FWD_TYPE_NO_ANSWER) {
            out += "," + std::to_string(e->iRingCount);
        }
    }
    return out;
}

}  // namespace divtest
