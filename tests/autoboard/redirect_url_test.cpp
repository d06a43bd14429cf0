// The redirect client's URL handling: credentials taken out of a location
// and put back into the server URL, and provisioning file names put at the
// end of a server URL.
#include <gmock/gmock.h>

#include <functional>

#include "Autoboard/AutopControl.h"
#include "autoboard_fixture.h"
#include "config/configParser.h"
#include "platform/log_capture.h"
#include "qel/trace.h"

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
        // Escapes are decoded into the plain credentials and put back as
        // they came.
        {"escaped", "http://bob:p%40ss@prov.test/dir", true, "http://prov.test/dir", "bob",
         "http://bob:p%40ss@prov.test/dir"},
        {"escaped user", "https://b%3Aob%40x:p:w+x@prov.test/", true, "https://prov.test/", "b:ob@x",
         "https://b%3Aob%40x:p:w+x@prov.test/"},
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

// The client's password is masked in the log while the client holds it,
// however it came: the one it replaced is shown again, as is the last one
// once the run ends.
TEST_F(RedirectUrlTest, OnlyThePasswordTheClientHoldsIsMasked)
{
    CAutopControl* control = GetAutopController();
    const struct {
        const char* how;
        std::function<void(const std::string&)> take;
    } ways[] = {
        {"typed", [&](const std::string& pw) { control->SetPassword(pw.c_str()); }},
        {"located", [&](const std::string& pw) { control->ParseUserName(("http://alice:" + pw + "@prov.test/").c_str()); }},
        {"stored",
         [&](const std::string& pw) {
             configParser_SetConfigString("RedirectUser", "alice");
             configParser_SetConfigString("RedirectPassword", pw.c_str());
             control->Init();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        const std::string before = std::string(way.how) + "-pw-before";
        const std::string now = std::string(way.how) + "-pw-now";
        way.take(before);
        way.take(now);
        {
            platform::LogCapture log;
            app_log(42, APP_LOG_INFO, "%s / %s", before.c_str(), now.c_str());
            EXPECT_TRUE(log.contains(before + " / ***")) << log.all();
        }
        control->Exit();
        platform::LogCapture log;
        app_log(42, APP_LOG_INFO, "%s", now.c_str());
        EXPECT_TRUE(log.contains(now)) << log.all();
    }
}

// Typed or stored credentials are plain: in the server URL each goes as URL
// user information, so the server gets them back exactly.
TEST_F(RedirectUrlTest, PlainCredentialsAreEncodedIntoTheServerUrl)
{
    struct Case {
        const char* user;
        const char* password;
        const char* packed;
    };
    const Case cases[] = {
        {"ann", "s3cret", "http://ann:s3cret@prov.test/dir"},
        {"bob", "p%41", "http://bob:p%2541@prov.test/dir"},
        {"a@b", "x/y?z#w", "http://a%40b:x%2Fy%3Fz%23w@prov.test/dir"},
        {"u:v", "p:q", "http://u%3Av:p:q@prov.test/dir"},
        {"J\xc3\xbcrgen", "a b", "http://J%C3%BCrgen:a%20b@prov.test/dir"},
        {"o'neil", "!$&'()*+,;=", "http://o'neil:!$&'()*+,;=@prov.test/dir"},
    };
    CAutopControl* control = GetAutopController();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packed);
        control->Exit();
        ASSERT_TRUE(control->ParseUserName("http://x:y@prov.test/dir"));
        control->SetUserName(c.user);
        control->SetPassword(c.password);
        EXPECT_EQ(control->PacketRedirectURL(), c.packed);
        EXPECT_EQ(control->GetUserName(), c.user) << "kept plain";
    }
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
