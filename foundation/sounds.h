#pragma once

// The program's sounds: the 19 images of DATA/SOUND.DAT, held in memory from LoadSounds to FreeSounds
// and played from memory. With no audio output the program plays nothing and goes on.
//
// Categories, each switched on by bit Category - 1 of Sound/Digit (0 = none, always on while sounds
// are): 1 pass announcements, 2 dice rolls, 3 checker moves, 4 cube doubles, 5 winner announcement.

#include "foundation/core/soundfile.h"

#include <array>
#include <string>

// The WAVE images 1..19 (entry 0 unused); an image missing from the file is empty.
extern std::array<std::string, core::SoundCount + 1> SoundImages;

void LoadSounds();
void FreeSounds();

// Plays sound N mod 1000 when sounds are on and its category is switched on (N from 1001 up plays
// regardless). With Wait, the pending window messages run first and the call returns when the sound
// has ended; otherwise it returns at once. A new sound stops the one still playing.
void PlaySoundEffect(int N, int Category, bool Wait);

namespace foundation {

// What a sound request comes to under the current settings and language.
struct SoundChoice {
    int image = 0;     // the image to play, 0 = none
    bool beep = false; // the default beep instead (sounds off, beeps on)
};
SoundChoice chooseSound(int N, int Category);

// The platform's default beep, through the sound output (the desktop's own bell is often silent).
void beep();

} // namespace foundation
