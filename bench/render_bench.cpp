#include "board/vectorboard.h"
#include "engine/positions.h"
#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Text drawing needs the application's font database; the offscreen platform needs no display.
void ensureApplication() {
    static std::unique_ptr<QGuiApplication> application;
    if (application) return;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "render_bench";
    static char* argv[] = {name, nullptr};
    application = std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

// The middle-game position of the engine tests drawn at 1000 x 1000 pixels into an image, with the
// side to play's dice shown.
static void BM_RenderBoardMiddleGame(benchmark::State& state) {
    ensureApplication();
    for (const auto& named : enginetest::namedPositions())
        if (std::string(named.name) == "middle game with blots")
            Checkers = engine::checkerTableOf(named.board, 1);
    TextTable[3] = "W";
    TextTable[4] = "B";
    GameState = StateMoving;
    SideToPlay = 1;
    Dice[1] = 6;
    Dice[2] = 4;
    CubeValue = 2;
    CubeOwner = 2;
    const int size = static_cast<int>(state.range(0));
    QImage image(size, size, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(QFont("DejaVu Sans"));
        RenderBoard(painter, 0, 0, size, size);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_RenderBoardMiddleGame)->Arg(1000)->Unit(benchmark::kMillisecond);
