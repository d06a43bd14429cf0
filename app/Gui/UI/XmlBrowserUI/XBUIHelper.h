// Text and kind helpers of the XML browser screens: texts measured and cut
// to a pixel width, item heights split into pages, and the font-size, colour,
// alignment and soft-key kinds of the parsed objects as toolkit values.
#pragma once

#include <QColor>
#include <QFontMetrics>
#include <QString>

#include <vector>

#include "XmlBrowser/Records/XmlBrowserRecords.h"

class QLabel;

// Log module of the browser screens.
enum { XB_UI_LOG_MODULE = 40 };

// The text cut to at most width pixels: cutAnywhere cuts after any
// character; otherwise the cut goes back to the last space that fits, and a
// first word wider than width is given whole (callers elide it).
QString cutTextForWidth(const QString& text, const QFontMetrics& fm, int width, bool cutAnywhere);
// The text ended with "..." so that it fits in width pixels; unchanged when it
// fits or when not even "..." fits.
QString replaceTextByWidth(const QString& text, int width, const QFontMetrics& fm);
// replaceTextByWidth to the label's width and font; a word-wrapping label's
// text stays.
QString replaceLabelText(const QString& text, QLabel* label);
// Splits items of the heights into pages of pageHeight, appending the item
// count of each page to pages, and returns the number of entries in pages.
// An item at least a page high has a page of its own (no page stays empty).
int GetSumPage(int pageHeight, std::vector<int> heights, std::vector<int>& pages);

int TypeToFontPointSize(X_FONT_TYPE type);
Qt::Alignment TypeToAlignmentFlag(TEXT_FONT_ALIGN align);
QColor TypeToColor(TEXT_FONT_COLOR color);
// The default soft key of a kind.
SoftkeyParam TypeToSoftInfo(XB_SOFTKEY_TYPE type);
