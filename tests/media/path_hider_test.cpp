// Shown form of media paths, both ways, for every kind.
#include <gtest/gtest.h>

#include "CommonUnits/commonunits_media.h"
#include "test_root.h"

namespace {

// Checks the two conversions between a full media path and its short shown form, a prefix such as
// "Config:" followed by the file name. The kind, 1 to 4, selects the folders a prefix can stand
// for, so the same prefix leads to different folders for rings and wallpapers. Both functions
// rewrite their argument and return the same text; a path they cannot convert stays as it was.
// Names that would lead out of the media folder are not converted either.
struct HideCase {
    const char* real;
    int kind;
    const char* shown;  // expected result of Real2Hide
};

class PathHiderTest : public phonetest::RootedTest {};

TEST_F(PathHiderTest, RealToShownAndBackForEveryFolder)
{
    const HideCase cases[] = {
        {"/phone/resource/sysdata/contact-image/a.png", 1, "Resource:a.png"},
        {"/phone/resource/vardata/contact-image/a.png", 1, "Booked:a.png"},
        {"/data/userdata/contact-image/a.png", 1, "Config:a.png"},
        {"/phone/resource/default/a.png", 1, "Default:a.png"},
        {"/phone/resource/sysdata/ePhoto/p.jpg", 2, "Resource:p.jpg"},
        {"/phone/resource/vardata/ePhoto/p.jpg", 2, "Booked:p.jpg"},
        {"/data/userdata/ePhoto/p.jpg", 2, "Config:p.jpg"},
        {"/phone/resource/sysdata/sound/Ring1.wav", 3, "Resource:Ring1.wav"},
        {"/phone/resource/vardata/sound/r.wav", 3, "Booked:r.wav"},
        {"/data/userdata/sound/r.wav", 3, "Config:r.wav"},
        {"/phone/resource/sys-res/sound/r.wav", 3, "Default:r.wav"},
        {"/phone/resource/sysdata/wallpaper/w.jpg", 4, "Resource:w.jpg"},
        {"/phone/resource/vardata/wallpaper/w.jpg", 4, "Booked:w.jpg"},
        {"/data/userdata/wallpaper/w.jpg", 4, "Config:w.jpg"},
        {"/phone/resource/sys-res/image/Default.jpg", 4, "Default:Default.jpg"},
    };
    // Each row makes a round trip in one string: path holds the shown form after the first call
    // and is the input of the second.
    for (const HideCase& c : cases) {
        std::string path = c.real;
        std::string copy = CommonUnits_Real2Hide(path, static_cast<PHFileType>(c.kind));
        EXPECT_EQ(c.shown, copy) << c.real;
        EXPECT_EQ(copy, path) << "the argument is rewritten too";
        std::string back = CommonUnits_Hide2Real(path, static_cast<PHFileType>(c.kind));
        EXPECT_EQ(c.real, back) << c.shown;
        EXPECT_EQ(back, path);
    }
}

TEST_F(PathHiderTest, PathsThatStayUnchanged)
{
    // The field shown is null because it is not read here: the expected result is the path itself.
    // Kinds 0, 5 and -1 lie outside 1 to 4.
    const HideCase toShown[] = {
        {"/data/userdata/contact-image/a.png", 3, nullptr},  // folder of another kind
        {"/data/userdata/sound/sub/a.wav", 3, nullptr},      // sub-folder is no table folder
        {"Ring1.wav", 3, nullptr},                           // no "/" at all
        {"", 3, nullptr},
        {"/data/userdata/sound/..", 3, nullptr},  // would show the parent folder
        {"/data/userdata/sound/.", 3, nullptr},
        {"/data/userdata/sound/../../../config/x.wav", 3, nullptr},
        {"/data/userdata/sound/a.wav", 0, nullptr},
        {"/data/userdata/sound/a.wav", 5, nullptr},
        {"/data/userdata/sound/a.wav", -1, nullptr},
    };
    for (const HideCase& c : toShown) {
        std::string path = c.real;
        EXPECT_EQ(c.real, CommonUnits_Real2Hide(path, static_cast<PHFileType>(c.kind))) << c.real;
        // Checks the argument as well as the result, since a converted path would have been
        // written back into it.
        EXPECT_EQ(c.real, path);
    }
    // What counts is where the name ends up, not how it begins: "Config:a/../../b.wav" would
    // become /data/userdata/b.wav, one folder above sound, and so stays as it is.
    const HideCase toReal[] = {
        {"Default:x.jpg", 2, nullptr},      // photos have no default folder
        {"x/Config:a.wav", 3, nullptr},     // prefix not at the start
        {"Unknown:a.wav", 3, nullptr},      // no such prefix
        {"config:a.wav", 3, nullptr},       // prefixes are case-sensitive
        {"", 3, nullptr},
        {"Config:../../x", 3, nullptr},     // leaves the media folder
        {"Config:..", 3, nullptr},
        {"Config:a/../../b.wav", 3, nullptr},
        {"Resource:sub/../../../etc/passwd", 4, nullptr},
        {"Config:a.wav", 0, nullptr},
        {"Config:a.wav", 5, nullptr},
    };
    for (const HideCase& c : toReal) {
        std::string path = c.real;
        EXPECT_EQ(c.real, CommonUnits_Hide2Real(path, static_cast<PHFileType>(c.kind))) << c.real;
        EXPECT_EQ(c.real, path);
    }
}

TEST_F(PathHiderTest, NamesThatStayInsideTheFolderAreConverted)
{
    std::string path = "Default:x.jpg";
    EXPECT_EQ("/phone/resource/default/x.jpg", CommonUnits_Hide2Real(path, PHFILE_CONTACT_IMAGE));
    // Dots inside a name, and a sub-folder below the media folder, stay inside it.
    path = "Config:a..b.wav";
    // Only a whole path part made of dots is special; the two dots inside "a..b.wav" belong to the
    // name.
    EXPECT_EQ("/data/userdata/sound/a..b.wav", CommonUnits_Hide2Real(path, PHFILE_RING));
    path = "Config:sub/a.wav";
    // This direction accepts a sub-folder, but Real2Hide leaves such a path alone, so it does not
    // make the round trip.
    EXPECT_EQ("/data/userdata/sound/sub/a.wav", CommonUnits_Hide2Real(path, PHFILE_RING));
    // Only the leading prefix is replaced.
    path = "Config:Config:a.wav";
    // The second "Config:" is taken as part of the file name and is not converted in turn.
    EXPECT_EQ("/data/userdata/sound/Config:a.wav", CommonUnits_Hide2Real(path, PHFILE_RING));
}

}  // namespace
