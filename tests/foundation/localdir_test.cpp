/*
 * Tests how the local data folder is chosen: a stored record is either taken as it is or dropped
 * in favour of the set-up dialog, which creates the folder the user names. Each test works in a
 * temporary tree whose program folder holds a small Players.dat, and looks for that content in the
 * chosen folder. SelectLocalDataDir blocks while its dialog is open, so the answer has to be
 * queued before the call. Other tests drive a TInstDlg directly, to check failures, accented names
 * and the layout. The last one covers ApplyScreenFont by itself.
 */
#include "foundation/localdir.h"

#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/instdlg.h"
#include "platform/profilerecord.h"
#include "support/globalsfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <sys/stat.h>

namespace {

class LocalDirTest : public GlobalStateTest {
protected:
    void SetUp() override {
        GlobalStateTest::SetUp();
        m_root = testsupport::makeTempDir("brevalune-localdir");
        ::setenv("XDG_CONFIG_HOME", (m_root + "config").c_str(), 1);
        AppDir = m_root + "program/";
        // Both folders start out the same, so a test can tell from LocalDir whether a choice has
        // been made.
        LocalDir = AppDir;
        core::ensureDirectory(AppDir + "DATA");
        core::writeFileAtomic(AppDir + "DATA/Players.dat", "profiles");
    }
    void TearDown() override {
        ::unsetenv("XDG_CONFIG_HOME");
        testsupport::removeTree(m_root);
        GlobalStateTest::TearDown();
    }
    // The default "missing" tells an absent record from an empty one.
    std::string record() const {
        return platform::ReadProfileString(LocalDirSection, LocalDirKey, "missing");
    }

    // Answers the set-up dialog as soon as it is shown: the folder typed in, then OK.
    void answerDialogWith(const std::string& folder) {
        // A zero timer fires only when an event loop runs, which here is the dialog's own modal
        // loop. The folder is captured by value because the lambda runs after this function has
        // returned.
        QTimer::singleShot(0, [folder] {
            auto* dialog = qobject_cast<TInstDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->Edit1->setText(QString::fromStdString(folder));
            dialog->Button1->click();
        });
    }

    std::string m_root;
};

} // namespace

TEST_F(LocalDirTest, ARecordNamingAnExistingFolderIsTakenWithoutAsking) {
    core::ensureDirectory(m_root + "data");
    // The record is "3.0," followed by the folder, here without a final slash; LocalDir gets one
    // all the same. No answer is queued, so a dialog opening here would keep the test waiting.
    platform::WriteProfileString(LocalDirSection, LocalDirKey, "3.0," + m_root + "data");
    SelectLocalDataDir();
    EXPECT_EQ(LocalDir, m_root + "data/");
    EXPECT_EQ(core::readFile(LocalDir + "DATA/Players.dat").value_or(""), "profiles");
}

TEST_F(LocalDirTest, ARecordNamingTheDiscItselfIsForgottenAndTheUserAsked) {
    // The file is empty: its presence alone makes the program folder count as the disc, although
    // the folder exists and the record is well formed.
    core::writeFileAtomic(AppDir + "CDROM.CD", "");
    platform::WriteProfileString(LocalDirSection, LocalDirKey, "3.0," + AppDir);
    answerDialogWith(m_root + "chosen");
    SelectLocalDataDir();
    EXPECT_EQ(LocalDir, m_root + "chosen/");
    // The new choice replaces the rejected record and is stored with the slash that was not typed.
    EXPECT_EQ(record(), "3.0," + m_root + "chosen/");
    EXPECT_EQ(core::readFile(LocalDir + "DATA/Players.dat").value_or(""), "profiles");
}

TEST_F(LocalDirTest, ARecordNamingADeletedFolderIsForgottenAndTheUserAsked) {
    platform::WriteProfileString(LocalDirSection, LocalDirKey, "3.0," + m_root + "gone");
    // None of the three levels exists yet, so the whole chain has to be created. The slash typed
    // at the end is not doubled.
    answerDialogWith(m_root + "new/deep/folder/");
    SelectLocalDataDir();
    EXPECT_EQ(LocalDir, m_root + "new/deep/folder/");
    EXPECT_TRUE(core::directoryExists(LocalDir + "DATA"));
}

TEST_F(LocalDirTest, AFolderThatCannotBeCreatedLeavesTheDialogOpen) {
    // A plain file in the middle of the path makes creating the folder fail whatever rights the
    // user running the tests has.
    core::writeFileAtomic(m_root + "plainfile", "x");
    TInstDlg dialog;
    dialog.Edit1->setText(QString::fromStdString(m_root + "plainfile/sub"));
    dialog.Button1Click();
    // A result of 0 means the dialog was neither accepted nor given another answer, so the user
    // can correct the folder.
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(LocalDir, AppDir);
}

TEST_F(LocalDirTest, CancellingTheSetUpEndsTheProgramWithCodeOne) {
    // In this style the child process runs the test afresh from the start instead of going on from
    // a fork of the running program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit with 0 after the call makes a plain return from SelectLocalDataDir fail the test,
    // since code 1 is expected.
    EXPECT_EXIT(
        {
            QTimer::singleShot(0, [] {
                if (auto* dialog = qobject_cast<TInstDlg*>(QApplication::activeModalWidget()))
                    dialog->Button2->click();
            });
            SelectLocalDataDir();
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "");
}

TEST_F(LocalDirTest, AnAccentedFolderTypedOrPickedIsCreatedUnderItsOwnName) {
    const QString accented = QString::fromUtf8("Mes donn\u00E9es");
    // The literal is split because "e" is a hexadecimal digit and would otherwise be read as part
    // of the escape before it.
    const std::string onDisk = m_root + "Mes donn\xC3\xA9"
                                        "es"; // the name's UTF-8 bytes
    for (const bool picked : {false, true}) {
        SCOPED_TRACE(picked ? "picked" : "typed");
        // Clears what the pass before created, so that its Players.dat cannot satisfy the check at
        // the end of this one.
        testsupport::removeTree(onDisk + "/");
        TInstDlg dialog;
        const QString folder = QString::fromStdString(m_root) + accented;
        if (picked) {
            // The tree view shows folders on disk, so one has to exist before it can be picked.
            core::ensureDirectory(onDisk);
            auto* folders = qobject_cast<QFileSystemModel*>(dialog.DirectoryListBox1->model());
            ASSERT_NE(folders, nullptr);
            dialog.DirectoryListBox1->setCurrentIndex(folders->index(folder));
            // Picking only fills in the edit field; from there on both ways share the same path
            // through Button1Click.
            ASSERT_EQ(dialog.Edit1->text(), folder);
        } else {
            dialog.Edit1->setText(folder);
        }
        dialog.Button1Click();
        EXPECT_EQ(dialog.result(), TInstDlg::ResultOk);
        EXPECT_EQ(LocalDir, onDisk + "/");
        EXPECT_EQ(core::readFile(onDisk + "/DATA/Players.dat").value_or(""), "profiles");
    }
    // Nothing was made under a Windows-1252 spelling of the name.
    EXPECT_FALSE(core::directoryExists(m_root + "Mes donn\xE9"
                                                "es"));
}

TEST_F(LocalDirTest, TheLocalFolderAndItsFilesAreTheUsersOnly) {
    answerDialogWith(m_root + "private/data");
    SelectLocalDataDir();
    // The mask drops the file type bits, so 040700 reads as 0700. A path that cannot be examined
    // gives 0, which matches none of the expected modes.
    const auto mode = [](const std::string& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0u;
    };
    // The folder made on the way to the chosen one is just as private.
    EXPECT_EQ(mode(m_root + "private"), 0700u);
    EXPECT_EQ(mode(LocalDir), 0700u);
    EXPECT_EQ(mode(LocalDir + "DATA"), 0700u);
    EXPECT_EQ(mode(LocalDir + "DATA/Players.dat"), 0600u);
}

// The dialog is the first window a new user sees, on every screen the program supports: nothing in it
// overlaps, it stays inside the screen, and the proposed path shows from its root.
TEST_F(LocalDirTest, TheSetUpDialogFitsSmallScreens) {
    for (const QSize screen : {QSize(640, 480), QSize(800, 600)}) {
        SCOPED_TRACE(screen.width());
        TInstDlg dialog;
        dialog.presetFolder(QStringLiteral("/home/someone/with/a/rather/long/path/to/the/local/data/folder/"
                                           "of/brevalune/that/does/not/fit/"));
        dialog.fitInto(QRect(QPoint(0, 0), screen));
        dialog.show();
        // Lets the window system's events arrive before the geometry, frame included, is measured.
        QApplication::processEvents();
        EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(dialog.frameGeometry()));
        const std::vector<QWidget*> parts = {
            dialog.Label1, dialog.Label2, dialog.Edit1, dialog.DriveComboBox1, dialog.DirectoryListBox1,
            dialog.Button1};
        for (QWidget* part : parts)
            EXPECT_TRUE(dialog.rect().contains(part->geometry())) << part->objectName().toStdString();
        // Starting b after a compares each pair once: 15 pairs for the six parts.
        for (std::size_t a = 0; a < parts.size(); ++a)
            for (std::size_t b = a + 1; b < parts.size(); ++b)
                EXPECT_FALSE(parts[a]->geometry().intersects(parts[b]->geometry()))
                    << parts[a]->objectName().toStdString() << " / " << parts[b]->objectName().toStdString();
        EXPECT_FALSE(dialog.Button1->geometry().intersects(dialog.Button2->geometry()));
        EXPECT_GE(dialog.DirectoryListBox1->height(), 60);
        // With the cursor at the start, the field shows the beginning of a path too long for it.
        EXPECT_EQ(dialog.Edit1->cursorPosition(), 0);
        EXPECT_TRUE(dialog.Edit1->text().startsWith(QLatin1Char('/')));

        // The picture goes into the build folder, not the temporary tree, so it is still there
        // after the run, for example as localfolder-640x480.png.
        const std::string folder = std::string(BREVALUNE_BUILD_DIR) + "/screenshots/";
        QDir().mkpath(QString::fromStdString(folder));
        const std::string name =
            "localfolder-" + std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + ".png";
        EXPECT_TRUE(dialog.grab().save(QString::fromStdString(folder + name)));
        dialog.hide();
    }
}

TEST(ApplyScreenFont, BlackTextTakesTheWindowTextColourAndOtherColoursStay) {
    // The palette belongs to the whole application, so it is put back at the end for the tests
    // that follow.
    const QPalette saved = QApplication::palette();
    QPalette application = saved;
    // An unusual colour, so that finding it on the label later cannot be chance.
    application.setColor(QPalette::WindowText, QColor(10, 20, 30));
    QApplication::setPalette(application);

    QWidget black;
    QPalette palette = black.palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    black.setPalette(palette);
    ApplyScreenFont(&black);
    EXPECT_EQ(black.palette().color(QPalette::WindowText), QColor(10, 20, 30));
    EXPECT_EQ(black.font().family(), QStringLiteral("MS Sans Serif"));

    // Only black is replaced by the application's colour; any other colour, such as this red,
    // counts as chosen on purpose.
    QWidget red;
    palette.setColor(QPalette::WindowText, Qt::red);
    red.setPalette(palette);
    ApplyScreenFont(&red);
    EXPECT_EQ(red.palette().color(QPalette::WindowText), QColor(Qt::red));
    QApplication::setPalette(saved);
}
