/*
 * Keeps the rows and the selection, and turns mouse, key and wheel input into selection and
 * scrolling. Changes that alter the number of rows go through linesChanged, which fits the scroll
 * range and then calls invalidate; invalidate drops requests while redraw is off, and SetRedraw
 * makes up for them with a single repaint when it is turned on again. Painting walks from TopIndex
 * down: paintEvent calls drawRow, which sets up the shared canvas and hands it to DrawItem and so
 * to the owner's OnDrawItem. The scroll bar's value is itself the index of the first visible row,
 * so no second copy of it has to be kept in step.
 */
#include "controls/glistbox.h"

#include "foundation/core/codepage.h"
#include "platform/cp1252.h"
#include "platform/privatemessages.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

constexpr std::array<TColor, 16> StandardColors = {clBlack, clMaroon,  clGreen,  clOlive, clNavy, clPurple,
                                                   clTeal,  clGray,    clSilver, clRed,   clLime, clYellow,
                                                   clBlue,  clFuchsia, clAqua,   clWhite};

// Runs before an index is cast to size_t, where -1 would turn into a huge position. It throws
// rather than clamps, so callers have to check against Count() themselves.
void checkIndex(int index, int count) {
    if (index < 0 || index >= count) throw std::out_of_range("list index out of bounds");
}

} // namespace

// Negative values are system colours and are resolved first, because masking them would destroy
// their meaning. The standard colours are matched exactly: clRed comes back unchanged, while a
// value one step away from it gets the flag added to its low 24 bits.
TColor PaletteColor(TColor color) {
    if (color < 0) return ColorToRGB(color);
    if (std::find(StandardColors.begin(), StandardColors.end(), color) != StandardColors.end()) return color;
    return (color & 0xFFFFFF) | PaletteRelativeFlag;
}

void TListCanvas::FillRect(const QRect& rect) {
    if (Painter) Painter->fillRect(rect, platform::toQColor(BrushColor));
}

void TListCanvas::TextOut(int x, int y, const std::string& text) {
    if (!Painter) return;
    Painter->setFont(Font);
    Painter->setPen(platform::toQColor(FontColor));
    // Measures with the same font the painter has just been given, so the filled background is as
    // wide as the text drawn over it.
    const QFontMetrics metrics(Font);
    const QString shown = platform::toUi(text);
    if (!TransparentText)
        Painter->fillRect(QRect(x, y, metrics.horizontalAdvance(shown), metrics.height()),
                          platform::toQColor(BrushColor));
    // The painter places text by its baseline, so the ascent is added to make y the top of the
    // text.
    Painter->drawText(x, y + metrics.ascent(), shown);
}

TGListBox::TGListBox(QWidget* parent) : QAbstractScrollArea(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(1);
    // Scrolling is a full repaint: the rows are placed from the bar's value when they are painted,
    // so a changed value is all that has to be noticed.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { invalidate(); });
    m_canvas.Font = font();
}

const std::string& TGListBox::Item(int index) const {
    checkIndex(index, Count());
    return m_items[static_cast<std::size_t>(index)].text;
}

void* TGListBox::Object(int index) const {
    checkIndex(index, Count());
    return m_items[static_cast<std::size_t>(index)].object;
}

void TGListBox::setItem(int index, const std::string& text) {
    checkIndex(index, Count());
    m_items[static_cast<std::size_t>(index)].text = text;
    invalidate();
}

// Asks for no repaint, unlike setItem; an owner whose drawing reads the object shows the new one
// at the next paint.
void TGListBox::setObject(int index, void* object) {
    checkIndex(index, Count());
    m_items[static_cast<std::size_t>(index)].object = object;
}

int TGListBox::Add(const std::string& text, void* object) {
    m_items.push_back({text, object});
    linesChanged();
    return Count() - 1;
}

// The index may equal Count(), which appends.
void TGListBox::Insert(int index, const std::string& text, void* object) {
    if (index < 0 || index > Count()) throw std::out_of_range("list index out of bounds");
    m_items.insert(m_items.begin() + index, {text, object});
    // Keeps the same line selected: with row 3 selected, an insert at 3 or above it makes that row
    // 4. No selection (-1) is below any valid index and stays as it is.
    if (m_itemIndex >= index) ++m_itemIndex;
    linesChanged();
}

void TGListBox::Delete(int index) {
    checkIndex(index, Count());
    m_items.erase(m_items.begin() + index);
    // Deleting the selected line leaves nothing selected instead of moving on to its neighbour;
    // deleting one above it shifts the index down with its line.
    if (m_itemIndex == index)
        m_itemIndex = -1;
    else if (m_itemIndex > index)
        --m_itemIndex;
    linesChanged();
}

void TGListBox::Clear() {
    m_items.clear();
    m_itemIndex = -1;
    linesChanged();
}

// The object pointers are copied, not what they point to, so both lists then refer to the same
// objects. The selection is not taken over.
void TGListBox::Assign(const TGListBox& source) {
    m_items = source.m_items;
    m_itemIndex = -1;
    linesChanged();
}

int TGListBox::IndexOf(const std::string& text) const {
    for (int i = 0; i < Count(); ++i)
        if (core::equalsIgnoringCp1252Case(m_items[static_cast<std::size_t>(i)].text, text)) return i;
    return -1;
}

void TGListBox::BeginUpdate() {
    if (m_linesUpdateCount++ == 0) SetRedraw(false);
}

void TGListBox::EndUpdate() {
    // A surplus end is ignored; a negative count would keep the next BeginUpdate from turning
    // redraw off.
    if (m_linesUpdateCount == 0) return;
    if (--m_linesUpdateCount == 0) SetRedraw(true);
}

// Turn-offs do not nest here: the counter goes down with each, but one turn-on sets it back to 0
// and repaints. Nesting comes from the count in BeginUpdate and EndUpdate, which call this for the
// outermost pair.
void TGListBox::SetRedraw(bool on) {
    if (!on) {
        --m_redrawCounter;
        m_redrawOff = true;
        return;
    }
    // A turn-on is passed on only after a turn-off: an isolated one would repaint the whole list.
    if (m_redrawCounter == 0) return;
    m_redrawCounter = 0;
    m_redrawOff = false;
    invalidate();
}

// An index outside the list clears the selection. The list is not scrolled, so the selected row
// may be out of view.
void TGListBox::setItemIndex(int index) {
    m_itemIndex = index >= 0 && index < Count() ? index : -1;
    invalidate();
}

int TGListBox::TopIndex() const {
    return verticalScrollBar()->value();
}

void TGListBox::setTopIndex(int index) {
    // Any existing line may be the first visible one, even when rows below the last line stay empty.
    const int top = std::clamp(index, 0, std::max(0, Count() - 1));
    QScrollBar* bar = verticalScrollBar();
    // The bar would otherwise cut the value to its maximum. With 10 lines and 4 visible rows the
    // range ends at 6, so a top of 8 first needs it raised to 8.
    if (top > bar->maximum()) bar->setMaximum(top);
    bar->setValue(top);
}

void TGListBox::setItemHeight(int height) {
    // At least 1, because ItemAtPos and visibleRows divide by it.
    m_itemHeight = std::max(1, height);
    linesChanged();
}

QRect TGListBox::ItemRect(int index) const {
    return QRect(0, (index - TopIndex()) * m_itemHeight, viewport()->width(), m_itemHeight);
}

// With a height of 13 and a top index of 5, y = 30 gives 5 + 2 = row 7. Points left, right or
// above the list give -1 whatever `existing` says.
int TGListBox::ItemAtPos(const QPoint& point, bool existing) const {
    if (point.y() < 0 || point.x() < 0 || point.x() >= viewport()->width()) return -1;
    const int index = TopIndex() + point.y() / m_itemHeight;
    if (index < Count()) return index;
    return existing ? -1 : Count();
}

void TGListBox::setColor(TColor color) {
    m_color = color;
    invalidate();
}

void TGListBox::setHighColor(TColor color) {
    if (color == m_highColor) return;
    m_highColor = color;
    invalidate();
}

void TGListBox::setHighBkColor(TColor color) {
    if (color == m_highBkColor) return;
    m_highBkColor = color;
    invalidate();
}

// The canvas colours are converted for the draw and put back afterwards, so neither the conversion
// nor a change made by the owner's handler outlasts the row. An override that skips this hands the
// owner unconverted colours.
void TGListBox::DrawItem(int Index, const QRect& Rect, TOwnerDrawState State) {
    const TColor brush = m_canvas.BrushColor;
    const TColor text = m_canvas.FontColor;
    m_canvas.BrushColor = PaletteColor(brush);
    m_canvas.FontColor = PaletteColor(text);
    if (OnDrawItem) {
        OnDrawItem(*this, Index, Rect, State);
    } else {
        m_canvas.FillRect(Rect);
        m_canvas.TransparentText = true;
        if (Index >= 0 && Index < Count()) m_canvas.TextOut(Rect.left() + 2, Rect.top(), Item(Index));
    }
    m_canvas.BrushColor = brush;
    m_canvas.FontColor = text;
}

// Index -1 stands for the area below the last line: it is filled with the list colour and never
// counts as selected, even though -1 is also the value of m_itemIndex when nothing is selected.
void TGListBox::drawRow(QPainter& painter, int index, const QRect& rect) {
    painter.save();
    painter.setClipRect(rect);
    m_canvas.Painter = &painter;
    m_canvas.Font = font();
    m_canvas.BrushColor = m_color;
    m_canvas.FontColor = platform::fromQColor(palette().color(QPalette::Text));
    m_canvas.TransparentText = false;
    const bool valid = index >= 0 && index < Count();
    const TOwnerDrawState state{valid && index == m_itemIndex, valid && index == m_itemIndex && hasFocus()};
    if (state.Selected) {
        m_canvas.BrushColor = m_highBkColor;
        m_canvas.FontColor = m_highColor;
    }
    if (valid) {
        DrawItem(index, rect, state);
    } else {
        const TColor brush = m_canvas.BrushColor;
        m_canvas.BrushColor = PaletteColor(brush);
        m_canvas.FillRect(rect);
        m_canvas.BrushColor = brush;
    }
    if (state.Focused && m_drawFocus) {
        // The focus rectangle is dotted and inverts what lies under it, as the platform's does.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        QPen pen(Qt::white, 1, Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // An outline one pixel wide reaches one pixel past the rectangle's width and height, so it
        // is shrunk to stay inside the clip.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    // The painter lives only as long as the paint event; with a null pointer later FillRect and
    // TextOut calls do nothing.
    m_canvas.Painter = nullptr;
    painter.restore();
}

void TGListBox::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    // One more than the full rows, for the row cut off at the bottom: a height of 100 with rows of
    // 13 holds 7 full rows, and the eighth starts at 91.
    const int rows = visibleRows() + 1;
    for (int row = 0; row < rows; ++row) {
        const int index = TopIndex() + row;
        const QRect rect(0, row * m_itemHeight, viewport()->width(), m_itemHeight);
        if (index < Count()) {
            drawRow(painter, index, rect);
        } else {
            // The area without rows, in one piece.
            drawRow(painter, -1,
                    QRect(0, rect.top(), viewport()->width(), viewport()->height() - rect.top()));
            break;
        }
    }
}

// Updates begun by message are counted apart from direct BeginUpdate calls, so a stray end message
// cannot close an update that other code has open.
bool TGListBox::event(QEvent* event) {
    if (const auto* message = platform::PrivateMessage::is(event);
        message && message->message() == MsgListUpdate) {
        if (message->wParam() == 0) {
            BeginUpdate();
            ++m_updateCounter;
        } else if (message->wParam() == 1 && m_updateCounter > 0) {
            EndUpdate();
            --m_updateCounter;
        }
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void TGListBox::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

void TGListBox::changeEvent(QEvent* event) {
    // A new font reaches the canvas of the next row.
    if (event->type() == QEvent::FontChange) m_canvas.Font = font();
    QAbstractScrollArea::changeEvent(event);
}

int TGListBox::visibleRows() const {
    return std::max(1, viewport()->height() / m_itemHeight);
}

void TGListBox::updateScrollRange() {
    QScrollBar* bar = verticalScrollBar();
    const int lastFullPage = std::max(0, Count() - visibleRows());
    // Keeps a top row that setTopIndex placed beyond the last full page, as long as that line
    // still exists. With 10 lines, 4 visible rows and top 8 the maximum stays 8; once 5 lines are
    // left it falls to 4 and the bar moves the value with it.
    bar->setRange(0, std::max(lastFullPage, std::min(bar->value(), std::max(0, Count() - 1))));
    bar->setPageStep(visibleRows());
}

void TGListBox::linesChanged() {
    updateScrollRange();
    invalidate();
}

void TGListBox::invalidate() {
    if (m_redrawOff) return;
    ++m_repaints;
    viewport()->update();
}

// Scrolls just far enough to show the row: with 4 visible rows and top 0, choosing row 6 makes the
// top 3. OnClick comes last, so its handler finds the new selection in place, and it also fires
// when the row was already selected.
void TGListBox::selectByUser(int index) {
    if (index < 0 || index >= Count()) return;
    m_itemIndex = index;
    if (index < TopIndex())
        setTopIndex(index);
    else if (index >= TopIndex() + visibleRows())
        setTopIndex(index - visibleRows() + 1);
    invalidate();
    if (OnClick) OnClick(*this);
}

void TGListBox::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        const int index = ItemAtPos(at, true);
        if (index >= 0) selectByUser(index);
    }
    // Told for every button, after a left press has moved the selection; other buttons leave the
    // selection alone.
    if (OnMouseDown) OnMouseDown(*this, event->button(), event->modifiers(), at.x(), at.y());
}

void TGListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && OnDblClick) OnDblClick(*this);
}

void TGListBox::keyPressEvent(QKeyEvent* event) {
    // With nothing selected, current is -1: Down and Up both go to row 0. In an empty list Home
    // and Up aim at row 0 as well, which selectByUser rejects.
    const int current = m_itemIndex < 0 ? -1 : m_itemIndex;
    int target = current;
    switch (event->key()) {
    case Qt::Key_Up:
        target = std::max(0, current - 1);
        break;
    case Qt::Key_Down:
        target = std::min(Count() - 1, current + 1);
        break;
    case Qt::Key_PageUp:
        target = std::max(0, current - visibleRows());
        break;
    case Qt::Key_PageDown:
        target = std::min(Count() - 1, current + visibleRows());
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = Count() - 1;
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    if (target != current) selectByUser(target);
}

void TGListBox::wheelEvent(QWheelEvent* event) {
    // A wheel notch is 120 units and moves three rows; turning away from the user is positive and
    // lowers the top index.
    const int steps = event->angleDelta().y() / 120;
    setTopIndex(TopIndex() - 3 * steps);
}
