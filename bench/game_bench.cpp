// A whole game of the computer against itself through the main window and the game step, with the
// checkers' slide, the sounds and the notes switched off: the time of one game, and the median over a
// fixed set of dice seeds.

#include "board/doubledlg.h"
#include "board/gameflow.h"
#include "board/lastingwindows.h"
#include "board/mainform.h"
#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/core/random.h"
#include "platform/application.h"
#include "platform/privatemessages.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Fills the lobby's slot with a bare widget that nothing here shows, so the board can run without
// the real lobby.
QWidget* hiddenLobby() {
    return new QWidget;
}

void lobbyStaysHidden() {}

// Order matters here: the folders, the data copy, the settings file and the window factories must
// be in place before TMainForm is constructed. AppDir ends in a slash because file names are
// appended to it directly.
TMainForm* startBoard(const std::string& root) {
    AppDir = root + "/";
    LocalDir = AppDir;
    SettingsFileMissing = false;
    std::filesystem::copy(BREVALUNE_BENCH_DATA_DIR, AppDir + "DATA",
                          std::filesystem::copy_options::recursive);
    core::writeFileAtomic(AppDir + "QUORVA.INI", "[Net]\r\nLogin=Bench\r\n[Display]\r\nResolutionN=1\r\n");
    ThemeChar = '1';
    SetLastingWindowFactory(LastingWindow::DoubleDlg, CreateDoubleDlg);
    SetLastingWindowFactory(LastingWindow::ServDlg, hiddenLobby);
    StartupHooks().OpenLobby = lobbyStaysHidden;
    auto* form = new TMainForm;
    // main never enters the event loop, so the form's queued private messages are delivered by
    // hand; other kinds of posted event stay queued.
    for (int phase = 0; phase < 3; ++phase)
        QCoreApplication::sendPostedEvents(form, platform::PrivateMessage::eventType());
    // playGame calls the game step itself, as fast as it returns, instead of waiting for this
    // timer.
    form->Timer3->stop();
    Settings.Display.Drag = false;
    Settings.Sound.Actif = false;
    Settings.Help.MesSpeed = 0;
    Settings.Help.AutoPass = true;
    return form;
}

// Entries 1 and 2 of IsComputer are the two players. The seed goes to PlatformRandom before
// NewGame and to DiceSeed after it, both before the first step. The step limit ends the loop even
// if the game never reaches StateGameWon.
void playGame(int seed) {
    IsComputer = {false, true, true};
    PlatformRandom.setSeed(static_cast<std::uint32_t>(seed));
    NewGame();
    DiceSeed = seed;
    StepOnStartCommand();
    for (int step = 0; step < 10000 && GameState != StateGameWon; ++step)
        Timer3Timer();
}

constexpr int Seeds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

void BM_WholeComputerGame(benchmark::State& state) {
    std::vector<double> milliseconds;
    std::size_t next = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        playGame(Seeds[next++ % std::size(Seeds)]);
        milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(GameState);
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    // With 36 games this takes index 18 of the sorted times, the upper of the two middle values.
    if (!milliseconds.empty()) state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
}
// Three passes over the 12 seeds make 36 games, so each seed weighs the same in the median.
BENCHMARK(BM_WholeComputerGame)->Unit(benchmark::kMillisecond)->Iterations(std::size(Seeds) * 3);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application application(argc, argv);
    QTemporaryDir root;
    std::unique_ptr<TMainForm> form(startBoard(root.path().toStdString()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The form goes first, then the lasting windows, while the application object and the
    // temporary folder still exist.
    form.reset();
    DestroyLastingWindows();
    return 0;
}
