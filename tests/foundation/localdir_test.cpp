#include "foundation/localdir.h"

#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/instdlg.h"
#include "platform/profilerecord.h"
#include "support/globalsfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class LocalDirTest : public GlobalStateTest {
protected:
    void SetUp() override {
        GlobalStateTest::SetUp();
        m_root = testsupport::makeTempDir("brevalune-localdir");
        ::setenv("XDG_CONFIG_HOME", (m_root + "config").c_str(), 1);
        AppDir = m_root + "program/";
        LocalDir = AppDir;
        core::ensureDirectory(AppDir + "DATA");
        core::writeFileAtomic(AppDir + "DATA/Players.dat", "profiles");
    }
    void TearDown() override {
        ::unsetenv("XDG_CONFIG_HOME");
        testsupport::removeTree(m_root);
        GlobalStateTest::TearDown();
    }
    std::string record() const {
        return platform::ReadProfileString(LocalDirSection, LocalDirKey, "missing");
    }

    // Answers the set-up dialog as soon as it is shown: the folder typed in, then OK.
    void answerDialogWith(const std::string& folder) {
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
    platform::WriteProfileString(LocalDirSection, LocalDirKey, "3.0," + m_root + "data");
    SelectLocalDataDir();
    EXPECT_EQ(LocalDir, m_root + "data/");
    EXPECT_EQ(core::readFile(LocalDir + "DATA/Players.dat").value_or(""), "profiles");
}

TEST_F(LocalDirTest, ARecordNamingTheDiscItselfIsForgottenAndTheUserAsked) {
    core::writeFileAtomic(AppDir + "CDROM.CD", "");
    platform::WriteProfileString(LocalDirSection, LocalDirKey, "3.0," + AppDir);
    answerDialogWith(m_root + "chosen");
    SelectLocalDataDir();
    EXPECT_EQ(LocalDir, m_root + "chosen/");
    EXPECT_EQ(record(), "3.0," + m_root + "chosen/");
    EXPECT_EQ(core::readFile(LocalDir + "DATA/Players.dat").value_or(""), "profiles");
}

TEST_F(LocalDirTest, ARecordNamingADeletedFolderIsForgottenAndTheUserAsked) {
    platform::WriteProfileString(LocalDirSection, LocalDirKey, "3.0," + m_root + "gone");
    answerDialogWith(m_root + "new/deep/folder/");
    SelectLocalDataDir();
    EXPECT_EQ(LocalDir, m_root + "new/deep/folder/");
    EXPECT_TRUE(core::directoryExists(LocalDir + "DATA"));
}

TEST_F(LocalDirTest, AFolderThatCannotBeCreatedLeavesTheDialogOpen) {
    core::writeFileAtomic(m_root + "plainfile", "x");
    TInstDlg dialog;
    dialog.Edit1->setText(QString::fromStdString(m_root + "plainfile/sub"));
    dialog.Button1Click();
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(LocalDir, AppDir);
}

TEST_F(LocalDirTest, CancellingTheSetUpEndsTheProgramWithCodeOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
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

TEST(ApplyScreenFont, BlackTextTakesTheWindowTextColourAndOtherColoursStay) {
    const QPalette saved = QApplication::palette();
    QPalette application = saved;
    application.setColor(QPalette::WindowText, QColor(10, 20, 30));
    QApplication::setPalette(application);

    QWidget black;
    QPalette palette = black.palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    black.setPalette(palette);
    ApplyScreenFont(&black);
    EXPECT_EQ(black.palette().color(QPalette::WindowText), QColor(10, 20, 30));
    EXPECT_EQ(black.font().family(), QStringLiteral("MS Sans Serif"));

    QWidget red;
    palette.setColor(QPalette::WindowText, Qt::red);
    red.setPalette(palette);
    ApplyScreenFont(&red);
    EXPECT_EQ(red.palette().color(QPalette::WindowText), QColor(Qt::red));
    QApplication::setPalette(saved);
}
