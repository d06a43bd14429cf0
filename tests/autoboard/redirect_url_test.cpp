// The redirect client's URL handling: credentials taken out of a location
// and put back into the server URL, and provisioning file names put at the
// end of a server URL.
#include <gmock/gmock.h>

#include "Autoboard/AutopControl.h"
#include "autoboard_fixture.h"

namespace autoboardtest {
namespace {

class RedirectUrlTest : public AutoboardTest {};

TEST_F(RedirectUrlTest, CredentialsOutOfALocationAndBackIn)
{
    const std::string longPart(200, 'x');
    struct Case {
        const char* name;
        std::string location;
        bool result;
        std::string server;  // "" : unchanged (none before)
        std::string user;
        std::string packed;
    };
    const Case cases[] = {
        {"credentials", "http://alice:pw@prov.test:8080/dir", true, "http://prov.test:8080/dir", "alice",
         "http://alice:pw@prov.test:8080/dir"},
        {"ftp", "ftp://u:p@ftp.test/phone.cfg", true, "ftp://ftp.test/phone.cfg", "u", "ftp://u:p@ftp.test/phone.cfg"},
        {"none", "https://prov.test/dir", true, "", "", ""},
        {"up to the first blank", "http://u:p@prov.test/dir next", true, "http://prov.test/dir", "u",
         "http://u:p@prov.test/dir"},
        // An '@' in the query is no credential (the port is no user name).
        {"'@' after the host", "http://prov.test:8080/p?mail=a@b", true, "", "", ""},
        {"empty user name", "http://:pw@prov.test/", true, "", "", ""},
        {"a part of 200 characters", "http://" + longPart + ":pw@prov.test/", false, "", "", ""},
        {"rest of 200 characters", "http://u:pw@" + longPart, false, "", "", ""},
        {"host in doubt", "http://u:p@a@b/c", false, "", "", ""},
    };
    CAutopControl* control = GetAutopController();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        control->Exit();
        EXPECT_EQ(control->ParseUserName(c.location.c_str()), c.result);
        EXPECT_EQ(control->GetServerUrl(), c.server);
        EXPECT_EQ(control->GetUserName(), c.user);
        EXPECT_EQ(control->PacketRedirectURL(), c.packed);
        EXPECT_EQ(control->IsNeedAuth(), c.user.empty());
    }
    EXPECT_FALSE(control->ParseUserName(nullptr));
}

TEST_F(RedirectUrlTest, FileNamesAtTheEndOfAServerUrl)
{
    struct Case {
        bool appendedBefore;
        std::string url;
        std::string after;
        bool appendedAfter;
    };
    const Case cases[] = {
        {false, "http://h/dir", "http://h/dir/f.cfg", true},
        {false, "http://h/dir/", "http://h/dir/f.cfg", true},
        // A URL naming a file stays as it is until a name was appended.
        {false, "http://h/p.cfg", "http://h/p.cfg", false},
        {false, "h/x", "h/x", false},
        {true, "http://h/p.cfg", "http://h/f.cfg", true},
        {true, "http://h/dir", "http://h/dir/f.cfg", true},
    };
    CAutopControl* control = GetAutopController();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url + (c.appendedBefore ? " (appended before)" : ""));
        control->Exit();
        if (c.appendedBefore) {
            std::string other = "http://other/dir";
            control->PacketCfg(other, "first.cfg");
        }
        std::string url = c.url;
        control->PacketCfg(url, "f.cfg");
        EXPECT_EQ(url, c.after);
        // Appended or not: a second URL naming a file tells.
        std::string probe = "http://h/q.cfg";
        control->PacketCfg(probe, "g.cfg");
        EXPECT_EQ(probe == "http://h/g.cfg", c.appendedAfter);
    }
}

}  // namespace
}  // namespace autoboardtest
