#pragma once

// The program's sounds, played from memory.

// Plays sound N mod 1000 when its category is switched on (N from 1001 up plays regardless).
void PlaySoundEffect(int N, int Category, bool Wait);
