#include "board/mainform.h"

#include "board/boardgeometry.h"
#include "board/boardsurface.h"
#include "board/lastingwindows.h"
#include "engine/board.h"
#include "controls/gfimage.h"
#include "foundation/boardwindow.h"
#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/core/inifile.h"
#include "foundation/settings.h"
#include "board/toolbuttonbox.h"
#include "controls/frame.h"
#include "controls/splash.h"
#include "platform/modal.h"
#include "platform/privatemessages.h"
#include "platform/screen.h"
#include "boardfixture.h"
#include "themedata.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <cstdlib>
#include <vector>

namespace {

std::vector<LastingWindow> created;

template <LastingWindow Window>
QWidget* makeWindow() {
    created.push_back(Window);
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("Lasting%1").arg(static_cast<int>(Window)));
    return window;
}

class MainFormTest : public BoardWindowTest {
protected:
    void SetUp() override {
        BoardWindowTest::SetUp();
        created.clear();
    }
};

} // namespace

TEST_F(MainFormTest, ThePhasesRunInTheirOrderAndEachPostsTheNext) {
    TMainForm form;
    EXPECT_TRUE(GameBusy);
    EXPECT_NE(form.Gauge1, nullptr);
    EXPECT_FALSE(form.Sprites.created);
    EXPECT_EQ(form.Left(), -10000);
    EXPECT_FALSE(form.isVisible());

    nextMessage(form); // the first phase: geometry, sprites, menu, layout
    EXPECT_EQ(form.Gauge1, nullptr);
    EXPECT_TRUE(form.Sprites.created);
    EXPECT_EQ(form.menuWidget(), form.MainMenu2);
    EXPECT_EQ(CheckerSize, 30);
    EXPECT_TRUE(GameBusy);
    EXPECT_NE(GameState, StateGameReady);

    nextMessage(form); // the second phase: a game ready to start, the lasting windows
    EXPECT_EQ(GameState, StateGameReady);
    EXPECT_FALSE(GameBusy);
    EXPECT_EQ(Checkers[1].Zone, 4);
    EXPECT_FALSE(form.isVisible());

    nextMessage(form); // the lobby step; no lobby is made here, so the board is placed as for a match
    form.PlaceForMatch();
    EXPECT_TRUE(form.isVisible());
    EXPECT_GT(form.Left(), -10000);
    EXPECT_TRUE(IsFormOnScreen(&form));
}

TEST_F(MainFormTest, TheStartUpPictureShowsAndTheThemesSkinDressesTheFrames) {
    TMainForm form;
    QWidget* splash = TSplash::Window();
    ASSERT_NE(splash, nullptr) << "the start-up picture shows as the window is built";
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->size(), QSize(320, 240));
    QDir().mkpath(QStringLiteral(BREVALUNE_BUILD_DIR "/screenshots"));
    splash->grab().save(QStringLiteral(BREVALUNE_BUILD_DIR "/screenshots/splash.png"));
    ASSERT_NE(form.Splash1->Timer(), nullptr);
    EXPECT_EQ(form.Splash1->Timer()->interval(), 1000);

    nextMessage(form); // the first phase cuts the skin of Frame1 from the theme
    ASSERT_EQ(form.Frame1->Bitmap.Width(), 39);
    ASSERT_EQ(form.Frame1->Bitmap.Height(), 39);
    // The chat line's frame takes its skin and margins from Frame1: its corners are Frame1's.
    EXPECT_EQ(&form.Frame2->EffectiveBitmap(), &form.Frame1->Bitmap);
    const QImage chatFrame = form.Frame2->grab().toImage();
    const QImage& skin = form.Frame1->Bitmap.image();
    EXPECT_EQ(chatFrame.pixel(2, 2), skin.pixel(2, 2));
    EXPECT_EQ(chatFrame.pixel(chatFrame.width() - 3, chatFrame.height() - 3), skin.pixel(36, 36));
    // The banner fills Frame1 inside its client margins.
    EXPECT_EQ(form.GFImage1->geometry(), QRect(4, 4, 468, 60));

    // Its second may have passed during the phase under the sanitizers; if not, it passes now.
    if (form.Splash1->Timer()) form.Splash1->TimerTick();
    EXPECT_EQ(TSplash::Window(), nullptr);
    EXPECT_TRUE(form.Splash1->Picture.Empty());
}

TEST_F(MainFormTest, TheLobbyOpensOnlyAfterEveryLastingWindowExists) {
    SetLastingWindowFactory(LastingWindow::DoubleDlg, makeWindow<LastingWindow::DoubleDlg>);
    SetLastingWindowFactory(LastingWindow::HistDlg, makeWindow<LastingWindow::HistDlg>);
    SetLastingWindowFactory(LastingWindow::ViewDlg, makeWindow<LastingWindow::ViewDlg>);
    SetLastingWindowFactory(LastingWindow::PrefDlg, makeWindow<LastingWindow::PrefDlg>);
    SetLastingWindowFactory(LastingWindow::ServDlg, makeWindow<LastingWindow::ServDlg>);
    SetLastingWindowFactory(LastingWindow::ConnectDlg, makeWindow<LastingWindow::ConnectDlg>);
    SetLastingWindowFactory(LastingWindow::EloDlg, makeWindow<LastingWindow::EloDlg>);
    SetLastingWindowFactory(LastingWindow::CarteDlg, makeWindow<LastingWindow::CarteDlg>);
    SetLastingWindowFactory(LastingWindow::PubDlg, makeWindow<LastingWindow::PubDlg>);
    SetLastingWindowFactory(LastingWindow::ChatDlg, makeWindow<LastingWindow::ChatDlg>);
    static std::size_t windowsWhenLobbyOpened;
    windowsWhenLobbyOpened = 0;
    StartupHooks().OpenLobby = [] { windowsWhenLobbyOpened = created.size(); };

    TMainForm form;
    runStartUp(form);
    const std::vector<LastingWindow> order = {
        LastingWindow::DoubleDlg, LastingWindow::HistDlg,    LastingWindow::ViewDlg, LastingWindow::PrefDlg,
        LastingWindow::ServDlg,   LastingWindow::ConnectDlg, LastingWindow::EloDlg,  LastingWindow::CarteDlg,
        LastingWindow::PubDlg,    LastingWindow::ChatDlg};
    EXPECT_EQ(created, order);
    EXPECT_EQ(windowsWhenLobbyOpened, 10u);
    EXPECT_FALSE(form.isVisible()); // the lobby would show the board
}

TEST_F(MainFormTest, TheLobbyStepWaitsWhileAModalWindowIsOpen) {
    static int lobbyOpened;
    lobbyOpened = 0;
    StartupHooks().OpenLobby = [] { ++lobbyOpened; };
    TMainForm form;
    runStartUp(form);
    ASSERT_EQ(lobbyOpened, 1);
    platform::setFormEnabled(&form, false);
    ReopenLobby = true;
    platform::SendMessage(&form, MsgOpenLobby);
    EXPECT_EQ(lobbyOpened, 1);
    EXPECT_TRUE(ReopenLobby); // asked again after the next game step
    platform::setFormEnabled(&form, true);
    platform::SendMessage(&form, MsgOpenLobby);
    EXPECT_EQ(lobbyOpened, 2);
    EXPECT_FALSE(ReopenLobby);
}

TEST_F(MainFormTest, TheCompactLayoutOn480) {
    platform::setProgramArguments({"brevalune", "480"});
    Settings.Display.Coord = true;
    TMainForm form;
    runStartUp(form);
    EXPECT_EQ(form.clientWidth() + 6, 640); // a 640-pixel window with its frame
    EXPECT_EQ(form.clientHeight(), WindowClientHeight);
    EXPECT_TRUE(form.Panel2->isHidden());
    EXPECT_TRUE(form.Panel1->isHidden());
    EXPECT_FALSE(Settings.Display.Coord);
    EXPECT_FALSE(Settings.Display.StatusBar);
}

TEST_F(MainFormTest, TheNormalLayoutTakesTheThemesSize) {
    TMainForm form;
    runStartUp(form);
    EXPECT_EQ(form.clientWidth(), WindowClientWidth);
    EXPECT_EQ(form.clientHeight(), WindowClientHeight);
    EXPECT_EQ(form.MainPaintBox->geometry(), QRect(-1 - BoardOffsetX, -15, BoardOffsetX + 800, 600));
    EXPECT_EQ(form.ImageBoard->geometry(), QRect(-BoardOffsetX, -15, BoardOffsetX + 800, 600));
    EXPECT_EQ(form.Gbtn[3]->geometry(),
              QRect(ButtonLeft, ButtonTop - 10 + 2 * ButtonStep, ButtonSize, ButtonSize));
    EXPECT_EQ(form.PaintBox1->pos(), QPoint(form.clientWidth() - 82, form.clientHeight() - 62));
    EXPECT_TRUE(form.Memo1->isEnabled()); // no opponent yet, so not the computer player
}

TEST_F(MainFormTest, TheFallbackThemeOpensWhenTheFirstArchiveIsMissing) {
    struct Case {
        char chosen;
        const char* removed;
        char opened;
    };
    for (const Case& c : {Case{'1', "B1.dat", '2'}, Case{'2', "B2.dat", '1'}, Case{'2', "2.dat", '1'}}) {
        SCOPED_TRACE(c.removed);
        const std::string path = AppDir + "DATA/" + c.removed;
        const std::string kept = core::readFile(path).value_or("");
        std::remove(path.c_str());
        useTheme(c.chosen);
        {
            TMainForm form;
            EXPECT_FALSE(form.closedDuringCreation());
            EXPECT_EQ(ThemeChar, c.opened);
            EXPECT_TRUE(form.b[static_cast<std::size_t>(c.opened - '0')]->isChecked());
            nextMessage(form);
            EXPECT_TRUE(form.Sprites.created);
        }
        core::writeFileAtomic(path, kept);
    }
}

TEST_F(MainFormTest, TheThemeMenuListsTheThemesAndSwitchesBetweenThem) {
    TMainForm form;
    runStartUp(form);
    EXPECT_TRUE(form.b[1]->isVisible());
    EXPECT_TRUE(form.b[2]->isVisible());
    EXPECT_FALSE(form.b[3]->isVisible());
    EXPECT_FALSE(form.b[1]->text().isEmpty());
    EXPECT_TRUE(form.b[1]->isChecked());

    EXPECT_TRUE(form.b10Click(form.b[2]));
    EXPECT_EQ(ThemeChar, '2');
    EXPECT_EQ(CheckerSize, 28);
    EXPECT_TRUE(form.Sprites.created);
    EXPECT_EQ(form.Sprites.Checkers[1].Width(), 28);
    EXPECT_TRUE(form.b[2]->isChecked());
    EXPECT_FALSE(form.b[1]->isChecked());

    // A theme whose archive is damaged is refused and the board keeps the current one.
    const std::string archive = core::readFile(AppDir + "DATA/B1.dat").value_or("");
    core::writeFileAtomic(AppDir + "DATA/B1.dat", archive.substr(0, 5000));
    EXPECT_FALSE(form.b10Click(form.b[1]));
    EXPECT_EQ(ThemeChar, '2');
    EXPECT_EQ(form.Sprites.Checkers[1].Width(), 28);
    EXPECT_TRUE(form.b[2]->isChecked());
    EXPECT_FALSE(form.b[1]->isChecked());
}

TEST_F(MainFormTest, TheProgramEndsWhenNeitherThemeOpens) {
    std::remove((AppDir + "DATA/B1.dat").c_str());
    // A damaged archive is as good as a missing one.
    const std::string archive = core::readFile(AppDir + "DATA/B2.dat").value_or("");
    core::writeFileAtomic(AppDir + "DATA/B2.dat", archive.substr(0, archive.size() / 3));
    TMainForm form;
    EXPECT_TRUE(form.closedDuringCreation());
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].find("theme 1"), std::string::npos);
    EXPECT_NE(m_messages[0].find("theme 2"), std::string::npos);
}

TEST_F(MainFormTest, NoLoginEndsTheProgram) {
    core::writeFileAtomic(AppDir + "QUORVA.INI", "[Display]\r\nResolutionN=1\r\n");
    try {
        TMainForm form;
        FAIL() << "the program went on without a login";
    } catch (const Halted& halted) {
        EXPECT_EQ(halted.code, 1);
    }
}

TEST_F(MainFormTest, DialogsArePlacedOverTheLobbyOrTheBoardAndKeptOnScreen) {
    SetLastingWindowFactory(LastingWindow::ServDlg, makeWindow<LastingWindow::ServDlg>);
    StartupHooks().OpenLobby = [] {};
    TMainForm form;
    runStartUp(form);
    form.setTop(40);
    form.setLeft(20);
    QApplication::processEvents();

    QWidget dialog;
    dialog.resize(200, 100); // 206 x 125 with its frame
    QWidget* lobby = LastingWindowOf(LastingWindow::ServDlg);
    lobby->resize(400, 300);
    lobby->move(100, 80);
    lobby->show();
    PlaceDialog(&dialog);
    EXPECT_EQ(dialog.pos(), QPoint(100 + (406 - 206) / 2, 80 + (325 - 125) / 2));

    lobby->hide();
    PlaceDialog(&dialog);
    const QPoint centre = form.MainPaintBox->mapToGlobal(QPoint((2 * BarX - 206) / 2 - 4, BarMidY - 125 / 2));
    EXPECT_EQ(dialog.pos(), centre);

    // A dialog that would reach past the screen's edges ends at them.
    QWidget large;
    large.resize(700, 560);
    PlaceDialog(&large);
    EXPECT_GE(large.x(), 0);
    EXPECT_GE(large.y(), 0);
    EXPECT_LE(large.x() + 706, platform::screenWidth());
    EXPECT_LE(large.y() + 585, platform::screenHeight());

    // While the main window waits off screen, a dialog goes to the middle of the screen.
    form.setLeft(-9876);
    PlaceDialog(&dialog);
    EXPECT_EQ(dialog.pos(),
              QPoint((platform::screenWidth() - 206) / 2, (platform::screenHeight() - 125) / 2));
}

TEST(ClampToScreen, AFormPastTheEdgesComesBack) {
    QWidget form;
    form.resize(300, 200);
    form.move(platform::screenWidth() - 100, platform::screenHeight() - 50);
    ClampToScreen(&form);
    EXPECT_EQ(form.x(), platform::screenWidth() - 306);
    EXPECT_EQ(form.y(), platform::screenHeight() - 225 - 60);
    form.move(-50, -10);
    ClampToScreen(&form);
    EXPECT_EQ(form.pos(), QPoint(0, 0));
    form.move(-10000, 0);
    EXPECT_FALSE(IsFormOnScreen(&form));
    form.move(-305, 0);
    EXPECT_TRUE(IsFormOnScreen(&form));
}

namespace {

// Where a checker of the start position sits, worked out by hand from the placement rules: the
// anchor of a slot and stack, and the sprite's corner 14 pixels left of it (30 above it at the bottom).
QPoint checkerCorner(int zone, int slot, int stack) {
    if (zone == 3 || zone == 4) slot = 7 - slot;
    int x = RightPointsX - ((slot - 1) * CheckerSize + 8);
    if (zone == 2 || zone == 3) x -= HalfGap;
    const int y = zone <= 2 ? BottomBaseY - stack * CheckerSize - 30 : stack * CheckerSize + TopBaseY;
    return QPoint(x - 14, y);
}

} // namespace

TEST_F(MainFormTest, AScreenshotShowsTheBoardPicture) {
    for (const char theme : {'1', '2'}) {
        SCOPED_TRACE(theme);
        useTheme(theme);
        TMainForm form;
        runStartUp(form);
        // The start position in the move phase of side 1, who rolled 5 and 3.
        GameState = StateMoving;
        SideToPlay = 1;
        Dice = {0, 5, 3, 0};
        SelectedDie = 1;
        form.repaintBoard();
        QApplication::processEvents();
        const QImage shot = form.grab().toImage();

        const std::string folder = std::string(BREVALUNE_BUILD_DIR) + "/screenshots/";
        QDir().mkpath(QString::fromStdString(folder));
        ASSERT_TRUE(shot.save(QString::fromStdString(folder + "mainwindow-theme" + theme + ".png")));

        // Board coordinates shown at a client point: the board lies at x -1 - BoardOffsetX, y -15, below
        // the menu.
        const int menu = form.menuWidget()->height();
        const auto shown = [&](int x, int y) {
            return QColor(shot.pixel(x - 1 - BoardOffsetX, y - 15 + menu));
        };
        // The baize between the points, in the middle of the right half.
        const QColor felt = shown(RightPointsX - 3 * CheckerSize, BarMidY + 40);
        EXPECT_GT(felt.green(), felt.red());
        EXPECT_GT(felt.green(), felt.blue());
        // The walnut of the bar.
        const QColor bar = shown(BarX + 16, BarMidY - 100);
        EXPECT_GT(bar.red(), bar.blue());
        // An ivory checker on side 1's 6 point (bottom right), drawn through its mask.
        const QPoint six = checkerCorner(1, 6, 0) + QPoint(CheckerSize / 2, CheckerSize / 2);
        const QColor ivory = shown(six.x(), six.y());
        EXPECT_GT(ivory.lightness(), 150);
    }
}

namespace {

std::string firstHalf(std::string text) {
    return text.substr(0, text.size() / 2);
}

// What a disk error leaves: the right length, other bytes.
std::string scrambled(std::string text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>(0x80 + (i * 37) % 0x7F);
    return text;
}

core::IniFile savedSettings() {
    return core::IniFile(AppDir + "QUORVA.INI");
}

} // namespace

// A damaged file of the large theme: the program opens with the small one and says why in the theme
// menu, and the fallback is not stored, so the repaired theme opens again at the next start.
TEST_F(MainFormTest, ADamagedThemeFallsBackWithoutBecomingTheUsersChoice) {
    struct Case {
        const char* file;
        std::string (*damage)(std::string);
        bool listed;
    };
    for (const Case c : {Case{"1.dat", firstHalf, false}, Case{"1.dat", scrambled, false},
                         Case{"B1.dat", firstHalf, true}, Case{"B1.dat", scrambled, true}}) {
        SCOPED_TRACE(std::string(c.file) + (c.damage == firstHalf ? " cut short" : " scrambled"));
        DestroyLastingWindows();
        ResetGlobalState();
        ResetBoardGeometry();
        AppDir = LocalDir = m_root + "program/";
        const std::string path = AppDir + "DATA/" + c.file;
        const std::string intact = core::readFile(path).value_or("");
        ASSERT_FALSE(intact.empty());
        core::writeFileAtomic(path, c.damage(intact));
        useTheme('1');
        {
            TMainForm form;
            runStartUp(form);
            EXPECT_EQ(ThemeChar, '2');
            EXPECT_EQ(CheckerSize, 28);
            QAction* large = form.b[1];
            EXPECT_EQ(large->isVisible(), c.listed);
            EXPECT_FALSE(large->isEnabled());
            if (c.listed) {
                EXPECT_TRUE(large->text().contains(QStringLiteral("damaged")));
                EXPECT_FALSE(large->statusTip().isEmpty());
            }
            EXPECT_TRUE(form.b[2]->isChecked());
            SaveSettings();
        }
        EXPECT_EQ(savedSettings().readInteger("Display", "ResolutionN", 0), 1);
        EXPECT_TRUE(m_messages.empty());
        core::writeFileAtomic(path, intact);
    }
}

// A theme damaged after the menu was made: choosing it says why and leaves the board as it was.
TEST_F(MainFormTest, ChoosingADamagedThemeSaysWhy) {
    TMainForm form;
    runStartUp(form);
    const std::string path = AppDir + "DATA/B2.dat";
    core::writeFileAtomic(path, firstHalf(core::readFile(path).value_or("")));
    EXPECT_FALSE(form.b10Click(form.b[2]));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].find("damaged"), std::string::npos);
    EXPECT_EQ(ThemeChar, '1');
    EXPECT_FALSE(form.b[2]->isEnabled());
    EXPECT_TRUE(form.b[1]->isChecked());
}

// Started once with "480" on a large screen: the compact layout with the small theme; what it forces
// is not written back, so the next normal start has its point numbers and its large theme.
TEST_F(MainFormTest, TheCompactLayoutForcesNothingIntoTheSettings) {
    core::writeFileAtomic(AppDir + "QUORVA.INI", "[Net]\r\nLogin=Tester\r\n[Display]\r\nResolutionN=1\r\n"
                                                 "Coord=1\r\n");
    platform::setProgramArguments({"brevalune", "480"});
    {
        TMainForm form;
        runStartUp(form);
        EXPECT_EQ(ThemeChar, '2');
        EXPECT_FALSE(Settings.Display.Coord);
        EXPECT_EQ(form.clientWidth(), 640 - 6); // 640 with its frame
        for (int i = 1; i <= 9; ++i)
            EXPECT_TRUE(QRect(QPoint(0, 0), form.size())
                            .contains(form.Gbtn[static_cast<std::size_t>(i)]->geometry()));
        EXPECT_FALSE(form.b[1]->isEnabled()); // the large theme does not fit the compact window
        SaveSettings();
    }
    const core::IniFile saved = savedSettings();
    EXPECT_EQ(saved.readInteger("Display", "ResolutionN", 0), 1);
    EXPECT_TRUE(saved.readBool("Display", "Coord", false));

    DestroyLastingWindows();
    ResetGlobalState();
    ResetBoardGeometry();
    AppDir = LocalDir = m_root + "program/";
    platform::setProgramArguments({"brevalune"});
    TMainForm form;
    runStartUp(form);
    EXPECT_EQ(ThemeChar, '1');
    EXPECT_TRUE(Settings.Display.Coord);
}
