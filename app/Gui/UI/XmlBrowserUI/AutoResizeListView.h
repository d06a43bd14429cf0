// A frame that stacks one AutoResizeLab per line of data, top to bottom, and
// is as high as their sum.
#pragma once

#include <QColor>
#include <QFrame>

#include <list>
#include <string>

#include "XmlBrowser/Records/XmlBrowserRecords.h"

class AutoResizeLab;

// One shown line.
struct LabDisplayData {
    int nFontPointSize = 0;                    // 0: the label's size stays
    QColor color;                              // invalid: the label's colour stays
    Qt::Alignment eAlign = Qt::AlignHCenter;
    std::string strText;                       // UTF-8
    std::string strIconPath;                   // "" for none
};

class AutoResizeListView : public QFrame {
public:
    explicit AutoResizeListView(QWidget* parent = nullptr);
    AutoResizeListView(int itemFixWidth, QWidget* parent = nullptr);
    ~AutoResizeListView() override;

    void SetWrapWord(bool wrap) { m_bWrapWord = wrap; }
    void SetRowHeight(int height) { m_nRowHeight = height; }
    // Taken only above 1.
    void SetLabMinimumHeight(int height);
    // A new positive width is stored and given to every label.
    void SetItemFixWidth(int width);
    // Every label gets the width (positive only), keeping its height.
    void ResetItemWidth(int width);
    void ClearListData();

    void SetLabStyle(const LabDisplayData& data, AutoResizeLab* label);
    // Shows the lines: labels are reused in order, new ones made, those left
    // over deleted; with clear every label is made anew. The view becomes as
    // high as the labels.
    void SetViewData(const std::list<LabDisplayData>& lines, bool clear);
    void SetViewData(const std::list<StatusItem>& items, bool clear);
    // Null entries are skipped.
    void SetViewData(const std::list<LineData*>& lines, bool clear);
    // Shows only what fits in height h: the label that crosses it is cut to
    // it, those below are hidden.
    void ShowThePartLabByHeight(int height);

    const std::list<AutoResizeLab*>& GetLabels() const { return m_listLab; }
    int GetItemFixWidth() const { return m_nItemFixWidth; }
    int GetLabMinimumHeight() const { return m_nLabMinimumHeight; }

private:
    std::list<AutoResizeLab*> m_listLab;
    int m_nRowHeight;
    int m_nItemFixWidth;
    int m_nLabMinimumHeight;
    bool m_bWrapWord;
};
