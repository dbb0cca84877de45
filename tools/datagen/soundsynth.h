#pragma once

// The sounds file, synthesised: short clean tones and chimes, one image per sound number.
//
//   1, 2     pass announcements (the local player's, the other side's)
//   3, 4, 5  dice rolls
//   6, 7, 8  double offered, taken, dropped
//   9, 10    game won, won by the other side
//   11, 12   checker moves
//   13..19   the announcements of 6, 7, 8, 9, 10, 2, 1 for the English interface
//
// Each image is a 16-bit mono WAVE at 22050 Hz.

#include <string>

namespace datagen {

// One sound image, 1..19, as a WAVE file.
std::string synthesiseSound(int number);

// The whole sounds file.
std::string buildSoundFile();

} // namespace datagen
