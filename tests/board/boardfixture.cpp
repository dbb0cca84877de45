/*
 * Sets up a private copy of the program in a temporary folder and brings a real main window up in
 * it. The base fixture prepares folders, theme and the catching of halts and message boxes; the
 * two window fixtures call it first, then create the form and run its start-up by delivering
 * posted messages by hand. Teardown goes the other way round: the form first, then the globals and
 * folders. The helpers below compare composed pixels with sprites or the bare board picture, and
 * work out places on theme 1.
 */
#include "boardfixture.h"

#include "board/boardgeometry.h"
#include "board/boardsprites.h"
#include "board/boardsurface.h"
#include "board/doubledlg.h"
#include "board/gameflow.h"
#include "board/lastingwindows.h"
#include "engine/gamerecord.h"
#include "foundation/mesdlg2.h"
#include "platform/cp1252.h"
#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "platform/modal.h"
#include "platform/privatemessages.h"
#include "platform/screen.h"
#include "themedata.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>

#include <cstdlib>
#include <filesystem>

void BoardWindowTest::SetUp() {
    GlobalStateTest::SetUp();
    ResetBoardGeometry();
    m_root = testsupport::makeTempDir("brevalune-board");
    ::setenv("XDG_CONFIG_HOME", (m_root + "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (m_root + "data").c_str(), 1);
    AppDir = m_root + "program/";
    LocalDir = AppDir;
    SettingsFileMissing = false;
    // The program folder holds the build's data files.
    core::ensureDirectory(AppDir);
    std::filesystem::copy(testsupport::buildDataDir(), AppDir + "DATA",
                          std::filesystem::copy_options::recursive);
    useTheme('1');
    // Throwing leaves the code that asked for the halt at once, as a real halt would, and hands
    // the test the exit code.
    platform::setHaltHandler([](int code) { throw Halted{code}; });
    platform::setPlatformMessageHandler(
        [this](const QString& text, const QString&) { m_messages.push_back(text.toStdString()); });
    platform::setProgramArguments({"brevalune"});
}

void BoardWindowTest::TearDown() {
    DestroyLastingWindows();
    for (int window = 0; window < LastingWindowCount; ++window)
        SetLastingWindowFactory(static_cast<LastingWindow>(window), nullptr);
    // The hooks are global: an OpenLobby left behind would make runStartUp skip placing the board
    // in the next test.
    StartupHooks() = StartupSteps{};
    platform::setHaltHandler({});
    platform::setPlatformMessageHandler({});
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_DATA_HOME");
    testsupport::removeTree(m_root);
    ResetBoardGeometry();
    GlobalStateTest::TearDown();
}

void BoardWindowTest::useTheme(char theme) {
    core::writeFileAtomic(AppDir + "QUORVA.INI",
                          std::string("[Net]\r\nLogin=Tester\r\n[Display]\r\nResolutionN=") + theme + "\r\n");
    ThemeChar = theme;
}

void BoardWindowTest::nextMessage(TMainForm& form) {
    QCoreApplication::sendPostedEvents(&form, platform::PrivateMessage::eventType());
}

void BoardWindowTest::runStartUp(TMainForm& form) {
    for (int phase = 0; phase < 3; ++phase)
        nextMessage(form);
    // Without a lobby step the board is placed as the start of a match places it.
    if (!StartupHooks().OpenLobby) form.PlaceForMatch();
    QCoreApplication::processEvents();
}

namespace {

QWidget* hiddenLobby() {
    auto* lobby = new QWidget;
    lobby->setObjectName(QStringLiteral("ServDlg"));
    return lobby;
}

// It does nothing, but because the hook is set runStartUp does not place the board; GameWindowTest
// sets Left and Top itself.
void lobbyStaysHidden() {}

} // namespace

void GameWindowTest::SetUp() {
    BoardWindowTest::SetUp();
    // The factories and the hook must be in place before runStartUp, which looks at the hook.
    SetLastingWindowFactory(LastingWindow::DoubleDlg, CreateDoubleDlg);
    SetLastingWindowFactory(LastingWindow::ServDlg, hiddenLobby);
    StartupHooks().OpenLobby = lobbyStaysHidden;
    form = std::make_unique<TMainForm>();
    runStartUp(*form);
    // Where the lobby would have put the board for a match.
    form->setLeft(20);
    form->setTop(20);
    form->show();
    // The start-up drops the mouse input queued before it; an event loop that has waited once takes
    // input again.
    QEventLoop settle;
    QTimer::singleShot(5, &settle, &QEventLoop::quit);
    settle.exec();
    Settings.Display.Drag = false;
    Settings.Sound.Actif = false;
    Settings.Help.MesSpeed = 0; // no transient notes to wait for
    Settings.Help.AutoPass = true;
    form->Timer3->stop();
}

void GameWindowTest::TearDown() {
    // The window goes before the base teardown resets the geometry and deletes the folder it was
    // started from.
    form.reset();
    BoardWindowTest::TearDown();
}

void BoardViewTest::SetUp() {
    BoardWindowTest::SetUp();
    form = std::make_unique<TMainForm>();
    runStartUp(*form);
    // The start-up drops the mouse input queued before it; an event loop that has waited once takes
    // input again.
    QEventLoop settle;
    QTimer::singleShot(5, &settle, &QEventLoop::quit);
    settle.exec();
    Settings.Display.Drag = false;
    Settings.Sound.Actif = false;
    Settings.Help.ToolHint = true;
    // Drops a note the start-up may have left, so the test's first takeNote reports only its own.
    takeNote();
}

void BoardViewTest::TearDown() {
    form.reset();
    BoardWindowTest::TearDown();
}

void BoardViewTest::setPosition(const testsupport::Position& position, int side, int die1, int die2) {
    // The checkers come first, since the recount and the recorded position are taken from them.
    // Dice uses places 1 and 2.
    Checkers = testsupport::tableOf(position);
    RecountBarAndOff();
    GameState = StateMoving;
    SideToPlay = static_cast<std::uint8_t>(side);
    Dice = {0, static_cast<std::uint8_t>(die1), static_cast<std::uint8_t>(die2), 0};
    SelectedDie = 1;
    DoublesRolled = die1 == die2;
    MovesThisTurn = 0;
    GameRecord.Reset();
    GameRecord.AddPosition(1, 0, SideToPlay, Checkers);
    form->repaintBoard();
}

const QImage& BoardViewTest::composed() {
    form->MainPaintBox->composeNow();
    return form->MainPaintBox->composed();
}

QImage BoardViewTest::recomposed() {
    // The copy keeps its pixels when the board is composed again; composed() alone returns a
    // reference to the live image.
    form->MainPaintBox->invalidateAll();
    return composed().copy();
}

bool BoardViewTest::spriteShown(const TMyBitmap& sprite, const TMyBitmap& mask, QPoint corner) {
    const QImage& board = composed();
    int opaque = 0;
    for (int y = 0; y < sprite.Height(); ++y)
        for (int x = 0; x < sprite.Width(); ++x) {
            // Light mask pixels are the see-through ones, where the board may show anything.
            if (QColor(mask.image().pixel(x, y)).lightness() > 127) continue;
            ++opaque;
            if (board.pixel(corner + QPoint(x, y)) != sprite.image().pixel(x, y)) return false;
        }
    // A mask without one opaque pixel proves nothing, so it counts as not shown.
    return opaque > 0;
}

bool BoardViewTest::checkerShown(int record, QPoint corner) {
    const BoardSprites& s = form->Sprites;
    return spriteShown(s.Checkers[static_cast<std::size_t>(record)], s.CheckerMask, corner);
}

bool BoardViewTest::pictureShown(const QRect& rect) {
    const QImage& board = composed();
    const QImage& picture = form->ImageBoard->Picture.image();
    // The picture lies one pixel right of the paint box.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (board.pixel(x, y) != picture.pixel(x - 1, y)) return false;
    return true;
}

std::string BoardViewTest::takeNote() {
    if (!MesDlg2) return {};
    const std::string text = platform::fromUi(MesDlg2->Label1->text());
    // Cleared so that the same note is not reported twice.
    MesDlg2->Label1->clear();
    return text;
}

QPoint theme1Corner(int point, int stack) {
    // Bottom points count leftwards from the right, top points the other way: point 1 gives slot
    // 0, point 6 slot 5, point 13 slot 5 and point 24 slot 0.
    const int slot = point <= 12 ? (point - 1) % 6 : 5 - (point - 13) % 6; // slots counted from the right
    const int right = point <= 6 || point >= 19;
    const int x = (right ? 508 : 278) - 30 * slot - 14;
    int y = 0;
    // The stack counts from 0, and each five checkers start a new layer 7 pixels further in. Point
    // 6 is at x 508 - 150 - 14 = 344; its stack 0 is at y 414 and its stack 5 at y 407.
    const int extra = (stack / 5) * 7;
    if (point <= 12)
        y = 444 - extra - (stack % 5) * 30 - 30;
    else
        y = 38 + extra + (stack % 5) * 30;
    return QPoint(x, y);
}

QPoint theme1Click(int point) {
    if (point == 0 || point == 25) return QPoint(318, 300);
    // The middle of the column, some way in from the edge: point 6 gives (358, 374).
    return theme1Corner(point, 0) + QPoint(14, point <= 12 ? -40 : 100);
}
