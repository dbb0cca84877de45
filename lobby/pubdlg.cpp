/*
 * Fetches an advertising banner on a minute timer and shows it in the lobby or the main window. A
 * fetch has two stages over one socket component, told apart by m_state: first a page is loaded
 * and searched for an image and a link, then the image is requested unless the cache has it.
 * Socket events lead from connection to request, to received data, to the end of the reply, and
 * the end of the page stage starts the image stage. Replies pass through files in m_folder, which
 * must be closed before they are read back. The timer stands still during a timed fetch and is
 * started again when a banner is shown or the fetch fails.
 */
#include "lobby/pubdlg.h"

#include "board/mainform.h"
#include "controls/effects.h"
#include "controls/gfimage.h"
#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/core/random.h"
#include "foundation/core/strings.h"
#include "foundation/makechild.h"
#include "foundation/translate.h"
#include "lobby/lobbytext.h"
#include "lobby/servdlg.h"
#include "net/bannerfiles.h"
#include "net/htmlparser.h"
#include "net/sockets.h"
#include "net/trace.h"
#include "platform/cp1252.h"
#include "platform/components.h"

#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using foundation::makeChild;

TPubDlg* PubDlg = nullptr;

namespace {

// Serves both stages: it holds the page first and then the start of the image reply, and
// ReadHeader reads it in either case.
constexpr const char* PageFile = "TEMP.HTM";
// ReadHeader renames a download only when it was stored under this name.
constexpr const char* DownloadTemp = "IMG.TMP";
// The most bytes one image event takes from the socket.
constexpr std::size_t ReceiveChunk = 1024;

std::string textOf(const QLineEdit* edit) {
    return platform::fromUi(edit->text());
}
std::string textOf(const QLabel* label) {
    return platform::fromUi(label->text());
}

// The first IMG with a source and the first A with a target of a page, and the image's effect name.
struct PageLinks {
    std::string image, effect, link;
};

PageLinks linksOf(std::string_view page) {
    PageLinks links;
    THtmlParser parser(page);
    bool haveImage = false, haveLink = false;
    // The search ends as soon as an image and a link are both found, so later ones have no effect.
    for (int i = 0; i < parser.TagCount() && !(haveImage && haveLink); ++i) {
        const TTag& tag = parser.TagAt(i);
        // Markers and closing tags carry no attributes of interest.
        if (tag.Flags & (TagMarker | TagClosing)) continue;
        TTagParam param;
        if (!haveImage && tag.Kind == HtmlImg && parser.GetTagParam("SRC", i, param)) {
            links.image = param.Value;
            TTagParam effect;
            // The effect is read from the same tag as the chosen image; without the attribute the
            // name stays empty.
            if (parser.GetTagParam("EFFECT", i, effect)) links.effect = effect.Value;
            haveImage = true;
        } else if (!haveLink && tag.Kind == HtmlA && parser.GetTagParam("HREF", i, param)) {
            // The part after "#" is cut off: "a.htm#top" gives "a.htm". Without a "#" find returns
            // npos and the whole target is kept.
            links.link = param.Value.substr(0, param.Value.find('#'));
            haveLink = true;
        }
    }
    return links;
}

bool sameHost(const std::string& a, const std::string& b) {
    return core::equalsIgnoringAsciiCase(a, b);
}

} // namespace

// Builds the controls, then connects the socket events and signals. The timer gets its interval
// but is not started; Configure does that once there is a site to ask.
TPubDlg::TPubDlg(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("PubDlg"));
    setWindowTitle(QStringLiteral("Bannières"));
    Translate1 = makeChild<TTranslate>(this, "Translate1");
    Edit1 = makeChild<QLineEdit>(this, "Edit1");
    Edit2 = makeChild<QLineEdit>(this, "Edit2");
    Edit3 = makeChild<QLineEdit>(this, "Edit3");
    Edit4 = makeChild<QLineEdit>(this, "Edit4");
    // The value labels can be selected with the mouse, so their text can be copied.
    const auto field = [this](const char* name) {
        auto* value = makeChild<QLabel>(this, name);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return value;
    };
    Label1 = field("Label1");
    Label2 = field("Label2");
    Label3 = field("Label3");
    Label4 = field("Label4");
    Label5 = field("Label5");
    Label6 = field("Label6");
    ListBox1 = makeChild<QListWidget>(this, "ListBox1");
    Memo1 = makeChild<QPlainTextEdit>(this, "Memo1");
    Memo1->setReadOnly(true);
    Button1 = makeChild<QPushButton>(this, "Button1");
    Button1->setText(QStringLiteral("&Teste"));
    Button2 = makeChild<QPushButton>(this, "Button2");
    Button2->setText(QStringLiteral("&Ferme"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(MinuteInterval);

    // Each field under a caption of its own, for the operator who opens the window.
    auto* fields = new QFormLayout;
    const auto row = [this, fields](const char* name, const char* caption, QWidget* value) {
        auto* label = makeChild<QLabel>(this, name);
        label->setText(QString::fromUtf8(caption));
        // The buddy gives the caption's "&" letter its use: the shortcut moves the focus to the
        // field.
        label->setBuddy(value);
        fields->addRow(label, value);
    };
    row("SiteCaption", "&Site :", Edit1);
    row("HostCaption", "Hôte :", Label4);
    row("PathCaption", "Chemin :", Label5);
    row("ParamCaption", "&Paramètres :", Edit2);
    row("ProductCaption", "P&roduit :", Edit3);
    row("IdCaption", "&Identifiant :", Edit4);
    row("ImageCaption", "Image :", Label1);
    row("LinkCaption", "Lien :", Label2);
    row("BannerCaption", "Bannière :", Label6);
    row("StatusCaption", "État :", Label3);
    auto* cookies = makeChild<QLabel>(this, "CookiesCaption");
    cookies->setText(QStringLiteral("&Cookies :"));
    cookies->setBuddy(ListBox1);
    auto* pageText = makeChild<QLabel>(this, "PageCaption");
    pageText->setText(QStringLiteral("P&age :"));
    pageText->setBuddy(Memo1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* column = new QVBoxLayout(this);
    column->addLayout(fields);
    column->addWidget(cookies);
    column->addWidget(ListBox1);
    column->addWidget(pageText);
    column->addWidget(Memo1, 1);
    column->addLayout(buttons);
    resize(460, 560);

    Sockets1 = new TSockets(this);
    Sockets1->setObjectName(QStringLiteral("Sockets1"));
    // The socket events are passed on to methods that choose between page and image by m_state.
    Sockets1->OnSessionConnected = [this](TSockets&, int socket) { SessionConnected(socket); };
    Sockets1->OnDataAvailable = [this](TSockets&, int socket) { DataAvailable(socket); };
    Sockets1->OnSessionClosed = [this](TSockets&, int socket) { SessionClosed(socket); };
    Sockets1->OnErrorOccurred = [this](TSockets&, int, const std::string& message) { SocketError(message); };

    // Any change of the site text, by hand or from Configure, splits the address again.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { SiteAddressChanged(); });
    connect(Edit4, &QLineEdit::textChanged, this, [this] {
        // The identifier goes back to the settings, which keep it for the next login.
        Settings.Net.IdPub = core::cutTo(textOf(Edit4), 50);
    });
    connect(Timer1, &QTimer::timeout, this, [this] { MinuteTick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Fetch(); });
    connect(Button2, &QPushButton::clicked, this, [this] { hide(); });
    // The slot can be replaced, and BannerClicked tests it before the call.
    openAddress = [](const std::string& address) { OpenUrlConfirmed(address); };

    foundation::translateForm(*Translate1, "Pub.US");
    // The first window made becomes the global one; the destructor clears the pointer only if it
    // still means this window.
    if (!PubDlg) PubDlg = this;
}

TPubDlg::~TPubDlg() {
    closeFiles();
    if (PubDlg == this) PubDlg = nullptr;
}

// ---- Configuration ------------------------------------------------------------------------------

void TPubDlg::Prepare(const std::string& Folder, const std::string& StartImage) {
    // File names are appended to the folder directly, so it must end with a slash.
    m_folder = core::withTrailingSlash(Folder);
    m_currentImageFile = StartImage;
}

void TPubDlg::SiteAddressChanged() {
    const net::SiteAddress site = net::SplitSiteAddress(textOf(Edit1));
    m_host = site.Host;
    Label4->setText(platform::toUi(site.Host));
    Label5->setText(platform::toUi(site.Path));
    // Leaves the counter one short of the limit so the next tick fetches from the new site. With a
    // limit of 5 it is set to 4, and the tick raises it to 5.
    m_minuteCounter = m_minuteLimit - 1;
}

void TPubDlg::Configure(const std::string& Host, std::optional<int> Minutes, const std::string& WebSite) {
    // Setting a different text runs SiteAddressChanged at once, which still uses the old limit;
    // that is why the counter is set again below.
    Edit1->setText(platform::toUi(Host));
    Edit3->setText(QStringLiteral("Brevalune"));
    // The identifier must be in its field before BannerClickUrl reads it further down.
    Edit4->setText(platform::toUi(Settings.Net.IdPub));
    Timer1->start(MinuteInterval);
    if (Minutes) {
        // Without a value the earlier limit stays in force.
        m_minuteLimit = *Minutes;
        m_minuteCounter = m_minuteLimit - 1;
    }
    // Gives the start image a target to click until a fetched banner replaces it.
    if (!WebSite.empty()) {
        Label6->setText(platform::toUi(WebSite));
        m_clickAddress = BannerClickUrl(WebSite);
    }
}

// The result is fixed when it is made, so a later change to the identifier or the parameters
// counts from the next banner on.
std::string TPubDlg::BannerClickUrl(const std::string& Link) {
    return net::BannerClickUrl(textOf(Edit1), Link, textOf(Edit4), textOf(Edit2), Random(100));
}

void TPubDlg::BannerClicked() {
    // An empty Label6 means there is nothing to click. ShowBanner clears it when a picture cannot
    // be loaded, although m_clickAddress still holds a value.
    if (Label6->text().isEmpty() || m_clickAddress.empty() || !openAddress) return;
    openAddress(m_clickAddress);
}

// ---- The fetch ----------------------------------------------------------------------------------

bool TPubDlg::Fetching() const {
    // m_connected covers the time between the start of a connection and the arrival of its socket
    // number.
    return m_connected || Sockets1->Socket != -1;
}

void TPubDlg::setStatus(const char* Word) {
    Label3->setText(QString::fromLatin1(Word));
}

// Changing the field also stores the identifier in the settings, through the textChanged
// connection made in the constructor.
void TPubDlg::setClientId(const std::string& Id) {
    Edit4->setText(platform::toUi(Id));
}

// Can be called with either file missing. Closing writes out buffered data, so it has to come
// before a file is read back, renamed or removed.
void TPubDlg::closeFiles() {
    if (m_pageFile) m_pageFile->close();
    m_pageFile.reset();
    if (m_imageFile) m_imageFile->close();
    m_imageFile.reset();
}

void TPubDlg::connectTo(const std::string& Host) {
    Sockets1->IPAddr = Host;
    Sockets1->Port = Port;
    // Set before SConnect, so that an error reported during the call can still clear it.
    m_connected = true;
    Sockets1->SConnect();
}

void TPubDlg::MinuteTick() {
    // A site on the loopback address gets no timed fetches; the test button still works.
    if (textOf(Edit1) == "127.0.0.1") return;
    // Ticks below the limit only count. With a limit of 3 and the counter at 0, the third tick
    // fetches.
    if (++m_minuteCounter < m_minuteLimit) return;
    // No tick can start another fetch while this one runs; ShowBanner, AbortFetch, SocketError and
    // a refused image start the timer again.
    Timer1->stop();
    m_minuteCounter = 0;
    // A connection left from an earlier fetch is closed before the socket component is used again.
    if (Sockets1->Socket != -1) Sockets1->Close();
    Fetch();
}

void TPubDlg::Fetch() {
    // Without a host there is nothing to connect to, and the state stays as it was.
    if (m_host.empty()) return;
    closeFiles();
    m_state = FetchState::Page;
    // Cleared first, so that a value found after connecting belongs to this look-up and not to an
    // earlier one.
    LastResolvedAddress.clear();
    connectTo(m_host);
    // Later fetches skip the name look-up.
    if (!LastResolvedAddress.empty()) {
        // The resolved address replaces the name until the site text changes and
        // SiteAddressChanged sets the name again.
        m_host = LastResolvedAddress;
        Label4->setText(platform::toUi(m_host));
    }
    setStatus("page");
}

// Ends a fetch from either stage. The socket and the files are closed before the removal, since an
// open file cannot be deleted on every platform.
void TPubDlg::AbortFetch(const char* Why) {
    TraceError(std::string("Pub: ") + Why);
    if (Sockets1->Socket != -1) Sockets1->Close();
    m_connected = false;
    closeFiles();
    // In the image stage this name means a partial download. In the page stage it still means the
    // banner on show, which must stay.
    if (m_state == FetchState::Image) QFile::remove(QString::fromStdString(m_folder + m_currentImageFile));
    setStatus("Erreur");
    Timer1->start(MinuteInterval);
}

void TPubDlg::SessionConnected(int Socket) {
    Sockets1->Socket = Socket;
    // Both stages share the component, so the state set before connecting decides which request is
    // sent.
    if (m_state == FetchState::Page)
        PageRequest();
    else
        ImageRequest();
}

void TPubDlg::DataAvailable(int Socket) {
    Sockets1->Socket = Socket;
    if (m_state == FetchState::Page)
        PageData();
    else
        ImageData();
}

void TPubDlg::SessionClosed(int Socket) {
    Sockets1->Socket = Socket;
    // The closed connection marks the end of an HTTP/1.0 reply. The socket is released before the
    // stage is finished because PageDone may at once connect again for the image.
    if (Sockets1->Socket != -1) Sockets1->Close();
    m_connected = false;
    if (m_state == FetchState::Page)
        PageDone();
    else
        ImageDone();
}

void TPubDlg::SocketError(const std::string& Message) {
    TraceError("Pub Socket :" + Message);
    m_connected = false;
    // The files are closed here as well, so the next attempt starts with fresh ones when the timer
    // brings it round.
    closeFiles();
    Timer1->start(MinuteInterval);
}

void TPubDlg::PageRequest() {
    std::string path = textOf(Label5);
    // A path that ends in "?" gets the identifier and the parameters: "ban?" with 7 and "x"
    // becomes "ban?ID:7:x". Other paths are sent as they are.
    if (!path.empty() && path.back() == '?') path += "ID:" + textOf(Edit4) + ":" + textOf(Edit2);
    Sockets1->SetText("GET " + path + " HTTP/1.0\r\nACCEPT:*/*\r\n\r\n");
    Memo1->clear();
    m_pageFileName = m_folder + PageFile;
    // The old page is removed first, so if the new file cannot be opened PageDone finds nothing
    // instead of an earlier page.
    QFile::remove(QString::fromStdString(m_pageFileName));
    m_pageFile = std::make_unique<QFile>(QString::fromStdString(m_pageFileName));
    // A null pointer stands for a file that could not be opened; the receiving code tests it
    // before it writes.
    if (!m_pageFile->open(QIODevice::WriteOnly)) m_pageFile.reset();
    m_pageBytes = 0;
}

void TPubDlg::PageData() {
    const std::string text = Sockets1->GetText();
    if (text.empty()) return;
    m_pageBytes += text.size();
    // The size is checked before the write, so the file does not grow past the limit.
    if (m_pageBytes > PageBytesMax) {
        AbortFetch("page too long");
        return;
    }
    if (m_pageFile) m_pageFile->write(text.data(), static_cast<qint64>(text.size()));
    // New text goes to the end even if the operator has clicked elsewhere in the box.
    Memo1->moveCursor(QTextCursor::End);
    Memo1->insertPlainText(platform::toUi(text));
}

void TPubDlg::PageDone() {
    // The page must be closed before it is read from disk again.
    closeFiles();
    m_imageUrl.clear();
    m_linkUrl.clear();
    m_effectName.clear();
    const std::string page = core::readFile(m_folder + PageFile).value_or(std::string());
    const PageLinks links = linksOf(page);
    m_imageUrl = links.image;
    m_effectName = links.effect;
    m_linkUrl = links.link;
    m_cookies.clear();
    m_cookieHosts.clear();
    // Has to run while m_state is still Page, because the state decides which host the cookies are
    // recorded for.
    ReadHeader(false);
    Label1->setText(platform::toUi(m_imageUrl));
    Label2->setText(platform::toUi(m_linkUrl));
    // A banner needs both a picture and a target, so a page that lacks either leads to no image
    // request.
    if (m_imageUrl.empty() || m_linkUrl.empty()) return;

    // The cache entry alone is not enough: the file it names may have been deleted, and then the
    // image is downloaded again.
    if (const std::string cached = net::FindCachedImage(m_folder, m_imageUrl);
        !cached.empty() && core::fileExists(m_folder + cached)) {
        m_currentImageFile = cached;
        net::StoreCachedImage(m_folder, m_imageUrl);
        ShowBanner();
        return;
    }
    const std::string named = net::ImageHost(m_imageUrl);
    // An image address without a host of its own is taken from the host that served the page.
    m_imageHost = named.empty() ? m_host : named;
    // The state changes before the connection is made, because SessionConnected chooses the
    // request by it.
    m_state = FetchState::Image;
    connectTo(m_imageHost);
    setStatus("Img");
}

void TPubDlg::ImageRequest() {
    std::string request = "GET " + net::ImagePath(m_imageUrl) + " HTTP/1.0\r\nACCEPT:*/*\r\n";
    for (std::size_t n = 0; n < m_cookies.size(); ++n) {
        // A cookie goes back only to the host that set it.
        if (!sameHost(m_cookieHosts[n], m_imageHost)) continue;
        const std::string& cookie = m_cookies[n];
        // The cookie is sent up to its first blank, which drops its attributes: "sid=5; path=x"
        // sends "sid=5;".
        request += "Cookie : " + cookie.substr(0, cookie.find(' ')) + "\r\n";
    }
    request += "\r\n\r\n";
    Sockets1->SetText(request);
    closeFiles();
    // The page has been evaluated by now, so its file is emptied to take the header of the image
    // reply.
    m_pageFile = std::make_unique<QFile>(QString::fromStdString(m_folder + PageFile));
    if (!m_pageFile->open(QIODevice::WriteOnly | QIODevice::Truncate)) m_pageFile.reset();
    m_currentImageFile = net::DownloadFileFor(m_imageUrl);
    m_imageFile = std::make_unique<QFile>(QString::fromStdString(m_folder + m_currentImageFile));
    if (!m_imageFile->open(QIODevice::WriteOnly | QIODevice::Truncate)) m_imageFile.reset();
    // ImageData collects header bytes until this is set, so the flag, the buffer and the byte
    // count start afresh with every request.
    m_headerComplete = false;
    m_header.clear();
    m_imageBytes = 0;
}

// Splits the reply between the header and the image file. Once the header's end has been found,
// received bytes go straight to the image.
void TPubDlg::ImageData() {
    char buffer[ReceiveChunk];
    const int count = Sockets1->SReceive(Sockets1->Socket, buffer, static_cast<int>(sizeof buffer));
    if (count <= 0) return;
    std::string_view bytes(buffer, static_cast<std::size_t>(count));
    if (!m_headerComplete) {
        // The buffer does not exceed its limit, so this subtraction cannot wrap. With 100 bytes of
        // room and 1024 received, 100 are taken and the other 924 wait in bytes.
        const std::size_t room = HeaderBytesMax - m_header.size();
        const std::size_t taken = std::min(room, bytes.size());
        m_header.append(bytes.substr(0, taken));
        if (m_pageFile) m_pageFile->write(bytes.data(), static_cast<qint64>(taken));
        // The whole collected header is searched, since its closing blank line may be split
        // between two receives.
        const std::size_t end = net::HeaderEnd(m_header);
        if (end == std::string::npos) {
            // A header that has filled the buffer without ending stops the fetch; a shorter one
            // waits for more data.
            if (m_header.size() >= HeaderBytesMax) AbortFetch("reply header without its end");
            return;
        }
        m_headerComplete = true;
        // The bytes after the blank line, and those of this receive that the header buffer had no room for.
        std::string body = m_header.substr(std::min(end + 4, m_header.size()));
        // The remainder follows what the header buffer already holds, which keeps the image bytes
        // in the order received.
        body.append(bytes.substr(taken));
        bytes = std::string_view();
        // The first image bytes arrive together with the header, so they count towards the size
        // limit too.
        m_imageBytes = body.size();
        if (m_imageBytes > ImageBytesMax) {
            AbortFetch("image too large");
            return;
        }
        if (m_imageFile) m_imageFile->write(body.data(), static_cast<qint64>(body.size()));
        return;
    }
    m_imageBytes += bytes.size();
    // Checked before writing, so the image on disk stays within the limit however many receives it
    // takes.
    if (m_imageBytes > ImageBytesMax) {
        AbortFetch("image too large");
        return;
    }
    if (m_imageFile) m_imageFile->write(bytes.data(), static_cast<qint64>(bytes.size()));
}

void TPubDlg::ImageDone() {
    // The reply was collected by ImageData; a connection closed before the header's end leaves
    // this false and the image is refused.
    const bool headerComplete = m_headerComplete;
    closeFiles();
    const std::string reply = core::readFile(m_folder + PageFile).value_or(std::string());
    const net::BannerHeader header = net::ReadBannerHeader(reply);
    if (!headerComplete || header.Status != 200 || !header.IsImage) {
        // An error page or a reply that is no picture is never decoded.
        TraceError("Pub: image reply " + std::to_string(header.Status) + " not shown");
        QFile::remove(QString::fromStdString(m_folder + m_currentImageFile));
        setStatus("Erreur");
        Timer1->start(MinuteInterval);
        return;
    }
    // This may rename the downloaded file and change m_currentImageFile, so it must come before
    // ShowBanner loads it. The page's cookies are kept and those of the image are added.
    ReadHeader(true);
    ShowBanner();
}

void TPubDlg::ReadHeader(bool KeepCookies) {
    if (!KeepCookies) {
        m_cookies.clear();
        m_cookieHosts.clear();
    }
    const std::string reply = core::readFile(m_folder + PageFile).value_or(std::string());
    const net::BannerHeader header = net::ReadBannerHeader(reply);
    // The sender depends on the stage, and ImageRequest later compares it with the image's host.
    const std::string& from = m_state == FetchState::Image ? m_imageHost : m_host;
    for (const std::string& cookie : header.Cookies) {
        // The two vectors are parallel: a cookie and its host share an index, so they must grow
        // and be cleared together.
        m_cookies.push_back(cookie);
        m_cookieHosts.push_back(from);
    }
    // An identifier assigned by the server passes through the field into the settings.
    if (header.ClientId) setClientId(*header.ClientId);
    std::string newName = header.NewName;
    if (!newName.empty() && m_currentImageFile == DownloadTemp) {
        // For this name the cache may supply a file name of its own; if it returns none, the
        // server's name is used.
        if (newName == "IMG.GIF") {
            const std::string cached = net::StoreCachedImage(m_folder, m_imageUrl);
            if (!cached.empty()) newName = cached;
        }
        // QFile::rename does not overwrite an existing file, so an older one of that name is
        // removed first.
        QFile::remove(QString::fromStdString(m_folder + newName));
        if (QFile::rename(QString::fromStdString(m_folder + DownloadTemp),
                          QString::fromStdString(m_folder + newName)))
            m_currentImageFile = newName;
    }
    // The list is rebuilt from the vector, so it shows kept and new cookies once each.
    ListBox1->clear();
    for (const std::string& cookie : m_cookies)
        ListBox1->addItem(platform::toUi(cookie));
}

void TPubDlg::ShowBanner() {
    setStatus("Affiche");
    // The link and its click address are set even when no banner control exists; a picture that
    // fails to load clears the label again.
    Label6->setText(platform::toUi(m_linkUrl));
    m_clickAddress = BannerClickUrl(m_linkUrl);
    // A visible lobby gets the banner, otherwise the main window; either pointer may be null.
    TGFimage* target = LobbyBanner && LobbyBanner->isVisible() ? LobbyBanner : MainBanner;
    if (target) {
        // The effect is chosen before loading, so it is in place when the new picture arrives.
        target->setEffect(EffectFromName(m_effectName));
        if (!target->LoadFromFile(m_folder + m_currentImageFile)) {
            // A picture that cannot be shown leaves nothing to click.
            TraceError("Pub: " + m_currentImageFile + " cannot be shown");
            Label6->clear();
        }
    }
    Timer1->start(MinuteInterval);
    setStatus("Ok");
}

namespace lobby {

QWidget* CreatePubDlg() {
    return new TPubDlg;
}

void PrepareBannerClient(QWidget* Window, const std::string& Folder, const std::string& StartImage) {
    // The factory hands out a plain QWidget, so the type is checked; a null pointer or another
    // kind of window is ignored.
    auto* client = qobject_cast<TPubDlg*>(Window);
    if (!client) return;
    client->Prepare(Folder, StartImage);
    client->Port = std::to_string(Settings.Net.PubPort);
    // The loopback banner server of a development set-up listens on a port of its own.
    if (const QByteArray port = qgetenv("BREVALUNE_PUB_PORT"); !port.isEmpty()) {
        bool ok = false;
        const int value = port.toInt(&ok);
        // Only a whole number from 1 to 65535 replaces the configured port; "70000" or "abc"
        // leaves it unchanged.
        if (ok && value > 0 && value < 65536) client->Port = std::to_string(value);
    }
    const auto prepare = [client](TGFimage* banner) {
        if (!banner) return;
        banner->setFlags(TGFimage::BannerFlags);
        // The handlers keep the client's address, so it must live as long as the banners can be
        // clicked.
        banner->OnClick = [client] { client->BannerClicked(); };
        banner->OnDblClick = [client] { client->BannerClicked(); };
    };
    // The controls are looked up once, so a window made after this call does not get its banner
    // connected here.
    client->LobbyBanner = ServDlg ? ServDlg->GFImage1 : nullptr;
    client->MainBanner = MainForm ? MainForm->GFImage1 : nullptr;
    prepare(client->LobbyBanner);
    prepare(client->MainBanner);
}

void ShowCurrentBanner(TGFimage* Banner) {
    // There is no current image without the banner client, which knows both the folder and the
    // file name.
    if (!Banner || !PubDlg) return;
    Banner->show();
    Banner->setFlags(TGFimage::BannerFlags);
    // A banner that cannot be loaded leaves the control empty; the next fetch fills it.
    Banner->LoadFromFile(PubDlg->Folder() + PubDlg->CurrentImageFile());
}

void ShowLobbyBanner() {
    // Needs both windows: the client for the image and the lobby for the control that shows it.
    if (!PubDlg || !ServDlg) return;
    // Every display here shows more than 256 colours: no palette is needed, but it counts as set.
    TGFimage::SharedPalette = platform::GiFixedPaletteHandle;
    ShowCurrentBanner(ServDlg->GFImage1);
}

} // namespace lobby
