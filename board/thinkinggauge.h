#pragma once

// The thinking gauge: while the computer searches, a panel beside the dice of the side to play shows
// the best play so far, the play being examined, each with its value, and a progress bar. The engine
// reports through `EngineProgress`; the board painter calls the gauge with step 8 to draw it.

#include "engine/board.h"

#include <QRect>

class TMoveNode;

// The value that marks an entry (or, for the progress, the whole panel) as having nothing to show.
inline constexpr double GaugeNothing = -1000;

struct GaugeEntry {
    TBoard board{};
    const TMoveNode* node = nullptr;
    double value = GaugeNothing;
};

extern GaugeEntry GaugeBest;
extern GaugeEntry GaugeCurrent;
extern double GaugeProgress;

// Steps: 5 search starts, 4 search ends, 2 new best play, 3 play examined, 1 a lookahead value,
// 6 progress, 8 draw; the others do nothing.
void DrawThinkingGauge(int Step, const TBoard* Board, const TMoveNode* Node, double Value);
void DrawGaugeEntry(const std::string& Text, int X, int Y, double Value);

namespace board {

// The panel's frame (its left, top, right and bottom edge) for the side to play.
QRect gaugePanel();
// The part of the bar filled for a progress value.
QRect gaugeBar(double progress);

} // namespace board
