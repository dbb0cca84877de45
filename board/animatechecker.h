#pragma once

// The sliding checker of a move. The board is composed once without the moving checker (its record is
// in the animation zone and drawn by nobody); each frame draws the checker onto that background at its
// next place and copies the part that changed into the board's image, where the paint handler shows it.
// Between frames the window messages run, so the program stays responsive while the checker slides.

#include <cstdint>

// Slides checker sprite `Sprite` (a record number of the sprite table) from one sprite corner to
// another when `Display/Drag` is set; nothing otherwise. With Final the checker is taken off at the
// end (it goes into the tray, where it shows as a slice).
void AnimateChecker(std::uint8_t Sprite, int FromX, int FromY, int ToX, int ToY, bool Final);

namespace board {

// A checker is sliding now; clicks and the destination marker wait until it has arrived.
bool animating();

// The frames of a slide: Round(8 x distance / (DragSpeed + 1)), at least 1.
int animationSteps(int fromX, int fromY, int toX, int toY, int dragSpeed);

// Time given to each frame, in milliseconds: at the default speed a checker crosses the board in
// about a third of a second.
inline constexpr int AnimationFrameMs = 2;

} // namespace board
