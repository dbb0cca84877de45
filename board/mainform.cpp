/*
 * Builds the main window with its menus, toolbar and board controls, and lets the game flow, the
 * message boxes and the drawing code reach them. The constructor creates the widgets, connects
 * them, installs the window as game host and board window and ends with FormCreate; the destructor
 * takes the installed hooks back. Work that must not run inside its caller arrives as a private
 * message in event(). A game command can appear as tool button, menu item and painted button, and
 * the methods near the end keep these in step.
 */
#include "board/mainform.h"

#include "board/aboutdlg.h"
#include "board/boardgeometry.h"
#include "board/boardpaint.h"
#include "board/boardsurface.h"
#include "board/gameflow.h"
#include "board/lastingwindows.h"
#include "board/matchreplies.h"
#include "board/netchannel.h"
#include "board/optionsdlg.h"
#include "board/printdlg.h"
#include "board/textdiagram.h"
#include "board/toolbuttonbox.h"
#include "controls/frame.h"
#include "controls/gfimage.h"
#include "controls/splash.h"
#include "foundation/core/codepage.h"
#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/core/notbuilt.h"
#include "foundation/makechild.h"
#include "foundation/mesdlg2.h"
#include "foundation/messagedlg.h"
#include "foundation/translate.h"
#include "net/lobbyhooks.h"
#include "foundation/sounds.h"
#include "platform/application.h"
#include "platform/components.h"
#include "platform/cp1252.h"
#include "platform/modal.h"
#include "platform/privatemessages.h"
#include "platform/screen.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

// Set early in the constructor and cleared at the end of the destructor, so code called in between
// may meet a window that is only partly built or already partly taken down.
TMainForm* MainForm = nullptr;

namespace {

using foundation::makeChild;

// The speed buttons of the "Net" toolbar page, with their command group (0: none).
struct SpeedButtonSpec {
    // Both the index in the form's SpeedButton array and the end of the object name: 24 gives
    // SpeedButton24. The numbers have gaps, for example no 2.
    int number;
    int tag;
    // A checkable button changes its state before clicked is emitted; handlers such as
    // SpeedButton30Click rely on this and read the new state.
    bool toggle;
    // French source text, translated through core::sourceText when the button is made. An empty
    // string sets no hint, but the pointer itself must not be null.
    const char* hint;
};
// The rows stand in their order on the toolbar from left to right. The size must match the number
// of rows: a missing row would be zero-filled, and createToolbar would dereference its null hint.
constexpr std::array<SpeedButtonSpec, 22> NetPageButtons = {{
    {1, 0, true, "Son|"},
    {3, 0, false, ""},
    {11, 0, false, ""},
    {15, 0, false, ""},
    {24, GroupGameCommands, false, "Double|"},
    {25, 0, true, "Son|"},
    {26, GroupGameCommands, false, "Options d'affichage|"},
    {27, 0, false, "Aide|"},
    {28, GroupGameCommands, false, "Arrête le match|"},
    {29, GroupGameCommands, false, "Abandonne|"},
    {30, 0, true, "Confirmez les mouvements|"},
    {31, 0, false, "Dialogue|"},
    {32, GroupGameCommands, false, "Annule le mouvement|"},
    {34, 0, false, "Configurer l'imprimante|"},
    {35, 0, false, "Imprimer|"},
    {36, 0, false, "Calcul des Elos|"},
    {38, 0, false, "Exporter la partie|"},
    {39, 0, false, "Evaluation|"},
    {40, 0, false, "Parler avec l'adversaire|"},
    {41, 0, true, "Lancer les dés automatiquement|"},
    {42, 0, true, ""},
    {43, 0, false, "Envoyer|"},
}};

// The hints of the painted buttons 1 .. 9.
constexpr std::array<const char*, 10> PaintedButtonHints = {
    "",     "Annule le mouvement|",      "Double|",  "Abandonne|", "Arrrête|", "Dialogue|",
    "Son|", "Confirmez les mouvements|", "Options|", "Aide|"};

// The menu is the parent of the item and so deletes it. Tag 0 and an empty shortcut mean none and
// are not set.
QAction* makeItem(QMenu* menu, const char* name, const char* caption, int tag = 0,
                  QKeySequence shortcut = QKeySequence()) {
    auto* item = new QAction(platform::toUi(core::sourceText(caption)), menu);
    item->setObjectName(QString::fromLatin1(name));
    if (tag != 0) platform::setTag(item, tag);
    if (!shortcut.isEmpty()) item->setShortcut(shortcut);
    menu->addAction(item);
    return item;
}

// The menu and its title action share one object name, so a search by name must also give the type
// to tell them apart.
QMenu* makeMenu(QWidget* parent, const char* name, const char* caption) {
    auto* menu = new QMenu(platform::toUi(core::sourceText(caption)), parent);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

// The program's icon: one of its checkers.
QIcon programIcon() {
    QPixmap pixmap(32, 32);
    // A new QPixmap has undefined contents; without this fill the corners around the disc could
    // show anything.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient's centre lies up and to the left of the disc's centre at (16, 16), so the light
    // seems to fall from that side.
    QRadialGradient body(QPointF(12, 11), 20);
    body.setColorAt(0.0, QColor(0xC8, 0x3A, 0x3A));
    body.setColorAt(1.0, QColor(0x5E, 0x10, 0x10));
    p.setPen(QPen(QColor(0x30, 0x08, 0x08), 1.2));
    p.setBrush(body);
    p.drawEllipse(QPointF(16, 16), 14, 14);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xF0, 0xC8, 0x70), 1.5));
    p.drawEllipse(QPointF(16, 16), 8.5, 8.5);
    return QIcon(pixmap);
}

// The board's two cursors of its own: an arrow with a small screen (the computer is thinking) or with a
// small globe (the network is awaited) at its side.
QCursor boardCursorShape(bool network) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    // The tip at (1, 1) is also the hot spot given to QCursor below; if one moves, the other must
    // follow, or clicks land beside the tip.
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 17);
    arrow.lineTo(5, 13);
    arrow.lineTo(8, 20);
    arrow.lineTo(10.5, 19);
    arrow.lineTo(7.5, 12);
    arrow.lineTo(13, 12);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::black, 1.0));
    p.setBrush(Qt::white);
    p.drawPath(arrow);
    if (network) {
        p.setBrush(QColor(0x3A, 0x7B, 0xC8));
        p.drawEllipse(QPointF(22, 22), 7, 7);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 1.0));
        // A meridian and the equator, both centred on the globe's (22, 22): the ellipse spans 19
        // to 25 across and 15 to 29 down, the full height of the circle of radius 7.
        p.drawEllipse(QRectF(19, 15, 6, 14));
        p.drawLine(QPointF(15, 22), QPointF(29, 22));
    } else {
        // The screen's case ends at y = 14 + 11 = 25, where the foot drawn last begins.
        p.setBrush(QColor(0x30, 0x30, 0x38));
        p.drawRoundedRect(QRectF(14, 14, 15, 11), 1.5, 1.5);
        p.setBrush(QColor(0x60, 0xD0, 0x70));
        p.drawRect(QRectF(16, 16, 11, 7));
        p.setBrush(QColor(0x30, 0x30, 0x38));
        p.drawRect(QRectF(19, 25, 5, 3));
    }
    p.end();
    return QCursor(pixmap, 1, 1);
}

} // namespace

// The order of the steps matters. BoardArea comes before the board controls, the toolbar and the
// start-up controls, which are its children, and the connect calls come after the actions and
// buttons they name.
TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowIcon(programIcon());
    MainForm = this;
    createMenus();
    BoardArea = makeChild<QWidget>(this, "BoardArea");
    setCentralWidget(BoardArea);
    createBoardControls();
    createToolbar();
    connectTurnCommands();
    connectMainCommands();
    createStartupControls();
    // The status callback set up here writes to Label10, which createToolbar has made by now.
    createGameConnection();

    Translate1 = new TTranslate(this);
    Translate1->setObjectName(QStringLiteral("Translate1"));
    Timer3 = makeChild<QTimer>(this, "Timer3");
    Timer3->setInterval(5000);
    connect(Timer3, &QTimer::timeout, this, [] { Timer3Timer(); });
    // Timer3 fires every five seconds from here on, once events are processed; Timer4 is only
    // given its interval here.
    Timer3->start();
    Timer4 = makeChild<QTimer>(this, "Timer4");
    Timer4->setInterval(5000);
    connectOnlinePanel();
    Splash1 = makeChild<TSplash>(this, "Splash1");
    Splash1->setDelay(1000);
    // A picture that cannot be read gives an empty optional; the splash then gets no picture and
    // the start-up goes on.
    if (const std::optional<std::string> picture =
            core::readFile(core::resolveCase(AppDir + "DATA/Splash.bmp")))
        Splash1->Picture.LoadFromBytes(*picture);

    // A change of screen mode lays the window out again, after the change has settled.
    const auto relayout = [this] { platform::PostMessage(this, MsgRelayout); };
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, relayout);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        connect(screen, &QScreen::geometryChanged, this, relayout);

    // From here on the game flow can call back into the window, so the controls that the host
    // methods touch must exist before this line.
    InstallGameHost(this);
    foundation::installBoardWindow(this);
    // A callback and not fixed values: lobbyWindow() is null until the lobby has been created, and
    // the centre is read from BarX and BarMidY at each request.
    foundation::installMessageAnchors([this] {
        return foundation::MessageAnchors{lobbyWindow(), MainPaintBox, boardCentre()};
    });
    // std::exchange hands back the hook that was installed before, and the destructor restores it.
    m_previousCloseHook = std::exchange(net::lobbyHooks().closeMainWindow, [this] { close(); });
    // The children are all there: the start-up picture shows before the creation handler's work.
    Splash1->Loaded();
    FormCreate();
}

// FormDestroy runs first, while the hooks and the connection are still in place. The callbacks
// that captured this window are then removed before QWidget's destructor deletes the child
// widgets, so none of them can reach a dead object.
TMainForm::~TMainForm() {
    FormDestroy();
    board::removeMatchReplies();
    freeGameConnection();
    foundation::installMessageAnchors({});
    net::lobbyHooks().closeMainWindow = std::move(m_previousCloseHook);
    foundation::installBoardWindow(nullptr);
    InstallGameHost(nullptr);
    // The test leaves the pointer alone when it already names another window.
    if (MainForm == this) MainForm = nullptr;
}

void TMainForm::createMenus() {
    MainMenu2 = makeChild<QMenuBar>(this, "MainMenu2");
    MainMenu2->hide();

    Partie1 = makeMenu(this, "Partie1", "&Partie");
    // The GroupOnlineMenu tag joins the item to a group that enableCommandGroup switches as a
    // whole; items without a tag have to be switched one by one.
    Arrt1 = makeItem(Partie1, "Arrt1", "&Arrêter le match", GroupOnlineMenu);
    Partie1->addSeparator();
    Sauver1 = makeItem(Partie1, "Sauver1", "&Exporter dans Quorvalindo....", GroupOnlineMenu, Qt::Key_F2);
    ExporterenTXT1 = makeItem(Partie1, "ExporterenTXT1", "Exporter en TXT....");
    Partie1->addSeparator();
    Configurerlimprimante2 = makeItem(Partie1, "Configurerlimprimante2", "&Configurer l'imprimante...");
    Imprimer1 = makeItem(Partie1, "Imprimer1", "&Imprimer...", 0, QKeySequence(Qt::CTRL | Qt::Key_I));
    Partie1->addSeparator();
    Matchsfinir1 = makeItem(Partie1, "Matchsfinir1", "Matchs à finir ");

    Actions1 = makeMenu(this, "Actions1", "&Actions");
    Annulerlemouvement1 = makeItem(Actions1, "Annulerlemouvement1", "Annuler le &mouvement", GroupOnlineMenu,
                                   QKeySequence(Qt::CTRL | Qt::Key_P));
    Doubler1 =
        makeItem(Actions1, "Doubler1", "&Doubler", GroupOnlineMenu, QKeySequence(Qt::CTRL | Qt::Key_D));
    Abandonner1 = makeItem(Actions1, "Abandonner1", "A&bandonner", GroupOnlineMenu);
    Actions1->addSeparator();
    Evaluation1 = makeItem(Actions1, "Evaluation1", "&Evaluation...", GroupOnlineMenu,
                           QKeySequence(Qt::CTRL | Qt::Key_E));

    Dialogue2 = makeMenu(this, "Dialogue2", "&Dialogue");
    Avecunjoueur1 = makeItem(Dialogue2, "Avecunjoueur1", "Dialogue", 0, QKeySequence(Qt::CTRL | Qt::Key_A));
    Avecladversaire1 = makeItem(Dialogue2, "Avecladversaire1", "Avec l'&adversaire", GroupOnlineMenu);
    Cartedevisite1 =
        makeItem(Dialogue2, "Cartedevisite1", "&Carte de visite de l'adversaire", GroupOnlineMenu);
    Dialogue2->addSeparator();
    tempsdaccs1 = makeItem(Dialogue2, "tempsdaccs1", "&Temps de réponse de l'adversaire", GroupOnlineMenu);
    TempsdaccsServeur1 = makeItem(Dialogue2, "TempsdaccsServeur1", "Temps de réponse du &serveur");
    elos1 = makeItem(Dialogue2, "elos1", "&Calcul des Elos...");
    Master1 = makeItem(Dialogue2, "Master1", "&Master...");
    Master1->setVisible(false);

    Options2 = makeMenu(this, "Options2", "&Options");
    Affichage2 =
        makeItem(Options2, "Affichage2", "&Affichage...", 0, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A));
    Son2 = makeItem(Options2, "Son2", "&Son...", 0, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    Aidesdejeu2 = makeItem(Options2, "Aidesdejeu2", "Aides de &jeu...", 0,
                           QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I));
    // Opened from the menu, the options show the status line's text again afterwards.
    for (const auto& [item, tab] :
         {std::pair{Affichage2, TOptionsDlg::DisplayTab}, std::pair{Son2, TOptionsDlg::SoundTab},
          std::pair{Aidesdejeu2, TOptionsDlg::GameAidsTab}})
        connect(item, &QAction::triggered, this, [this, tab = tab] {
            // The lambda holds its own copy of tab through the init-capture, since the loop's
            // binding is gone by the time the item is chosen.
            OpenOptionsDialog(tab);
            ShowHintText();
        });
    Board1 = makeMenu(this, "Board1", "P&lateau");
    Options2->addMenu(Board1);
    // Each item sits in b at its own number and carries the tag 100 + n, so b3 has tag 103. All
    // ten share one handler, which is told the chosen item, and all start out invisible.
    for (int n = 1; n <= 10; ++n) {
        const std::string name = "b" + std::to_string(n);
        QAction* item = makeItem(Board1, name.c_str(), name.c_str(), 100 + n);
        item->setCheckable(true);
        item->setVisible(false);
        connect(item, &QAction::triggered, this, [this, item] { b10Click(item); });
        b[static_cast<std::size_t>(n)] = item;
    }

    Aide2 = makeMenu(this, "Aide2", "A&ide");
    Index2 = makeItem(Aide2, "Index2", "&Index", 0, Qt::Key_F1);
    Aide2->addSeparator();
    Apropos2 = makeItem(Aide2, "Apropos2", "&A propos...");
    connect(Apropos2, &QAction::triggered, this, &Apropos1Click);

    // This is the order on the bar. Board1 is missing because it hangs under Options2; MainMenu1
    // and PopupMenu1, made below, are not on the bar either.
    for (QMenu* menu : {Partie1, Actions1, Dialogue2, Options2, Aide2})
        MainMenu2->addMenu(menu);

    MainMenu1 = makeMenu(this, "MainMenu1", "");
    UnMouvement2 = makeItem(MainMenu1, "UnMouvement2", "Annuler le mouvement");

    PopupMenu1 = makeMenu(this, "PopupMenu1", "");
    Send1 = makeItem(PopupMenu1, "Send1", "Envoyer", 0, QKeySequence(Qt::ALT | Qt::Key_S));
    Effacer1 = makeItem(PopupMenu1, "Effacer1", "Effacer");
    Exporter1 = makeItem(PopupMenu1, "Exporter1", "Exporter");
    PopupMenu1->addSeparator();
    Carte1 = makeItem(PopupMenu1, "Carte1", "Carte de visite de l'adversaire");
    Historiquedeladversaire1 = makeItem(PopupMenu1, "Historiquedeladversaire1", "Historique de l'adversaire");
    MTemp = makeItem(PopupMenu1, "MTemp", "Temps de réponse de l'adversaire");
}

void TMainForm::createToolbar() {
    Panel2 = makeChild<QFrame>(BoardArea, "Panel2");
    Panel2->setGeometry(0, 0, 640, 30);
    Notebook1 = makeChild<QStackedWidget>(Panel2, "Notebook1");
    Notebook1->setGeometry(0, 0, 640, 30);
    NetPage = makeChild<QWidget>(Notebook1, "Net");
    Notebook1->addWidget(NetPage);
    Bevel1 = makeChild<QFrame>(Panel2, "Bevel1");
    Bevel1->setFrameShape(QFrame::HLine);
    // Buttons 24 pixels wide are set 25 apart: the first at 4, the second at 29. After 22 of them
    // x is 554, so Label10 starts at 560 and its 80 pixels end exactly at the panel's width of
    // 640. One more button would push the label past the edge.
    int x = 4;
    for (const SpeedButtonSpec& spec : NetPageButtons) {
        const std::string name = "SpeedButton" + std::to_string(spec.number);
        auto* button = makeChild<QToolButton>(NetPage, name.c_str());
        button->setCheckable(spec.toggle);
        button->setAutoRaise(true);
        if (spec.tag != 0) platform::setTag(button, spec.tag);
        if (*spec.hint) platform::setHint(button, platform::toUi(core::sourceText(spec.hint)));
        button->setGeometry(x, 3, 24, 24);
        x += 25;
        SpeedButton[static_cast<std::size_t>(spec.number)] = button;
    }
    // The menu item and the tool button share this lambda, so both ways of printing put the hint
    // text back afterwards.
    const auto print = [this] {
        Imprime1Click(this);
        ShowHintText();
    };
    const auto printerSetup = [this] { PrinterSetupClick(this); };
    connect(Imprimer1, &QAction::triggered, this, print);
    connect(SpeedButton[35], &QToolButton::clicked, this, print);
    connect(Configurerlimprimante2, &QAction::triggered, this, printerSetup);
    connect(SpeedButton[34], &QToolButton::clicked, this, printerSetup);
    connect(ExporterenTXT1, &QAction::triggered, this, [this] { ExporterenTXT1Click(this); });
    Label10 = makeChild<QLabel>(NetPage, "Label10");
    Label10->setGeometry(x + 6, 7, 80, 16);
    // Stays hidden until the game channel reports a status or setConnectionLabelVisible shows it.
    Label10->hide();
    Panel2->hide();

    Panel1 = makeChild<QFrame>(BoardArea, "Panel1");
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel3 = makeChild<QFrame>(Panel1, "Panel3");
    // The line that showStatusText writes to.
    Label3 = makeChild<QLabel>(Panel3, "Label3");
    Panel5 = makeChild<QFrame>(Panel1, "Panel5");
    Label12 = makeChild<QLabel>(Panel5, "Label12");
    Panel1->hide();
}

void TMainForm::createBoardControls() {
    ImageBoard = makeChild<TBoardImage>(BoardArea, "ImageBoard");
    MainPaintBox = new TBoardPaintBox(ImageBoard, BoardArea);
    MainPaintBox->setObjectName(QStringLiteral("MainPaintBox"));
    MainPaintBox->OnMouseUp = [this](Qt::MouseButton button, int x, int y) { FormMouseUp(button, x, y); };
    MainPaintBox->OnMouseMove = [this](int x, int y) { MainPaintBoxMouseMove(x, y); };

    PaintBox2 = makeChild<QWidget>(BoardArea, "PaintBox2");
    PaintBox3 = makeChild<QWidget>(BoardArea, "PaintBox3");
    for (int i = 1; i <= 9; ++i) {
        auto* button = new TToolButtonBox(&Sprites, BoardArea);
        // The ninth name starts with a small g, unlike the other eight. Object names are compared
        // with their case, so a lookup must spell it the same way.
        button->setObjectName(i == 9 ? QStringLiteral("gbtn9") : QStringLiteral("Gbtn%1").arg(i));
        platform::setTag(button, i);
        platform::setHint(button,
                          platform::toUi(core::sourceText(PaintedButtonHints[static_cast<std::size_t>(i)])));
        Gbtn[static_cast<std::size_t>(i)] = button;
    }
    Image6 = makeChild<QLabel>(BoardArea, "Image6");
    Image7 = makeChild<QLabel>(BoardArea, "Image7");
    Label16 = makeChild<QLabel>(BoardArea, "Label16");
    Label17 = makeChild<QLabel>(BoardArea, "Label17");
    for (QLabel* hidden : {Image6, Image7, Label16, Label17})
        hidden->hide();

    Label1 = makeChild<QLabel>(BoardArea, "Label1");
    Label2 = makeChild<QLabel>(BoardArea, "Label2");
    Label11 = makeChild<QLabel>(BoardArea, "Label11");
    Label13 = makeChild<QLabel>(BoardArea, "Label13");
    for (QLabel* label : {Label1, Label2})
        label->resize(97, 14);
    for (QLabel* label : {Label11, Label13}) {
        label->resize(40, 14);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    Frame1 = makeChild<TFrame>(BoardArea, "Frame1");
    Frame1->FrameMargins.SetMargins(8, 8, 8, 8);
    // The margins are set before Frame1 is handed to Frame2 as its model, so they are in place
    // whenever Frame2 reads them.
    Frame1->ClientMargins.SetMargins(4, 4, 1, 1);
    Frame1->resize(473, 65);
    GFImage1 = makeChild<TGFimage>(Frame1, "GFImage1");
    GFImage1->setGeometry(Frame1->contentsRect()); // while the frame is hidden its layout waits
    auto* bannerArea = new QVBoxLayout(Frame1);    // the banner fills the frame inside its client margins
    bannerArea->setContentsMargins(0, 0, 0, 0);
    bannerArea->addWidget(GFImage1);
    Frame1->hide();
    Frame2 = makeChild<TFrame>(BoardArea, "Frame2");
    Frame2->setModel(Frame1);
    Frame2->resize(180, 28);
    // The chat line: while it has the focus, FormKeyDown leaves Enter, Space and Escape to it.
    Memo1 = makeChild<QPlainTextEdit>(Frame2, "Memo1");
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox1 = makeChild<QListWidget>(BoardArea, "ListBox1");
    ListBox1->setFrameShape(QFrame::NoFrame);
    Bevel2 = makeChild<QFrame>(BoardArea, "Bevel2");
    Bevel2->setFrameShape(QFrame::HLine);
    Bevel2->setFrameShadow(QFrame::Sunken);
    Image8 = makeChild<QLabel>(BoardArea, "Image8");
    Image8->resize(16, 16);
    platform::setHint(Image8, QStringLiteral("Effacer|"));
    PaintBox1 = makeChild<QWidget>(BoardArea, "PaintBox1");
    PaintBox1->resize(64, 44);
    PaintBox1->hide();
}

// These controls serve the start-up only and go away in freeStartupControls. A left edge of 170
// and a width of 300 centre the gauge and both labels on x = 320, the middle of a 640 pixel width.
void TMainForm::createStartupControls() {
    TitleImage = makeChild<QLabel>(BoardArea, "TitleImage");
    TitleImage->setScaledContents(false);
    Gauge1 = makeChild<QProgressBar>(BoardArea, "Gauge1");
    Gauge1->setRange(0, 100);
    Gauge1->setTextVisible(false);
    Gauge1->setGeometry(170, 411, 300, 12);
    Label4 = makeChild<QLabel>(BoardArea, "Label4");
    Label4->setGeometry(170, 394, 300, 14);
    Label5 = makeChild<QLabel>(BoardArea, "Label5");
    Label5->setGeometry(170, 461, 300, 14);
}

// The widgets are deleted at once, which also takes them off BoardArea, so this must not be called
// from a signal of one of them. Each pointer is set to null, so a later test sees that the widget
// is gone and a second delete does nothing.
void TMainForm::freeStartupControls() {
    delete Gauge1;
    Gauge1 = nullptr;
    delete Label4;
    Label4 = nullptr;
    delete Label5;
    Label5 = nullptr;
    delete TitleImage;
    TitleImage = nullptr;
    TitlePicture.Free();
}

// The range is tested before the cast, as a negative number would turn into a huge index. Callers
// that pass a fixed, existing number, such as syncDependentCommands, use the result without a null
// test.
QToolButton* TMainForm::speedButton(int number) const {
    return number >= 0 && number < static_cast<int>(SpeedButton.size())
               ? SpeedButton[static_cast<std::size_t>(number)]
               : nullptr;
}

// ---- Private messages and closing
// ----------------------------------------------------------------------------

bool TMainForm::event(QEvent* event) {
    // Only private messages are dealt with here; other events go on to QMainWindow. A private
    // message with an unknown number returns false and does not reach the base class.
    if (const auto* message = platform::PrivateMessage::is(event)) {
        switch (message->message()) {
        case MsgStartupPhase1:
            StartupPhase1();
            return true;
        case MsgStartupPhase2:
            StartupPhase2();
            return true;
        case MsgOpenLobby:
            OpenLobbyMessage();
            return true;
        case MsgDrawMarker:
            moveMarkerMessage(message->wParam(), message->lParam());
            return true;
        case MsgEraseMarker:
            EraseMoveMarker();
            return true;
        case MsgRelayout:
            LayoutMainForm();
            return true;
        default:
            return false;
        }
    }
    return QMainWindow::event(event);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // Starts as true, so an exception that cuts the query short leaves the close permitted.
    bool allowed = true;
    try {
        allowed = FormCloseQuery();
    } catch (const NotBuiltYet& missing) {
        // The window still closes: a missing piece of the close must not keep the program running.
        if (auto* application = platform::Application::instance())
            application->reportException(missing.what(), true);
    }
    if (!allowed) {
        // An ignored close event keeps the window open. This is also the way out after
        // FormCloseQuery has offered to leave a running match, so the user has to close once more.
        event->ignore();
        return;
    }
    event->accept();
    // Closing the main window ends the program, whatever windows are open.
    platform::terminateModalLoops();
}

// ---- GameHost
// --------------------------------------------------------------------------------------------------

bool TMainForm::lobbyExists() const {
    // True once the start-up has created the lobby, even while it is hidden; lobbyVisible asks for
    // both.
    return LastingWindowOf(LastingWindow::ServDlg) != nullptr;
}

bool TMainForm::lobbyVisible() const {
    const QWidget* lobby = LastingWindowOf(LastingWindow::ServDlg);
    return lobby && lobby->isVisible();
}

bool TMainForm::noteVisible() const {
    // The note is made during the start-up, so the pointer is tested first.
    return MesDlg2 && MesDlg2->isVisible();
}

// The message is handled in event() after the caller has returned. Sockets1SessionClosed depends
// on this: the lobby is not opened from inside the connection's own callback.
void TMainForm::postMainMessage(MainWindowMessage message) {
    platform::PostMessage(this, message);
}

// Passes through closeEvent, so FormCloseQuery can still refuse it.
void TMainForm::closeMainWindow() {
    close();
}

void TMainForm::exitProgram(int code) {
    platform::Halt(code);
}

// The flags are cut to 16 bits, so higher bits are lost. The result is the user's answer, which
// callers compare with a number, as SpeedButton28Click does with 1.
int TMainForm::showMessage(const std::string& text, int flags) {
    return ShowMessageDlg(text, static_cast<std::uint16_t>(flags));
}

void TMainForm::playSound(int sound, int category, bool wait) {
    PlaySoundEffect(sound, category, wait);
}

// The dice and the cup (the side marker) of the side to play are shown again from the board's state.
void TMainForm::eraseDice() {
    InvalidateDice();
}

void TMainForm::eraseSideMarker() {
    InvalidateCup();
}

void TMainForm::redrawSideMarker() {
    InvalidateCup();
}

// The same call as in eraseDice: whether dice appear depends on the board's state when it is next
// drawn, so the caller must have that state right by then.
void TMainForm::redrawDice() {
    InvalidateDice();
}

// The whole picture is marked stale and composed first, then repaint() shows it before returning,
// where update() would wait for the event loop.
void TMainForm::repaintBoard() {
    MainPaintBox->invalidateAll();
    MainPaintBox->composeNow();
    MainPaintBox->repaint();
}

void TMainForm::setNormalCursor() {
    SetBoardCursor(CursorNormal);
}

void TMainForm::showNetToolbarPage() {
    Notebook1->setCurrentWidget(NetPage);
}

void TMainForm::enableCommandGroup(CommandGroup group, bool enable) {
    // Ctrl+F has no control of its own here that a tag could switch, so FormKeyDown reads this
    // flag instead.
    if (group == GroupForceMove) m_forceMoveEnabled = enable;
    EnableByTag(enable, group);
}

namespace {

// Where one command sits on the toolbar and among the painted buttons, given as indexes into
// SpeedButton and Gbtn.
struct CommandControls {
    int speedButton;
    int paintedButton; // 0: none
};

CommandControls controlsOf(GameCommand command) {
    // The switch has no default, so a compiler can warn when a new command is added without its
    // row.
    switch (command) {
    case GameCommand::Double:
        return {24, 2};
    case GameCommand::Resign:
        return {29, 3};
    case GameCommand::Undo:
        return {32, 1};
    case GameCommand::StopMatch:
        return {28, 4};
    case GameCommand::Evaluation:
        return {39, 0};
    case GameCommand::TalkWithOpponent:
        return {40, 0};
    case GameCommand::ExportGame:
        return {38, 0};
    }
    return {0, 0};
}

} // namespace

// Switches each place where the command appears: Double sets button 24, the item Doubler1 and
// painted button 2, while Evaluation sets only button 39 and its menu item.
void TMainForm::setCommandEnabled(GameCommand command, bool enable) {
    const CommandControls controls = controlsOf(command);
    if (QToolButton* button = speedButton(controls.speedButton)) button->setEnabled(enable);
    QAction* item = nullptr;
    switch (command) {
    case GameCommand::Double:
        item = Doubler1;
        break;
    case GameCommand::Resign:
        item = Abandonner1;
        break;
    case GameCommand::Undo:
        item = Annulerlemouvement1;
        break;
    case GameCommand::StopMatch:
        item = Arrt1;
        break;
    case GameCommand::Evaluation:
        item = Evaluation1;
        break;
    case GameCommand::TalkWithOpponent:
        item = Avecladversaire1;
        break;
    case GameCommand::ExportGame:
        item = Sauver1;
        break;
    }
    if (item) item->setEnabled(enable);
    // Slot 0 of Gbtn gets no button, so a command without a painted one must stop here.
    if (controls.paintedButton != 0)
        SetToolButtonEnabled(Gbtn[static_cast<std::size_t>(controls.paintedButton)], enable);
}

// The tool button alone is asked, which works because setCommandEnabled switches the other places
// together with it. Qt also reports a button as disabled while one of its parents is.
bool TMainForm::commandEnabled(GameCommand command) const {
    const QToolButton* button = speedButton(controlsOf(command).speedButton);
    return button && button->isEnabled();
}

void TMainForm::setConnectionLabelVisible(bool visible) {
    Label10->setVisible(visible);
}

// The state flows one way, from the tool buttons to the menu items and painted buttons, so this
// has to run after a change to buttons 25, 30, 31, 34 or 35.
void TMainForm::syncDependentCommands() {
    Configurerlimprimante2->setEnabled(speedButton(34)->isEnabled());
    Imprimer1->setEnabled(speedButton(35)->isEnabled());
    Avecunjoueur1->setEnabled(speedButton(31)->isEnabled());
    // The two painted buttons run in opposite senses: with sound on, button 25 is released and
    // painted button 6 is up; with AutoSend on, button 30 is released and painted button 7 is
    // down.
    SetToolButtonUp(Gbtn[6], !speedButton(25)->isChecked());
    SetToolButtonUp(Gbtn[7], speedButton(30)->isChecked());
}

void TMainForm::eraseDestinationMarker() {
    EraseMoveMarker();
}

void TMainForm::setStatusText(const std::string& text) {
    SetStatusText(text);
}

// ---- The board window as the lower layers see it
// --------------------------------------------------------------

QWidget* TMainForm::lobbyWindow() const {
    // Null until the lobby has been created, so callers must expect that.
    return LastingWindowOf(LastingWindow::ServDlg);
}

BoardCanvas TMainForm::boardCanvas() {
    return MainPaintBox->canvas();
}

QFont TMainForm::boardFont() const {
    return MainPaintBox->font();
}

void TMainForm::invalidateBoard(const QRect& rect) {
    MainPaintBox->invalidate(rect);
}

void TMainForm::boardDrawn(const QRect& rect) {
    MainPaintBox->drawn(rect);
}

// The point is taken in the paint box's own coordinates, not the main window's.
QPoint TMainForm::boardToScreen(const QPoint& point) const {
    return MainPaintBox->mapToGlobal(point);
}

QPoint TMainForm::boardCentre() const {
    return QPoint(BarX, BarMidY);
}

void TMainForm::showStatusText(const std::string& text) {
    Label3->setText(platform::toUi(text));
}

void TMainForm::setBoardCursor(int cursor) {
    // Remembered for every value, since FormKeyDown and FormKeyUp apply it again after each key.
    m_boardCursor = cursor;
    switch (cursor) {
    case CursorThinking:
        // The shape is drawn anew on each call, so a key pressed while this cursor is on builds it
        // once more.
        MainPaintBox->setCursor(boardCursorShape(false));
        break;
    case CursorNetwork:
        MainPaintBox->setCursor(boardCursorShape(true));
        break;
    default:
        // Any other value drops the paint box's own cursor, and it then shows that of its parent.
        MainPaintBox->unsetCursor();
        break;
    }
}
