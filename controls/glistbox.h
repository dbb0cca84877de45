#pragma once

// The owner-drawn list box of the lobby's player and match lists and the chat window's player list:
// fixed-height rows of text, each with an object pointer, drawn by the owning window in OnDrawItem.
// The control prepares the canvas for each row (the selection colours come from HighColor and
// HighBkColor, other colours reach the owner in the form a 256-colour display needed), draws the focus
// rectangle after the row, fills the area below the last row with Color, and lets its owner batch many
// line changes into one repaint: the private message 264 with wParam 0 (sent) begins an update and
// with wParam 1 (posted) ends it. Texts are Windows-1252 byte strings.

#include "platform/tcolor.h"

#include <QAbstractScrollArea>
#include <QFont>

#include <functional>
#include <string>
#include <vector>

class QPainter;

// The private message that batches line changes.
inline constexpr int MsgListUpdate = 264;

// What OnDrawItem is told about a row.
struct TOwnerDrawState {
    bool Selected = false;
    bool Focused = false;
};

// The canvas a row is drawn on: a painter clipped to the row, the brush and font colours prepared for
// it, and the list's font.
struct TListCanvas {
    QPainter* Painter = nullptr;
    TColor BrushColor = clWindow;
    TColor FontColor = clWindowText;
    QFont Font;
    bool TransparentText = false;

    void FillRect(const QRect& rect);
    // Text with its top-left corner at (x, y), in the font colour.
    void TextOut(int x, int y, const std::string& text);
};

// The colour as a palette display needs it: system colours become their plain value, the 16 standard
// colours stay as they are, any other colour takes its palette-relative form.
TColor PaletteColor(TColor color);

class TGListBox : public QAbstractScrollArea {
    Q_OBJECT
public:
    using DrawItemEvent =
        std::function<void(TGListBox& Control, int Index, const QRect& Rect, TOwnerDrawState State)>;
    using MouseEvent = std::function<void(TGListBox& Control, Qt::MouseButton Button,
                                          Qt::KeyboardModifiers Shift, int X, int Y)>;
    using EraseBkgndEvent = std::function<void(TGListBox& Sender, const QRect& r, int dxTile, int dyTile)>;
    using TestMouseEvent = std::function<bool(TGListBox& Sender, int X, int Y)>;

    explicit TGListBox(QWidget* parent = nullptr);

    // ---- Lines -------------------------------------------------------------------------------------
    int Count() const { return static_cast<int>(m_items.size()); }
    const std::string& Item(int index) const;
    void* Object(int index) const;
    void setItem(int index, const std::string& text);
    void setObject(int index, void* object);
    int Add(const std::string& text, void* object = nullptr);
    void Insert(int index, const std::string& text, void* object = nullptr);
    void Delete(int index);
    void Clear();
    // Copies the lines and their objects of another list.
    void Assign(const TGListBox& source);
    // The first line equal to text ignoring case, or -1.
    int IndexOf(const std::string& text) const;

    // The lines' begin-update and end-update: counted, redraw is off while any is open.
    void BeginUpdate();
    void EndUpdate();
    // Redraw on or off, counted so that a turn-on without a turn-off before it is dropped.
    void SetRedraw(bool on);

    // ---- Rows and selection ------------------------------------------------------------------------
    int ItemIndex() const { return m_itemIndex; }
    void setItemIndex(int index); // fires nothing
    int TopIndex() const;
    void setTopIndex(int index);
    int ItemHeight() const { return m_itemHeight; }
    void setItemHeight(int height);
    QRect ItemRect(int index) const;
    // The row at a point of the list, or -1 (with `existing` false: the row a point below the last
    // row would have).
    int ItemAtPos(const QPoint& point, bool existing) const;

    // ---- Colours and canvas ------------------------------------------------------------------------
    TColor Color() const { return m_color; }
    void setColor(TColor color);
    TColor HighColor() const { return m_highColor; }
    void setHighColor(TColor color);
    TColor HighBkColor() const { return m_highBkColor; }
    void setHighBkColor(TColor color);
    bool DrawFocus() const { return m_drawFocus; }
    void setDrawFocus(bool drawFocus) { m_drawFocus = drawFocus; }
    // The canvas of the row being drawn (valid inside OnDrawItem).
    TListCanvas& Canvas() { return m_canvas; }

    // ---- Events ------------------------------------------------------------------------------------
    DrawItemEvent OnDrawItem;
    std::function<void(TGListBox& Sender)> OnClick;
    std::function<void(TGListBox& Sender)> OnDblClick;
    MouseEvent OnMouseDown;
    EraseBkgndEvent OnEraseBkgnd;
    TestMouseEvent OnTestMouseDown;

    // The row drawing as the platform asks for it: prepare the canvas, draw, restore.
    virtual void DrawItem(int Index, const QRect& Rect, TOwnerDrawState State);

    // Repaints of the whole list asked for so far (each one a single repaint of all rows).
    int repaintCount() const { return m_repaints; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Line {
        std::string text;
        void* object = nullptr;
    };

    void drawRow(QPainter& painter, int index, const QRect& rect);
    void linesChanged();
    void invalidate();
    void updateScrollRange();
    int visibleRows() const;
    void selectByUser(int index);

    std::vector<Line> m_items;
    int m_itemIndex = -1;
    int m_itemHeight = 13;
    TColor m_color = clWindow;
    TColor m_highColor = clHighlightText;
    TColor m_highBkColor = clHighlight;
    bool m_drawFocus = true;
    int m_redrawCounter = 0;
    bool m_redrawOff = false;
    int m_linesUpdateCount = 0;
    int m_updateCounter = 0; // updates begun by the batching message
    int m_repaints = 0;
    TListCanvas m_canvas;
};
