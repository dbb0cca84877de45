// The banner client against the loopback banner server on 127.0.0.1: a banner fetched and shown,
// found in the cache the next time, its cookie sent back, a click opening its address; servers that
// answer 500, send a header that never ends or a picture too large to decode; the minute timer; its
// window's texts.

#include "lobby/pubdlg.h"

#include "controls/gfimage.h"
#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "net/bannerfiles.h"
#include "net/winsock.h"
#include "netfixture.h"
#include "support/eventwait.h"
#include "support/windowtexts.h"
#include "tools/bannergen/gifwriter.h"
#include "tools/bannerserver/bannerserver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

namespace {

std::string bannerGif(int width, int height, int frames) {
    bannergen::GifPicture picture;
    picture.width = width;
    picture.height = height;
    picture.palette = {{200, 30, 30}, {30, 200, 30}};
    for (int n = 0; n < frames; ++n)
        picture.frames.push_back({std::vector<std::uint8_t>(static_cast<std::size_t>(width * height),
                                                            static_cast<std::uint8_t>(n % 2)),
                                  0});
    return bannergen::writeGif(picture);
}

std::string page(const std::string& image, const std::string& link) {
    return "<html><body><a href=\"" + link + "\"><img src=\"" + image +
           "\" effect=\"LeftToRight\"></a></body></html>";
}

class PubDlgTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        LoadWinsock("");
        m_root = testsupport::makeTempDir("banners-root");
        m_folder = testsupport::makeTempDir("banners-local");
        put("ads/index.htm", page("/ads/b.gif", "promo#top"));
        put("ads/b.gif", bannerGif(60, 20, 2));
        put("error/index.htm", page("/fail/b.gif", "x"));
        put("endless/index.htm", page("/longheader/b.gif", "x"));
        std::string huge = bannerGif(4, 4, 1);
        huge.replace(6, 4, std::string("\x10\x27\x10\x27", 4)); // 10,000 x 10,000
        put("huge/huge.gif", huge);
        put("huge/index.htm", page("/huge/huge.gif", "x"));
        put("plain/index.htm", "<html><body>no banner today</body></html>");

        bannerserver::BannerOptions options;
        options.root = m_root;
        options.clientId = "Banner-7";
        m_server = std::make_unique<bannerserver::BannerServer>(options);
        ASSERT_FALSE(m_server->start());
        m_thread = std::thread([this] { m_server->run(); });

        m_banner = std::make_unique<TGFimage>();
        m_banner->resize(120, 40);
        m_banner->show();
        m_client = std::make_unique<TPubDlg>();
        m_client->Prepare(m_folder, "init.gif");
        m_client->Port = std::to_string(m_server->port());
        m_client->MainBanner = m_banner.get();
        m_banner->setFlags(TGFimage::BannerFlags);
        m_banner->OnClick = [this] { m_client->BannerClicked(); };
        m_client->openAddress = [this](const std::string& address) { opened.push_back(address); };
        m_client->Edit2->setText(QStringLiteral("ZL-FR-1-34"));
    }
    void TearDown() override {
        m_client.reset();
        m_banner.reset();
        if (m_server) m_server->stop();
        if (m_thread.joinable()) m_thread.join();
        testsupport::removeTree(m_root);
        testsupport::removeTree(m_folder);
        NetTest::TearDown();
    }

    void put(const std::string& name, const std::string& bytes) {
        core::ensureDirectory(m_root + name.substr(0, name.rfind('/')));
        ASSERT_TRUE(core::writeFileAtomic(m_root + name, bytes, core::PublicFileMode));
    }
    std::string status() const { return m_client->Label3->text().toStdString(); }
    // Fetches from the site address and waits until the fetch has ended, one way or the other.
    bool fetch(const std::string& site) {
        m_client->Edit1->setText(QString::fromStdString(site));
        m_client->Label3->clear();
        m_client->Button1->click();
        return testsupport::runUntil([&] { return !m_client->Fetching(); });
    }
    std::vector<std::string> imageRequests() const {
        std::vector<std::string> found;
        for (const std::string& request : m_server->requests())
            if (request.find(".gif") != std::string::npos) found.push_back(request);
        return found;
    }

    std::string m_root, m_folder;
    std::unique_ptr<bannerserver::BannerServer> m_server;
    std::thread m_thread;
    std::unique_ptr<TGFimage> m_banner;
    std::unique_ptr<TPubDlg> m_client;
    std::vector<std::string> opened;
};

TEST_F(PubDlgTest, ABannerIsFetchedShownCachedAndOpensItsAddress) {
    ASSERT_TRUE(fetch("127.0.0.1/ads/"));
    EXPECT_EQ(status(), "Ok");
    EXPECT_EQ(m_client->Label1->text(), "/ads/b.gif");
    EXPECT_EQ(m_client->Label2->text(), "promo");
    EXPECT_EQ(m_client->Label6->text(), "promo");
    // The GIF went to the first cache file, recorded in CACHE.DAT.
    EXPECT_EQ(m_client->CurrentImageFile(), "IMG0.GIF");
    EXPECT_TRUE(core::fileExists(m_folder + "IMG0.GIF"));
    EXPECT_EQ(net::FindCachedImage(m_folder, "/ads/b.gif"), "IMG0.GIF");
    EXPECT_FALSE(core::fileExists(m_folder + "IMG.TMP"));
    EXPECT_TRUE(m_banner->ImageCreated());
    // The banner is an animation: its frames come with the decode timer.
    ASSERT_TRUE(testsupport::runUntil([&] { return m_banner->ImagesCompleted() >= 1; }));
    EXPECT_EQ(m_banner->Context().Width, 60);
    // The page's cookie went back with the image request, to the host that set it.
    ASSERT_EQ(imageRequests().size(), 1u);
    EXPECT_NE(imageRequests()[0].find("Cookie : VISIT=1;\r\n"), std::string::npos) << imageRequests()[0];
    EXPECT_EQ(m_client->Edit4->text(), "BANNER-7");
    EXPECT_EQ(Settings.Net.IdPub, "BANNER-7");
    EXPECT_TRUE(m_client->Timer1->isActive());

    // The next fetch of the same page shows the cached file without a download.
    ASSERT_TRUE(fetch("127.0.0.1/ads/"));
    EXPECT_EQ(status(), "Ok");
    EXPECT_EQ(imageRequests().size(), 1u);
    EXPECT_EQ(m_client->CurrentImageFile(), "IMG0.GIF");
    EXPECT_EQ(m_server->requests().size(), 3u);

    // A click opens the click address: the site's folder, the link and the identifiers, encoded.
    QTest::mouseClick(m_banner.get(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("http://127.0.0.1/ads/Compte.exe?promo&BANNER-7-ZL-FR-1-34-", 0), 0u)
        << opened[0];
}

TEST_F(PubDlgTest, APagePathEndingInAQuestionMarkCarriesTheIdentifiers) {
    m_client->Edit4->setText(QStringLiteral("ID9"));
    ASSERT_TRUE(fetch("127.0.0.1/ads/?"));
    ASSERT_FALSE(m_server->requests().empty());
    EXPECT_EQ(m_server->requests()[0].rfind("GET /ads/?ID:ID9:ZL-FR-1-34 HTTP/1.0\r\nACCEPT:*/*\r\n\r\n", 0),
              0u)
        << m_server->requests()[0];
}

TEST_F(PubDlgTest, FaultyRepliesShowNothingAndTheTimerTriesAgainLater) {
    struct Case {
        const char* site;
        const char* status;
        bool timerOn;
    };
    const Case cases[] = {
        {"127.0.0.1/error/", "Erreur", true},   // a 500 reply is never decoded
        {"127.0.0.1/endless/", "Erreur", true}, // 2 KB of header without its blank line
        {"127.0.0.1/huge/", "Ok", true},        // a picture declaring 10,000 x 10,000 pixels
        {"127.0.0.1/plain/", "page", false},    // a page without a banner ends the fetch
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.site);
        m_client->Timer1->stop();
        m_banner->setPicture("");
        ASSERT_TRUE(fetch(c.site));
        EXPECT_EQ(status(), c.status);
        EXPECT_EQ(m_client->Timer1->isActive(), c.timerOn);
        EXPECT_FALSE(m_banner->ImageCreated());
        EXPECT_TRUE(m_client->Label6->text().isEmpty() ||
                    std::string(c.site).find("plain") != std::string::npos);
        // Nothing of a refused reply is kept in the cache.
        EXPECT_EQ(net::FindCachedImage(m_folder, "/fail/b.gif"), "");
    }
    QTest::mouseClick(m_banner.get(), Qt::LeftButton);
    EXPECT_TRUE(opened.empty());
}

TEST_F(PubDlgTest, TheMinuteTimerFetchesAtItsLimitButNeverFromTheLocalAddressAlone) {
    m_client->Configure("127.0.0.1", 2, "site.example");
    EXPECT_TRUE(m_client->Timer1->isActive());
    EXPECT_EQ(m_client->MinuteLimit(), 2);
    EXPECT_EQ(m_client->Label6->text(), "site.example");
    EXPECT_EQ(m_client->ClickAddress().rfind("http://Compte.exe?site.example&", 0), 0u);
    m_client->MinuteTick();
    EXPECT_TRUE(m_server->requests().empty());
    EXPECT_FALSE(m_client->Fetching());

    // Any other site address: the first tick after a change fetches.
    m_client->Edit1->setText(QStringLiteral("localhost/ads/"));
    EXPECT_EQ(m_client->Label4->text(), "localhost");
    m_client->MinuteTick();
    EXPECT_FALSE(m_client->Timer1->isActive());
    ASSERT_TRUE(testsupport::runUntil([&] { return status() == "Ok"; }));
    // The host name was looked up once; later fetches use its address.
    EXPECT_EQ(m_client->Label4->text(), "127.0.0.1");
    EXPECT_EQ(m_client->MinuteCounter(), 0);
}

TEST_F(PubDlgTest, ItsTextsAreTranslatedAndPhotographedInEachLanguage) {
    constexpr const char* names[] = {"", "fr", "en", "es"};
    for (const int language : {1, 2, 3}) {
        SCOPED_TRACE(names[language]);
        Language = static_cast<std::uint8_t>(language);
        TranslationArchive = testsupport::buildArchivePath(language);
        TPubDlg shown;
        if (language == 1) {
            EXPECT_EQ(testsupport::untranslatedTexts(shown, "Pub.US"), std::vector<std::string>{});
        }
        EXPECT_EQ(testsupport::misdecodedTexts(shown), std::vector<std::string>{});
        shown.Edit1->setText(QStringLiteral("pub.example.org/ads/"));
        shown.show();
        QApplication::processEvents();
        EXPECT_TRUE(
            testsupport::saveScreenshot(shown.grab().toImage(), std::string("pubdlg-") + names[language]));
    }
}

} // namespace
