#pragma once

// The skinned frame: a panel whose background is a small skin bitmap cut into nine pieces by its
// frame margins (corners copied, edges tiled along their length, the centre tiled both ways), so one
// skin dresses a panel of any size. A frame may take its skin and margins from another frame, its
// model; the model knows its dependants and refreshes them when its skin or margins change. Children
// placed by a layout keep inside the client margins; the caption is placed inside them too.

#include "foundation/sprites.h"
#include "platform/tcolor.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

// Four sizes in pixels. Every setter tells OnChange, also when the value stays the same.
class TMargins {
public:
    TMargins(int left = 0, int top = 0, int right = 0, int bottom = 0)
        : m_left(left), m_top(top), m_right(right), m_bottom(bottom) {}

    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Right() const { return m_right; }
    int Bottom() const { return m_bottom; }
    void setLeft(int value) { SetMargins(value, m_top, m_right, m_bottom); }
    void setTop(int value) { SetMargins(m_left, value, m_right, m_bottom); }
    void setRight(int value) { SetMargins(m_left, m_top, value, m_bottom); }
    void setBottom(int value) { SetMargins(m_left, m_top, m_right, value); }
    // All four at once, with one OnChange.
    void SetMargins(int left, int top, int right, int bottom);
    void Assign(const TMargins& source) {
        SetMargins(source.m_left, source.m_top, source.m_right, source.m_bottom);
    }

    std::function<void()> OnChange;

private:
    int m_left, m_top, m_right, m_bottom;
};

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TValignment { vaTop, vaCenter, vaBottom };

// Paints the W x H area of a frame from its skin, within the clip rectangle: the nine-piece cut by
// the margins, the tiling anchored at the margins so a partial repaint gives the pixels of a full one.
// Margins the skin cannot hold are dropped (right before left, bottom before top). An empty skin, and
// an edge or centre whose tile would be 0 pixels long, are filled with Color.
void PaintFrameSkin(QPainter& painter, const QRect& clip, int W, int H, const TMyBitmap& skin,
                    const TMargins& margins, TColor color);

class TCustomFrame : public QWidget {
    Q_OBJECT
    // The caption as the form translation writes it, at the widget boundary.
    Q_PROPERTY(QString Caption READ uiCaption WRITE setUiCaption)
public:
    explicit TCustomFrame(QWidget* parent = nullptr);
    ~TCustomFrame() override;

    // ---- Skin and margins ------------------------------------------------------------------------
    TMyBitmap Bitmap;       // the skin; OnChange repaints this frame and its dependants
    TMargins FrameMargins;  // the sizes of the skin's corners
    TMargins ClientMargins; // the inset of the children and the caption

    TCustomFrame* Model() const { return m_model; }
    void setModel(TCustomFrame* model);
    // What this frame paints with: the values of the last frame of its model chain.
    const TMyBitmap& EffectiveBitmap() const { return chainEnd().Bitmap; }
    const TMargins& EffectiveFrameMargins() const { return chainEnd().FrameMargins; }
    const TMargins& EffectiveClientMargins() const { return chainEnd().ClientMargins; }

    // ---- Caption and colour ----------------------------------------------------------------------
    const std::string& Caption() const { return m_caption; } // Windows-1252
    void setCaption(const std::string& caption);
    QString uiCaption() const;
    void setUiCaption(const QString& caption);
    TColor Color() const { return m_color; }
    void setColor(TColor color);
    TAlignment Alignment() const { return m_alignment; }
    void setAlignment(TAlignment alignment);
    TValignment VAlignment() const { return m_vAlignment; }
    void setVAlignment(TValignment alignment);

    // ---- Events ----------------------------------------------------------------------------------
    std::function<void(TCustomFrame& Sender)> OnPaint;
    std::function<void(TCustomFrame& Sender)> OnResize;
    std::function<void(TCustomFrame& Sender)> OnClick;
    std::function<void(TCustomFrame& Sender)> OnDblClick;

    // Keeps the children inside the effective client margins.
    void AlignControls();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    const TCustomFrame& chainEnd() const;
    void refreshDependants();
    // Re-aligns the children and repaints; for a change of what this frame paints with.
    void restyle();

    TCustomFrame* m_model = nullptr;
    std::vector<TCustomFrame*> m_dependants;
    std::string m_caption;
    TColor m_color = clBtnFace;
    TAlignment m_alignment = taCenter;
    TValignment m_vAlignment = vaCenter;
};

// The frame as the forms place it.
class TFrame : public TCustomFrame {
    Q_OBJECT
public:
    using TCustomFrame::TCustomFrame;
};
