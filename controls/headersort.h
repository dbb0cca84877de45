#pragma once

// The sortable column header above an owner-drawn list: a row of raised sections whose dividers the
// user drags to resize the columns and whose sections the user clicks to choose the sort column; the
// sorted section shows a small arrow. The owning window sorts its list in OnSorted and re-lays its
// rows in OnSized. The last section always reaches the right edge. Texts are Windows-1252.

#include "foundation/headersections.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

enum TBorderStyle { bsNone, bsSingle };

class THeaderSort : public QWidget, public HeaderSections {
    Q_OBJECT
public:
    using SectionEvent = std::function<void(THeaderSort& Sender, int ASection, int AWidth)>;
    using SortEvent = std::function<void(THeaderSort& Sender, int Sorted)>;

    explicit THeaderSort(QWidget* parent = nullptr);

    // ---- Sections ------------------------------------------------------------------------------------
    // A new section is as wide as its text + 8 pixels; so is one whose text is replaced by Put.
    int Count() const { return static_cast<int>(m_sections.size()); }
    const std::string& Get(int index) const;
    void Put(int index, const std::string& text);
    void* GetObject(int index) const;
    void PutObject(int index, void* object);
    int Add(const std::string& text, void* object = nullptr);
    void Insert(int index, const std::string& text, void* object = nullptr);
    void Delete(int index);
    void Clear();
    // The sections as a form stores them, one string each: a character 0, the width in decimal, a
    // character 0, the text. A string without the leading 0 is a text 75 pixels wide, and so is a
    // width that does not read as a number.
    void LoadSections(const std::vector<std::string>& stored);

    // The last section's width is what the others leave of the client width; out of range: 0.
    int GetSectionWidth(int Index) const;
    void SetSectionWidth(int Index, int Width);

    // ---- Sorting ------------------------------------------------------------------------------------
    // 0: no sort column; n > 0: section n (from 1) ascending; -n: descending.
    int Sorted() const { return m_sorted; }
    void setSorted(int sorted); // tells OnSorted, also when set from code
    bool UpandDown() const { return m_upAndDown; }
    void setUpandDown(bool upAndDown) { m_upAndDown = upAndDown; }
    bool AllowResize() const { return m_allowResize; }
    void setAllowResize(bool allowResize) { m_allowResize = allowResize; }
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(TBorderStyle style);

    // A click on the client x as the mouse makes it: chooses or turns the sort column.
    void ColumnClick(int x, Qt::MouseButton button);

    SectionEvent OnSizing;
    SectionEvent OnSized;
    SortEvent OnSorted;

    // ---- HeaderSections -----------------------------------------------------------------------------
    int sectionCount() const override { return Count(); }
    int sectionWidth(int index) const override { return GetSectionWidth(index); }
    void setSectionWidth(int index, int width) override { SetSectionWidth(index, width); }
    QString sectionText(int index) const override;
    void setSectionText(int index, const QString& text) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Section {
        void* data = nullptr;
        int width = 75;
        std::string text;
    };

    int clientWidth() const;
    QPoint toClient(const QPointF& point) const;
    int textWidth(const std::string& text) const;
    // Looks for a divider within reach of the client x; remembers it and says whether it was found.
    bool grabDivider(int x);
    void drawArrow(QPainter& painter, const QRect& section, int textWidth) const;

    std::vector<Section> m_sections;
    bool m_allowResize = true;
    bool m_resizing = false;
    bool m_captured = false;
    int m_resizeSection = -1;
    int m_grabOffset = 0;
    TBorderStyle m_borderStyle = bsSingle;
    int m_sorted = 0;
    bool m_upAndDown = false;
};
