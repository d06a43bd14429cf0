// Text and kind helpers of the XML browser screens.
#include "XmlBrowserUI/XBUIHelper.h"

#include <QLabel>

QString cutTextForWidth(const QString& text, const QFontMetrics& fm, int width, bool cutAnywhere)
{
    if (text.isEmpty() || width <= 0 || fm.horizontalAdvance(text) <= width) {
        return text;
    }
    // The longest prefix, one character shorter at least, that fits (the
    // prefixes' widths grow with their length: halving finds it without
    // measuring every length of a long text).
    int low = 0;
    // The whole text is known not to fit, so the search starts one character below its length. The
    // empty prefix at low always counts as fitting.
    int high = text.length() - 1;
    while (low < high) {
        // Rounding up is what ends the loop: with low 3 and high 4 the middle is 4, while rounding
        // down would give 3 again and low would never move.
        const int middle = (low + high + 1) / 2;
        if (fm.horizontalAdvance(text.left(middle)) <= width) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    const QString cut = text.left(low);
    if (cutAnywhere) {
        return cut;
    }
    // If "one two three" has room for 9 characters, the prefix is "one two t" and the result "one
    // two"; the space itself is dropped.
    const int space = cut.lastIndexOf(QLatin1Char(' '));
    if (space >= 0) {
        return cut.left(space);
    }
    // No space fits, so the first word is given whole; a text without any space comes back
    // complete.
    const int first = text.indexOf(QLatin1Char(' '));
    return first >= 0 ? text.left(first) : text;
}

QString replaceTextByWidth(const QString& text, int width, const QFontMetrics& fm)
{
    if (text.isEmpty() || width >= fm.horizontalAdvance(text)) {
        return text;
    }
    // The dots take their share of the width first, and the prefix is fitted into what is left.
    const int available = width - fm.horizontalAdvance(QStringLiteral("..."));
    if (available < 1) {
        return text;
    }
    int low = 0;
    int high = text.length() - 1;
    // The middle is rounded down here, so halving stops while a few lengths are still open, and
    // the loop below settles them one by one from the top. With 10 characters of which 6 fit with
    // room to spare, low goes 0, 4, 6 and high drops from 9 to 6.
    while (high - low > 2) {
        const int middle = (low + high) / 2;
        if (fm.horizontalAdvance(text.left(middle)) <= available) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    int length = high;
    // A prefix exactly as wide as the space left is shortened too. The length can reach 0, which
    // leaves the dots alone.
    while (length > 0 && fm.horizontalAdvance(text.left(length)) >= available) {
        --length;
    }
    return text.left(length) + QStringLiteral("...");
}

QString replaceLabelText(const QString& text, QLabel* label)
{
    if (label == nullptr || text.isEmpty() || label->wordWrap()) {
        return text;
    }
    // The label's present width and font are used, so both must be set before the text is fitted.
    return replaceTextByWidth(text, label->width(), QFontMetrics(label->font()));
}

// Entries already in pages are kept and counted in the result, so pass an empty vector to get the
// number of pages.
int GetSumPage(int pageHeight, std::vector<int> heights, std::vector<int>& pages)
{
    if (heights.empty()) {
        return 0;
    }
    const int count = static_cast<int>(heights.size());
    int start = 0;
    int sum = 0;
    // Page height 100 with items 40, 60, 50, 70, 120: 40 and 60 fill a page exactly, 50 is closed
    // off by 70, 70 by 120, and 120 stands alone. The pages become 2, 1, 1, 1 and the result is 4.
    for (int i = 0; i < count; ++i) {
        sum += heights[i];
        if (sum == pageHeight) {
            pages.push_back(i - start + 1);
            start = i + 1;
            sum = 0;
        } else if (sum > pageHeight) {
            if (i > start) {
                pages.push_back(i - start);
                // The item that overflowed opens the next page, so its height is already counted
                // there.
                start = i;
                sum = heights[i];
            }
            // An item at least a page high fills a page alone.
            if (sum >= pageHeight) {
                pages.push_back(1);
                start = i + 1;
                sum = 0;
            }
        }
    }
    // Items after the last full page form a final, shorter one.
    if (start <= count - 1) {
        pages.push_back(count - start);
    }
    return static_cast<int>(pages.size());
}

int TypeToFontPointSize(X_FONT_TYPE type)
{
    // Font kinds can be plain numbers cast to the enum, so an unknown value falls back to the
    // normal size.
    switch (type) {
    case X_FONT_SMALL:
        return 12;
    case X_FONT_DOUBLE:
        return 24;
    case X_FONT_LARGE:
        return 28;
    case X_FONT_NORMAL:
    default:
        return 18;
    }
}

Qt::Alignment TypeToAlignmentFlag(TEXT_FONT_ALIGN align)
{
    // Only a horizontal flag is returned, and an unknown value centres the text.
    switch (align) {
    case TEXT_FONT_ALIGN_LEFT:
        return Qt::AlignLeft;
    case TEXT_FONT_ALIGN_RIGHT:
        return Qt::AlignRight;
    case TEXT_FONT_ALIGN_CENTER:
    default:
        return Qt::AlignHCenter;
    }
}

QColor TypeToColor(TEXT_FONT_COLOR color)
{
    // The position in the table is the numeric value of the colour kind, so the order must not
    // change: 1 is black, 2 red, 3 green.
    static const QRgb kColors[] = {
        qRgb(255, 255, 255),  // 0: the screens' own
        qRgb(0, 0, 0),        qRgb(255, 0, 0),     qRgb(0, 255, 0),     qRgb(128, 128, 0),
        qRgb(0, 0, 255),      qRgb(255, 0, 255),   qRgb(0, 255, 255),   qRgb(211, 211, 211),
        qRgb(128, 128, 128),  qRgb(255, 102, 102), qRgb(144, 238, 144), qRgb(255, 255, 0),
        qRgb(132, 112, 255),  qRgb(255, 119, 255), qRgb(224, 255, 255),
    };
    const int index = static_cast<int>(color);
    // A number outside 0 to 15 gives opaque white, the same as entry 0.
    if (index < 0 || index >= static_cast<int>(sizeof(kColors) / sizeof(kColors[0]))) {
        return QColor(255, 255, 255, 255);
    }
    return QColor(kColors[index]);
}

SoftkeyParam TypeToSoftInfo(XB_SOFTKEY_TYPE type)
{
    // Select is dispatched by its kind alone; its URI is never read.
    static const struct {
        XB_SOFTKEY_TYPE type;
        const char* label;
        const char* uri;
    } kKeys[] = {
        {XB_SOFTKEY_EXIT, "Exit", "SoftKey:Exit"},
        {XB_SOFTKEY_SELECT, "Select", "SoftKey:Select"},
        {XB_SOFTKEY_DIAL, "Dial", "SoftKey:Dial"},
        {XB_SOFTKEY_SUBMIT, "Submit", "SoftKey:Submit"},
        {XB_SOFTKEY_PREVIOUS, "Previous", "SoftKey:Previous"},
        {XB_SOFTKEY_NEXT, "Next", "SoftKey:Next"},
        {XB_SOFTKEY_DOT, "Dot", "SoftKey:Dot"},
        {XB_SOFTKEY_BACKSPACE, "BackSpace", "SoftKey:BackSpace"},
        {XB_SOFTKEY_NEXTSPACE, "NextSpace", "SoftKey:NextSpace"},
    };
    SoftkeyParam key;
    key.eType = type;
    // A kind missing from the table keeps its own type and the label it was constructed with, but
    // carries the Exit URI.
    key.strURI = "SoftKey:Exit";
    for (const auto& entry : kKeys) {
        if (entry.type == type) {
            key.strLabel = entry.label;
            key.strURI = entry.uri;
        }
    }
    return key;
}
