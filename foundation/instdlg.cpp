/*
 * Lets the user pick or type a folder and, on OK, prepares it as the local data folder. The combo
 * box sets the root of the folder tree, a selection in the tree fills the edit field, and OK reads
 * nothing but that field. If the folder cannot be created the dialog stays open; otherwise
 * LocalDir is set and the data files are copied before the dialog closes. Cancelling leaves
 * LocalDir as it was.
 */
#include "foundation/instdlg.h"

#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/localdir.h"
#include "foundation/makechild.h"
#include "foundation/translate.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

using foundation::makeChild;

namespace {

constexpr int PreferredWidth = 480;
constexpr int PreferredHeight = 400;
constexpr int MinimumListHeight = 80;
// What a window manager's frame usually takes, counted before the dialog has one.
constexpr int FrameAllowance = 8;
constexpr int CaptionAllowance = 24;

} // namespace

TInstDlg::TInstDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("InstDlg"));
    setWindowTitle(QStringLiteral("Configuration / Setup"));

    Label1 = makeChild<QLabel>(this, "Label1");
    Label1->setText(
        QStringLiteral("Le programme fonctionne depuis un emplacement partagé ou en lecture seule. "
                       "Choisissez le dossier où garder vos données locales (environ 2 Ko) :"));
    Label2 = makeChild<QLabel>(this, "Label2");
    Label2->setText(QStringLiteral("The program runs from a shared or read-only place. "
                                   "Choose the folder where your local data (about 2 KB) is kept:"));
    for (QLabel* label : {Label1, Label2})
        label->setWordWrap(true);

    Edit1 = makeChild<QLineEdit>(this, "Edit1");
    DriveComboBox1 = makeChild<QComboBox>(this, "DriveComboBox1");
    DriveComboBox1->addItem(QStringLiteral("/"));
    DriveComboBox1->addItem(QDir::homePath());

    // The model is a child of the dialog, so it is freed with it; the view does not own it.
    m_folders = new QFileSystemModel(this);
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_folders->setRootPath(QStringLiteral("/"));
    DirectoryListBox1 = makeChild<QTreeView>(this, "DirectoryListBox1");
    DirectoryListBox1->setModel(m_folders);
    // Column 0 holds the folder names; the file details in the other columns are hidden.
    for (int column = 1; column < m_folders->columnCount(); ++column)
        DirectoryListBox1->hideColumn(column);
    DirectoryListBox1->header()->hide();
    // A low minimum lets the tree give up height first when the screen is small.
    DirectoryListBox1->setMinimumHeight(MinimumListHeight);

    Button1 = makeChild<QPushButton>(this, "Button1");
    Button1->setText(QStringLiteral("O&k"));
    Button1->setDefault(true);
    Button2 = makeChild<QPushButton>(this, "Button2");
    Button2->setText(QStringLiteral("Annuler / Cancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Edit1);
    layout->addWidget(DriveComboBox1);
    layout->addWidget(DirectoryListBox1);
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &TInstDlg::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TInstDlg::reject);
    // The selection model exists only once the view has its model, so this must follow setModel.
    connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TInstDlg::DirectoryListBox1Change);
    connect(DriveComboBox1, &QComboBox::currentIndexChanged, this, &TInstDlg::DriveComboBox1Change);
    // The first addItem already made "/" current, before the signal was connected, so the tree's
    // root is set by hand here.
    DriveComboBox1Change();
    // Runs when all the children exist, because they are found by object name, and before the
    // fitting, because translated labels can wrap to another height.
    foundation::translateForm(*makeChild<TTranslate>(this, "Translate1"), "Inst.US");
    if (const QScreen* screen = QGuiApplication::primaryScreen()) fitInto(screen->availableGeometry());
}

void TInstDlg::fitInto(const QRect& available) {
    const QSize frame = frameGeometry().size() - geometry().size();
    // Before the dialog is shown the window manager has not framed it yet: count a usual frame.
    const QSize margin = frame.isEmpty() ? QSize(FrameAllowance, FrameAllowance + CaptionAllowance) : frame;
    // With an area of 1024 by 768 and no frame yet, the margin is 8 by 32 and the room 1016 by
    // 736.
    const QSize room = available.size() - margin;
    const int width = std::min(PreferredWidth, room.width());
    // The layout may ask for more than the preferred height, but the room on the screen has the
    // last word.
    const int height = std::min(std::max(heightForWidthOfLayout(width), PreferredHeight), room.height());
    // Also keeps the user from enlarging the dialog beyond the screen later.
    setMaximumSize(room);
    resize(width, height);
    // Centres the framed size, not the bare one: in the 1024 by 768 example, a dialog of 480 by
    // 400 goes to x = (1024 - 480 - 8) / 2 = 268 and y = (768 - 400 - 32) / 2 = 168.
    move(available.x() + (available.width() - width - margin.width()) / 2,
         available.y() + (available.height() - height - margin.height()) / 2);
}

int TInstDlg::heightForWidthOfLayout(int width) const {
    // The word-wrapped labels grow taller as the dialog gets narrower, so the plain size hint
    // would not fit every width.
    return layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                         : layout()->sizeHint().height();
}

std::string TInstDlg::folderPath(const QString& shown) {
    return QFile::encodeName(shown).toStdString();
}

QString TInstDlg::shownFolder(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

void TInstDlg::showFolder(const QString& folder) {
    Edit1->setText(folder);
    // A long path shows its beginning, the root included.
    Edit1->setCursorPosition(0);
}

void TInstDlg::presetFolder(const QString& folder) {
    QDir existing(folder);
    while (!existing.exists() && existing.cdUp()) {}
    // Item 1 is the home folder, item 0 the root. A change of index gives the tree a new root
    // through DriveComboBox1Change, so it comes before the tree selects and scrolls to the folder.
    DriveComboBox1->setCurrentIndex(existing.absolutePath().startsWith(QDir::homePath()) ? 1 : 0);
    const QModelIndex index = m_folders->index(existing.absolutePath());
    DirectoryListBox1->setCurrentIndex(index);
    DirectoryListBox1->scrollTo(index);
    // Selecting in the browser copies its folder into the field; the preset stays as given.
    showFolder(folder);
}

void TInstDlg::DriveComboBox1Change() {
    // The items' texts are themselves the paths. The edit field keeps its text here; it follows
    // the tree's current folder, not its root.
    DirectoryListBox1->setRootIndex(m_folders->index(DriveComboBox1->currentText()));
}

void TInstDlg::DirectoryListBox1Change() {
    const QString path = m_folders->filePath(DirectoryListBox1->currentIndex());
    // An invalid index has an empty path; the field then keeps what it shows.
    if (!path.isEmpty()) showFolder(path);
}

void TInstDlg::Button1Click() {
    std::string folder = folderPath(Edit1->text().trimmed());
    // Returning without done() keeps the dialog open for another try.
    if (folder.empty() || !EnsureDirectory(folder)) return;
    // "/home/ann/" becomes "/home/ann", so adding "/DATA/" doubles no slash. The size test keeps
    // "/" itself from becoming empty.
    if (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    EnsureDirectory(folder + "/DATA/");
    std::error_code error;
    // A relative name is resolved against the current directory: "data/../mine" typed in /home/ann
    // gives "/home/ann/mine/". The closing slash is required, as file names are simply appended to
    // LocalDir.
    LocalDir = core::withTrailingSlash(std::filesystem::absolute(folder, error).lexically_normal().string());
    // The copies need LocalDir set and its DATA folder made, so they come after both.
    CopyDataFile(AppDir + "DATA/" + ProfilesFileName, LocalDir + "DATA/" + ProfilesFileName);
    CopyDataFile(AppDir + "DATA/INIT.GIF", LocalDir + "DATA/INIT.GIF");
    done(ResultOk);
}

void TInstDlg::reject() {
    // Esc, the close box and Button2 all end here. QDialog's own reject would answer 0 instead of
    // ResultCancel.
    done(ResultCancel);
}
