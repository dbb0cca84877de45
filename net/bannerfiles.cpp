/*
 * Keeps the index of cached banner images on disk and does the text work around fetching and
 * clicking a banner. Finding and storing an image both read the index afresh; storing then adds or
 * replaces one record and writes the whole index back. The position of a record is the number in
 * its image's file name, so the order of the records must not change. The reply and address
 * functions keep no state and work only on the text they are given.
 */
#include "net/bannerfiles.h"

#include "foundation/core/files.h"
#include "foundation/core/strings.h"

#include <algorithm>

namespace net {

namespace {

std::string cacheFileName(int index) {
    return "IMG" + std::to_string(index) + ".GIF";
}

std::string recordBytes(const CacheRecord& record) {
    std::string bytes(CacheRecordSize, '\0');
    // The cut to 253 bytes keeps the length within its single byte and the URL clear of the
    // counter at offset 254. Unused URL bytes stay zero.
    const std::string url = core::cutTo(record.Url, CacheUrlMax);
    bytes[0] = static_cast<char>(url.size());
    std::copy(url.begin(), url.end(), bytes.begin() + 1);
    // Shifting an unsigned copy gives the same bytes on every machine, low byte first: 30 becomes
    // 1E 00 00 00 and -1 becomes FF FF FF FF.
    const auto counter = static_cast<std::uint32_t>(record.Counter);
    for (int k = 0; k < 4; ++k)
        bytes[CacheUrlMax + 1 + static_cast<std::size_t>(k)] = static_cast<char>((counter >> (8 * k)) & 0xFF);
    return bytes;
}

std::string_view withoutScheme(std::string_view text) {
    if (text.size() >= 7 && core::equalsIgnoringAsciiCase(text.substr(0, 7), "http://"))
        text.remove_prefix(7);
    return text;
}

std::string trimmed(std::string_view text) {
    return TrimBlanks(text);
}

} // namespace

std::vector<CacheRecord> ReadCacheIndex(const std::string& Folder) {
    std::vector<CacheRecord> records;
    const std::optional<std::string> bytes = core::readFile(Folder + CacheFileName);
    if (!bytes) return records;
    // Whole records only, and at most 30: a file of 600 bytes gives 600 / 258 = 2 records, and its
    // last 84 bytes are ignored.
    const std::size_t count = std::min<std::size_t>(bytes->size() / CacheRecordSize, CacheRecordsMax);
    for (std::size_t n = 0; n < count; ++n) {
        const char* record = bytes->data() + n * CacheRecordSize;
        CacheRecord entry;
        const std::size_t length = static_cast<unsigned char>(record[0]);
        if (length <= CacheUrlMax) entry.Url.assign(record + 1, length);
        std::uint32_t counter = 0;
        for (int k = 0; k < 4; ++k)
            counter |= static_cast<std::uint32_t>(static_cast<unsigned char>(record[CacheUrlMax + 1 + k]))
                       << (8 * k);
        entry.Counter = static_cast<std::int32_t>(counter);
        // Pushed even when the length byte was rejected, since leaving a record out would shift
        // the later ones onto other image files.
        records.push_back(std::move(entry));
    }
    return records;
}

bool WriteCacheIndex(const std::string& Folder, const std::vector<CacheRecord>& Records) {
    std::string bytes;
    for (const CacheRecord& record : Records)
        bytes += recordBytes(record);
    return core::writeFileAtomic(Folder + CacheFileName, bytes);
}

std::string FindCachedImage(const std::string& Folder, const std::string& ImageUrl) {
    const std::vector<CacheRecord> records = ReadCacheIndex(Folder);
    for (std::size_t n = 0; n < records.size(); ++n)
        if (!records[n].Url.empty() && records[n].Url == ImageUrl) return cacheFileName(static_cast<int>(n));
    return {};
}

// While there is room, record n starts with rank n + 1, so slots 0 to 29 hold 1 to 30. Once full,
// each call takes one off every rank and gives the chosen slot 30. With the first new URL, slot 0
// falls from 1 to 0 and is replaced; with the second, slot 1 has gone from 2 to 0 and follows.
std::string StoreCachedImage(const std::string& Folder, const std::string& ImageUrl) {
    std::vector<CacheRecord> records = ReadCacheIndex(Folder);
    const std::string url = core::cutTo(ImageUrl, CacheUrlMax);
    int slot = 0;
    if (static_cast<int>(records.size()) < CacheRecordsMax) {
        if (std::any_of(records.begin(), records.end(), [&](const CacheRecord& r) { return r.Url == url; }))
            return {};
        slot = static_cast<int>(records.size());
        records.push_back({url, slot + 1});
    } else {
        int aged = -1, same = -1;
        for (std::size_t n = 0; n < records.size(); ++n) {
            records[n].Counter -= 1;
            if (records[n].Url == url && same < 0) same = static_cast<int>(n);
            if (records[n].Counter <= 0 && aged < 0) aged = static_cast<int>(n);
        }
        // A URL already present keeps its slot and has its rank renewed, so no second copy is
        // made. An expired slot passed over this way drops below zero and is still found later,
        // which is why the test above is <= 0. Slot 0 serves when no rank has run out.
        slot = same >= 0 ? same : (aged >= 0 ? aged : 0);
        records[static_cast<std::size_t>(slot)] = {url, CacheRecordsMax};
    }
    if (!WriteCacheIndex(Folder, records)) return {};
    return cacheFileName(slot);
}

BannerHeader ReadBannerHeader(std::string_view Reply) {
    BannerHeader header;
    bool first = true;
    while (!Reply.empty()) {
        const std::size_t end = Reply.find('\n');
        std::string_view raw = Reply.substr(0, end);
        Reply = end == std::string_view::npos ? std::string_view() : Reply.substr(end + 1);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        if (raw.empty()) break;
        const std::string line = core::asciiUppered(raw);
        // Only the first line can be the status line. If it lacks HTTP/ it goes on to the header
        // tests below like the others.
        if (first) {
            first = false;
            if (line.rfind("HTTP/", 0) == 0) {
                const std::size_t blank = line.find(' ');
                int status = 0;
                // Takes the three characters after the first blank: HTTP/1.1 200 OK gives 200.
                // Status stays 0 when they are no number.
                if (blank != std::string::npos && core::parseInt(line.substr(blank + 1, 3), status))
                    header.Status = status;
                continue;
            }
        }
        if (const std::size_t cookie = line.find("SET-COOKIE"); cookie != std::string::npos) {
            const std::size_t colon = line.find(':', cookie + 10);
            if (colon != std::string::npos)
                header.Cookies.push_back(trimmed(std::string_view(line).substr(colon + 1)));
        }
        if (line.rfind("ID", 0) == 0) {
            const std::size_t colon = line.find(':');
            if (colon != std::string::npos)
                header.ClientId = trimmed(std::string_view(line).substr(colon + 1));
        }
        if (line.find(": IMAGE") != std::string::npos) {
            header.IsImage = true;
            if (line.find("GIF") != std::string::npos)
                header.NewName = "IMG.GIF";
            else if (line.find("JPG") != std::string::npos || line.find("JPEG") != std::string::npos)
                header.NewName = "IMG.JPG";
        }
    }
    return header;
}

std::size_t HeaderEnd(std::string_view Received) {
    // The offset is that of the CR ending the last header line, so the body starts four bytes
    // after it.
    return Received.find("\r\n\r");
}

SiteAddress SplitSiteAddress(std::string_view Address) {
    const std::string_view rest = withoutScheme(Address);
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return {std::string(rest), "/"};
    return {std::string(rest.substr(0, slash)), std::string(rest.substr(slash))};
}

std::string ImagePath(std::string_view ImageUrl) {
    const std::string_view rest = withoutScheme(ImageUrl);
    const std::size_t slash = rest.find('/');
    return std::string(slash == std::string_view::npos ? rest : rest.substr(slash));
}

std::string ImageHost(std::string_view ImageUrl) {
    const std::string_view rest = withoutScheme(ImageUrl);
    if (rest.find('.') == std::string_view::npos) return {};
    return std::string(rest.substr(0, rest.find('/')));
}

std::string DownloadFileFor(std::string_view ImageUrl) {
    const std::string upper = core::asciiUppered(ImageUrl);
    if (upper.find(".BMP") != std::string::npos) return "IMG.BMP";
    if (upper.find(".JPG") != std::string::npos || upper.find(".JPEG") != std::string::npos) return "IMG.JPG";
    return "IMG.TMP";
}

std::string QueryEncoded(std::string_view Text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : Text) {
        // Unsigned, so that the shift gives an index from 0 to 15: byte E9 becomes %E9, where a
        // negative char would index outside Hex.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += Hex[byte >> 4];
            out += Hex[byte & 15];
        }
    }
    return out;
}

std::string BannerClickUrl(std::string_view SiteAddress, std::string_view Link, std::string_view ClientId,
                           std::string_view Parameters, int Random) {
    const std::size_t lastSlash = SiteAddress.rfind('/');
    const std::string dir = lastSlash == std::string_view::npos
                                ? std::string()
                                : std::string(SiteAddress.substr(0, lastSlash + 1));
    // For the site host/dir/page.htm, link a&b, client 7, parameters x and Random 42 this builds
    // host/dir/Compte.exe?a%26b&7-x-42. Encoding the link keeps its own & apart from the
    // separator.
    std::string address = dir + "Compte.exe?" + QueryEncoded(Link) + "&" + QueryEncoded(ClientId) + "-" +
                          QueryEncoded(Parameters) + "-" + std::to_string(Random);
    if (!(address.size() >= 7 &&
          core::equalsIgnoringAsciiCase(std::string_view(address).substr(0, 7), "http://")))
        address = "http://" + address;
    return address;
}

} // namespace net
