// Shared constants and style helpers of the screens framework.
#pragma once

#include <QColor>
#include <QRect>

class QComboBox;
class QLineEdit;
class QObject;
class QWidget;

// The browser's area of the screen: above the soft-key bar.
static const QRect RECT_XMLBrowser(0, 0, 480, 232);
// The theme's text colour.
static const QColor THEME_COLOR(Qt::black);

// Font of the widget: the default family at that point size and weight; with
// applyToChildren the widget's children take it too.
void setFontStyle(int pointSize, int weight, QWidget* widget, bool applyToChildren);
// Text colour of the widget from the theme's colours: 1 black, 2 white, 3
// grey, 4 red, else the theme colour; state 0 all colour groups, 1 only
// disabled.
void SetWgtFontColor(QWidget* widget, int color, int state);
// The framework's look of a read-only edit (no frame, transparent).
void SetLineEditStype(QLineEdit* edit);
// The framework's look of an edit.
void SetLineEditStyle(QLineEdit* edit);
void SetComboBoxStyle(QComboBox* combo);
// Whether the object is a descendant of parent (not parent itself).
bool isChildOf(const QObject* object, const QObject* parent);
