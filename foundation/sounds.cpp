#include "foundation/sounds.h"

#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/core/pumphook.h"
#include "foundation/soundplayer.h"

#include <QCoreApplication>

#include <cmath>
#include <memory>
#include <numbers>

std::array<std::string, core::SoundCount + 1> SoundImages;

namespace {

// The playable form of each image, parsed once at load.
std::array<std::optional<core::WaveSound>, core::SoundCount + 1> Sounds;
std::unique_ptr<foundation::SoundPlayer> Player;
bool OutputChecked = false;

// From this number up a request plays whatever the settings say (the options dialog's test buttons).
constexpr int ForcedBase = 1000;

// The spoken sounds and their English versions.
int englishVersion(int n) {
    switch (n) {
    case 1:
        return 19;
    case 2:
        return 18;
    case 6:
        return 13;
    case 7:
        return 14;
    case 8:
        return 15;
    case 9:
        return 16;
    case 10:
        return 17;
    default:
        return n;
    }
}

bool categoryOn(int category) {
    if (category == 0) return true;
    if (category < 1 || category > 31) return false;
    return (static_cast<unsigned>(Settings.Sound.Digit) >> (category - 1)) & 1u;
}

// The player, made on the first sound when an audio output exists; none when there is none.
foundation::SoundPlayer* player() {
    if (!OutputChecked && QCoreApplication::instance()) {
        OutputChecked = true;
        if (foundation::SoundPlayer::outputAvailable()) {
            Player = std::make_unique<foundation::SoundPlayer>();
            // The output thread must end while the application object still exists.
            qAddPostRoutine(FreeSounds);
        }
    }
    return Player.get();
}

// A short clean tone of 880 Hz.
core::WaveSound beepSound() {
    core::WaveSound sound{1, 22050, 16, {}};
    const int frames = sound.sampleRate / 8;
    for (int i = 0; i < frames; ++i) {
        const double fade = std::min(1.0, std::min(i, frames - i) / 200.0);
        const auto value = static_cast<std::int16_t>(
            8000.0 * fade * std::sin(2.0 * std::numbers::pi * 880.0 * i / sound.sampleRate));
        sound.samples += static_cast<char>(value & 0xFF);
        sound.samples += static_cast<char>((value >> 8) & 0xFF);
    }
    return sound;
}

} // namespace

namespace foundation {

SoundChoice chooseSound(int N, int Category) {
    SoundChoice choice;
    const bool allowed = Settings.Sound.Actif && categoryOn(Category);
    if (!allowed && N <= ForcedBase) {
        choice.beep = !Settings.Sound.Actif && Settings.Sound.Beep;
        return choice;
    }
    int n = N % ForcedBase;
    if (Language == 2) n = englishVersion(n);
    if (n >= 1 && n <= core::SoundCount) choice.image = n;
    return choice;
}

void beep() {
    static const core::WaveSound sound = beepSound();
    if (SoundPlayer* output = player()) output->play(sound, false);
}

} // namespace foundation

void LoadSounds() {
    const auto file = core::readFile(core::resolveCase(AppDir + "DATA/SOUND.DAT"));
    SoundImages = file ? core::readSoundFile(*file) : decltype(SoundImages){};
    for (std::size_t i = 1; i < SoundImages.size(); ++i)
        Sounds[i] = core::parseWave(SoundImages[i]);
}

void FreeSounds() {
    Player.reset();
    OutputChecked = false;
    SoundImages = {};
    Sounds = {};
}

void PlaySoundEffect(int N, int Category, bool Wait) {
    const foundation::SoundChoice choice = foundation::chooseSound(N, Category);
    if (choice.beep) foundation::beep();
    if (choice.image == 0) return;
    const auto& sound = Sounds[static_cast<std::size_t>(choice.image)];
    if (!sound) return;
    if (Wait) RunPumpHook();
    if (foundation::SoundPlayer* output = player()) output->play(*sound, Wait);
}
