/*
 * Opens web pages through the program in Settings.Browser.Path, which FindDefaultBrowser fills and
 * OpenUrl replaces when the user names another. RunBrowser makes one attempt; OpenUrl repeats its
 * launch until it works or the user gives up. Both turn away other addresses first.
 */
#include "net/browser.h"

#include "foundation/core/globals.h"
#include "net/webdlg.h"
#include "platform/cp1252.h"

#include <QDesktopServices>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <cctype>

namespace net {

bool isWebAddress(std::string_view address) {
    auto startsWith = [address](std::string_view scheme) {
        // The length test comes first because std::equal reads as many characters of the address
        // as the scheme has.
        return address.size() >= scheme.size() &&
               std::equal(scheme.begin(), scheme.end(), address.begin(),
                          [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    };
    return startsWith("http://") || startsWith("https://");
}

} // namespace net

bool FindDefaultBrowser() {
    Settings.Browser.Path = platform::fromUi(QStandardPaths::findExecutable(QStringLiteral("xdg-open")));
    return !Settings.Browser.Path.empty();
}

bool RunBrowser(const std::string& Url) {
    if (!net::isWebAddress(Url)) return false;
    const QString address = platform::toUi(Url);
    if (Settings.Browser.Path.empty()) return QDesktopServices::openUrl(QUrl(address));
    // One program path and one argument: no shell, so blanks, quotes or shell characters in the
    // address reach the browser as they are, inside its one argument.
    return QProcess::startDetached(platform::toUi(Settings.Browser.Path), {address});
}

bool OpenUrl(const std::string& Url, bool English) {
    if (!net::isWebAddress(Url)) return false;
    for (;;) {
        {
            // The inner block destroys the launch window before the question is shown.
            TWebDlg launch(English);
            if (launch.RunLaunch(Url)) return true;
        }
        TWebDlg question(English);
        if (question.AskPath() != TWebDlg::ResultOk) return false;
        // The path typed stays in the settings even if the next launch fails.
        Settings.Browser.Path = platform::fromUi(question.Edit1->text());
    }
}
