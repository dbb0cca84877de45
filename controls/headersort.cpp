/*
 * Draws a row of column headings, lets the user drag the dividers between them, and keeps the sort
 * column as a signed number: 0 for none, otherwise the section's position counted from 1, negative
 * for the reverse direction. A press either grabs a divider, after which moves change the width of
 * the section to its left and the release reports it, or falls through to ColumnClick, which picks
 * the new sort state and passes it to setSorted. Mouse positions are first shifted into the area
 * inside the border, the same coordinates painting uses. The last section fills whatever the
 * others leave, so its stored width matters only once another section follows it.
 */
#include "controls/headersort.h"

#include "foundation/core/strings.h"
#include "platform/cp1252.h"
#include "platform/tcolor.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace {

// Used when a stored width cannot be read as a number.
constexpr int DefaultSectionWidth = 75;
// How far from a divider the mouse still grabs it, in pixels.
constexpr int DividerReach = 4;

void checkIndex(int index, int count) {
    if (index < 0 || index >= count) throw std::out_of_range("header section index out of bounds");
}

} // namespace

THeaderSort::THeaderSort(QWidget* parent) : QWidget(parent) {
    // Spares Qt clearing the background first, which means paintEvent has to cover the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true); // the resize cursor follows the mouse over the dividers
    resize(250, 25);
}

// ---- Sections ------------------------------------------------------------------------------------------

const std::string& THeaderSort::Get(int index) const {
    checkIndex(index, Count());
    return m_sections[static_cast<std::size_t>(index)].text;
}

void THeaderSort::Put(int index, const std::string& text) {
    checkIndex(index, Count());
    Section& section = m_sections[static_cast<std::size_t>(index)];
    section.text = text;
    // A new text also resets the width, discarding one the user dragged or SetSectionWidth set.
    // The 8 pixels leave room around the text, which starts 3 pixels in.
    section.width = textWidth(text) + 8;
    update();
}

void* THeaderSort::GetObject(int index) const {
    checkIndex(index, Count());
    return m_sections[static_cast<std::size_t>(index)].data;
}

void THeaderSort::PutObject(int index, void* object) {
    checkIndex(index, Count());
    m_sections[static_cast<std::size_t>(index)].data = object;
}

int THeaderSort::Add(const std::string& text, void* object) {
    Insert(Count(), text, object);
    return Count() - 1;
}

void THeaderSort::Insert(int index, const std::string& text, void* object) {
    if (index < 0 || index > Count()) throw std::out_of_range("header section index out of bounds");
    m_sections.insert(m_sections.begin() + index, Section{object, textWidth(text) + 8, text});
    update();
}

void THeaderSort::Delete(int index) {
    checkIndex(index, Count());
    m_sections.erase(m_sections.begin() + index);
    update();
}

void THeaderSort::Clear() {
    m_sections.clear();
    update();
}

// Replaces all sections. An entry is either plain text or a zero byte, the width in digits,
// another zero byte and the text. For a width of 120 the second zero byte is at position 4, so the
// digits are the 3 characters from position 1 and the text starts at 5.
void THeaderSort::LoadSections(const std::vector<std::string>& stored) {
    m_sections.clear();
    for (const std::string& entry : stored) {
        Section section;
        const std::size_t second =
            entry.empty() || entry[0] != '\0' ? std::string::npos : entry.find('\0', 1);
        if (second == std::string::npos) {
            // Without a second zero byte there is no width to read: the text is the whole entry,
            // less a leading zero byte, and the width stays at Section's initial value.
            section.text = entry.empty() || entry[0] != '\0' ? entry : entry.substr(1);
        } else {
            if (!core::parseInt(std::string_view(entry).substr(1, second - 1), section.width))
                section.width = DefaultSectionWidth;
            section.text = entry.substr(second + 1);
        }
        m_sections.push_back(std::move(section));
    }
    update();
}

QString THeaderSort::sectionText(int index) const {
    return platform::toUi(Get(index));
}

void THeaderSort::setSectionText(int index, const QString& text) {
    Put(index, platform::fromUi(text));
}

// Gives the width as shown: for the last section what is left of the client area, which can be
// negative when the others are wider than the control. An index out of range gives 0 instead of
// throwing.
int THeaderSort::GetSectionWidth(int Index) const {
    if (Index < 0 || Index >= Count()) return 0;
    if (Index < Count() - 1) return m_sections[static_cast<std::size_t>(Index)].width;
    int rest = clientWidth();
    for (int i = 0; i < Count() - 1; ++i)
        rest -= m_sections[static_cast<std::size_t>(i)].width;
    return rest;
}

// Ignores an index out of range. A width set on the last section is stored, but GetSectionWidth
// keeps reporting the remaining space.
void THeaderSort::SetSectionWidth(int Index, int Width) {
    if (Index < 0 || Index >= Count()) return;
    m_sections[static_cast<std::size_t>(Index)].width = Width;
    update();
}

// ---- Sorting -------------------------------------------------------------------------------------------

void THeaderSort::setSorted(int sorted) {
    m_sorted = sorted;
    update();
    // Fires even when the value is unchanged, and after it is stored, so the handler can read the
    // new state. A handler that calls setSorted unconditionally would recurse.
    if (OnSorted) OnSorted(*this, sorted);
}

void THeaderSort::setBorderStyle(TBorderStyle style) {
    m_borderStyle = style;
    update();
}

// Takes widths off x until it turns negative: with widths 100 and 80, x = 130 becomes 30 and then
// -50, so section 2 was hit. A click past the last section changes nothing.
void THeaderSort::ColumnClick(int x, Qt::MouseButton button) {
    int clicked = 0;
    for (int i = 0; i < Count(); ++i) {
        x -= GetSectionWidth(i);
        if (x < 0) {
            clicked = i + 1;
            break;
        }
    }
    if (clicked == 0) return;
    // A different column starts in the positive direction whichever button was used. On the
    // current column a click flips the sign if m_upAndDown is set, so 2 becomes -2 and then 2
    // again; the right button, or any click without m_upAndDown, ends the sorting.
    if (std::abs(m_sorted) != clicked)
        setSorted(clicked);
    else if (m_upAndDown && button != Qt::RightButton)
        setSorted(-m_sorted);
    else
        setSorted(0);
}

// ---- Geometry ------------------------------------------------------------------------------------------

int THeaderSort::clientWidth() const {
    // The single border takes one pixel on each side; toClient and paintEvent shift by the same
    // pixel and have to change along with this.
    return width() - (m_borderStyle == bsSingle ? 2 : 0);
}

QPoint THeaderSort::toClient(const QPointF& point) const {
    const int border = m_borderStyle == bsSingle ? 1 : 0;
    return point.toPoint() - QPoint(border, border);
}

int THeaderSort::textWidth(const std::string& text) const {
    return QFontMetrics(font()).horizontalAdvance(platform::toUi(text));
}

// Finds the first divider within 3 pixels of x and remembers its section and the distance to it.
// The 2 added on both sides cancels out here, but mouseMoveEvent counts its divider from 2 as
// well. The last section has no divider to grab. Hovering calls this too, so both fields change
// without a press.
bool THeaderSort::grabDivider(int x) {
    int divider = 2;
    for (int i = 0; i + 1 < Count(); ++i) {
        divider += m_sections[static_cast<std::size_t>(i)].width;
        if (std::abs(divider - (x + 2)) < DividerReach) {
            m_resizeSection = i;
            m_grabOffset = divider - (x + 2);
            return true;
        }
    }
    return false;
}

// ---- Painting ------------------------------------------------------------------------------------------

void THeaderSort::drawArrow(QPainter& painter, const QRect& section, int textWidth) const {
    // The text starts 3 pixels into the section and the arrow reaches 7 pixels left of x0, which
    // leaves a gap of 2 pixels between them.
    const int x0 = section.left() + textWidth + 12;
    // The arrow is built from its flat side towards its tip, and d mirrors it. For a positive sort
    // the flat side is at top + 4 and the tip at top + 11, pointing down; for a negative one they
    // change places.
    const int y0 = m_sorted > 0 ? section.top() - 1 : section.top() + 16;
    const int d = m_sorted > 0 ? 1 : -1;
    const QColor grey(0x80, 0x80, 0x80);
    const QColor white(0xFF, 0xFF, 0xFF);
    for (int k = 1; k <= 7; ++k) {
        painter.setPen(grey);
        painter.drawPoint(x0 - k, y0 + 5 * d);
        // The two slanted edges close in by one pixel every second row: they are 7 apart at k = 1
        // and 1 apart at k = 7.
        painter.drawPoint(x0 - 7 + k / 2, y0 + (k + 5) * d);
        painter.setPen(white);
        painter.drawPoint(x0 - k / 2, y0 + (k + 5) * d);
    }
}

void THeaderSort::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_borderStyle == bsSingle) {
        painter.setPen(platform::toQColor(clBlack));
        painter.drawRect(0, 0, width() - 1, height() - 1);
        painter.translate(1, 1);
    }
    const int W = clientWidth();
    const int H = height() - (m_borderStyle == bsSingle ? 2 : 0);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    const int textTop = (H - metrics.height()) / 2;
    const QColor face = platform::toQColor(clBtnFace);
    const QColor light = platform::toQColor(clBtnHighlight);
    const QColor shadow = platform::toQColor(clBtnShadow);

    QRect r(0, 0, 0, H);
    int sectionWidth = 0;
    std::string text;
    // Runs at least once, so a header without sections is still painted, as one blank section over
    // the full width.
    for (int i = 0;; ++i) {
        if (i < Count()) {
            sectionWidth = m_sections[static_cast<std::size_t>(i)].width;
            text = m_sections[static_cast<std::size_t>(i)].text;
        }
        const int left = r.left() + r.width();
        int right = left + sectionWidth;
        // The last section, or one ending within a pixel of the edge or beyond it, is stretched to
        // W, which also ends the loop. With W = 250 and widths 100, 80 and 60 the third is drawn
        // from 180 to 250.
        if (right > W - 2 || i >= Count() - 1) right = W;
        r = QRect(left, 0, right - left, H);

        const QRect inner = r.adjusted(1, 1, -1, -1);
        painter.fillRect(inner, face);
        painter.save();
        // Cuts long text off inside its own section; the clip is lifted again before the edges are
        // drawn.
        painter.setClipRect(inner);
        painter.setPen(platform::toQColor(clBtnText));
        const QString uiText = platform::toUi(text);
        painter.drawText(r.left() + 3, textTop + metrics.ascent(), uiText);
        painter.restore();

        painter.setPen(light);
        painter.drawLine(r.left(), r.top(), r.left(), r.bottom());
        painter.drawLine(r.left(), r.top(), r.right(), r.top());
        painter.setPen(shadow);
        painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
        painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());

        if (std::abs(m_sorted) == i + 1) drawArrow(painter, r, metrics.horizontalAdvance(uiText));
        if (right >= W) break;
    }
}

// ---- Mouse ---------------------------------------------------------------------------------------------

void THeaderSort::mousePressEvent(QMouseEvent* event) {
    const QPoint p = toClient(event->position());
    // A press with another button on a divider counts as a click on the section under it.
    m_resizing = m_allowResize && grabDivider(p.x());
    if (m_resizing && event->button() == Qt::LeftButton) {
        m_captured = true;
        return;
    }
    m_resizing = false;
    ColumnClick(p.x(), event->button());
}

void THeaderSort::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = toClient(event->position());
    // Not dragging: just update the cursor. During a drag grabDivider must not run, or the section
    // and offset taken at the press would be replaced.
    if (!m_captured) {
        m_resizing = m_allowResize && grabDivider(p.x());
        if (m_resizing)
            setCursor(Qt::SplitHCursor);
        else
            unsetCursor();
        return;
    }
    const int i = m_resizeSection;
    if (i < 0 || i + 1 >= Count()) return; // the sections changed under the mouse
    int divider = 2;
    for (int k = 0; k <= i; ++k)
        divider += m_sections[static_cast<std::size_t>(k)].width;
    const int width = m_sections[static_cast<std::size_t>(i)].width;
    const int lower = i == 0 ? 2 : divider - width + 2;
    const int upper = clientWidth() - 2;
    // Keeps the mouse position between the section's own start and the right edge. The upper bound
    // is raised to the lower one because std::clamp requires them in order, and a section may
    // start beyond the edge.
    const int x = std::clamp(p.x(), lower, std::max(lower, upper));
    // The grab offset keeps the divider from jumping to the mouse. Section 0 of width 100 grabbed
    // at x = 98 has offset 2; moving to 118 gives 100 + 118 - 102 + 2 + 2 = 120.
    const int newWidth = width + x - divider + 2 + m_grabOffset;
    m_sections[static_cast<std::size_t>(i)].width = newWidth;
    if (OnSizing) OnSizing(*this, i, newWidth);
    // Paints at once rather than queueing, so the divider keeps up with the mouse.
    repaint();
}

void THeaderSort::mouseReleaseEvent(QMouseEvent* event) {
    if (m_captured) {
        // The drag is over before OnSized runs, so the handler finds the control idle. The index
        // is checked again because sections may have been removed during the drag.
        m_captured = false;
        m_resizing = false;
        if (m_resizeSection >= 0 && m_resizeSection < Count() && OnSized)
            OnSized(*this, m_resizeSection, GetSectionWidth(m_resizeSection));
    }
    QWidget::mouseReleaseEvent(event);
}
