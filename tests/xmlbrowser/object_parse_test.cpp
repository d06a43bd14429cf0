// Every kind of object from its fixture file: error code, type and the
// record fields that the format's rules decide.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>

#include "platform/device.h"
#include "platform/log_capture.h"
#include "xb_test_util.h"

namespace {

using xbtest::items;

// Ends with the opening bracket because the root's name follows it in the log line.
const char kOtherMaker[] = "Warning! Receive other provider object [";

// One fixture and what parsing it must give. Rows with an error other than 0 carry XET_NONE and no
// check function, and neither is looked at: the loop in EveryFixture moves on before it reaches
// them, as calling an empty std::function would throw.
struct Case {
    const char* file;
    int error;
    XML_ELEMENT_TYPE type;
    std::function<void(XMLParseData&)> check;
};

// The cast is not checked at run time, so T has to be the record that belongs to the eType of the
// data. The reference lives only until ReleaseParseData.
template <class T>
T& record(XMLParseData& data)
{
    return *static_cast<T*>(data.pData);
}

// The soft keys as "type:label:uri" texts.
std::vector<std::string> softkeys(const SoftkeyList& keys)
{
    // The type is printed as its number and the place in the list is the place of the key, so a
    // slot that no key fills shows up as "0::".
    std::vector<std::string> out;
    for (int i = 0; i < keys.size(); ++i) {
        out.push_back(std::to_string(keys[i].eType) + ":" + keys[i].strLabel + ":" + keys[i].strURI);
    }
    return out;
}

// The date that an input field without a default should get, built from the device's clock and not
// from the host's. There are no leading zeros: 5 March 2031 is "3/5/2031" with the month first and
// "5/3/2031" otherwise.
std::string localDate(bool monthFirst)
{
    const time_t now = netGetLocalTime();
    struct tm local;
    localtime_r(&now, &local);
    // tm_mon counts from 0 and tm_year from 1900, hence the additions.
    const int first = monthFirst ? local.tm_mon + 1 : local.tm_mday;
    const int second = monthFirst ? local.tm_mday : local.tm_mon + 1;
    return std::to_string(first) + "/" + std::to_string(second) + "/" + std::to_string(local.tm_year + 1900);
}

// The letters run through the alphabet over and over, so a cut at the wrong place changes the text
// as well as the length. The first 256 letters end in "v", all 300 in "n".
const std::string kTitle300 = [] {
    std::string t;
    for (int i = 0; i < 300; ++i) {
        t += static_cast<char>('a' + i % 26);
    }
    return t;
}();

// The error codes depend on the kind of object: 31 items give 3 in a text menu but 9 in a
// directory or an execute object. Limits are tested from both sides where a fixture exists for
// each, as with 2,000 and 2,001 characters of text.
const Case kCases[] = {
    // ---- TextMenu
    {"textmenu.xml", 0, XET_TEXTMENU,
     [](XMLParseData& d) {
         XBTextMenuData& m = record<XBTextMenuData>(d);
         EXPECT_EQ(m.stAttr.nDefaultIndex, 1);
         EXPECT_EQ(m.stAttr.eStyle, MENU_STYLE_RADIO);
         // The two flags have opposite defaults, so each is changed by one exact word only and any
         // other value leaves it as it was.
         EXPECT_TRUE(m.stAttr.bBeep) << "only \"no\" turns the beep off";
         EXPECT_FALSE(m.stAttr.bLockIn) << "only \"yes\" locks in";
         EXPECT_FALSE(m.stAttr.bWrapList);
         // 45 is the value a menu falls back to here; compare the text without digits in a later
         // row, which gives 0 and not 45.
         EXPECT_EQ(m.stAttr.nTimeout, 45) << "a negative time-out";
         EXPECT_EQ(m.stAttr.strCancelAction, "http://10.0.0.5/cancel.xml");
         EXPECT_FALSE(m.stAttr.bTitleWrap);
         EXPECT_EQ(m.stAttr.strTitle, "Main menu");
         std::vector<MenuItem*> list = items(m.listMenuItem);
         // A failed ASSERT leaves only this function, not the whole test, so EveryFixture still
         // releases the record. It has to come before the indexing below.
         ASSERT_EQ(list.size(), 3u);
         EXPECT_EQ(list[0]->strPrompt, "Weather");
         EXPECT_EQ(list[0]->strURI, "http://10.0.0.5/weather.xml");
         EXPECT_EQ(list[0]->strDial, "1234");
         EXPECT_EQ(list[0]->strSelection, "w1");
         EXPECT_EQ(list[1]->strPrompt, "News & sport");
         // A part that the item does not have reads as an empty text, and the item is kept; only
         // the prompt is required.
         EXPECT_EQ(list[1]->strDial, "");
         EXPECT_EQ(list[2]->strPrompt, "<Stocks>");
         EXPECT_EQ(softkeys(m.vecSoftkey),
                   (std::vector<std::string>{"1:Back:SoftKey:Exit", "13:Go:http://10.0.0.5/go.xml"}));
     }},
    {"textmenu_30_and_5_blank.xml", 0, XET_TEXTMENU,
     [](XMLParseData& d) {
         XBTextMenuData& m = record<XBTextMenuData>(d);
         // 30 items is the most a menu may hold, and the row with 31 fails. Blank items neither
         // enter the list nor count towards that limit.
         EXPECT_EQ(m.listMenuItem.size(), 30u);
         EXPECT_EQ(items(m.listMenuItem)[0]->strPrompt, "Item 1");
         // A menu title is cut to its first 256 characters, unlike the title of a text screen,
         // which keeps all 300.
         EXPECT_EQ(m.stAttr.strTitle, kTitle300.substr(0, 256));
         EXPECT_EQ(m.stAttr.nDefaultIndex, 0);
         EXPECT_EQ(m.stAttr.eStyle, MENU_STYLE_NUMBERED);
         EXPECT_EQ(m.vecSoftkey.size(), 0);
     }},
    {"textmenu_31_items.xml", 3, XET_NONE, nullptr},
    {"textmenu_no_prompt.xml", 4, XET_NONE, nullptr},
    {"textmenu_index_beyond.xml", 0, XET_TEXTMENU,
     [](XMLParseData& d) {
         XBTextMenuData& m = record<XBTextMenuData>(d);
         // Indexes count from 0, so 3 items allow 0 to 2; a larger one falls back to the first
         // item and is not an error.
         EXPECT_EQ(m.stAttr.nDefaultIndex, 0) << "defaultIndex 5 of 3 items";
         EXPECT_TRUE(m.stAttr.bBeep) << "an empty attribute keeps the default";
         EXPECT_EQ(m.stAttr.nTimeout, 0) << "text without digits reads as 0";
         // The key sits at position 3 and keeps it: the two places before it are filled with empty
         // keys so that the position in the list stays the position on the screen.
         EXPECT_EQ(softkeys(m.vecSoftkey), (std::vector<std::string>{"0::", "0::", "3:Dial:SoftKey:Dial"}));
     }},
    {"other_maker_textmenu.xml", 0, XET_TEXTMENU,
     [](XMLParseData& d) { EXPECT_EQ(record<XBTextMenuData>(d).listMenuItem.size(), 1u); }},
    // ---- documents
    {"two_roots.xml", 0, XET_TEXTSCREEN,
     [](XMLParseData& d) { EXPECT_EQ(record<XBTextScreenData>(d).strText, "Second root"); }},
    {"unknown_root.xml", 4, XET_NONE, nullptr},
    {"not_well_formed.xml", 2, XET_NONE, nullptr},
    // ---- TextScreen
    {"textscreen.xml", 0, XET_TEXTSCREEN,
     [](XMLParseData& d) {
         XBTextScreenData& s = record<XBTextScreenData>(d);
         EXPECT_FALSE(s.stAttr.bBeep);
         EXPECT_TRUE(s.stAttr.bLockIn);
         // The comparison is case-sensitive, so a word in another case leaves the default in
         // force.
         EXPECT_TRUE(s.stAttr.bWrapList) << "\"No\" is not \"no\"";
         EXPECT_EQ(s.stAttr.nTimeout, 0);
         EXPECT_EQ(s.stAttr.strDoneAction, "http://h/done.xml");
         EXPECT_EQ(s.stAttr.strCancelAction, "http://h/cancel.xml");
         EXPECT_EQ(s.stAttr.strTitle, kTitle300) << "a text screen's title is not cut";
         // The line break inside the text is kept.
         EXPECT_EQ(s.strText, "Line one\nLine two");
         // Only the second key is given, so one empty key stands before it.
         EXPECT_EQ(softkeys(s.vecSoftkey), (std::vector<std::string>{"0::", "7:More:SoftKey:More"}));
     }},
    {"textscreen_2000.xml", 0, XET_TEXTSCREEN,
     [](XMLParseData& d) { EXPECT_EQ(record<XBTextScreenData>(d).strText.size(), 2000u); }},
    {"textscreen_2001.xml", 3, XET_NONE, nullptr},
    {"textscreen_no_text.xml", 6, XET_NONE, nullptr},
    {"textscreen_empty_text.xml", 7, XET_NONE, nullptr},
    // ---- InputScreen
    {"inputscreen.xml", 0, XET_INPUTSCREEN,
     [](XMLParseData& d) {
         XBInputData& in = record<XBInputData>(d);
         EXPECT_EQ(in.stAttr.strURL, "http://10.0.0.5/submit.php");
         EXPECT_EQ(in.stAttr.eInputType, INPUT_NUMBER);
         // The root's password, type and language settings are more than the screen's own: the
         // fields below fall back on the root's password and type where they give none.
         EXPECT_TRUE(in.stAttr.bPassword);
         EXPECT_EQ(in.stAttr.nInputLanguage, INPUT_LANGUAGE_GERMAN);
         EXPECT_EQ(in.stAttr.eDisplayMode, INPUT_DISPLAY_CONDENSED);
         EXPECT_EQ(in.stAttr.nTimeout, 20);
         EXPECT_FALSE(in.stAttr.bTitleWrap);
         // The first field is a heading of type empty, which cannot take input, so the fallback
         // skips index 0 and gives 1. A screen with nothing but such fields is refused with 9.
         EXPECT_EQ(in.stAttr.nDefaultIndex, 1) << "beyond the fields: the first field not of type empty";
         std::vector<InputField*> f = items(in.listInputField);
         ASSERT_EQ(f.size(), 8u) << "the field without Parameter is skipped";
         EXPECT_EQ(f[0]->eInputType, INPUT_EMPTY);
         EXPECT_EQ(f[0]->strPrompt, "Heading");
         // Time and date fields without a default get a start value in the form of their type:
         // midnight on a 12-hour clock here, on a 24-hour clock in the next field, and today's
         // date in two orders further down.
         EXPECT_EQ(f[1]->strDefault, "12:00:00 AM");
         // The password flag has three outcomes. An exact "no" switches it off for the field; a
         // missing attribute and an unknown word both take the root's value, which is true in this
         // fixture.
         EXPECT_FALSE(f[1]->bPassword) << "password=\"no\"";
         EXPECT_EQ(f[2]->strDefault, "00:00:00");
         EXPECT_FALSE(f[2]->bEditable);
         EXPECT_TRUE(f[2]->bPassword) << "no password attribute: the root's";
         EXPECT_EQ(f[3]->strDefault, localDate(true));
         EXPECT_TRUE(f[3]->bPassword) << "another value: the root's";
         EXPECT_EQ(f[4]->strDefault, "1/2/2030") << "a given default stays";
         EXPECT_EQ(f[5]->strDefault, localDate(false));
         // A missing type and an unknown one differ: the missing one takes the root's type, the
         // unknown one becomes a plain string field.
         EXPECT_EQ(f[6]->eInputType, INPUT_NUMBER) << "no type: the root's";
         EXPECT_EQ(f[6]->strParameter, "pin");
         EXPECT_EQ(f[6]->strSelection, "s1");
         // Only time and date types are given a start value; a number field without a default
         // stays empty.
         EXPECT_EQ(f[6]->strDefault, "");
         EXPECT_TRUE(f[6]->bEditable);
         EXPECT_EQ(f[7]->eInputType, INPUT_STRING) << "an unknown type";
         EXPECT_EQ(softkeys(in.vecSoftkey), (std::vector<std::string>{"4:Submit:SoftKey:Submit"}));
     }},
    {"inputscreen_single.xml", 0, XET_INPUTSCREEN,
     [](XMLParseData& d) {
         std::vector<InputField*> f = items(record<XBInputData>(d).listInputField);
         ASSERT_EQ(f.size(), 1u);
         EXPECT_EQ(f[0]->eInputType, INPUT_TIME_INT);
         EXPECT_EQ(f[0]->strPrompt, "When");
         EXPECT_EQ(f[0]->strParameter, "when");
         EXPECT_EQ(f[0]->strSelection, "sel");
         // The start value does not depend on how many fields the screen has: a lone time field of
         // this type shows midnight in 24-hour form.
         EXPECT_EQ(f[0]->strDefault, "00:00:00");
         EXPECT_TRUE(f[0]->bEditable);
     }},
    {"inputscreen_no_url.xml", 9, XET_NONE, nullptr},
    {"inputscreen_empty_url.xml", 9, XET_NONE, nullptr},
    {"inputscreen_blank_url.xml", 0, XET_INPUTSCREEN,
     [](XMLParseData& d) { EXPECT_EQ(record<XBInputData>(d).stAttr.strURL, ""); }},
    {"inputscreen_blank_text_url.xml", 9, XET_NONE, nullptr},
    {"inputscreen_no_field.xml", 9, XET_NONE, nullptr},
    {"inputscreen_only_empty.xml", 9, XET_NONE, nullptr},
    // ---- Directory
    {"directory.xml", 0, XET_DIRECTORY,
     [](XMLParseData& d) {
         // A directory follows the menu's rules for items and keys and adds the addresses of the
         // next and the previous page.
         XBDirectoryData& dir = record<XBDirectoryData>(d);
         EXPECT_EQ(dir.stAttr.strNext, "http://h/dir2.xml");
         EXPECT_EQ(dir.stAttr.strPrevious, "http://h/dir0.xml");
         EXPECT_EQ(dir.stAttr.nDefaultIndex, 1);
         EXPECT_TRUE(dir.stAttr.bLockIn);
         EXPECT_EQ(dir.stAttr.nTimeout, 12);
         EXPECT_EQ(dir.stAttr.strTitle, "Staff");
         std::vector<DirMenuItem*> list = items(dir.listMenuItem);
         ASSERT_EQ(list.size(), 2u);
         EXPECT_EQ(list[0]->strPrompt, "Alice");
         EXPECT_EQ(list[1]->strURI, "sip:1003@pbx");
         EXPECT_EQ(softkeys(dir.vecSoftkey), (std::vector<std::string>{"3:Dial:SoftKey:Dial"}));
     }},
    {"directory_31_items.xml", 9, XET_NONE, nullptr},
    {"directory_no_items.xml", 9, XET_NONE, nullptr},
    // ---- Execute
    {"execute.xml", 0, XET_EXECUTE,
     [](XMLParseData& d) {
         XBExecuteData& e = record<XBExecuteData>(d);
         EXPECT_FALSE(e.stAttr.bBeep);
         std::vector<ExecuteItem*> list = items(e.listExecuteItem);
         ASSERT_EQ(list.size(), 3u);
         EXPECT_EQ(list[0]->strURI, "Led:LINE1_GREEN=on");
         // An item without a URI stays in the list with an empty text, whereas a menu drops items
         // without a prompt. Code that runs the items has to expect the empty one.
         EXPECT_EQ(list[1]->strURI, "");
         EXPECT_EQ(list[2]->strURI, "Dial:1234") << "attribute values arrive trimmed";
     }},
    {"execute_31_items.xml", 9, XET_NONE, nullptr},
    {"execute_no_items.xml", 0, XET_EXECUTE,
     [](XMLParseData& d) { EXPECT_EQ(record<XBExecuteData>(d).listExecuteItem.size(), 0u); }},
    // ---- Status
    {"status.xml", 0, XET_STATUS,
     [](XMLParseData& d) {
         XBStatusData& s = record<XBStatusData>(d);
         EXPECT_FALSE(s.stAttr.bBeep);
         // A time-out of 0 given in the document is kept; the fixture without messages below shows
         // 30.
         EXPECT_EQ(s.stAttr.nTimeout, 0);
         EXPECT_EQ(s.stAttr.strSessionID, "s-42");
         std::vector<StatusItem*> list = items(s.listStatusItem);
         // Two single messages come first and "Message 1" to "Message 8" fill the other eight
         // places. Further messages are dropped without an error, unlike surplus menu items, which
         // make the whole object fail.
         ASSERT_EQ(list.size(), 10u) << "the first 10 non-empty messages";
         EXPECT_EQ(list[0]->strText, "Do not disturb");
         EXPECT_EQ(list[0]->eFontSize, X_FONT_LARGE);
         EXPECT_EQ(list[0]->eAlign, TEXT_FONT_ALIGN_CENTER);
         EXPECT_EQ(list[0]->eColor, TEXT_FONT_COLOR_RED);
         EXPECT_EQ(list[0]->strAccount, "2");
         // The short icon name of the document has already been turned into a full path by the
         // parser; without an icon, as in the second message, the path is empty.
         EXPECT_EQ(list[0]->strIcon, "/phone/resource/xml_pic/DND.png");
         // The session id is an attribute of the root and is copied to the message, so the message
         // can be matched to its session without the root.
         EXPECT_EQ(list[0]->strSessionID, "s-42");
         EXPECT_EQ(list[1]->strText, "Plain");
         EXPECT_EQ(list[1]->strIcon, "");
         EXPECT_EQ(list[1]->eColor, TEXT_FONT_COLOR_DEFAULT);
         EXPECT_EQ(list[1]->eFontSize, X_FONT_NORMAL);
         EXPECT_EQ(list[2]->strText, "Message 1") << "trimmed of spaces";
         EXPECT_EQ(list[9]->strText, "Message 8");
     }},
    {"status_no_messages.xml", 0, XET_STATUS,
     [](XMLParseData& d) {
         XBStatusData& s = record<XBStatusData>(d);
         EXPECT_EQ(s.listStatusItem.size(), 0u);
         EXPECT_EQ(s.stAttr.nTimeout, 30);
     }},
    // ---- Configuration (the lines themselves: config_parse_test.cpp)
    {"configuration_lines.xml", 0, XET_CONFIGURATION,
     [](XMLParseData& d) {
         XBConfigData& c = record<XBConfigData>(d);
         EXPECT_FALSE(c.stAttr.bBeep);
         EXPECT_EQ(c.nFormat, XB_CONFIG_FORMAT_LINES);
         std::vector<ConfigItem*> list = items(c.listConfigItem);
         // In this format an item is one line of the form "name = value", and a break inside it
         // would read as two lines. The item is left out and the rest of the object still counts.
         ASSERT_EQ(list.size(), 2u) << "the item holding a line break is dropped";
         EXPECT_EQ(list[0]->szValue, "account.1.label = Reception");
         EXPECT_EQ(list[1]->szValue, "local_time.time_zone = +1");
     }},
    {"configuration_sections.xml", 0, XET_CONFIGURATION,
     [](XMLParseData& d) {
         XBConfigData& c = record<XBConfigData>(d);
         // Here file, section, parameter and value arrive as separate fields; in the lines format
         // the whole setting stands in szValue.
         EXPECT_EQ(c.nFormat, XB_CONFIG_FORMAT_SECTIONS);
         std::vector<ConfigItem*> list = items(c.listConfigItem);
         ASSERT_EQ(list.size(), 2u) << "the item holding a carriage return is dropped";
         EXPECT_EQ(list[0]->szPath, "/config/user/user.ini");
         EXPECT_EQ(list[0]->szSection, "Account1");
         EXPECT_EQ(list[0]->szParam, "Label");
         EXPECT_EQ(list[0]->szValue, "Reception");
         EXPECT_EQ(list[1]->szParam, "Empty");
         EXPECT_EQ(list[1]->szValue, "") << "an item without Value still counts";
     }},
    {"configuration_keys.xml", 0, XET_CONFIGURATION,
     [](XMLParseData& d) {
         XBConfigData& c = record<XBConfigData>(d);
         EXPECT_EQ(c.nFormat, XB_CONFIG_FORMAT_LINES);
         std::vector<ConfigItem*> list = items(c.listConfigItem);
         ASSERT_EQ(list.size(), 4u) << "the path element without config adds nothing";
         // The key form is rewritten into the lines format: section "linekey1" and parameter
         // "type" become "linekey.1.type", then " = " and the value. Section and parameter are
         // kept beside it, while the path is left empty.
         EXPECT_EQ(list[0]->szValue, "linekey.1.type = 16");
         EXPECT_EQ(list[0]->szSection, "linekey1");
         EXPECT_EQ(list[0]->szParam, "type");
         EXPECT_EQ(list[0]->szPath, "");
         EXPECT_EQ(list[1]->szValue, "linekey.1.value = 1001");
         EXPECT_EQ(list[2]->szValue, "memorykey.3.value = 1234") << "any sibling after the first Path";
         // With two numbers in play, the module and the key on it, each number gets its own place
         // in the dotted name.
         EXPECT_EQ(list[3]->szValue, "expansion_module.1.key.5.label = Sales");
     }},
    {"configuration_bad_first.xml", 9, XET_NONE, nullptr},
    {"configuration_one_item.xml", 0, XET_CONFIGURATION,
     [](XMLParseData& d) { EXPECT_EQ(record<XBConfigData>(d).listConfigItem.size(), 1u); }},
    {"configuration_1000.xml", 0, XET_CONFIGURATION,
     [](XMLParseData& d) { EXPECT_EQ(record<XBConfigData>(d).listConfigItem.size(), 1000u); }},
    {"configuration_1001.xml", 9, XET_NONE, nullptr},
    // ---- ImageScreen and ImageMenu
    {"imagescreen.xml", 0, XET_IMAGESCREEN,
     [](XMLParseData& d) {
         XBImageScreenData& img = record<XBImageScreenData>(d);
         EXPECT_EQ(img.stAttr.eImageMode, IMAGE_MODE_FULLSCREEN);
         EXPECT_EQ(img.stAttr.strDoneAction, "http://h/done");
         EXPECT_EQ(img.stAttr.nTimeout, 45);
         EXPECT_TRUE(img.stAttr.bLockIn);
         std::vector<ImageItem*> images = items(img.listImageItem);
         // Further images are ignored without an error, while an object with no image at all is
         // refused with 9.
         ASSERT_EQ(images.size(), 1u) << "only the first Image";
         EXPECT_FALSE(images[0]->bFromURL);
         EXPECT_EQ(images[0]->nVerticalAlign, IMAGE_ALIGN_TOP);
         EXPECT_EQ(images[0]->nHorizontalAlign, IMAGE_ALIGN_RIGHT);
         EXPECT_EQ(images[0]->nHeight, 0);
         EXPECT_EQ(images[0]->nWidth, 120);
         EXPECT_EQ(images[0]->strURL, "http://10.0.0.5/a/b/pic.png");
         // The local name is the last part of the URL, "pic.png", put under /tmp.
         EXPECT_EQ(images[0]->strLocalPath, "/tmp/pic.png");
         EXPECT_EQ(images[0]->nLoadState, IMAGE_LOAD_READY);
         // The base is stored apart from the entries and not joined to them: "one.xml" below stays
         // relative, and an entry with a full address stands as it is.
         EXPECT_EQ(img.stURIList.strBase, "http://10.0.0.5/keys/");
         std::vector<std::string> uris;
         for (XURIItem* item : items(img.stURIList.listURIItem)) {
             // List order is document order, so the first entry for a key is the one that stays.
             uris.push_back(item->strKey + "=" + item->strURI);
         }
         // The second "1" and the "*" after the empty one are ignored.
         EXPECT_EQ(uris, (std::vector<std::string>{"1=one.xml", "#=http://other/hash.xml"}));
         EXPECT_EQ(softkeys(img.vecSoftkey), (std::vector<std::string>{"1:Exit:SoftKey:Exit"}));
     }},
    {"imagemenu.xml", 0, XET_IMAGEMENU,
     [](XMLParseData& d) {
         XBImageScreenData& img = record<XBImageScreenData>(d);
         EXPECT_EQ(img.stAttr.eImageMode, IMAGE_MODE_REGULAR);
         std::vector<ImageItem*> images = items(img.listImageItem);
         ASSERT_EQ(images.size(), 1u);
         EXPECT_TRUE(images[0]->bFromURL);
         EXPECT_EQ(images[0]->nVerticalAlign, IMAGE_ALIGN_BOTTOM);
         EXPECT_EQ(images[0]->nHorizontalAlign, IMAGE_ALIGN_LEFT);
         EXPECT_EQ(images[0]->strLocalPath, "/tmp/logo.png") << "a URL without a slash";
         EXPECT_EQ(img.stURIList.listURIItem.size(), 0u);
     }},
    {"imagescreen_no_image.xml", 9, XET_NONE, nullptr},
    // ---- FormattedTextScreen
    {"formattedtext.xml", 0, XET_FORMATTEDTEXTSCREEN,
     [](XMLParseData& d) {
         XBFormattedTextData& t = record<XBFormattedTextData>(d);
         EXPECT_FALSE(t.stAttr.bBeep);
         EXPECT_EQ(t.stAttr.strCancelAction, "http://h/c");
         // Renders a list of lines as "size align / colour text" for one comparison per area:
         // "21/5 Header" is font size 2, alignment 1 and colour 5. The sizes and alignments are
         // single digits, so the two can stand side by side.
         auto texts = [](KRList<LineData*>& list) {
             std::vector<std::string> out;
             for (LineData* line : items(list)) {
                 out.push_back(std::to_string(line->eFontSize) + std::to_string(line->eAlign) + "/" +
                               std::to_string(line->eColor) + " " + line->strText);
             }
             return out;
         };
         EXPECT_EQ(texts(t.listHeader), (std::vector<std::string>{"21/5 Header", "10/1 Second header"}));
         // Header, scroll and footer lines go to separate lists; each keeps the order of the
         // document.
         EXPECT_EQ(texts(t.listScroll),
                   (std::vector<std::string>{"10/15 Scroll 1", "02/1 Scroll 2", "10/0 Scroll 3"}));
         EXPECT_EQ(texts(t.listFooter), (std::vector<std::string>{"30/1 Footer"}));
         // The key is at position 2, so an empty one fills position 1.
         EXPECT_EQ(softkeys(t.vecSoftkey), (std::vector<std::string>{"0::", "6:Next:SoftKey:Next"}));
     }},
    {"formattedtext_empty.xml", 9, XET_NONE, nullptr},
};

class ObjectParseTest : public xbtest::ParseTest {};

TEST_F(ObjectParseTest, EveryFixture)
{
    // Set before the first fixture, because the date defaults and localDate both need the same
    // day. A day past the 12th also keeps the month-first and day-first texts apart.
    platform::setLocalTime(1930000000);  // 2031-02-28 in UTC
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        CXMLParseAction job(kFile);
        parseText(job, xbtest::fixture(c.file));
        // Whether there is a record to take depends on the error code, so a wrong code ends the
        // test before the record is used.
        ASSERT_EQ(job.GetErrorCode(), c.error);
        // The record passes to the caller here, who has to hand it to ReleaseParseData. After an
        // error there is none to take, and the pointer is null.
        XMLParseData* data = job.TakeoutData();
        if (c.error != 0) {
            EXPECT_EQ(data, nullptr);
            continue;
        }
        ASSERT_NE(data, nullptr);
        ASSERT_NE(data->pData, nullptr);
        EXPECT_EQ(data->eType, c.type);
        c.check(*data);
        ReleaseParseData(data);
    }
    platform::setLocalTime(0);
}

TEST_F(ObjectParseTest, MissingFileAndOtherMakersWarning)
{
    // Nothing has been written to this path yet in this test, so Exec finds no file and reports 1.
    CXMLParseAction missing(kFile);
    EXPECT_FALSE(missing.Exec());
    EXPECT_EQ(missing.GetErrorCode(), 1);
    // A null path is taken as an empty name, and the job then fails like one whose file is
    // missing.
    CXMLParseAction nullPath(nullptr);
    EXPECT_EQ(nullPath.GetFileName(), "");
    EXPECT_FALSE(nullPath.Exec());
    EXPECT_EQ(nullPath.GetErrorCode(), 1);

    // The warning about another maker's root comes once per document, for
    // the first root without the prefix; roots with it give none.
    struct Warn {
        const char* file;
        const char* name;
        int count;
    };
    // In two_roots.xml the unknown root "Foo" gives the warning and the second root is the one
    // parsed. The last row expects no warning, so its empty name is never compared.
    for (const Warn& w : {Warn{"two_roots.xml", "Foo", 1}, Warn{"other_maker_textmenu.xml", "AcmePhoneTextMenu", 1},
                          Warn{"textmenu.xml", "", 0}}) {
        SCOPED_TRACE(w.file);
        // A fresh capture for each row keeps the warnings of the row before out of the count.
        platform::LogCapture log;
        CXMLParseAction job(kFile);
        parseText(job, xbtest::fixture(w.file));
        // The warning is not an error: a root with another maker's prefix is still parsed by the
        // rest of its name.
        EXPECT_EQ(job.GetErrorCode(), 0);
        int seen = 0;
        for (const platform::LogCapture::Line& line : log.lines()) {
            if (line.text.find(kOtherMaker) != std::string::npos) {
                ++seen;
                EXPECT_EQ(line.module, 39);
                EXPECT_EQ(line.level, 4);
                // Builds "[Foo]!" for the first row; together with the search text above, this
                // pins the name between the brackets and the end of the message.
                EXPECT_NE(line.text.find(std::string("[") + w.name + "]!"), std::string::npos) << line.text;
            }
        }
        EXPECT_EQ(seen, w.count);
    }
}

// The rows fit one rule: the leading digits are read, and a value outside 1 to 3600 becomes 30, so
// "15s" is 15 and "3601" is 30. The exception is the exact text "0", which stays 0, while "00" has
// the value zero but becomes 30. The eleven-digit row does not fit into 32 bits and must not wrap
// into the allowed range.
TEST_F(ObjectParseTest, StatusTimeouts)
{
    struct Row {
        const char* timeout;
        int expected;
    };
    for (const Row& r : {Row{"abc", 30}, Row{"0", 0}, Row{"00", 30}, Row{"3600", 3600}, Row{"3601", 30},
                         Row{"-1", 30}, Row{"15s", 15}, Row{"99999999999", 30}, Row{"", 30}}) {
        SCOPED_TRACE(r.timeout);
        CXMLParseAction job(kFile);
        // A status object without messages is valid, so the root with its one attribute is enough
        // to test the time-out.
        parseText(job, std::string("<KorvaneIPPhoneStatus Timeout=\"") + r.timeout + "\"/>");
        XMLParseData* data = job.TakeoutData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(record<XBStatusData>(*data).stAttr.nTimeout, r.expected);
        ReleaseParseData(data);
    }
}

TEST(XmlBrowserParserNames, TypesSoftkeysTrimAndImagePaths)
{
    // The path is only a name here: none of the calls below run the job, so no file has to exist.
    CXMLParseAction job("/tmp/x.xml");
    struct TypeRow {
        const char* name;
        XML_ELEMENT_TYPE type;
    };
    // A name is known by its ending, so the prefix is free: "XStatus" is a status.
    // "FormattedTextScreen" also ends in "TextScreen" and has to be recognised first, or it would
    // come out as a plain text screen. One letter more at the end, or just "Menu", matches
    // nothing.
    for (const TypeRow& r : {TypeRow{"KorvaneIPPhoneTextMenu", XET_TEXTMENU},
                             TypeRow{"KorvaneIPPhoneFormattedTextScreen", XET_FORMATTEDTEXTSCREEN},
                             TypeRow{"KorvaneIPPhoneTextScreen", XET_TEXTSCREEN},
                             TypeRow{"KorvaneIPPhoneImageMenu", XET_IMAGEMENU},
                             TypeRow{"KorvaneIPPhoneImageScreen", XET_IMAGESCREEN},
                             TypeRow{"KorvaneIPPhoneConfiguration", XET_CONFIGURATION},
                             TypeRow{"XStatus", XET_STATUS}, TypeRow{"Execute", XET_EXECUTE},
                             TypeRow{"KorvaneIPPhoneTextMenux", XET_NONE}, TypeRow{"Menu", XET_NONE},
                             TypeRow{"", XET_NONE}}) {
        EXPECT_EQ(job.GetTypeByName(r.name), r.type) << r.name;
    }

    struct KeyRow {
        const char* uri;
        XB_SOFTKEY_TYPE type;
    };
    // A built-in key needs the whole text in the exact case. Anything else that is not empty, even
    // with one blank at the end, is an address to load, so a misspelt key turns into a URI key and
    // not into an error.
    for (const KeyRow& r :
         {KeyRow{"SoftKey:Exit", XB_SOFTKEY_EXIT}, KeyRow{"SoftKey:BackSpace", XB_SOFTKEY_BACKSPACE},
          KeyRow{"SoftKey:ChangeMode", XB_SOFTKEY_CHANGEMODE}, KeyRow{"", XB_SOFTKEY_EMPTY},
          KeyRow{"softkey:exit", XB_SOFTKEY_URI}, KeyRow{"SoftKey:Exit ", XB_SOFTKEY_URI},
          KeyRow{"http://h/", XB_SOFTKEY_URI}}) {
        EXPECT_EQ(parse_softkey_helper(r.uri), r.type) << r.uri;
    }
    EXPECT_EQ(parse_softkey_helper(nullptr), XB_SOFTKEY_EMPTY);

    // Blanks inside the text stay; only those at the two ends go.
    EXPECT_EQ(CXMLParseAction::TrimString("  a b  "), "a b");
    EXPECT_EQ(CXMLParseAction::TrimString("\ta\t"), "\ta\t") << "only spaces";
    EXPECT_EQ(CXMLParseAction::TrimString("   "), "");

    // The file names do not follow from the icon names, as "Forward" and "Message" show, so the
    // mapping is a fixed one. It is case-sensitive: "dnd" gives an empty path although "DND" has
    // an icon.
    EXPECT_EQ(CXMLParseAction::GetIconPath("Forward"), "/phone/resource/xml_pic/FWD-Icon.png");
    EXPECT_EQ(CXMLParseAction::GetIconPath("Message"), "/phone/resource/xml_pic/TextMessage.png");
    EXPECT_EQ(CXMLParseAction::GetIconPath("Note"), "/phone/resource/xml_pic/note.png");
    EXPECT_EQ(CXMLParseAction::GetIconPath("Warning"), "/phone/resource/xml_pic/warning.png");
    EXPECT_EQ(CXMLParseAction::GetIconPath("dnd"), "");

    // Plain image names keep their name under /tmp; anything that could leave
    // /tmp, pass for an option of the scaling script or replace one of the
    // phone's own files there gets a name of the browser's.
    EXPECT_EQ(CXMLParseAction::GetImagePathByURL("http://h/a/b/Pic_1-x.JPG"), "/tmp/Pic_1-x.JPG");
    // Two of these names are in use under /tmp: "XmlBrowserFile" starts the names of downloaded
    // objects, and imageScale.out holds the scaling script's answer. Others have no usable last
    // part, or hold characters such as "?" and "%".
    for (const char* url : {"http://h/a/", "http://h/a/.", "http://h/a/..", "http://h/-rf.png", "http://h/.png",
                            "http://h/XmlBrowserFile3.xml", "http://h/imageScale.out", "http://h/pic.png?size=2",
                            "http://h/x/pic%2F.png", ""}) {
        const std::string path = CXMLParseAction::GetImagePathByURL(url);
        // rfind from position 0 tests the beginning of the path only. The prefix is 12 characters
        // long, so the next check starts right behind it and allows nothing but digits.
        EXPECT_EQ(path.rfind("/tmp/xb_img_", 0), 0u) << url << " -> " << path;
        EXPECT_EQ(path.find_first_not_of("0123456789", 12), std::string::npos) << path;
    }
    // The same URL gives a new name on each call, so a caller has to keep the path it was given
    // and cannot ask for it again.
    EXPECT_NE(CXMLParseAction::GetImagePathByURL("http://h/"), CXMLParseAction::GetImagePathByURL("http://h/"))
        << "each download its own file";
}

// The parts of a menu item, a directory entry and a soft key are read in
// one walk of the element's children: they must be what the first child of
// each name gives, whatever the order, repeats, comments or nesting.
TEST(XmlBrowserItemParts, FirstChildOfEachName)
{
    // Seven items, of which five are kept: the one whose first Prompt is empty and the one without
    // a Prompt drop out. The others try reversed order, repeats, a Prompt nested in a Title,
    // CDATA, names that merely begin like Dial, and a URI whose own text comes after a child
    // element, which reads as "tail".
    const std::string items =
        "<MenuItem><Prompt>plain</Prompt><URI>u1</URI><Dial>d1</Dial><Selection>s1</Selection></MenuItem>"
        "<MenuItem><Selection>s2</Selection><!-- note --><Dial>d2</Dial><URI>u2</URI><Prompt>reversed</Prompt>"
        "</MenuItem>"
        "<MenuItem><Prompt>first</Prompt><Prompt>second</Prompt><URI>u3a</URI><URI>u3b</URI></MenuItem>"
        "<MenuItem><Prompt></Prompt><Prompt>skipped: its first Prompt is empty</Prompt></MenuItem>"
        "<MenuItem><Title><Prompt>nested</Prompt></Title><Prompt><![CDATA[<cdata>]]></Prompt>"
        "<Dialx>no</Dialx><D>no</D><Dial/></MenuItem>"
        "<MenuItem>text<Prompt>after text</Prompt>more<URI><b>inner</b>tail</URI></MenuItem>"
        "<MenuItem><URI>no prompt</URI></MenuItem>";
    // The second key has Labels and not Label, so its label stays empty, and of its two addresses
    // the first one counts. The third is empty altogether.
    const std::string keys =
        "<SoftKey index=\"1\"><URI>SoftKey:Exit</URI><Label>Back</Label><Label>again</Label></SoftKey>"
        "<SoftKey index=\"2\"><Labels>x</Labels><URI>http://h/a</URI><URI>http://h/b</URI></SoftKey>"
        "<SoftKey index=\"3\"></SoftKey>";
    for (const char* root : {"KorvaneIPPhoneTextMenu", "KorvaneIPPhoneDirectory"}) {
        SCOPED_TRACE(root);
        const std::string text = std::string("<") + root + ">" + items + keys + "</" + root + ">";
        pugi::xml_document doc;
        // The options decide which nodes the tree holds, CDATA and comments among them, so the
        // reference tree is built with XB_PARSE_OPTIONS and not with pugixml's defaults.
        ASSERT_TRUE(doc.load_string(text.c_str(), XB_PARSE_OPTIONS));
        // The expected records, by the children's own look-ups.
        std::vector<std::vector<std::string>> expected;
        for (pugi::xml_node node : doc.first_child().children("MenuItem")) {
            // In pugixml a missing child gives an empty text and not a null pointer, so this one
            // test covers both the absent and the empty Prompt.
            if (*node.child("Prompt").child_value() != '\0') {
                expected.push_back({node.child("Prompt").child_value(), node.child("URI").child_value(),
                                    node.child("Dial").child_value(), node.child("Selection").child_value()});
            }
        }
        std::vector<std::string> expectedKeys;
        // Keys are collected in document order, which equals their positions only because the
        // indexes run 1, 2, 3 without a gap; a gap would need an empty entry here.
        for (pugi::xml_node key : doc.first_child().children("SoftKey")) {
            const std::string uri = key.child("URI").child_value();
            expectedKeys.push_back(std::to_string(parse_softkey_helper(uri.c_str())) + ":" +
                                   key.child("Label").child_value() + ":" + uri);
        }
        // Guards the reference itself: if the look-ups found nothing, two empty lists would
        // compare as equal.
        ASSERT_EQ(expected.size(), 5u);

        CXMLParseAction job("/tmp/x.xml");
        ASSERT_TRUE(job.ParseBuffer(text.data(), text.size()));
        XMLParseData* data = job.TakeoutData();
        ASSERT_NE(data, nullptr);
        std::vector<std::vector<std::string>> parsed;
        // Both roots hold the same items but fill different records, so the type decides which
        // cast is valid.
        if (data->eType == XET_TEXTMENU) {
            XBTextMenuData& menu = record<XBTextMenuData>(*data);
            for (MenuItem* item : xbtest::items(menu.listMenuItem)) {
                parsed.push_back({item->strPrompt, item->strURI, item->strDial, item->strSelection});
            }
            EXPECT_EQ(softkeys(menu.vecSoftkey), expectedKeys);
        } else {
            XBDirectoryData& directory = record<XBDirectoryData>(*data);
            for (DirMenuItem* item : xbtest::items(directory.listMenuItem)) {
                // A directory entry has no dial or selection field; the two blanks keep the rows
                // the same length as those of the menu.
                parsed.push_back({item->strPrompt, item->strURI, "", ""});
            }
            // The reference was read from the XML, where these parts do exist, so they are blanked
            // before the comparison.
            for (std::vector<std::string>& row : expected) {
                row[2] = row[3] = "";  // a directory entry has neither
            }
            EXPECT_EQ(softkeys(directory.vecSoftkey), expectedKeys);
        }
        EXPECT_EQ(parsed, expected);
        ReleaseParseData(data);
    }
}

}  // namespace
