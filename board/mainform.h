#pragma once

// The main window: the board and the game it drives, and the one window the program creates at its
// start. Its creation handler and two follow-up phases, each started by a private message that the
// previous one posts, bring the program from an empty process to the lobby. It implements the game
// flow's window (GameHost) and the board window as the services below the board see it.
//
// Components are members named as the form's resource names them; their objectName is the same.

#include "board/boardsprites.h"
#include "board/gamehost.h"
#include "board/themearchive.h"
#include "foundation/boardwindow.h"

#include <QMainWindow>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace board {
class NetGameChannel;
}
namespace net {
class GameConnection;
}
class QAction;
class QKeyEvent;
class TGFimage;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QStackedWidget;
class QTimer;
class TFrame;
class TSplash;
class QToolButton;
class TBoardImage;
class TBoardPaintBox;
class TToolButtonBox;
class TTranslate;

class TMainForm : public QMainWindow, public GameHost, public foundation::BoardWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // ---- Life cycle ------------------------------------------------------------------------------
    void FormCreate();
    void StartupPhase1();
    void StartupPhase2();
    void OpenLobbyMessage();
    void FormDestroy();

    // ---- The game connection ----------------------------------------------------------------------
    // Connects Sockets1 to the game server that the settings name (the default entry of the server
    // list); the outcome arrives as the connection's events.
    bool ConnectGameServer();
    // The logged-in connection is lost: the match ends and the lobby starts again.
    void Sockets1SessionClosed();
    // The creation handler closed the window (no board theme could be opened): the program ends.
    bool closedDuringCreation() const { return m_closedDuringCreation; }

    // ---- Layout and placement ----------------------------------------------------------------------
    void LayoutMainForm();
    // Laid out and placed for a match at the stored position, centred where it is unset or would
    // leave the window off screen.
    void PlaceForMatch();
    void PlaceDialog(QWidget* Form);
    void ResetMainCaption();
    void ShowOnlineMenus(bool Visible);
    void ShowHintText();
    void StepLoadGauge(int N);
    // The window's position as the program sees it; x -10000 parks it off screen (hidden).
    int Left() const;
    int Top() const;
    void setLeft(int left);
    void setTop(int top);
    void setClientSize(int width, int height);
    int clientWidth() const;
    int clientHeight() const;

    // ---- Board themes ------------------------------------------------------------------------------
    // Reads the theme's description, lays the window out and cuts every sprite from the open archive;
    // the archive is closed at the end. False, with the board unchanged as far as it got, when a file
    // turns out to be damaged.
    bool LoadBoardGeometry();
    void FreeBoardBitmaps();
    // Opens the archive of `ThemeChar`, falling back once to the other standard theme; checks the
    // theme's menu item and reads the title picture. False when neither theme can be used.
    bool OpenThemeArchive();
    // Fills the theme menu from the description files that exist: each item shows the theme's name and
    // is disabled on a screen with fewer colours or fewer pixels across than the theme needs.
    void ScanBoardThemes();
    // The click handler of the theme items: switches the board to the item's theme. False, with the
    // current theme kept, when the chosen one cannot be used.
    bool b10Click(QAction* Item);

    // ---- The board's mouse and the destination marker ----------------------------------------------
    // A button released on the board or the window (board coordinates): one game step.
    void FormMouseUp(Qt::MouseButton Button, int X, int Y);
    // The mouse over the board in the move phase: asks for the marker of where the checker under it
    // would land.
    void MainPaintBoxMouseMove(int X, int Y);
    // The marker at (X, Y): a red cross when the step is illegal, else a lime square; it keeps the
    // board pixels it covers and puts them back when it is erased.
    void DrawMoveMarker(int X, int Y, bool Illegal);
    void EraseMoveMarker();
    // While the board is composed: the marker drawn again over what was composed (shown), or taken off.
    void repaintMoveMarker(bool shown);

    // ---- The turn's commands ----------------------------------------------------------------------
    // The double command: the side to play offers the cube before it rolls.
    void Doubler1Click();
    void Abandonner1Click();
    // The take-back of the turn's moves.
    void Annulerlemouvement1Click();

    // ---- The main window's commands and keys ---------------------------------------------------------
    // Stops the match after the user's confirmation (a watcher is not asked).
    void SpeedButton28Click();
    // The sound switch: the tool button's down state means sound off.
    void SpeedButton1Click();
    // The automatic send switch: the tool button's down state means off.
    void SpeedButton30Click();
    // The chat window on its page with the opponent.
    void SpeedButton31Click();
    // The command of painted button `number`.
    void PaintedButtonCommand(int number);
    // The window sees every key first: true when the key was used here.
    bool FormKeyDown(QKeyEvent* Key);
    void FormKeyUp();
    // False while an online match keeps the window open (the match is stopped instead).
    bool FormCloseQuery();

    // ---- The online-match panel --------------------------------------------------------------------
    // Sends the chat line to the opponent and shows it as the user's own line.
    void SpeedButton43Click();
    // Up and Down move the chat list's selection, Enter sends; true when the key was used.
    bool Memo1KeyDown(int Key);
    void Effacer1Click();
    void Tempsdaccs1Click();
    void TempsdaccsServeur1Click();
    // Every 5 s the lobby's ticker shows the next ticker text.
    void Timer4Timer();
    // A chat line received from the opponent, or the user's own (beginning with "§").
    void addGameChatLine(const std::string& line);

    int MarkerX = 0; // 0: no marker shown
    int MarkerY = 0;
    bool MarkerIllegal = false;

    // ---- Components ----------------------------------------------------------------------------------
    QMenuBar* MainMenu2 = nullptr;
    QMenu* Partie1 = nullptr;
    QMenu* Actions1 = nullptr;
    QMenu* Dialogue2 = nullptr;
    QMenu* Options2 = nullptr;
    QMenu* Aide2 = nullptr;
    QMenu* Board1 = nullptr;
    QAction* Arrt1 = nullptr;
    QAction* Sauver1 = nullptr;
    QAction* ExporterenTXT1 = nullptr;
    QAction* Configurerlimprimante2 = nullptr;
    QAction* Imprimer1 = nullptr;
    QAction* Matchsfinir1 = nullptr;
    QAction* Annulerlemouvement1 = nullptr;
    QAction* Doubler1 = nullptr;
    QAction* Abandonner1 = nullptr;
    QAction* Evaluation1 = nullptr;
    QAction* Avecunjoueur1 = nullptr;
    QAction* Avecladversaire1 = nullptr;
    QAction* Cartedevisite1 = nullptr;
    QAction* tempsdaccs1 = nullptr;
    QAction* TempsdaccsServeur1 = nullptr;
    QAction* elos1 = nullptr;
    QAction* Master1 = nullptr;
    QAction* Affichage2 = nullptr;
    QAction* Son2 = nullptr;
    QAction* Aidesdejeu2 = nullptr;
    QAction* Index2 = nullptr;
    QAction* Apropos2 = nullptr;
    std::array<QAction*, 11> b{}; // the theme items b1 .. b10
    QMenu* MainMenu1 = nullptr;   // the resource's other menu, never shown
    QAction* UnMouvement2 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Send1 = nullptr;
    QAction* Effacer1 = nullptr;
    QAction* Exporter1 = nullptr;
    QAction* Carte1 = nullptr;
    QAction* Historiquedeladversaire1 = nullptr;
    QAction* MTemp = nullptr;

    QWidget* BoardArea = nullptr; // the client area below the toolbar
    QFrame* Panel2 = nullptr;     // the toolbar
    QStackedWidget* Notebook1 = nullptr;
    QWidget* NetPage = nullptr;
    QFrame* Bevel1 = nullptr;
    std::array<QToolButton*, 44> SpeedButton{}; // SpeedButton1 .. SpeedButton43 (those the form has)
    QLabel* Label10 = nullptr;                  // the connection label
    net::GameConnection* Sockets1 = nullptr;    // the game connection, for the window's whole life
    QFrame* Panel1 = nullptr;                   // the status bar
    QFrame* Panel3 = nullptr;
    QLabel* Label3 = nullptr; // the status line
    QFrame* Panel5 = nullptr; // the match panel
    QLabel* Label12 = nullptr;

    TBoardImage* ImageBoard = nullptr;
    TBoardPaintBox* MainPaintBox = nullptr;
    QWidget* PaintBox1 = nullptr;           // the new-message icon
    QWidget* PaintBox2 = nullptr;           // hint area of side 2's tray
    QWidget* PaintBox3 = nullptr;           // hint area of side 1's tray
    std::array<TToolButtonBox*, 10> Gbtn{}; // Gbtn1 .. gbtn9
    QLabel* Image6 = nullptr;
    QLabel* Image7 = nullptr;
    QLabel* Image8 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* Label16 = nullptr;
    QLabel* Label17 = nullptr;
    TFrame* Frame1 = nullptr; // its skin, cut from the theme, dresses every frame of the program
    TGFimage* GFImage1 = nullptr;
    TFrame* Frame2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QFrame* Bevel2 = nullptr;

    // Start-up controls, freed by the first phase.
    QProgressBar* Gauge1 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* TitleImage = nullptr;

    TTranslate* Translate1 = nullptr;
    TSplash* Splash1 = nullptr; // the start-up picture
    QTimer* Timer3 = nullptr;   // 5000 ms game step
    QTimer* Timer4 = nullptr;   // 5000 ms lobby ticker text

    // ---- What the window owns ------------------------------------------------------------------------
    BoardSprites Sprites;
    TMyBitmap TitlePicture; // freed with the start-up controls
    TMyBitmap MarkerSave;   // 10 x 10: what the destination marker covers
    ThemeArchive Archive;   // open from the theme choice until the geometry is loaded
    // The colour that the board treats as transparent: the one nearest to magenta, which on a
    // true-colour screen is magenta itself.
    TColor BoardTransparentColor = clFuchsia;

    // ---- GameHost --------------------------------------------------------------------------------------
    bool lobbyExists() const override;
    bool lobbyVisible() const override;
    bool noteVisible() const override;
    void postMainMessage(MainWindowMessage message) override;
    void closeMainWindow() override;
    void exitProgram(int code) override;
    int showMessage(const std::string& text, int flags) override;
    void playSound(int sound, int category, bool wait) override;
    void eraseDice() override;
    void eraseSideMarker() override;
    void redrawSideMarker() override;
    void redrawDice() override;
    void repaintBoard() override;
    void setNormalCursor() override;
    void showNetToolbarPage() override;
    void enableCommandGroup(CommandGroup group, bool enable) override;
    void setCommandEnabled(GameCommand command, bool enable) override;
    bool commandEnabled(GameCommand command) const override;
    void setConnectionLabelVisible(bool visible) override;
    void syncDependentCommands() override;
    void eraseDestinationMarker() override;
    void setStatusText(const std::string& text) override;
    void hideNote() override;
    int askDoubleAnswer() override;
    int showGameResult() override;
    void showConfirmControls(bool show) override;
    void waitForEvents() override;
    bool ctrlHeld() const override;
    void resetMainCaption() override { ResetMainCaption(); }
    void showMatchInfo(const std::string& matchLine, int score1, int score2) override;
    void showPlayerNames(const std::string& name1, const std::string& name2) override;

    // ---- The board window as the lower layers see it ----------------------------------------------
    QWidget* mainWindow() override { return this; }
    QWidget* lobbyWindow() const override;
    BoardCanvas boardCanvas() override;
    QFont boardFont() const override;
    void invalidateBoard(const QRect& rect) override;
    void boardDrawn(const QRect& rect) override;
    QPoint boardToScreen(const QPoint& point) const override;
    QPoint boardCentre() const override;
    void showStatusText(const std::string& text) override;
    int boardCursor() const override { return m_boardCursor; }
    void setBoardCursor(int cursor) override;
    void placeDialog(QWidget* form) override { PlaceDialog(form); }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createGameConnection();
    void freeGameConnection();
    void createMenus();
    void createToolbar();
    void createBoardControls();
    void createStartupControls();
    void connectTurnCommands();
    void connectMainCommands();
    void connectOnlinePanel();
    bool onlinePanelFilter(QObject* watched, QEvent* event);
    void freeStartupControls();
    void applyHintColour();
    bool anotherWindowActive() const;
    QToolButton* speedButton(int number) const;
    void installSettingsHooksOfWindows();
    void moveMarkerMessage(std::intptr_t wParam, std::intptr_t lParam);

    // The latest marker request; requests that arrive while one is being handled replace it.
    struct MarkerRequest {
        int x = 0, y = 0;
        bool illegal = false;
        bool pending = false;
    } m_markerRequest;
    bool m_markerPumping = false;

    std::function<void()> m_previousCloseHook; // the network layer's, while this window is there
    bool m_closedDuringCreation = false;
    int m_left = 0;
    int m_top = 0;
    int m_boardCursor = 0;
    int m_fontIds[2] = {-1, -1};
    bool m_destroyed = false;
    std::unique_ptr<board::NetGameChannel> m_gameChannel;
    bool m_forceMoveEnabled = false; // the force-move command group, which decides Ctrl+F
    // The key press being previewed: a press that a child ignores reaches its parents as the same
    // event, and is previewed once.
    const QEvent* m_previewedKey = nullptr;
    QWidget* m_previewedReceiver = nullptr;
    bool previewKey(QObject* watched, QEvent* event);
};

// The program's main window, from its creation to its destruction.
extern TMainForm* MainForm;

// The compact layout: a screen of 480 lines or fewer, or "480" as the first command-line argument.
bool IsCompactLayout();

// ClampToScreen and IsFormOnScreen for any form, by its position and outer size.
void ClampToScreen(QWidget* Form);
bool IsFormOnScreen(const QWidget* Form);
