#pragma once

// A small HTML tokenizer: it cuts a page into a flat list of tags, with no tree, and answers three
// questions about a tag: its source text, the value of a named attribute, and the link it carries.
// The banner client reads the first image and the first link of its page with it. The page's bytes
// (Windows-1252) stay the caller's and must outlive the parser; positions are 0-based byte offsets.
//
// Malformed input never fails: an unterminated tag at the end is dropped, a tag of 255 characters
// or more is read as text, and a name not in the tag table is of kind `HtmlUnknown`.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Bits of `TTag::Flags`.
inline constexpr std::uint8_t TagOpening = 1;
inline constexpr std::uint8_t TagClosing = 2;     // a "/" after the "<"
inline constexpr std::uint8_t TagMarker = 4;      // the start and end markers of the list
inline constexpr std::uint8_t TagTextFollows = 8; // characters between its ">" and the next "<"

// Tag kinds: indexes into `HtmlTagNames`. Names not in the table, and the markers, are `HtmlUnknown`.
enum HtmlTagKind : std::uint8_t {
    HtmlA,
    HtmlBase,
    HtmlBody,
    HtmlHtml,
    HtmlImg,
    HtmlTitle,
    HtmlArea,
    HtmlFrame,
    HtmlForm,
    HtmlMemoweb,
    HtmlComment, // "<!" ... ">", comments included
    HtmlDd,
    HtmlDl,
    HtmlDt,
    HtmlH1,
    HtmlH2,
    HtmlH3,
    HtmlH4,
    HtmlH5,
    HtmlH6,
    HtmlInput,
    HtmlUnknown,
    HtmlTagKindCount
};

inline constexpr std::array<std::string_view, HtmlTagKindCount> HtmlTagNames = {
    "A",  "BASE", "BODY", "HTML", "IMG", "TITLE", "AREA", "FRAME", "FORM", "MEMOWEB", "!",
    "DD", "DL",   "DT",   "H1",   "H2",  "H3",    "H4",   "H5",    "H6",   "INPUT",   "UNKNOWN"};

// The longest text a query returns, and the length at which a tag being read is given up as text.
inline constexpr std::size_t HtmlTextMax = 255;

// One token of the page.
struct TTag {
    std::uint8_t Flags = 0;
    std::uint8_t Kind = HtmlUnknown;
    int Offset = 0; // the tag's "<"
    int Length = 0; // from its "<" through its ">" (or through the "<" that cut it)
};

// An attribute found by `GetTagParam`. Positions are 1-based in the tag's text, its "<" counted.
struct TTagParam {
    std::uint16_t Pos = 1;        // the attribute's name
    std::uint16_t Extent = 0;     // from the name to the end of the value, a closing quote included
    std::uint16_t ValueStart = 1; // the first character of Value
    std::uint16_t ValueLength = 0;
    std::string Value;
    bool Quoted = false;       // the value was in double quotes
    bool DoubleQuoted = false; // it was in two pairs of them

    void Reset() { *this = TTagParam{}; }
};

// Kinds of link target.
inline constexpr std::uint8_t LinkPage = 0;
inline constexpr std::uint8_t LinkImage = 1;
inline constexpr std::uint8_t LinkBackground = 2;

// A link found by `GetLinkParam`.
struct TLinkParam {
    std::string Text; // the visible text (of an "A", "TITLE" or "!" tag)
    bool IsMap = false;
    std::uint8_t LinkKind = LinkPage;
    TTagParam Target; // the attribute that holds the link's target
    TTagParam OldRef; // the tag's "OLDREF" attribute
    std::uint8_t TagKind = HtmlUnknown;

    void Clear();
};

class THtmlParser {
public:
    // Parses the whole page at once.
    explicit THtmlParser(std::string_view Stream);
    // The parser keeps a view of the page, so a temporary page would leave it dangling.
    explicit THtmlParser(std::string&&) = delete;
    explicit THtmlParser(const char* Stream) : THtmlParser(std::string_view(Stream)) {}

    // Rebuilds the tag list from the start of the page.
    void ParseHtml();

    // ---- The tag list: a start marker, the tags in page order, an end marker -------------------------
    int TagCount() const { return static_cast<int>(m_tags.size()); }
    // Entry i, or the end marker {TagMarker, HtmlUnknown, -1, 0} for an index outside the list.
    const TTag& TagAt(int i) const;

    // ---- Queries; every text is read back from the page and cut to `HtmlTextMax` characters --------
    // The source text of tag i, from its "<" through its ">".
    std::string GetTagText(int i) const;
    // The text between tag i and the next tag when some follows it; a comment's own text.
    std::string GetTextAfter(int i) const;
    // True when tag i has an attribute Name (any case) with a non-empty value, left in Param.
    bool GetTagParam(std::string_view Name, int i, TTagParam& Param) const;
    // True when tag i is an opening tag of a kind that links; Link then holds its target and text.
    bool GetLinkParam(int i, TLinkParam& Link) const;

private:
    void tokenize(std::uint8_t c, int p);
    void addTag(std::uint8_t flags, std::uint8_t kind, int end);
    void addClassifiedTag(int end);
    std::string linkText(int i, bool& isMap) const;

    std::string_view m_stream;
    std::uint8_t m_state = 0;
    int m_tokenStart = 0;
    std::string m_tagText; // the characters after the "<" of the tag being read
    int m_dashes = 0;      // dashes just read inside a comment
    std::vector<TTag> m_tags;
};
