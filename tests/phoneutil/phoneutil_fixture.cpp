/*
 * Gives the phone-services tests a common start and end state and a readable view of the status
 * list. Before a test the status manager is released and its remembered settings are forgotten;
 * afterwards the services are torn down and the loop runs until nothing is pending. Reading the
 * list goes through the public call, which makes a manager if none exists.
 */
#include "phoneutil_fixture.h"

#include <ostream>

#include "Backlight/backlight_api.h"
#include "CommonUnits/Status/StatusManager.h"
#include "CommonUnits/Status/WatchDog.h"
#include "CommonUnits/commonunits_api.h"
#include "FWD_DND/DNDMng.h"
#include "FWD_DND/FWDMng.h"
#include "platform/loop.h"

namespace phoneutiltest {

std::ostream& operator<<(std::ostream& os, const Entry& e)
{
    return os << "{" << e.id << ", \"" << e.text << "\", " << e.popup << "}";
}

std::vector<Entry> StatusList()
{
    TopPhoneStateList list;
    list.iCount = TopPhoneStateList::MAX_STATE;
    CommonUnits_GetTopStateList(&list);
    std::vector<Entry> out;
    for (const PhoneStateData& d : list.arrState) {
        // Entries past the active statuses keep the id 0 they were built with, so the first 0 ends
        // the list.
        if (d.iStatusId == 0) {
            break;
        }
        out.push_back({d.iStatusId, d.strStatusText, d.iPopupStatus});
    }
    return out;
}

void PhoneUtilTest::SetUp()
{
    // Each test's first status list reads the settings as the first of the
    // process does.
    NS_CU::CStatusManager::ReleaseInstance();
    NS_CU::CStatusManager::ForgetFirstConfig();
}

void PhoneUtilTest::TearDown()
{
    CommonUnits_Final();
    CFWDMng::ReleaseInstance();
    CDNDMng::ReleaseInstance();
    NS_CU::CStatusManager::ReleaseInstance();
    CWatchDog::DestoryWatchDogThread();
    backlight_UnInit();
    platform::runUntilIdle();
}

void PhoneUtilTest::SetNetwork(bool ready, bool cable, bool conflict)
{
    root.write("/config/system/device.ini", std::string("[net]\nnetwork_ready = ") + (ready ? "1" : "0") +
                                                "\ncable = " + (cable ? "1" : "0") +
                                                "\nip_conflict = " + (conflict ? "1" : "0") + "\n");
}

}  // namespace phoneutiltest
