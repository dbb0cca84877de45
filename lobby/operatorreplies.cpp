/*
 * Applies the server's configuration and notice replies to global state and to the windows that
 * exist. A table pairs each prefix with a handler, which receives the text after the prefix; the
 * same table serves to register and to remove them. The operator level and the banner server are
 * accepted only while LoginSequence is set, and the banner server once for each LoginCount. An
 * accepted level is stored in SysopLevel before ShowOperatorControls reveals what it unlocks.
 */
#include "lobby/operatorreplies.h"

#include "board/lastingwindows.h"
#include "board/mainform.h"
#include "controls/pub.h"
#include "foundation/core/globals.h"
#include "foundation/core/strings.h"
#include "foundation/texts.h"
#include "lobby/lobbytext.h"
#include "lobby/pubdlg.h"
#include "lobby/servdlg.h"
#include "net/dispatcher.h"
#include "net/fields.h"
#include "net/lobbyhooks.h"
#include "net/trace.h"
#include "platform/screen.h"

#include <QAction>
#include <QComboBox>
#include <QSpinBox>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

using net::FieldReader;

// The history's count field may go this far for operators, and further for full operators.
constexpr int OperatorHistoryMax = 100;
constexpr int FullOperatorHistoryMax = 150;
// One less than the table holds, so handleTicker leaves the last entry empty whatever the reply's
// length.
constexpr std::size_t TickerPartsKept = TickerTextCount - 1;

// Kept because the reply may arrive while PubDlg does not exist; lastBannerServer() hands it out
// later.
lobby::BannerServer lastBanner;
// The login whose banner server was taken: the first one of a login stands.
std::optional<unsigned> bannerLogin;

bool takenOnlyDuringLogin(std::string_view name, const std::string& fields) {
    if (LoginSequence) return true;
    TraceError("Refused outside the login: " + std::string(name) + fields);
    return false;
}

void showNotice(const std::string& text) {
    net::lobbyHooks().showMessage(text, 4);
}

template <typename Component>
Component* componentOf(QWidget* window, const char* name) {
    return window ? window->findChild<Component*>(QString::fromLatin1(name)) : nullptr;
}

// The search for an equal item keeps the list free of duplicates when a later login brings the
// operator's rights again. Sorting follows the insertion, since addItem puts the new item at the
// end.
void addCountry(QComboBox* countries, const char* item) {
    if (!countries || countries->findText(QString::fromLatin1(item)) >= 0) return;
    countries->addItem(QString::fromLatin1(item));
    countries->model()->sort(0);
}

// A level of zero is stored but hides nothing here: the menu items follow SysopLevel each time
// their menus open.
void handleLevel(const std::string& fields) {
    if (!takenOnlyDuringLogin("SysopR:", fields)) return;
    SysopLevel = FieldReader(fields).nextInt();
    if (SysopLevel != 0) lobby::ShowOperatorControls(SysopLevel);
}

void handleOperatorMessage(const std::string& fields) {
    showNotice(Text(193) + net::noticeText(fields));
}

void handleDisplay(const std::string& fields) {
    showNotice(net::noticeText(fields));
}

void handleUpgrade(const std::string& fields) {
    FieldReader reader(fields);
    // The date must be taken first, because rest() gives what follows the fields already read.
    const std::string date = reader.next();
    showNotice(lobby::formatTexts(Text(203), {LocalizeShortDate(date), net::noticeText(reader.rest())}));
}

void handleSecondUpgrade(const std::string& fields) {
    showNotice(lobby::formatTexts(Text(210), {net::noticeText(fields)}));
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           core::equalsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

// ["http://"] host ":" minutes ":" site [":" ...]
void handleBannerServer(const std::string& fields) {
    if (!takenOnlyDuringLogin("ServPub:", fields)) return;
    // An empty bannerLogin equals no number, so the first reply after a reset passes whatever
    // LoginCount is.
    if (bannerLogin == LoginCount) {
        TraceError("Refused a second time in the login: ServPub:" + fields);
        return;
    }
    bannerLogin = LoginCount;
    std::string_view address = fields;
    if (const std::size_t colon = address.find(':');
        colon != std::string_view::npos && core::equalsIgnoringAsciiCase(address.substr(0, colon), "HTTP")) {
        const std::size_t scheme = address.find("://");
        address.remove_prefix(scheme == std::string_view::npos ? colon + 1 : scheme + 3);
    }
    FieldReader reader(address);
    lobby::BannerServer banner;
    banner.Host = reader.next();
    // Banners from the local machine, whatever the server says.
    if (platform::ParamStr(1) == "PUB") banner.Host = "127.0.0.1";
    // "host" alone leaves Minutes unset, "host:10" gives 10, and "host:abc" falls back to
    // DefaultMinuteLimit.
    if (address.find(':') != std::string_view::npos) {
        int minutes = 0;
        banner.Minutes = core::parseInt(reader.next(), minutes) ? minutes : TPubDlg::DefaultMinuteLimit;
        if (!reader.atEnd()) {
            // A site given with its scheme keeps it: its "://" is not a field separator.
            std::string_view rest = reader.rest();
            const bool withScheme = startsWithIgnoringCase(rest, "HTTP://");
            if (withScheme) rest.remove_prefix(7);
            const std::string site = (withScheme ? std::string(reader.rest().substr(0, 7)) : std::string()) +
                                     FieldReader(rest).next();
            WebSiteUrl = core::cutTo(withScheme ? site : "http://" + site, WebSiteUrlMax);
            banner.WebSite = WebSiteUrl;
        }
    }
    lastBanner = banner;
    if (PubDlg) PubDlg->Configure(banner.Host, banner.Minutes, banner.WebSite);
}

// Splits the text at "@" into entries counted from 1: "A@B" fills entries 1 and 2 and clears the
// others. Parts beyond TickerPartsKept are dropped. An empty reply passes through the loop once
// and clears the whole table.
void handleTicker(const std::string& fields) {
    std::size_t entry = 1;
    std::size_t start = 0;
    while (entry <= TickerPartsKept && start <= fields.size()) {
        // Without a further "@" the minimum turns npos into the text's size; start then lands one
        // past the size and ends the loop.
        const std::size_t end = std::min(fields.find('@', start), fields.size());
        std::string text = core::cutTo(std::string_view(fields).substr(start, end - start), TickerTextMax);
        // The byte A3 stands for an "@" inside a text. It is put back only after the split, where
        // it can no longer be taken for a separator.
        std::replace(text.begin(), text.end(), '\xA3', '@');
        TickerTexts[entry++] = std::move(text);
        start = end + 1;
    }
    for (; entry <= TickerTextCount; ++entry)
        TickerTexts[entry].clear();
    // The old position belonged to the replaced texts, so the ticker starts over.
    TickerIndex = 0;
}

using Handler = void (*)(const std::string&);
// Installing and removing both walk this table, so a reply added here is covered by both.
constexpr std::pair<const char*, Handler> handlers[] = {
    {"SysopR:", handleLevel},    {"Sysop:", handleOperatorMessage},  {"Display:", handleDisplay},
    {"Upgrade:", handleUpgrade}, {"Upgrade2:", handleSecondUpgrade}, {"ServPub:", handleBannerServer},
    {"Pub:", handleTicker},
};

} // namespace

namespace lobby {

const BannerServer& lastBannerServer() {
    return lastBanner;
}

void resetBannerServer() {
    lastBanner = {};
    bannerLogin.reset();
}

void installOperatorReplies() {
    for (const auto& [name, handler] : handlers)
        net::registerServerHandler(name, handler);
}

void removeOperatorReplies() {
    for (const auto& [name, handler] : handlers)
        net::registerServerHandler(name, nullptr);
}

// Level 1 alone counts as full; other values get the ordinary operator's set. Each window is
// looked up now and skipped when absent, so one created later is not changed by this call.
void ShowOperatorControls(int Level) {
    const bool full = Level == 1;
    QWidget* lobbyWindow = LastingWindowOf(LastingWindow::ServDlg);
    // The global pointer serves when the lobby is not found among the lasting windows.
    if (!lobbyWindow) lobbyWindow = ServDlg;
    QAction* lobbyItem = componentOf<QAction>(lobbyWindow, "Master1");
    if (lobbyItem) lobbyItem->setVisible(true);
    QComboBox* countries = componentOf<QComboBox>(lobbyWindow, "ComboBox3");
    addCountry(countries, "Sysop|SYS");
    if (full) addCountry(countries, "SysopFull|SYF");

    if (auto* count = componentOf<QSpinBox>(LastingWindowOf(LastingWindow::HistDlg), "SpinEdit1"))
        count->setMaximum(full ? FullOperatorHistoryMax : OperatorHistoryMax);
    if (full) {
        QWidget* view = LastingWindowOf(LastingWindow::ViewDlg);
        for (const char* name : {"Edit1", "Button3"})
            if (QWidget* control = componentOf<QWidget>(view, name)) control->setVisible(true);
    }
    // The main window's item copies the state of the lobby's, which was made visible above;
    // without a lobby item it is shown all the same.
    if (MainForm && MainForm->Master1) MainForm->Master1->setVisible(!lobbyItem || lobbyItem->isVisible());
    if (QWidget* address = componentOf<QWidget>(LastingWindowOf(LastingWindow::CarteDlg), "LabeliP"))
        address->setVisible(true);
}

} // namespace lobby

// Works by position, counted from 1, and so needs two digits in each part: "25/12/03" becomes
// "12/25/03". The input is not checked for that form.
std::string LocalizeShortDate(const std::string& D) {
    if (Language != 2) return D;
    return SubStr(D, 4, 2) + "/" + SubStr(D, 1, 2) + "/" + SubStr(D, 7, 2);
}
