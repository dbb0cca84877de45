#pragma once

// The colour grid of the preferences: the 16 standard colours in four rows of four; a click chooses
// the foreground colour, which the grid frames, and tells OnChange.

#include "platform/tcolor.h"

#include <QWidget>

#include <array>
#include <functional>

class TColorGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int CellCount = 16;
    static const std::array<TColor, CellCount>& GridColors();

    explicit TColorGrid(QWidget* parent = nullptr);

    int ForegroundIndex() const { return m_foreground; }
    void setForegroundIndex(int index); // tells nobody
    TColor ForegroundColor() const { return GridColors()[static_cast<std::size_t>(m_foreground)]; }

    std::function<void(TColorGrid& Sender)> OnChange;

    // The grid cell that shows a colour: the nearest colour of the platform's default 20-colour
    // palette, whose four pale colours in the middle the grid lacks, so that palette indices from 9 on
    // count four less.
    static int CellOfColor(TColor color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRect cellRect(int index) const;
    void choose(int index);

    int m_foreground = 0;
};
