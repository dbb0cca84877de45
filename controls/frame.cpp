#include "controls/frame.h"

#include "platform/cp1252.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

void TMargins::SetMargins(int left, int top, int right, int bottom) {
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
    if (OnChange) OnChange();
}

namespace {

// One stretch of a frame's row or column and where its pixels come from in the skin: from `source`
// on, or the frame's colour when `source` is -1.
struct Run {
    int start;
    int length;
    int source;
};

// The runs along one axis of `size` pixels for a skin `skinSize` long with margins `low` and `high`
// (already fitted to the skin). The high margin is laid over the low one where they overlap, as it is
// painted after it; the middle is tiled from `low` with the period of the skin's middle part.
std::vector<Run> runsAlong(int size, int skinSize, int low, int high) {
    std::vector<Run> runs;
    const int highStart = std::max(0, size - high);
    if (const int lowEnd = std::min(low, highStart); lowEnd > 0) runs.push_back({0, lowEnd, 0});
    const int period = skinSize - low - high;
    if (period <= 0) {
        if (highStart > low) runs.push_back({low, highStart - low, -1});
    } else {
        for (int x = low; x < highStart;) {
            const int source = (x - low) % period + low;
            const int length = std::min(skinSize - high - source, highStart - x);
            runs.push_back({x, length, source});
            x += length;
        }
    }
    if (high > 0 && highStart < size)
        runs.push_back({highStart, size - highStart, highStart + skinSize - size});
    return runs;
}

} // namespace

void PaintFrameSkin(QPainter& painter, const QRect& clip, int W, int H, const TMyBitmap& skin,
                    const TMargins& margins, TColor color) {
    const QRect area = clip.intersected(QRect(0, 0, W, H));
    if (area.isEmpty()) return;
    const QColor fill = platform::toQColor(color);
    if (skin.Width() == 0 || skin.Height() == 0) {
        painter.fillRect(area, fill);
        return;
    }
    // Margins the skin cannot hold are dropped, the right one first (negative ones count as 0).
    auto fit = [](int skinSize, int& low, int& high) {
        low = std::max(0, low);
        high = std::max(0, high);
        if (skinSize < low + high) {
            high = 0;
            if (skinSize < low) low = 0;
        }
    };
    int left = margins.Left(), right = margins.Right(), top = margins.Top(), bottom = margins.Bottom();
    fit(skin.Width(), left, right);
    fit(skin.Height(), top, bottom);

    const std::vector<Run> columns = runsAlong(W, skin.Width(), left, right);
    const std::vector<Run> rows = runsAlong(H, skin.Height(), top, bottom);
    for (const Run& row : rows) {
        if (row.start + row.length <= area.top() || row.start > area.bottom()) continue;
        for (const Run& column : columns) {
            const QRect target(column.start, row.start, column.length, row.length);
            const QRect piece = target.intersected(area);
            if (piece.isEmpty()) continue;
            // A middle without a tile (the skin no longer than its margins) takes the colour, edges
            // included, as an empty skin does.
            if (row.source < 0 || column.source < 0)
                painter.fillRect(piece, fill);
            else
                painter.drawImage(piece.topLeft(), skin.image(),
                                  QRect(column.source + piece.left() - target.left(),
                                        row.source + piece.top() - target.top(), piece.width(),
                                        piece.height()));
        }
    }
}

TCustomFrame::TCustomFrame(QWidget* parent)
    : QWidget(parent), FrameMargins(10, 10, 10, 10), ClientMargins(10, 10, 10, 10) {
    setAttribute(Qt::WA_OpaquePaintEvent); // the skin covers every pixel: nothing is erased first
    setGeometry(0, 0, 50, 50);
    Bitmap.OnChange = [this] { restyle(); };
    FrameMargins.OnChange = [this] {
        update();
        refreshDependants();
    };
    ClientMargins.OnChange = [this] { restyle(); };
    AlignControls();
}

TCustomFrame::~TCustomFrame() {
    setModel(nullptr);
    for (TCustomFrame* dependant : std::vector<TCustomFrame*>(m_dependants))
        dependant->setModel(nullptr);
}

const TCustomFrame& TCustomFrame::chainEnd() const {
    const TCustomFrame* frame = this;
    while (frame->m_model)
        frame = frame->m_model;
    return *frame;
}

void TCustomFrame::setModel(TCustomFrame* model) {
    // A model whose chain leads back here would leave the frame without values to paint with.
    for (const TCustomFrame* frame = model; frame; frame = frame->m_model)
        if (frame == this) return;
    if (m_model) std::erase(m_model->m_dependants, this);
    m_model = model;
    if (m_model) m_model->m_dependants.push_back(this);
    restyle();
}

void TCustomFrame::refreshDependants() {
    for (TCustomFrame* dependant : m_dependants)
        dependant->restyle();
}

void TCustomFrame::restyle() {
    AlignControls();
    update();
    refreshDependants();
}

void TCustomFrame::AlignControls() {
    const TMargins& m = EffectiveClientMargins();
    setContentsMargins(m.Left(), m.Top(), m.Right(), m.Bottom());
}

void TCustomFrame::setCaption(const std::string& caption) {
    m_caption = caption;
    update();
}

QString TCustomFrame::uiCaption() const {
    return platform::toUi(m_caption);
}

void TCustomFrame::setUiCaption(const QString& caption) {
    setCaption(platform::fromUi(caption));
}

void TCustomFrame::setColor(TColor color) {
    m_color = color;
    update();
}

void TCustomFrame::setAlignment(TAlignment alignment) {
    m_alignment = alignment;
    update();
}

void TCustomFrame::setVAlignment(TValignment alignment) {
    m_vAlignment = alignment;
    update();
}

void TCustomFrame::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    PaintFrameSkin(painter, event->rect(), width(), height(), EffectiveBitmap(), EffectiveFrameMargins(),
                   m_color);

    if (!m_caption.empty()) {
        QFont captionFont = font();
        captionFont.setStrikeOut(!isEnabled());
        painter.setFont(captionFont);
        const QString text = platform::toUi(m_caption);
        const QFontMetrics metrics(captionFont);
        const int tw = metrics.horizontalAdvance(text);
        const int th = metrics.height();
        const TMargins& m = EffectiveClientMargins();
        int x = m.Left() + (width() - m.Left() - m.Right() - tw) / 2;
        if (m_alignment == taLeftJustify) x = m.Left();
        if (m_alignment == taRightJustify) x = width() - m.Right() - tw;
        int y = m.Top() + (height() - m.Bottom() - m.Top() - th) / 2;
        if (m_vAlignment == vaTop) y = m.Top();
        if (m_vAlignment == vaBottom) y = height() - m.Bottom() - th;
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(x, y, tw, th), Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs, text);
    }
    if (OnPaint) OnPaint(*this);
}

void TCustomFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    update();
    if (OnResize) OnResize(*this);
}

void TCustomFrame::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange) update();
    QWidget::changeEvent(event);
}

void TCustomFrame::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        OnClick(*this);
    QWidget::mouseReleaseEvent(event);
}

void TCustomFrame::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && OnDblClick) OnDblClick(*this);
    QWidget::mouseDoubleClickEvent(event);
}
