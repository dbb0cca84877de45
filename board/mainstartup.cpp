// The main window's creation handler, its two start-up phases, the lobby step and the end.

#include "board/mainform.h"

#include "board/boardgeometry.h"
#include "board/boardpaint.h"
#include "board/boardsurface.h"
#include "board/gameflow.h"
#include "board/initcheckers.h"
#include "board/lastingwindows.h"
#include "board/recordfiles.h"
#include "board/thinkinggauge.h"
#include "controls/gfimage.h"
#include "foundation/profiles.h"
#include "board/themechoice.h"
#include "engine/bearoff.h"
#include "engine/gamerecord.h"
#include "foundation/core/codepage.h"
#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/core/inifile.h"
#include "foundation/core/strings.h"
#include "foundation/core/texttable.h"
#include "foundation/localdir.h"
#include "foundation/headersections.h"
#include "foundation/langdlg.h"
#include "foundation/mesdlg2.h"
#include "foundation/settings.h"
#include "foundation/sounds.h"
#include "foundation/texts.h"
#include "foundation/translate.h"
#include "net/browser.h"
#include "net/protocol.h"
#include "net/requests.h"
#include "net/winsock.h"
#include "platform/application.h"
#include "platform/components.h"
#include "platform/cp1252.h"
#include "platform/modal.h"
#include "platform/privatemessages.h"
#include "platform/screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QToolButton>

#include <cstdlib>

namespace {

// Until the welcome screen exists, a login given by the environment (the start script provides a demo
// one) stands in for the one the user would enter there.
// The active form comes to the front when the application is activated again.
void bringActiveFormForward() {
    QWidget* form = QApplication::activeModalWidget();
    if (!form) form = platform::innermostModalForm();
    if (!form) form = QApplication::activeWindow();
    if (form) form->raise();
}

template <typename Widget>
Widget* componentOf(QWidget* window, const char* name) {
    return window ? window->findChild<Widget*>(QString::fromLatin1(name)) : nullptr;
}

void check(QWidget* window, const char* name, bool checked) {
    if (auto* box = componentOf<QCheckBox>(window, name)) box->setChecked(checked);
}

bool checked(QWidget* window, const char* name, bool otherwise) {
    const auto* box = componentOf<QCheckBox>(window, name);
    return box ? box->isChecked() : otherwise;
}

// A list header of the lobby or the chat window, as the settings file sees it.
HeaderSections* headerOf(QWidget* window, const char* name) {
    return dynamic_cast<HeaderSections*>(componentOf<QWidget>(window, name));
}

// The sortable player headers show their sorted column through their `Sorted` property.
void setSortedColumn(QWidget* window, const char* header, int column) {
    QWidget* control = componentOf<QWidget>(window, header);
    if (!control || column < 0 || control->metaObject()->indexOfProperty("Sorted") < 0) return;
    control->setProperty("Sorted", column);
}

// Column widths of the lobby's and the chat window's headers, then their sort choices.
void loadListLayouts(core::IniFile& ini, QWidget* lobby, QWidget* chat) {
    if (HeaderSections* players = headerOf(lobby, "Header8")) {
        LoadSortHeaderWidths(ini, "ServPlayerS", *players);
        std::array<int, 6> widths{};
        const int count = std::min(players->sectionCount(), 6);
        for (int i = 0; i < count; ++i)
            widths[static_cast<std::size_t>(i)] = players->sectionWidth(i);
        WidenLobbyPlayerColumns(widths.data(), count, platform::screenWidth());
        for (int i = 0; i < count; ++i)
            players->setSectionWidth(i, widths[static_cast<std::size_t>(i)]);
    }
    struct Plain {
        QWidget* window;
        const char* header;
        const char* section;
    };
    for (const Plain& plain : {Plain{lobby, "Header7", "ServMatch2"}, Plain{lobby, "Header2", "ServClass"},
                               Plain{lobby, "Header1", "ServClass"}, Plain{lobby, "Header3", "ServMail"},
                               Plain{chat, "Header3", "ChatTous"}, Plain{chat, "Header7", "ChatMatch2"},
                               Plain{chat, "Header4", "ChatFini"}, Plain{chat, "Header2", "ChatMess"}})
        if (HeaderSections* header = headerOf(plain.window, plain.header))
            LoadHeaderWidths(ini, plain.section, *header);
    if (HeaderSections* players = headerOf(chat, "Header1"))
        LoadSortHeaderWidths(ini, "ChatPlayerS", *players);

    if (auto* choice = componentOf<QComboBox>(lobby, "ComboBox2")) {
        choice->setCurrentIndex(ini.readInteger("Display", "Sortserv", 1));
        setSortedColumn(lobby, "Header8", SortedColumnForChoice(false, choice->currentIndex()));
    }
    check(lobby, "CheckBox3", ini.readBool("Display", "Sortmember", true));
    if (auto* choice = componentOf<QComboBox>(chat, "ComboBox2")) {
        choice->setCurrentIndex(ini.readInteger("Display", "Sortchat", 1));
        setSortedColumn(chat, "Header1", SortedColumnForChoice(true, choice->currentIndex()));
    }
}

} // namespace

void TMainForm::FormCreate() {
    // 1. Nothing of the board yet; no game step runs until the start-up is done.
    GFImage1->hide();
    platform::setHint(GFImage1, QString());
    ImageBoard->Picture.Free();
    GameBusy = true;

    // 2. Where the user's files live.
    if (SettingsFileMissing) SelectLocalDataDir();
    Settings.Directories.Position = LocalDir + "POS/";
    Settings.Directories.Save = LocalDir + "SAVE/";

    // 3. Off screen until it is laid out.
    setLeft(-10000);
    // The application's title is its name: a display name would be appended by Qt to every window
    // caption ("Brevalune32 3.0  — Brevalune 3.0"), where the captions must read as they are set.
    QGuiApplication::setApplicationName(platform::toUi("Brevalune " + ProgramVersion));

    // 4. The fonts; the second one carries the program's screen font.
    m_fontIds[0] = QFontDatabase::addApplicationFont(
        QFile::decodeName(core::resolveCase(AppDir + "DATA/FONT.DAT").c_str()));
    m_fontIds[1] = QFontDatabase::addApplicationFont(
        QFile::decodeName(core::resolveCase(AppDir + "DATA/FONT2.DAT").c_str()));
    ScreenFontInstalled = m_fontIds[1] >= 0;

    // 5. Captions.
    ResetMainCaption();
    Label5->setText(platform::toUi("Brevalune32 version " + ProgramVersion));

    // 6. Every speed button at top 3, 24 x 24.
    for (QToolButton* button : SpeedButton)
        if (button) button->setGeometry(button->x(), 3, 24, 24);

    // 7. The destination marker's save bitmap.
    MarkerSave = TMyBitmap(10, 10);

    // 8. The settings.
    LoadSettings();

    // 9. No sockets library, no program.
    if (!WinsockLoaded()) {
        platform::ShowPlatformMessage(platform::toUi(core::sourceText("Winsock.dll non trouvé / not found")),
                                      QString());
        platform::Halt(1);
    }

    // 10. The first login.
    if (LoginName.empty()) {
        if (StartupHooks().LoadNetSettings) StartupHooks().LoadNetSettings();
        if (LoginName.empty()) platform::Halt(1);
    }

    // 11. The language is asked when the stored one is 0.
    if (Language == 0) {
        TLangDlg dialog;
        ApplyScreenFont(&dialog);
        Language = static_cast<std::uint8_t>(dialog.exec());
    }

    // 12. The text table.
    LoadLanguage();

    // 13. The translation archive of the language; the window's own translation.
    TranslationArchive = AppDir + "DATA/" + (Language == 3 ? "SP.DAT" : "US.DAT");
    if (Language >= 2) foundation::translateForm(*Translate1, "Main.US");
    foundation::installQtTranslations(Language);

    // 14. The theme chosen at start. The compact layout's window is 640 pixels wide: a theme made for
    // a wider one is replaced for this session by the automatic choice for that width.
    if (ThemeChar == '0') ThemeChar = AutomaticThemeChar(ScreenColorCount(), platform::screenWidth());
    const char chosenTheme = ThemeChar;
    if (IsCompactLayout() && !ThemeFitsScreenWidth(ThemeChar, CompactScreenWidth))
        ThemeChar = AutomaticThemeChar(ScreenColorCount(), CompactScreenWidth);

    // 15. The end-of-turn confirmation.
    Label16->setText(platform::toUi(Text(294)));
    Label17->setText(platform::toUi(Text(295)));

    // 16. Hourglass; the sounds.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    LoadSounds();

    // 17. No menu and no border yet; 640 wide.
    setWindowFlag(Qt::FramelessWindowHint, true);
    setClientSize(640, WindowClientHeight);
    Gauge1->setValue(0);
    TitleImage->setGeometry(0, 0, 640, WindowClientHeight);

    // 18. The toggle buttons show the settings.
    SpeedButton[1]->setChecked(!Settings.Sound.Actif);
    SpeedButton[25]->setChecked(!Settings.Sound.Actif);
    SpeedButton[30]->setChecked(!Settings.Help.AutoSend);
    SpeedButton[41]->setChecked(!Settings.Help.AutoThrow);

    // 19. The theme menu, then the theme's archive with its fallback.
    ScanBoardThemes();
    if (!OpenThemeArchive()) {
        QGuiApplication::restoreOverrideCursor();
        m_closedDuringCreation = true;
        close();
        return;
    }
    // The theme in use in place of the chosen one (for the compact layout, or the fallback from a
    // damaged theme) is not stored as the user's choice.
    if (ThemeChar != chosenTheme) KeptChoices.themeChar = chosenTheme;

    // 20. The board's own cursors are set up by setBoardCursor.

    // 21. Start-up controls placed and hidden with the title picture.
    Panel1->hide();
    Label5->move(Label5->x(), 461);
    Label4->move(Label4->x(), 394);
    Gauge1->move(Gauge1->x(), 411);
    for (QWidget* control : {static_cast<QWidget*>(Label5), static_cast<QWidget*>(Label4),
                             static_cast<QWidget*>(Gauge1), static_cast<QWidget*>(TitleImage)})
        control->hide();
    DiscardMessages(WmLButtonUp);
    DiscardMessages(WmLButtonDown);

    // 22. The first phase runs once the message loop does.
    platform::PostMessage(this, MsgStartupPhase1);
    setLeft(-10000);
}

void TMainForm::StartupPhase1() {
    ImageBoard->show();
    if (!LoadBoardGeometry()) {
        // The theme was checked when it was chosen; a file damaged since then ends the program here.
        platform::ShowPlatformMessage(
            platform::toUi(
                core::sourceText("Le plateau ne peut pas être chargé. / The board cannot be loaded.")),
            QString());
        close();
        return;
    }
    freeStartupControls();

    LoadEndgame();

    // The score and match files exist from now on.
    EnsureDataFiles();
    RegisterPlayers(IsComputer[1], IsComputer[2], 0);
    foundation::installThinkingGauge(DrawThinkingGauge);

    if (auto* application = platform::Application::instance()) {
        application->setIdleHandler([] { IdleStep(); });
        application->setHintHandler([this] { ShowHintText(); });
        application->setActivateHandler([] { bringActiveFormForward(); });
    }

    Panel1->hide();
    setMenuBar(MainMenu2);
    MainMenu2->show();
    setWindowFlag(Qt::FramelessWindowHint, false);
    LayoutMainForm();

    DiscardMessages(WmLButtonUp);
    DiscardMessages(WmLButtonDown);
    MainPaintBox->invalidateAll();
    update();
    platform::PostMessage(this, MsgStartupPhase2);
}

void TMainForm::StartupPhase2() {
    // 1. The pieces are drawn over the board picture from now on.
    MainPaintBox->OnPaint = [] { PaintBoard(); };
    BoardTransparentColor = clFuchsia;

    // 2. A game ready to start, with no remote side.
    RemoteSide = 0;
    InitCheckers();
    GameRecord.Init();
    NewGame();

    // 3. The note and the double dialog.
    if (!MesDlg2) MesDlg2 = new TMesDLg2;
    CreateLastingWindow(LastingWindow::DoubleDlg);
    QGuiApplication::restoreOverrideCursor();
    DiscardMessages(WmLButtonUp);

    // 4. The other lasting windows, in this order.
    for (const LastingWindow window :
         {LastingWindow::HistDlg, LastingWindow::ViewDlg, LastingWindow::PrefDlg, LastingWindow::ServDlg,
          LastingWindow::ConnectDlg, LastingWindow::EloDlg, LastingWindow::CarteDlg, LastingWindow::PubDlg})
        CreateLastingWindow(window);
    if (QWidget* banners = LastingWindowOf(LastingWindow::PubDlg);
        banners && StartupHooks().PrepareBannerClient)
        StartupHooks().PrepareBannerClient(banners, LocalDir + "DATA/", "init.gif");

    // 5. Preferences from the settings.
    QWidget* preferences = LastingWindowOf(LastingWindow::PrefDlg);
    check(preferences, "CheckBox8", Settings.Sound.BeepI);
    check(preferences, "CheckBox9", Settings.Sound.BeepM);
    check(preferences, "CheckBox10", Settings.Sound.Beep);
    check(preferences, "CheckBox7", Settings.Net.GetMess);
    check(preferences, "CheckBox11", Settings.Display.EloDec);

    // 6. The lobby and the chat window in the screen font; the lobby's ticker texts.
    QWidget* lobby = LastingWindowOf(LastingWindow::ServDlg);
    if (lobby) ApplyScreenFont(lobby);
    QWidget* chat = CreateLastingWindow(LastingWindow::ChatDlg);
    if (chat) ApplyScreenFont(chat);
    platform::setTimerEnabled(Timer4, true);

    // 7. The chat window's place and size; -1 centres it.
    if (chat) {
        chat->resize(Settings.Display.WDial, Settings.Display.Hdial);
        if (QWidget* lower = componentOf<QWidget>(chat, "GroupBox3"))
            lower->setFixedHeight(Settings.Display.HdialI);
        const int left = Settings.Display.XDial == -1 ? (platform::screenWidth() - chat->width()) / 2
                                                      : Settings.Display.XDial;
        const int top = Settings.Display.Ydial == -1 ? (platform::screenHeight() - chat->height()) / 2
                                                     : Settings.Display.Ydial;
        chat->move(left, top);
    }

    // 8 - 10. List layouts, sort choices and preferences kept in the settings file.
    {
        core::IniFile ini(LocalDir + SettingsFileName);
        loadListLayouts(ini, lobby, chat);
        check(preferences, "CheckBox1", ini.readBool("Pref", "Attente", false));
        check(preferences, "CheckBox2", ini.readBool("Pref", "Dial", false));
        check(preferences, "CheckBox4", ini.readBool("Pref", "Class", false));
        check(preferences, "CheckBox6", ini.readBool("Pref", "Localisation", true));
        check(preferences, "CheckBox5", ini.readBool("Pref", "Unfinished", true));
    }
    installSettingsHooksOfWindows();

    // 11. The lobby opens; game steps may run.
    platform::PostMessage(this, MsgOpenLobby);
    GameBusy = false;
}

// What the settings file writes back from the lasting windows, as the start-up read it into them.
void TMainForm::installSettingsHooksOfWindows() {
    foundation::SettingsHooks hooks;
    hooks.findDefaultBrowser = FindDefaultBrowser;
    hooks.chatWindowExists = [] { return LastingWindowOf(LastingWindow::ChatDlg) != nullptr; };
    hooks.bannerClientExists = [] { return LastingWindowOf(LastingWindow::PubDlg) != nullptr; };
    hooks.collectWindowSettings = [] {
        QWidget* lobby = LastingWindowOf(LastingWindow::ServDlg);
        QWidget* chat = LastingWindowOf(LastingWindow::ChatDlg);
        QWidget* preferences = LastingWindowOf(LastingWindow::PrefDlg);
        if (const auto* choice = componentOf<QComboBox>(lobby, "ComboBox2"))
            Settings.Display.Sortserv = choice->currentIndex();
        if (const auto* choice = componentOf<QComboBox>(chat, "ComboBox2"))
            Settings.Display.Sortchat = choice->currentIndex();
        Settings.Display.Sortmember = checked(lobby, "CheckBox3", Settings.Display.Sortmember);
        Settings.Pref.Attente = checked(preferences, "CheckBox1", Settings.Pref.Attente);
        Settings.Pref.Dial = checked(preferences, "CheckBox2", Settings.Pref.Dial);
        Settings.Pref.Class = checked(preferences, "CheckBox4", Settings.Pref.Class);
        Settings.Pref.Localisation = checked(preferences, "CheckBox6", Settings.Pref.Localisation);
        Settings.Pref.Unfinished = checked(preferences, "CheckBox5", Settings.Pref.Unfinished);
        if (chat) {
            Settings.Display.XDial = chat->x();
            Settings.Display.Ydial = chat->y();
            Settings.Display.WDial = chat->width();
            Settings.Display.Hdial = chat->height();
            if (const QWidget* lower = componentOf<QWidget>(chat, "GroupBox3"))
                Settings.Display.HdialI = lower->height();
        }
    };
    foundation::installSettingsHooks(std::move(hooks));
}

void TMainForm::OpenLobbyMessage() {
    // Dropped while a modal window is open; the next step posts it again.
    if (!platform::isFormEnabled(this)) return;
    ReopenLobby = false;
    SendAvailability();
    if (StartupHooks().OpenLobby) StartupHooks().OpenLobby();
}

// A centred position replaces an unset one, and one that would leave the window off screen.
void TMainForm::PlaceForMatch() {
    LayoutMainForm();
    const int width = frameGeometry().width();
    const int height = frameGeometry().height();
    int left = Settings.Display.Xprinc;
    int top = Settings.Display.Yprinc;
    if (left == -1) left = (platform::screenWidth() - width) / 2;
    if (top == -1) top = (platform::screenHeight() - height) / 2;
    if (left > platform::screenWidth() || left + width < 0 || top > platform::screenHeight() ||
        top + platform::CaptionHeight < 0) {
        left = (platform::screenWidth() - width) / 2;
        top = (platform::screenHeight() - height) / 2;
    }
    setTop(top);
    setLeft(left);
}

void TMainForm::FormDestroy() {
    if (m_destroyed) return;
    m_destroyed = true;
    // No game step starts any more.
    GameBusy = true;
    if (auto* application = platform::Application::instance()) {
        application->setIdleHandler({});
        application->setHintHandler({});
        application->setActivateHandler({});
    }
    FreeBoardBitmaps();
    FreeSounds();
    FreeEndgame();
    FreeMessageRings();
    for (int& id : m_fontIds) {
        if (id >= 0) QFontDatabase::removeApplicationFont(id);
        id = -1;
    }
    ScreenFontInstalled = false;
}
