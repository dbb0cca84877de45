#pragma once

// The banner client: every few minutes it asks the banner server named by the game server for a small
// HTML page over HTTP/1.0, takes the page's first image and first link, downloads the image (GIF
// images are kept in a cache of 30 files indexed by CACHE.DAT), shows it in the lobby's banner control
// when the lobby is visible, else in the main window's, and composes the address a click opens.
//
// The window is created once at start-up and stays hidden; an operator may show it, and its fields
// then show the state of the fetch. All of its files live in the banner folder (the user's DATA/).
//
// What arrives from the network is bounded: a reply header must end within 1024 bytes, a page within
// PageBytesMax and an image within ImageBytesMax, or the fetch is given up; only a 200 reply with an
// image type is shown; cookies go back only to the host that set them.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QFile;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TGFimage;
class TSockets;
class TTranslate;

class TPubDlg : public QWidget {
    Q_OBJECT
public:
    static constexpr int MinuteInterval = 60000;
    static constexpr int DefaultMinuteLimit = 5;
    static constexpr std::size_t HeaderBytesMax = 1024;
    static constexpr std::size_t PageBytesMax = 256 * 1024;
    static constexpr std::size_t ImageBytesMax = 1024 * 1024;

    // What the fetch is doing.
    enum class FetchState : std::uint8_t { Page = 0, Image = 1 };

    explicit TPubDlg(QWidget* parent = nullptr);
    ~TPubDlg() override;

    // ---- Controls that carry the state (their text is the value)
    QLineEdit* Edit1 = nullptr;      // the banner server's site address
    QLineEdit* Edit2 = nullptr;      // the parameter text of requests and click addresses
    QLineEdit* Edit3 = nullptr;      // the product word
    QLineEdit* Edit4 = nullptr;      // the client identifier
    QLabel* Label1 = nullptr;        // the image of the last page
    QLabel* Label2 = nullptr;        // the link of the last page
    QLabel* Label3 = nullptr;        // the status word
    QLabel* Label4 = nullptr;        // the host, later its dotted address
    QLabel* Label5 = nullptr;        // the path of the page
    QLabel* Label6 = nullptr;        // the link of the banner shown; empty: a click does nothing
    QListWidget* ListBox1 = nullptr; // the cookies
    QPlainTextEdit* Memo1 = nullptr; // the text of the last page
    QTimer* Timer1 = nullptr;
    QPushButton* Button1 = nullptr; // fetch now
    QPushButton* Button2 = nullptr; // close the window
    TTranslate* Translate1 = nullptr;
    TSockets* Sockets1 = nullptr;

    // ---- Configuration
    // The banner folder (ending in '/') and the picture shown before the first fetch.
    void Prepare(const std::string& Folder, const std::string& StartImage);
    // The site address changed: host and path taken from it, the next minute tick fetches.
    void SiteAddressChanged();
    // What the game server's banner reply sets: the banner server, the minute limit (when one came),
    // the web site (when one came); the minute timer starts.
    void Configure(const std::string& Host, std::optional<int> Minutes, const std::string& WebSite);
    // The port the banner servers listen on: the settings' Net/PubPort, 80 unless set.
    std::string Port = "80";
    // The address a click opens, and the random number it ends with (0..99).
    std::string BannerClickUrl(const std::string& Link);
    const std::string& ClickAddress() const { return m_clickAddress; }
    // A click on a banner: the click address opened when a banner link is shown.
    void BannerClicked();

    // ---- The fetch
    void Fetch();
    void MinuteTick();
    // Puts the current image into the visible banner control.
    void ShowBanner();
    // The banner controls of the lobby and of the main window (the lobby's is used while visible).
    TGFimage* LobbyBanner = nullptr;
    TGFimage* MainBanner = nullptr;
    // Opens a click address; the lobby's confirmed opener unless replaced.
    std::function<void(const std::string& Address)> openAddress;

    // ---- State, for what watches the client
    FetchState State() const { return m_state; }
    const std::string& CurrentImageFile() const { return m_currentImageFile; }
    const std::string& Folder() const { return m_folder; }
    int MinuteLimit() const { return m_minuteLimit; }
    int MinuteCounter() const { return m_minuteCounter; }
    const std::vector<std::string>& Cookies() const { return m_cookies; }
    bool Fetching() const;

private:
    void SessionConnected(int Socket);
    void DataAvailable(int Socket);
    void SessionClosed(int Socket);
    void SocketError(const std::string& Message);
    void PageRequest();
    void PageData();
    void PageDone();
    void ImageRequest();
    void ImageData();
    void ImageDone();
    // Gives up the fetch: the connection and files closed, the minute timer on again.
    void AbortFetch(const char* Why);
    void ReadHeader(bool KeepCookies);
    void setStatus(const char* Word);
    void setClientId(const std::string& Id);
    void closeFiles();
    void connectTo(const std::string& Host);

    FetchState m_state = FetchState::Page;
    std::vector<std::string> m_cookies;
    std::vector<std::string> m_cookieHosts; // the host that set each cookie
    std::string m_header;
    bool m_headerComplete = false;
    std::string m_clickAddress;
    std::string m_imageUrl, m_linkUrl, m_currentImageFile, m_pageFileName;
    std::string m_host;      // of the page
    std::string m_imageHost; // of the image being fetched
    std::unique_ptr<QFile> m_pageFile;
    std::unique_ptr<QFile> m_imageFile;
    std::size_t m_pageBytes = 0;
    std::size_t m_imageBytes = 0;
    int m_minuteCounter = 0;
    int m_minuteLimit = DefaultMinuteLimit;
    std::string m_effectName;
    std::string m_folder;
    bool m_connected = false;
};

extern TPubDlg* PubDlg;

namespace lobby {
// The banner client made by the start-up.
QWidget* CreatePubDlg();
// The start-up step that gives it its folder and first picture, and the two banner controls their
// clicks.
void PrepareBannerClient(QWidget* PubDlg, const std::string& Folder, const std::string& StartImage);
// Loads the banner the client shows now into Banner and shows it (nothing without a banner client).
void ShowCurrentBanner(TGFimage* Banner);
// The lobby's banner shown with the client's current picture; the banners' palette counts as set.
void ShowLobbyBanner();
} // namespace lobby
