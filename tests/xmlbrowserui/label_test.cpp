// Labels and the auto-resizing list view.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "XmlBrowserUI/AutoResizeLab.h"
#include "XmlBrowserUI/AutoResizeListView.h"
#include "XmlBrowserUI/BaseLabel.h"
#include "XmlBrowserUI/XBUIHelper.h"
#include "XmlBrowserUI/xmlbrowserui_testing.h"
#include "platform/log_capture.h"
#include "screen_test.h"
#include "ui/dialog.h"

namespace {

// Checks how the text labels and the list view built from them size, elide, cut, colour and reuse
// their content, by driving them directly and comparing geometry and text. The fixture lends three
// helpers: one searches for a font with a wanted text height, one writes a real PNG icon, one
// tells whether a widget painted more than a single colour. Many expected values are taken from
// the labels' own measuring, so they follow the installed font instead of fixed pixel counts. The
// last test puts the list view into a dialog and grabs the whole screen.
class Labels : public phonetest::ScreenTest {
protected:
    // A font whose one-line text measures exactly `height` pixels in a label
    // of the given layout (the pixel size is searched).
    template <class Measure>
    static QFont FontMeasuring(int height, Measure measure)
    {
        // Sizes 8 to 59 are tried in rising order and the first match wins. The callbacks passed
        // in here set the font on the caller's own label, so when the search stops that label
        // already carries the matching font.
        for (int pixels = 8; pixels < 60; ++pixels) {
            QFont font;
            font.setPixelSize(pixels);
            if (measure(font) == height) {
                return font;
            }
        }
        // A fatal assertion cannot be used in a function that returns a value. The test is marked
        // failed and goes on with a default font, so height checks after this may fail as a
        // consequence.
        ADD_FAILURE() << "no font measures " << height;
        return QFont();
    }

    std::string WriteIcon(const std::string& name) const
    {
        QImage image(32, 32, QImage::Format_ARGB32);
        // A QColor made of three parts is opaque, so the icon shows up when Blank compares pixels.
        // The icon-row test relies on the width of 32 when it works out the room left for text.
        image.fill(QColor(0x2b, 0x6a, 0xb0));
        const std::string path = root.path() + "/" + name;
        image.save(QString::fromStdString(path), "PNG");
        return path;
    }

    static bool Blank(QWidget& widget)
    {
        // grab() renders the widget through its paint event even if it was never shown. The widget
        // needs a size of at least 1 by 1, because pixel (0, 0) is the reference for the rest; a
        // fill of one colour counts as blank whatever that colour is.
        QImage image = widget.grab().toImage();
        const QRgb first = image.pixel(0, 0);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != first) {
                    return false;
                }
            }
        }
        return true;
    }
};

TEST_F(Labels, AWrappedBaseLabelTakesWholeRowsWithOneToSpare)
{
    // The two heights sit on either side of a row boundary. Measured 30 is 30 / 30 = 1 whole row
    // plus the spare one, 60 pixels; measured 29 is 0 whole rows plus the spare one, 30 pixels.
    for (int measured : {30, 29}) {
        SCOPED_TRACE(measured);
        CBaseLabel label;
        // Top-aligned, the measured height is the text's own (centred text
        // in the 25-pixel layout rectangle measures odd heights only).
        label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label.SetTextWrap(true);
        label.SetTextContent("Row");
        // Measuring is done on the label under test, since its alignment and wrapping influence
        // the height. The font found is then also handed over through SetTextFont, the setter the
        // other tests of this class use.
        label.SetTextFont(FontMeasuring(measured, [&](const QFont& font) {
            label.setFont(font);
            label.setWordWrap(true);
            return label.GetTextHeight("Row");
        }));
        EXPECT_EQ(label.GetAutoResizeHeight(), measured == 30 ? 60 : 30);
        label.UpdateDiaplay();
        // No SetLabLength was called, so 360 is the width the label takes by itself. The height
        // must be the one GetAutoResizeHeight announced before the update.
        EXPECT_EQ(label.size(), QSize(360, measured == 30 ? 60 : 30));
        EXPECT_TRUE(label.isVisible());
    }
}

// A measure made before is taken only where measuring again gives it: every
// combination of text, wrap, font, length, width and alignment measured
// through the store (each differing from others in one input only), then
// each measured anew on an empty store, in the other order.
TEST_F(Labels, AMeasureMadeBeforeIsWhatMeasuringAgainGives)
{
    // Everything a measure may depend on. The length goes to SetLabLength and the width to
    // resize(); they are separate fields so that a store mixing up the two would be found out.
    struct Inputs {
        QString text;
        bool wrap;
        QFont font;
        int length;
        int width;
        Qt::Alignment alignment;
    };
    std::vector<Inputs> cases;
    QFont small;
    small.setPixelSize(13);
    // Five texts times two values for each of the five other inputs make 5 * 32 = 160 cases. The
    // empty text is among them and must get entries of its own too.
    for (const QString& text : {QString(), QString("Row"), QString("A prompt long enough to be elided or wrapped at 200"),
                                QString("Line one\nand a second line"), QString::fromUtf8("Ünïcödé ώ 漢字 テスト")}) {
        for (bool wrap : {false, true}) {
            for (const QFont& font : {QFont(QString(), 18, 75), small}) {
                for (int length : {360, 200}) {
                    for (int width : {360, 120}) {
                        for (Qt::Alignment alignment : {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignTop}) {
                            cases.push_back(Inputs{text, wrap, font, length, width, alignment});
                        }
                    }
                }
            }
        }
    }
    // A fresh label is built for each measure, so nothing kept inside a label can carry over from
    // one case to the next. What is shared between the calls is the store, which lives outside the
    // labels.
    auto measure = [](const Inputs& in) {
        CBaseLabel label;
        label.SetTextContent(in.text);
        label.SetTextWrap(in.wrap);
        label.SetTextFont(in.font);
        label.SetLabLength(in.length);
        label.resize(in.width, 30);
        label.setAlignment(in.alignment);
        return label.MeasureAutoResize();
    };
    // The store outlives the labels, so measures left from earlier would be included in the counts
    // compared with cases.size() below.
    xmlbrowserui_testing::ForgetMeasures();
    std::vector<CBaseLabel::Measure> stored;
    for (const Inputs& in : cases) {
        stored.push_back(measure(in));
    }
    // Each has a place of its own, and a second round adds none.
    EXPECT_EQ(xmlbrowserui_testing::KnownMeasures(), static_cast<int>(cases.size()));
    for (const Inputs& in : cases) {
        measure(in);
    }
    EXPECT_EQ(xmlbrowserui_testing::KnownMeasures(), static_cast<int>(cases.size()));
    // The decrement sits in the condition because an unsigned index cannot go below zero: with 160
    // cases the body sees 159 down to 0. Emptying the store inside the loop forces a real
    // measurement for each case, where one emptying before the loop would let later cases be
    // served from it.
    for (size_t i = cases.size(); i-- > 0;) {
        SCOPED_TRACE(i);
        xmlbrowserui_testing::ForgetMeasures();
        const CBaseLabel::Measure plain = measure(cases[i]);
        EXPECT_EQ(stored[i].nHeight, plain.nHeight);
        EXPECT_EQ(stored[i].nTextWidth, plain.nTextWidth);
        EXPECT_EQ(stored[i].strText, plain.strText);
        EXPECT_EQ(stored[i].nWidth, plain.nWidth);
        EXPECT_EQ(stored[i].nLength, plain.nLength);
        EXPECT_EQ(stored[i].nAlignment, plain.nAlignment);
        EXPECT_TRUE(stored[i].font == plain.font);
    }

    // A change of the application's fonts empties the store.
    measure(cases.back());
    // Without an entry in the store, the check after the signal would pass without proving
    // anything.
    ASSERT_GT(xmlbrowserui_testing::KnownMeasures(), 0);
    // The signal is emitted by hand, as no font is really installed here. The count is read right
    // after it with no event loop in between, so the store has to be emptied directly by the
    // signal.
    emit qGuiApp->fontDatabaseChanged();
    EXPECT_EQ(xmlbrowserui_testing::KnownMeasures(), 0);
}

TEST_F(Labels, AOneLineBaseLabelIsElidedAndClickable)
{
    CBaseLabel label;
    label.SetLabLength(120);
    label.SetTextContent("A text much too long for one hundred and twenty pixels");
    label.SetTextColor(Qt::red);
    label.UpdateDiaplay();
    EXPECT_EQ(label.width(), 120);
    EXPECT_TRUE(label.text().endsWith("..."));
    EXPECT_EQ(label.palette().color(QPalette::Inactive, QPalette::WindowText), QColor(Qt::red));
    // The height is that of the elided text, which text() returns, plus 2 pixels; it does not come
    // from the longer text that was set.
    EXPECT_EQ(label.height(), label.GetTextHeight(label.text()) + 2);

    QSignalSpy clicks(&label, &CBaseLabel::clicked);
    // A click needs press and release on the label. The lone release comes first, while the spy is
    // still empty, so a wrongly emitted signal cannot hide behind the real click.
    QTest::mouseRelease(&label, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 0) << "a release without a press";
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);

    // Clearing resets the font as well as the text: back to 18 points and weight 75, the same
    // values other tests here pass to QFont by hand.
    label.ClearDisplay();
    EXPECT_EQ(label.text(), "");
    EXPECT_EQ(label.font().pointSize(), 18);
    EXPECT_EQ(label.font().weight(), 75);
}

TEST_F(Labels, AFocusedBaseLabelKeepsItsFocusAndPolicyWhenItsTextChanges)
{
    QWidget window;
    CBaseLabel* label = new CBaseLabel(&window);
    // The policy is set from outside, so neither UpdateDiaplay nor ClearDisplay may put back one
    // of its own. A label that dropped its policy or was hidden for a moment during an update
    // could lose the focus to another widget.
    label->setFocusPolicy(Qt::StrongFocus);
    label->SetTextContent("First");
    label->UpdateDiaplay();
    window.show();
    label->setFocus(Qt::OtherFocusReason);
    // The window is asked for its focus widget instead of calling hasFocus(), which also depends
    // on the window being the active one.
    ASSERT_EQ(window.focusWidget(), label);
    label->SetTextContent("Second");
    label->UpdateDiaplay();
    EXPECT_EQ(label->text(), "Second");
    EXPECT_EQ(label->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(window.focusWidget(), label);
    label->ClearDisplay();
    EXPECT_EQ(label->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(window.focusWidget(), label);
}

TEST_F(Labels, SettersIgnoreTheValuesTheyDoNotTake)
{
    AutoResizeLab label(200, 30, nullptr);
    // Zero is refused for the width and the minimum height, which keep 200 and 1. The row height
    // refuses -1 but takes 0, as the second call below shows, so the setters do not share one
    // limit.
    label.SetFixWidth(0);
    label.SetMinimumHeight(0);
    label.SetCellRowHeight(-1);
    EXPECT_EQ(label.GetFixWidth(), 200);
    EXPECT_EQ(label.GetMinimumHeight(), 1);
    EXPECT_EQ(label.GetCellRowHeight(), 30);
    label.SetCellRowHeight(0);
    EXPECT_EQ(label.GetCellRowHeight(), 0);
    EXPECT_EQ(label.objectName(), "AutoResizeLab");
    EXPECT_TRUE(label.wordWrap());

    AutoResizeListView view(300, nullptr);
    view.SetLabMinimumHeight(1);
    EXPECT_EQ(view.GetLabMinimumHeight(), 1);
    view.SetLabMinimumHeight(5);
    EXPECT_EQ(view.GetLabMinimumHeight(), 5);
    // The width given to the constructor is the item width until a positive one replaces it.
    view.SetItemFixWidth(0);
    EXPECT_EQ(view.GetItemFixWidth(), 300);
}

TEST_F(Labels, AWrappedLabelGrowsByWholeCellRowsAndByTheIconRow)
{
    AutoResizeLab label(440, 30, nullptr);
    label.setFont(FontMeasuring(30, [&](const QFont& font) {
        label.setFont(font);
        return label.CountTextHeight("Row");
    }));
    // The text measures 30 and a cell row is 30 high, so 30 / 30 = 1 row plus one more gives 60.
    label.SetLabText("Row");
    EXPECT_EQ(label.height(), 60) << "a text of exactly one row gets a row more";
    EXPECT_EQ(label.size().width(), 440);

    // With an icon, a text longer than the first row: the first row is
    // split off and counted as its own row.
    label.setFont(QFont(QString(), 18, 75));
    label.SetIconPath(WriteIcon("icon.png"));
    label.SetDrawIcon(true);
    const QString text = "Status line with a long text that needs more than the one row the icon leaves free";
    // The icon takes 32 of the 440 pixels in the first row. The last argument asks for a cut
    // between words, so the first row ends with a whole word.
    const QString firstRow = cutTextForWidth(text, QFontMetrics(label.font()), 440 - 32, false);
    // If the text fitted beside the icon there would be no rest, and the height below would not
    // test the split.
    ASSERT_NE(firstRow, text);
    // The rest begins with the space at which the first row was cut, because word cutting leaves
    // that space out. It is measured at the full label width, as the icon takes room in the first
    // row alone.
    const int rest = label.CountTextHeight(text.mid(firstRow.length()));
    label.SetLabText(text);
    // The rest is rounded like a text without icon: a rest of 40 pixels, for example, would add 40
    // / 30 * 30 + 30 = 60 to the first row's height.
    EXPECT_EQ(label.height(), label.GetFirstRowHeight() + (rest / 30) * 30 + 30);
    EXPECT_EQ(label.text(), text);

    // Without auto-resize only the text changes.
    const QSize before = label.size();
    label.OpenAutoResize(false);
    label.SetLabText("Short");
    EXPECT_EQ(label.size(), before);
    EXPECT_EQ(label.text(), "Short");
}

TEST_F(Labels, CuttingALabelToAHeight)
{
    AutoResizeLab label(200, 0, nullptr);
    label.setFont(QFont(QString(), 18, 75));
    const QString text = "one two three four five six seven eight nine ten eleven twelve";
    label.SetLabText(text);
    const int line = label.FontlineSpacing();
    // The text has to run over more than two lines, or cutting to two would have nothing to
    // remove.
    ASSERT_GT(label.height(), 2 * line);

    // Two lines' worth: the words beyond are blanked, the length kept.
    label.ResetSetTextByHeight(2 * line + 1);
    const QString cut = label.text();
    // One space is put before the first word, which accounts for the extra character. The words
    // cut off become blanks, so the length does not shrink with them and trimmed() is needed to
    // get at the words that stay.
    EXPECT_EQ(cut.length(), text.length() + 1);
    EXPECT_TRUE(cut.startsWith(" one two"));
    EXPECT_TRUE(cut.trimmed().length() < text.length());
    EXPECT_LE(label.CountTextHeight(cut.trimmed()), 2 * line + 1);

    // Taller than the label: nothing happens.
    label.SetLabText(text);
    // The text was set again just before, since the cut had replaced it. One pixel above the
    // label's own height is the smallest request that counts as taller.
    label.ResetSetTextByHeight(label.height() + 1);
    EXPECT_EQ(label.text(), text);

    // Below one line: nothing stays, and the icon goes.
    label.SetDrawIcon(true);
    // One pixel less than a line leaves no room for text. The icon is switched on beforehand to
    // show that the cut switches it off.
    label.ResetSetTextByHeight(line - 1);
    EXPECT_EQ(label.text(), "");
    EXPECT_FALSE(label.IsDrawIcon());
}

TEST_F(Labels, ACentredIconRowTooWidePaintsNothing)
{
    AutoResizeLab label(120, 0, nullptr);
    label.setFont(QFont(QString(), 18, 75));
    label.setAlignment(Qt::AlignHCenter);
    label.SetIconPath(WriteIcon("icon.png"));
    label.SetDrawIcon(true);
    // A single word offers no place to wrap, so the row keeps the word's full width. Together with
    // the icon that is more than 120 pixels, and centring finds no valid start.
    label.SetLabText("Unbreakablelongword");
    // The capture has to exist before Blank is called, because grabbing the label is what runs its
    // paintEvent and writes the message.
    platform::LogCapture log;
    EXPECT_TRUE(Blank(label));
    EXPECT_TRUE(log.contains("AutoResizeLab::paintEvent count icon pos error!"));

    // Left-aligned, the same row is drawn from 0 with its icon.
    label.setAlignment(Qt::AlignLeft);
    EXPECT_FALSE(Blank(label));
}

TEST_F(Labels, BadTextsAndIconsDrawWithoutIcon)
{
    const std::string notImage = root.path() + "/icon.png";
    root.write("/icon.png", "not an image");
    AutoResizeListView view(440, nullptr);
    view.SetWrapWord(true);
    // One line for each kind of trouble: a file that exists but is no image, a path with no file
    // behind it, and an empty text without icon.
    std::list<LabDisplayData> lines(3);
    auto it = lines.begin();
    // The bytes are not valid UTF-8. The space after \xfe and \xc3 also ends the escape; without
    // it the b that follows would be read as one more hex digit.
    it->strText = std::string("\xff\xfe broken \xc3 bytes");
    it->strIconPath = notImage;
    (++it)->strText = std::string(5000, 'x');
    it->strIconPath = root.path() + "/missing.png";
    (++it)->strText = "";
    view.SetViewData(lines, false);
    ASSERT_EQ(view.GetLabels().size(), 3u);
    platform::LogCapture log;
    for (AutoResizeLab* label : view.GetLabels()) {
        EXPECT_FALSE(label->HasIcon());
        EXPECT_FALSE(label->IsDrawIcon()) << "laid out and drawn as a line without icon";
        // A label with text has to paint something. The third one has an empty text and may stay
        // blank, hence the combined condition.
        EXPECT_FALSE(Blank(*label) && !label->text().isEmpty());
    }
    // The capture began after SetViewData, so this covers what painting logged, not the loading of
    // the icons.
    EXPECT_FALSE(log.contains("icon pos error"));
    EXPECT_TRUE(view.GetLabels().front()->text().contains("broken"));
    view.resize(440, view.height());
    EXPECT_FALSE(view.grab().isNull());
}

TEST_F(Labels, TheListViewReusesItsLabels)
{
    AutoResizeListView view(440, nullptr);
    auto lines = [](int n) {
        std::list<LabDisplayData> list;
        for (int i = 0; i < n; ++i) {
            LabDisplayData data;
            data.strText = "Line " + std::to_string(i);
            data.nFontPointSize = 12 + 6 * i;
            data.color = Qt::blue;
            list.push_back(data);
        }
        return list;
    };
    view.SetViewData(lines(3), false);
    ASSERT_EQ(view.GetLabels().size(), 3u);
    // The pointers are copied because the next SetViewData changes the view's own list.
    std::vector<AutoResizeLab*> first(view.GetLabels().begin(), view.GetLabels().end());
    // A QPointer turns null when its object is deleted, so the deletion can be tested without
    // touching a dangling pointer.
    QPointer<AutoResizeLab> third(first[2]);
    for (AutoResizeLab* label : first) {
        // The view itself is never shown, which makes isVisible() false for its children.
        // isVisibleTo asks whether the label would show once the view does.
        EXPECT_TRUE(label->isVisibleTo(&view));
        EXPECT_EQ(label->width(), 440);
    }

    // Two lines: the first two labels are reused, the third deleted.
    view.SetViewData(lines(2), false);
    std::vector<AutoResizeLab*> second(view.GetLabels().begin(), view.GetLabels().end());
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0], first[0]);
    EXPECT_EQ(second[1], first[1]);
    EXPECT_TRUE(third.isNull());
    // The labels are stacked without a gap: the second starts where the first ends, and the view
    // is as high as both together.
    EXPECT_EQ(second[1]->y(), second[0]->height());
    EXPECT_EQ(view.height(), second[0]->height() + second[1]->height());
    EXPECT_EQ(second[1]->font().pointSize(), 18);

    // With clear, every label is made anew.
    view.SetViewData(lines(2), true);
    EXPECT_NE(view.GetLabels().front(), first[0]);

    // Item width for all; an empty list deletes every label, the view 0 high.
    view.SetItemFixWidth(300);
    EXPECT_EQ(view.GetLabels().front()->width(), 300);
    view.SetViewData(std::list<LabDisplayData>(), false);
    EXPECT_TRUE(view.GetLabels().empty());
    EXPECT_EQ(view.height(), 0);
}

TEST_F(Labels, RecordsBecomeLinesAndOnlyWhatFitsIsShown)
{
    AutoResizeListView view(440, nullptr);
    LineData header;
    header.eFontSize = X_FONT_LARGE;
    header.eColor = TEXT_FONT_COLOR_RED;
    header.eAlign = TEXT_FONT_ALIGN_RIGHT;
    header.strText = "Header";
    // Three of the four pointers lead to the same local record, so the view may read the records
    // but must not delete them.
    std::list<LineData*> records = {&header, nullptr, &header, &header};
    view.SetViewData(records, false);
    ASSERT_EQ(view.GetLabels().size(), 3u) << "the null record is skipped";
    AutoResizeLab* label = view.GetLabels().front();
    EXPECT_EQ(label->font().pointSize(), 28);
    // alignment() also holds the vertical flags; the mask leaves the horizontal part for the
    // comparison.
    EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    // Room for one and a half labels: the second is cut, the third hidden.
    const int row = label->height();
    // With rows of 40, for example, the room is 60: the first label fits whole, the second has 20
    // left, and the third would start at 80 and is hidden.
    view.ShowThePartLabByHeight(row + row / 2);
    std::vector<AutoResizeLab*> labels(view.GetLabels().begin(), view.GetLabels().end());
    EXPECT_TRUE(labels[0]->isVisibleTo(&view));
    EXPECT_FALSE(labels[2]->isVisibleTo(&view));

    StatusItem status;
    status.strText = "Voice mail 2";
    status.eColor = TEXT_FONT_COLOR_GREEN;
    view.SetViewData(std::list<StatusItem>{status}, true);
    ASSERT_EQ(view.GetLabels().size(), 1u);
    EXPECT_EQ(view.GetLabels().front()->text(), "Voice mail 2");
    EXPECT_FALSE(view.GetLabels().front()->IsDrawIcon());
}

// A dialog with status lines as the browser screens lay them out.
class CDlgLines : public CBaseDialog {
public:
    // The view is 460 wide at x = 10, which leaves 10 pixels on either side of a 480 pixel screen.
    // It starts with height 0, as SetViewData sets the height from the lines.
    CDlgLines()
    {
        view = new AutoResizeListView(460, this);
        view->move(10, 6);
        view->resize(460, 0);
        view->SetWrapWord(true);
        m_SoftkeyData[0].m_strSoftkeyTitle = "Exit";
        m_SoftkeyData[3].m_strSoftkeyTitle = "Next";
    }
    // The dialog is its parent and deletes it. It is public so that the test can fill it once the
    // dialog is up.
    AutoResizeListView* view;
};

TEST_F(Labels, AScreenOfLinesIsPictured)
{
    CDialogFactory::RegisterDialog("CDlgLines", [] { return new CDlgLines; });
    // The framework makes the dialog by its registered name and returns the base type. The cast
    // holds because the function registered above makes a CDlgLines.
    CDlgLines* dialog = static_cast<CDlgLines*>(UIManager_CreatePrivateDlg("CDlgLines", ""));
    ASSERT_NE(dialog, nullptr);
    UIManager_UpdateWnd(dialog);
    // The four lines differ on purpose: a large one with an icon, a centred one that wraps, a
    // small right-aligned one, and one whose text goes on below its icon row.
    std::list<StatusItem> items(4);
    auto it = items.begin();
    it->strText = "Missed calls: 2";
    it->strIcon = WriteIcon("missed.png");
    it->eFontSize = X_FONT_DOUBLE;
    it->eColor = TEXT_FONT_COLOR_RED;
    (++it)->strText = "A status line long enough to be wrapped onto a second row of the screen";
    it->eAlign = TEXT_FONT_ALIGN_CENTER;
    it->eColor = TEXT_FONT_COLOR_BLUE;
    (++it)->strText = "Small grey footnote";
    it->eFontSize = X_FONT_SMALL;
    it->eColor = TEXT_FONT_COLOR_DARKGRAY;
    it->eAlign = TEXT_FONT_ALIGN_RIGHT;
    (++it)->strText = "Text with icon after the first row wraps here and continues below the icon row";
    it->strIcon = WriteIcon("note.png");
    dialog->view->SetViewData(items, false);
    const std::string path = screenshotPath("lines");
    ASSERT_TRUE(platform::ui::grabScreen(path));
    EXPECT_EQ(QImage(QString::fromStdString(path)).size(), QSize(480, 272));
    // With PHONE_KEEP_SCREENS naming a directory, the picture is copied there to be looked at.
    // Unset, nothing is kept here, and the result of the test is the same either way.
    if (const char* keep = getenv("PHONE_KEEP_SCREENS")) {
        QImage(QString::fromStdString(path)).save(QString(keep) + "/xmlbrowserui_lines.png");
    }
    // The factory is reached through static calls and outlasts this test, so the function
    // registered above is replaced with null.
    CDialogFactory::RegisterDialog("CDlgLines", nullptr);
}

}  // namespace
