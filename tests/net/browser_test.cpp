/*
 * Runs the browser launcher and its modal window against a shell script that stands in for the
 * browser. The fixture writes that script into a temporary folder; a test puts its path in
 * Settings.Browser.Path, calls RunBrowser or OpenUrl, and reads back with nextRun the arguments
 * the script recorded. OpenUrl blocks while its window is up, so openWhileWatching answers the
 * window from a timer. The last tests cover the search for the desktop opener along PATH and the
 * window's texts, focus order and Esc key in three languages.
 */
#include "net/browser.h"

#include "foundation/core/globals.h"
#include "net/webdlg.h"
#include "platform/cp1252.h"
#include "support/eventwait.h"
#include "support/globalsfixture.h"
#include "support/windowtexts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A browser that records each start as a file "run.<pid>" in the test's folder: the argument count,
// then one argument per line. The file appears whole (written aside, then renamed).
constexpr const char* FakeBrowserScript = R"(
{ printf '%s\n' "$#"; for a in "$@"; do printf '%s\n' "$a"; done; } > "$dir/run.$$.tmp"
mv "$dir/run.$$.tmp" "$dir/run.$$"
)";

class BrowserTest : public GlobalStateTest {
protected:
    // The base state is prepared first. Paths are built by plain concatenation here and in
    // nextRun, so the folder name must end with a slash.
    void SetUp() override {
        GlobalStateTest::SetUp();
        m_dir = testsupport::makeTempDir("browser");
        fakeBrowser = m_dir + "browser";
        writeProgram(fakeBrowser, m_dir);
    }
    // Undoes SetUp in reverse: the folder goes while the global state is still in place.
    void TearDown() override {
        testsupport::removeTree(m_dir);
        GlobalStateTest::TearDown();
    }

    // The script is three pieces joined: the interpreter line, a dir= assignment in single quotes,
    // and the fixed body, whose leading line break ends the assignment. A recordDir containing a
    // single quote would break it. The ASSERT leaves only this function, so a caller carries on
    // after a failed open.
    static void writeProgram(const std::string& path, const std::string& recordDir) {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("#!/bin/sh\ndir='" + recordDir + "'" + FakeBrowserScript).c_str());
        // Closed before anyone runs it: buffered text must reach the disk, and Linux refuses to
        // execute a file still open for writing.
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The wildcard also matches "run.123.tmp", the file still being written; the expression keeps
    // only names that end in the process number, so a half-written record is never read.
    QStringList runFiles() const {
        return QDir(QString::fromStdString(m_dir))
            .entryList({QStringLiteral("run.*")}, QDir::Files)
            .filter(QRegularExpression(QStringLiteral("^run\\.\\d+$")));
    }

    // The arguments of the one start recorded since the last call, count first; empty when none came.
    std::vector<std::string> nextRun() {
        // The script runs in its own process, so its record may come after the launch call has
        // returned; an empty list means the wait ended without one.
        if (!testsupport::runUntil([this] { return !runFiles().isEmpty(); })) return {};
        // Takes one record and leaves others in place, which is why some tests check runFiles()
        // afterwards.
        const QString name = QString::fromStdString(m_dir) + runFiles().constFirst();
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) return {};
        std::vector<std::string> lines;
        // Splitting leaves an empty piece after the final line break, dropped here. An empty
        // argument would be dropped too, but the count in the first line would still include it.
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty()) lines.push_back(line.toStdString());
        // Without this the next call would return the same start again.
        QFile::remove(name);
        return lines;
    }

    // Runs `step` on the modal browser window each time one is shown, until OpenUrl returns.
    bool openWhileWatching(const std::string& url, bool english, const std::function<void(TWebDlg&)>& step) {
        // The timer fires inside the event loop that OpenUrl runs for its window. It is local, so
        // the lambda's references to locals cannot outlive this call.
        QTimer watcher;
        QWidget* seen = nullptr;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            auto* window = qobject_cast<TWebDlg*>(QApplication::activeModalWidget());
            // Later ticks that find the same window are skipped, so a step does not click twice in
            // it.
            if (!window || window == seen) return;
            seen = window;
            step(*window);
        });
        watcher.start(10);
        return OpenUrl(url, english);
    }

    std::string m_dir;
    std::string fakeBrowser;
};

// Spaces, quotes, option-like words and shell characters must all stay inside one argument; the
// leading "1" is the script's own argument count. The last address holds a single byte E9, and the
// expected text goes through platform::toUi and then toStdString, which writes UTF-8.
TEST_F(BrowserTest, TheAddressReachesTheBrowserAsItsOneArgumentUnchanged) {
    Settings.Browser.Path = fakeBrowser;
    const std::vector<std::string> addresses = {
        "http://example.org/",
        "HTTPS://example.org/Page?a=1&b=2#top",
        "http://example.org/a b \"c\" 'd' --new-window",
        "https://example.org/;touch${IFS}x|$(id)`id`&>out *",
        "http://example.org/caf\xE9",
    };
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        ASSERT_TRUE(RunBrowser(address));
        EXPECT_EQ(nextRun(), (std::vector<std::string>{"1", platform::toUi(address).toStdString()}));
    }
}

// Besides other schemes, the list holds near misses: a leading space, a single slash after the
// colon, a leading dash, and a command placed before a valid address.
TEST_F(BrowserTest, OnlyWebAddressesStartAnything) {
    Settings.Browser.Path = fakeBrowser;
    const std::vector<std::string> refused = {
        "",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "ftp://example.org/",
        "mailto:someone@example.org",
        " http://example.org/",
        "http:/example.org/",
        "-http://example.org/",
        "xdg-open http://example.org/",
    };
    for (const std::string& address : refused) {
        SCOPED_TRACE(address);
        EXPECT_FALSE(net::isWebAddress(address));
        EXPECT_FALSE(RunBrowser(address));
        // Refused before any window shows: the launch window would hold this call for seconds.
        EXPECT_FALSE(OpenUrl(address, true));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // A start after them is the only one recorded.
    ASSERT_TRUE(RunBrowser("http://example.org/last"));
    // Had a refused address started the browser, its record would either be returned here in place
    // of this one or remain for the next check.
    EXPECT_EQ(nextRun(), (std::vector<std::string>{"1", "http://example.org/last"}));
    EXPECT_TRUE(runFiles().isEmpty());
}

TEST_F(BrowserTest, TheLaunchPanelShowsWhileTheBrowserStarts) {
    Settings.Browser.Path = fakeBrowser;
    bool panelShown = false;
    // The window is inspected while OpenUrl still runs and the result kept in a flag. The flag
    // starts false, so the test also fails if no window ever appears. Passing false for english
    // selects the French panel text.
    EXPECT_TRUE(openWhileWatching("http://example.org/help", false, [&](TWebDlg& window) {
        panelShown = window.Panel1->isVisible() && !window.Edit1->isVisible() &&
                     window.windowFlags().testFlag(Qt::FramelessWindowHint) &&
                     window.size() == window.Panel1->size() &&
                     window.Panel1->text() == QStringLiteral("Lancement du navigateur");
    }));
    EXPECT_TRUE(panelShown);
    EXPECT_EQ(nextRun(), (std::vector<std::string>{"1", "http://example.org/help"}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The first start fails on the missing path, the first answer names another missing file, and the
// second names the script, so exactly two questions are expected and the path that worked stays in
// the settings.
TEST_F(BrowserTest, AFailedStartAsksForThePathAsOftenAsTheUserAnswersOk) {
    const std::string missing = m_dir + "no-such-browser";
    Settings.Browser.Path = missing;
    // First answer: another wrong path; second: the browser; the page then opens.
    std::vector<std::string> answers = {m_dir + "still-missing", fakeBrowser};
    int questions = 0;
    EXPECT_TRUE(openWhileWatching("https://example.org/faq", true, [&](TWebDlg& window) {
        if (!window.Edit1->isVisible()) return; // the launch panel
        // Keeps the index inside the two answers; the ASSERT leaves only the lambda, not the test.
        ASSERT_LT(questions, 2);
        window.Edit1->setText(QString::fromStdString(answers[static_cast<std::size_t>(questions++)]));
        QTest::mouseClick(window.Button1, Qt::LeftButton);
    }));
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(Settings.Browser.Path, fakeBrowser);
    EXPECT_EQ(nextRun(), (std::vector<std::string>{"1", "https://example.org/faq"}));

    // Cancel ends the attempts with a failure, the path unchanged.
    Settings.Browser.Path = missing;
    questions = 0;
    EXPECT_FALSE(openWhileWatching("https://example.org/faq", true, [&](TWebDlg& window) {
        if (!window.Edit1->isVisible()) return;
        ++questions;
        // Text typed before Cancel must not reach the settings, as the path check below shows.
        window.Edit1->setText(QStringLiteral("/ignored"));
        QTest::mouseClick(window.Button2, Qt::LeftButton);
    }));
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(Settings.Browser.Path, missing);
    EXPECT_TRUE(runFiles().isEmpty());
}

TEST_F(BrowserTest, TheDesktopOpenerIsFoundOnTheSearchPath) {
    // PATH belongs to the whole process, so it is saved here and put back before the browser is
    // run.
    const QByteArray savedPath = qgetenv("PATH");
    const std::string withOpener = m_dir + "bin/";
    const std::string withoutOpener = m_dir + "empty/";
    QDir().mkpath(QString::fromStdString(withOpener));
    QDir().mkpath(QString::fromStdString(withoutOpener));
    // The opener sits in bin/ but records into the test's main folder, where nextRun looks.
    writeProgram(withOpener + "xdg-open", m_dir);

    // A value that shows whether a failed search clears the path: it must end up empty, not kept.
    Settings.Browser.Path = "/usr/bin/kept";
    qputenv("PATH", QByteArray::fromStdString(withoutOpener));
    EXPECT_FALSE(FindDefaultBrowser());
    EXPECT_EQ(Settings.Browser.Path, "");

    // The first folder has no opener and the second has, so the search must go past the first
    // entry.
    qputenv("PATH", QByteArray::fromStdString(withoutOpener + ":" + withOpener));
    EXPECT_TRUE(FindDefaultBrowser());
    // Restored before RunBrowser because the script calls mv, which the shell finds through PATH;
    // with only the test folders there, no record would appear.
    qputenv("PATH", savedPath);
    EXPECT_EQ(Settings.Browser.Path, withOpener + "xdg-open");
    // The opener found is started as any browser: the address its one argument.
    ASSERT_TRUE(RunBrowser("http://example.org/"));
    EXPECT_EQ(nextRun(), (std::vector<std::string>{"1", "http://example.org/"}));
}

TEST_F(BrowserTest, TheWindowInEachLanguage) {
    struct Case {
        int language;
        const char* file;
        const char* caption;
        const char* panel;
        const char* cancel;
    };
    const Case cases[] = {
        {1, "fr", "Navigateur", "Lancement du navigateur", "Annuler"},
        {2, "en", "Browser", "Running browser", "Cancel"},
        {3, "es", "Navegador", "Iniciando el navegador", "Cancelar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Both globals are set before the window is built, as its texts are checked right after
        // construction.
        Language = static_cast<std::uint8_t>(c.language);
        TranslationArchive = testsupport::buildArchivePath(c.language);
        // The flag is true for English and Spanish alike, so what tells those two apart must come
        // from the globals above.
        TWebDlg window(c.language != 1);
        EXPECT_EQ(window.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(window.Button2->text(), QString::fromUtf8(c.cancel));
        EXPECT_EQ(testsupport::misdecodedTexts(window), std::vector<std::string>{});
        if (c.language == 1) {
            EXPECT_EQ(testsupport::untranslatedTexts(window, "Web.US", {"Edit1"}),
                      std::vector<std::string>{});
        }
        window.show();
        // The path field first, then the file button and the two answers, by the keyboard.
        EXPECT_EQ(window.focusWidget(), window.Edit1);
        EXPECT_EQ(window.Edit1->nextInFocusChain(), static_cast<QWidget*>(window.SpeedButton1));
        EXPECT_TRUE(testsupport::saveScreenshot(window.grab().toImage(), std::string("webdlg-") + c.file));
        // Esc answers as the cancel button.
        QTimer::singleShot(0, &window, [&window] { QTest::keyClick(&window, Qt::Key_Escape); });
        EXPECT_EQ(window.AskPath(), TWebDlg::ResultCancel);

        // The window that has just been cancelled is rearranged as the launch panel, so one object
        // must serve both layouts.
        window.ArrangeLaunch();
        window.show();
        EXPECT_EQ(window.Panel1->text(), QString::fromUtf8(c.panel));
        if (c.language == 1) {
            EXPECT_EQ(testsupport::untranslatedTexts(window, "Web.US", {"Edit1"}),
                      std::vector<std::string>{});
        }
        EXPECT_TRUE(
            testsupport::saveScreenshot(window.grab().toImage(), std::string("webdlg-launch-") + c.file));
    }
}

} // namespace
