// Shared set-up of the anywhere tests: the XSI test fixture (lines 0 to 2 on
// the XSI server of tests/data, started and stopped by each test), a fresh
// anywhere model, the platform sleep at zero with each pause recorded, and
// the user's anywhere store on the server.
#pragma once

#include <string>
#include <vector>

#include "AnyWhere/AnywhereHttpActionHelper.h"
#include "AnyWhere/AnywhereModel.h"
#include "AnyWhere/anywhere_api.h"
#include "xsi_fixture.h"

namespace anywheretest {

// A location with the fields the tests vary.
inline SAYWLocation Location(const std::string& number, const std::string& description, bool active)
{
    SAYWLocation location;
    location.m_strPhoneNumber = number;
    location.m_strDescription = description;
    location.m_bActive = active;
    return location;
}

struct StoredLocation {
    std::string number;
    std::string description;
    bool active;
};

class AnywhereTest : public xsitest::XsiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static CAnywhereHttpActionHelper* helper() { return CAnywhereModel::GetInstance()->GetHelper(); }
    // The user's locations on the server (line 0 unless given).
    void Store(const std::vector<StoredLocation>& locations, int line = 0) const;
    // Line 0 chosen and its list fetched into the cache.
    void LoadList();
    // Until every anywhere job is back.
    static bool WaitAnywhereIdle();
    // The anywhere notifications so far, as "id wParam lParam", in order.
    static std::vector<std::string> Ladder();
    // Until the ladder has that many lines (bounded).
    static bool WaitLadder(size_t lines);
    // Requests of the line's anywhere service, as "METHOD <path after the
    // user>", in the order the server got them (challenges left out).
    std::vector<std::string> AnywhereRequests(int line = 0) const;
    // The device path of an anywhere request file.
    static std::string CmdFile(int number) { return "/tmp/anywhere_cmd" + std::to_string(number); }

    // "sleep <ms> after <n>": each pause with the number of jobs started so far.
    std::vector<std::string> pauses;
};

}  // namespace anywheretest
