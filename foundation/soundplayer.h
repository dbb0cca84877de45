#pragma once

// Plays PCM sounds from memory through the default audio output. The output runs on a thread of its
// own, so a waiting sound can block the program's one thread until it ends, as a synchronous play
// does, while the audio backend keeps being fed. Without an audio output nothing is played.

#include "foundation/core/soundfile.h"

#include <QObject>

#include <memory>

class QThread;

namespace foundation {

class SoundWorker;

class SoundPlayer {
public:
    SoundPlayer();
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Stops the sound still playing and starts this one; with `wait`, returns when it has ended (or
    // its length and half a second have passed).
    void play(const core::WaveSound& sound, bool wait);

    // An audio output exists.
    static bool outputAvailable();

private:
    QThread* m_thread = nullptr;
    SoundWorker* m_worker = nullptr;
};

} // namespace foundation
