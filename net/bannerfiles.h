#pragma once

// The banner client's files and texts that need no socket: the cache index CACHE.DAT of the
// downloaded GIF banners, the header of an HTTP reply as the client reads it, and the address a click
// on a banner opens.
//
// CACHE.DAT holds at most 30 records of 258 bytes; record n describes "IMG<n>.GIF":
//   offset 0    1 byte    length of the URL (0..253)
//   offset 1    253 bytes the image's URL as the page gave it
//   offset 254  4 bytes   age rank, little-endian signed 32 bits
// A record whose length byte is past 253 is read as an empty one. The index is rewritten whole
// through a temporary file, so a failed write leaves the previous one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace net {

inline constexpr std::size_t CacheRecordSize = 258;
inline constexpr std::size_t CacheUrlMax = 253;
inline constexpr int CacheRecordsMax = 30;
inline constexpr const char* CacheFileName = "CACHE.DAT";

struct CacheRecord {
    std::string Url;
    std::int32_t Counter = 0;
};

// The records of Folder's CACHE.DAT; none for a missing file. A torn last record is left out.
std::vector<CacheRecord> ReadCacheIndex(const std::string& Folder);
// Writes the records as the whole CACHE.DAT; false when it could not be written.
bool WriteCacheIndex(const std::string& Folder, const std::vector<CacheRecord>& Records);

// The cache file of ImageUrl ("IMG<n>.GIF", exact match) or "" when it is not cached.
std::string FindCachedImage(const std::string& Folder, const std::string& ImageUrl);
// Records ImageUrl and gives the cache file it is kept in: a new record while there are fewer than
// 30 ("" when it is already there), else the slot whose age rank runs out first, every rank
// dropping by one. "" too when the index cannot be written.
std::string StoreCachedImage(const std::string& Folder, const std::string& ImageUrl);

// ---- Replies

// What the client reads from an HTTP reply's header (lines up to the first empty one, upper-cased).
struct BannerHeader {
    int Status = 0;                      // of the status line, 0 without one
    std::vector<std::string> Cookies;    // "SET-COOKIE" values, upper-cased as read
    std::optional<std::string> ClientId; // an "ID" line's value
    std::string NewName;                 // "IMG.GIF" or "IMG.JPG" for an image type, else ""
    bool IsImage = false;                // a ": IMAGE" content type
};
BannerHeader ReadBannerHeader(std::string_view Reply);

// The end of an HTTP header (the offset of its CR LF CR), npos when it has not arrived.
std::size_t HeaderEnd(std::string_view Received);

// ---- Addresses

// The host and path of a site address ("http://" dropped; "/" when there is no path).
struct SiteAddress {
    std::string Host;
    std::string Path;
};
SiteAddress SplitSiteAddress(std::string_view Address);
// The path of an image URL: from its first "/" once "http://" is dropped, the whole URL without one.
std::string ImagePath(std::string_view ImageUrl);
// The host an image URL names ("" when it names none and the page's host serves it).
std::string ImageHost(std::string_view ImageUrl);
// The local file a download of ImageUrl goes to first: "IMG.BMP", "IMG.JPG" or "IMG.TMP".
std::string DownloadFileFor(std::string_view ImageUrl);

// Percent-encodes Text as a query component (unreserved characters kept).
std::string QueryEncoded(std::string_view Text);
// The address a click on the banner opens: the site's folder, "Compte.exe?", the link, "&", the
// client identifier, "-", the parameter text, "-", Random (0..99); "http://" in front when it lacks
// one. The link, identifier and parameter text are percent-encoded.
std::string BannerClickUrl(std::string_view SiteAddress, std::string_view Link, std::string_view ClientId,
                           std::string_view Parameters, int Random);

} // namespace net
