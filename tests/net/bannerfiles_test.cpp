// The banner client's cache index, its reading of reply headers and the addresses it composes.

#include "net/bannerfiles.h"

#include "foundation/core/files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

class BannerCacheTest : public ::testing::Test {
protected:
    // The slash at the end is needed because file names are appended to the folder as they are.
    std::string folder() const { return m_dir.path().toStdString() + "/"; }
    QTemporaryDir m_dir;
};

TEST_F(BannerCacheTest, NewImagesTakeTheNextRecordAndAKnownOneIsFound) {
    EXPECT_EQ(net::FindCachedImage(folder(), "/a.gif"), "");
    // The file name comes from the record's place in the index, not from the URL.
    EXPECT_EQ(net::StoreCachedImage(folder(), "/a.gif"), "IMG0.GIF");
    EXPECT_EQ(net::StoreCachedImage(folder(), "/b.gif"), "IMG1.GIF");
    // While the cache has room, storing a URL it already knows gives no name and adds no record,
    // as the two records counted below show.
    EXPECT_EQ(net::StoreCachedImage(folder(), "/a.gif"), "");
    EXPECT_EQ(net::FindCachedImage(folder(), "/b.gif"), "IMG1.GIF");
    // The match is exact.
    EXPECT_EQ(net::FindCachedImage(folder(), "/B.gif"), "");
    const auto records = net::ReadCacheIndex(folder());
    ASSERT_EQ(records.size(), 2u);
    // A new record's counter is its place plus one, so the oldest has the lowest and will run out
    // first when the cache is full.
    EXPECT_EQ(records[1].Counter, 2);
    EXPECT_EQ(core::readFile(folder() + "CACHE.DAT")->size(), 2 * net::CacheRecordSize);
}

TEST_F(BannerCacheTest, AFullCacheAgesEveryRecordAndReusesTheOneThatRunsOutFirst) {
    // Fills all 30 records, which leaves them with the counters 1 to 30.
    for (int n = 0; n < net::CacheRecordsMax; ++n)
        ASSERT_EQ(net::StoreCachedImage(folder(), "/" + std::to_string(n) + ".gif"),
                  "IMG" + std::to_string(n) + ".GIF");
    // Record 0 has the counter 1: it falls to 0 first.
    EXPECT_EQ(net::StoreCachedImage(folder(), "/new.gif"), "IMG0.GIF");
    auto records = net::ReadCacheIndex(folder());
    EXPECT_EQ(records[0].Url, "/new.gif");
    // The reused record starts again at the top with 30. The others have each lost one: record 1
    // went from 2 to 1 and record 29 from 30 to 29.
    EXPECT_EQ(records[0].Counter, 30);
    EXPECT_EQ(records[1].Counter, 1);
    EXPECT_EQ(records[29].Counter, 29);
    // The next one ages record 1 to 0.
    EXPECT_EQ(net::StoreCachedImage(folder(), "/newer.gif"), "IMG1.GIF");
    // A URL already there wins over the aged slot.
    EXPECT_EQ(net::StoreCachedImage(folder(), "/29.gif"), "IMG29.GIF");
    records = net::ReadCacheIndex(folder());
    // Record 2 had counted down from 3 and was next to run out, yet the URL kept its own record
    // 29, whose counter is back at 30. Unlike in a cache with room, the known URL got its file
    // name back.
    EXPECT_EQ(records[29].Counter, 30);
}

TEST_F(BannerCacheTest, ACorruptLengthReadsAsAnEmptyRecordAndATornOneIsLeftOut) {
    // Two whole records and seven bytes of a third, as a write that was cut short would leave
    // them.
    std::string bytes(net::CacheRecordSize * 2 + 7, '\0');
    // The first byte of a record is the length of its URL. 254 is one more than the longest that
    // fits, so the x after it must not be read as part of a URL.
    bytes[0] = static_cast<char>(254);
    bytes[1] = 'x';
    bytes[net::CacheRecordSize] = 3;
    bytes.replace(net::CacheRecordSize + 1, 3, "/c.");
    ASSERT_TRUE(core::writeFileAtomic(folder() + "CACHE.DAT", bytes));
    const auto records = net::ReadCacheIndex(folder());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Url, "");
    EXPECT_EQ(records[1].Url, "/c.");
    // Record 0 now reads as an empty URL, but a search for empty text must not find it.
    EXPECT_EQ(net::FindCachedImage(folder(), ""), "");
    // A URL past 253 characters is kept cut.
    const std::string longUrl(300, 'u');
    // The torn record was not counted, so the new one takes place 2.
    EXPECT_EQ(net::StoreCachedImage(folder(), longUrl), "IMG2.GIF");
    EXPECT_EQ(net::ReadCacheIndex(folder())[2].Url.size(), net::CacheUrlMax);
}

TEST(BannerHeaderTest, TheHeaderLinesAreReadUpperCasedUpToTheBlankLine) {
    const net::BannerHeader header = net::ReadBannerHeader("HTTP/1.0 200 OK\r\n"
                                                           "Content-Type: image/gif\r\n"
                                                           "Set-Cookie:  visit=3; path=/  \r\n"
                                                           "ID: Banner-7\r\n"
                                                           "\r\n"
                                                           "Set-Cookie: body=1\r\n");
    EXPECT_EQ(header.Status, 200);
    EXPECT_TRUE(header.IsImage);
    // The name follows from the content type: gif gives IMG.GIF, and jpeg gives IMG.JPG below.
    EXPECT_EQ(header.NewName, "IMG.GIF");
    // The cookie after the blank line belongs to the body and is left out.
    ASSERT_EQ(header.Cookies.size(), 1u);
    // The blanks around the value are trimmed, and the value itself is upper-cased along with the
    // rest of the line.
    EXPECT_EQ(header.Cookies[0], "VISIT=3; PATH=/");
    EXPECT_EQ(header.ClientId.value_or(""), "BANNER-7");

    struct Case {
        const char* reply;
        int status;
        bool image;
        const char* name;
    };
    // Status and type are read independently: an error reply can still carry an image. A reply
    // without a status line has status 0, and a bmp counts as an image but gets no name.
    for (const Case& c : {Case{"HTTP/1.0 500 Oops\r\nContent-Type: image/jpeg\r\n\r\n", 500, true, "IMG.JPG"},
                          Case{"HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\n\r\n", 404, false, ""},
                          Case{"Content-Type: image/bmp\r\n\r\n", 0, true, ""}, Case{"", 0, false, ""}}) {
        SCOPED_TRACE(c.reply);
        const net::BannerHeader h = net::ReadBannerHeader(c.reply);
        EXPECT_EQ(h.Status, c.status);
        EXPECT_EQ(h.IsImage, c.image);
        EXPECT_EQ(h.NewName, c.name);
    }
    // The end of a header split over several receives is found in what has arrived.
    EXPECT_EQ(net::HeaderEnd("HTTP/1.0 200 OK\r\n\r"), 15u);
    // A single line end does not close the header. The case above is found at 15, the length of
    // "HTTP/1.0 200 OK", although the last line feed has not arrived yet.
    EXPECT_EQ(net::HeaderEnd("HTTP/1.0 200 OK\r\n"), std::string::npos);
}

TEST(BannerAddressTest, SiteImageAndClickAddressesAreTakenApartAndComposed) {
    const net::SiteAddress bare = net::SplitSiteAddress("http://pub.example.org");
    EXPECT_EQ(bare.Host, "pub.example.org");
    // An address without a path gets the root path, so there is always something to request.
    EXPECT_EQ(bare.Path, "/");
    const net::SiteAddress withPath = net::SplitSiteAddress("pub.example.org/cgi/page?");
    EXPECT_EQ(withPath.Host, "pub.example.org");
    EXPECT_EQ(withPath.Path, "/cgi/page?");

    EXPECT_EQ(net::ImagePath("http://img.example.org/b/x.gif"), "/b/x.gif");
    // Text without any slash is returned whole.
    EXPECT_EQ(net::ImagePath("x"), "x");
    EXPECT_EQ(net::ImageHost("http://img.example.org/b/x.gif"), "img.example.org");
    // An image given by path alone names no host, and the empty result tells the caller so.
    EXPECT_EQ(net::ImageHost("/b/x.gif"), "");
    // The ending is compared without regard to case, and both spellings of it lead to JPG. Endings
    // other than the known ones, gif among them here, give the TMP name.
    EXPECT_EQ(net::DownloadFileFor("/a.JPEG"), "IMG.JPG");
    EXPECT_EQ(net::DownloadFileFor("/a.bmp"), "IMG.BMP");
    EXPECT_EQ(net::DownloadFileFor("/a.gif"), "IMG.TMP");

    EXPECT_EQ(net::BannerClickUrl("pub.example.org/ads/", "promo", "ID7", "ZL-FR-1-34", 42),
              "http://pub.example.org/ads/Compte.exe?promo&ID7-ZL-FR-1-34-42");
    // Whatever follows the last slash is replaced by the program's name, so the x disappears,
    // while /ads/ above is kept whole. The scheme is recognised in capitals and not added a second
    // time.
    EXPECT_EQ(net::BannerClickUrl("HTTP://pub.example.org/x", "a", "b", "c", 0),
              "HTTP://pub.example.org/Compte.exe?a&b-c-0");
    // What came from the network cannot add fields, blanks or lines to the address.
    EXPECT_EQ(net::BannerClickUrl("h/", "x y&z#\r\n\"", "i d", "p", 7),
              "http://h/Compte.exe?x%20y%26z%23%0D%0A%22&i%20d-p-7");
}

} // namespace
