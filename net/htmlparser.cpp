#include "net/htmlparser.h"

#include "foundation/core/strings.h"

#include <algorithm>
#include <iterator>

// The tokenizer reads one byte at a time in five states:
//   0 between tokens   "<" starts a tag, anything else starts text
//   1 text             "<" marks the last tag as followed by text and starts a tag
//   2 inside a tag     ">" ends it, "<" cuts it and starts another, "!" first goes to 3
//   3 after "<!"       a "-" right after it starts a comment, ">" ends the declaration
//   4 comment          ends at a ">" that follows a dash ("-->", "--!>", or even "->")

namespace {

enum TokenizerState : std::uint8_t { BetweenTokens, InText, InTag, AfterBang, InComment };

constexpr TTag EndMarker{TagMarker, HtmlUnknown, -1, 0};

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isBlank(char c) {
    return static_cast<unsigned char>(c) < 33;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t k = 0; k < prefix.size(); ++k)
        if (upper(text[k]) != upper(prefix[k])) return false;
    return true;
}

bool containsNoCase(std::string_view text, std::string_view word) {
    for (std::size_t k = 0; k + word.size() <= text.size(); ++k)
        if (startsWithNoCase(text.substr(k), word)) return true;
    return false;
}

// The kind of a tag from the characters after its "<": the first table entry that is the whole name,
// or a prefix of it followed by white space ("A HREF" is an A, "AREA" is not).
std::uint8_t classify(std::string_view text, std::uint8_t& flags) {
    if (!text.empty() && text.front() == '!') {
        flags = TagOpening;
        return HtmlComment;
    }
    std::string name(text);
    std::transform(name.begin(), name.end(), name.begin(), upper);
    flags = TagOpening;
    if (!name.empty() && name.front() == '/') {
        flags = TagClosing;
        name.erase(0, 1);
    }
    for (std::size_t kind = 0; kind < HtmlUnknown; ++kind) {
        const std::string_view entry = HtmlTagNames[kind];
        if (name.compare(0, entry.size(), entry) != 0) continue;
        if (name.size() == entry.size()) return static_cast<std::uint8_t>(kind);
        const char next = name[entry.size()];
        if (next == ' ' || next == '\t' || next == '\n' || next == '\r')
            return static_cast<std::uint8_t>(kind);
    }
    return HtmlUnknown;
}

// The tags that carry a link: the attribute that holds its target (none for a title or a comment,
// whose text is the answer), the kind of target, and whether a "#" fragment is cut off it.
struct LinkRule {
    std::uint8_t kind;
    std::string_view attribute;
    std::uint8_t linkKind;
    bool dropFragment;
};

constexpr LinkRule linkRules[] = {
    {HtmlA, "HREF", LinkPage, true},
    {HtmlBase, "HREF", LinkPage, false},
    {HtmlBody, "BACKGROUND", LinkBackground, false},
    {HtmlImg, "SRC", LinkImage, false},
    {HtmlTitle, "", LinkPage, false},
    {HtmlArea, "HREF", LinkPage, false},
    {HtmlFrame, "SRC", LinkPage, true},
    {HtmlForm, "ACTION", LinkPage, false},
    {HtmlComment, "", LinkPage, false},
    {HtmlInput, "SRC", LinkPage, false},
};

void appendCut(std::string& text, std::string_view more) {
    if (text.size() < HtmlTextMax) text.append(more.substr(0, HtmlTextMax - text.size()));
}

} // namespace

void TLinkParam::Clear() {
    Target.Reset();
    OldRef.Reset();
    LinkKind = LinkPage;
    IsMap = false;
    Text.clear();
}

THtmlParser::THtmlParser(std::string_view Stream) : m_stream(Stream) {
    ParseHtml();
}

void THtmlParser::ParseHtml() {
    m_state = BetweenTokens;
    m_tokenStart = 0;
    m_tagText.clear();
    m_dashes = 0;
    m_tags.clear();
    m_tags.push_back(TTag{TagMarker, HtmlUnknown, 0, 0});
    for (std::size_t p = 0; p < m_stream.size(); ++p)
        tokenize(static_cast<std::uint8_t>(m_stream[p]), static_cast<int>(p));
    // Whatever tag was still open is dropped; the marker records where that last token began.
    m_tags.push_back(TTag{TagMarker, HtmlUnknown, m_tokenStart, 0});
}

void THtmlParser::addTag(std::uint8_t flags, std::uint8_t kind, int end) {
    m_tags.push_back(TTag{flags, kind, m_tokenStart, end - m_tokenStart + 1});
}

void THtmlParser::addClassifiedTag(int end) {
    std::uint8_t flags = 0;
    const std::uint8_t kind = classify(m_tagText, flags);
    addTag(flags, kind, end);
}

void THtmlParser::tokenize(std::uint8_t byte, int p) {
    const char c = static_cast<char>(byte);
    switch (m_state) {
    case BetweenTokens:
        m_tokenStart = p;
        if (c == '<') {
            m_state = InTag;
            m_tagText.clear();
        } else {
            m_state = InText;
        }
        break;
    case InText:
        if (c == '<') {
            m_tags.back().Flags |= TagTextFollows;
            m_tokenStart = p;
            m_state = InTag;
            m_tagText.clear();
        }
        break;
    case InTag:
        if (c == '>') {
            addClassifiedTag(p);
            m_state = BetweenTokens;
            m_tokenStart = p + 1;
        } else if (c == '<') {
            // The "<" both ends the cut tag and begins the next one.
            addClassifiedTag(p);
            m_tokenStart = p;
            m_tagText.clear();
        } else {
            m_tagText.push_back(c);
            if (m_tagText.size() >= HtmlTextMax)
                m_state = InText;
            else if (c == '!' && m_tagText.size() == 1)
                m_state = AfterBang;
        }
        break;
    case AfterBang:
        if (c == '-' && p == m_tokenStart + 2) {
            m_state = InComment;
            m_dashes = 0;
        } else if (c == '>') {
            addTag(TagOpening, HtmlComment, p);
            m_state = BetweenTokens;
        }
        break;
    case InComment:
        if (c == '-') {
            ++m_dashes;
        } else if (c == '>') {
            if (m_dashes != 0) {
                addTag(TagOpening, HtmlComment, p);
                m_state = BetweenTokens;
                m_tokenStart = p + 1;
            }
        } else if (!(c == '!' && m_dashes >= 2)) {
            m_dashes = 0;
        }
        break;
    }
}

const TTag& THtmlParser::TagAt(int i) const {
    if (i < 0 || i >= TagCount()) return EndMarker;
    return m_tags[static_cast<std::size_t>(i)];
}

std::string THtmlParser::GetTagText(int i) const {
    const TTag& tag = TagAt(i);
    if (tag.Offset < 0 || tag.Length <= 0) return {};
    return std::string(
        m_stream.substr(static_cast<std::size_t>(tag.Offset),
                        std::min<std::size_t>(static_cast<std::size_t>(tag.Length), HtmlTextMax)));
}

std::string THtmlParser::GetTextAfter(int i) const {
    const TTag& tag = TagAt(i);
    if (tag.Kind == HtmlComment) return GetTagText(i);
    if ((tag.Flags & TagTextFollows) == 0) return {};
    const int start = tag.Offset + tag.Length;
    const int end = TagAt(i + 1).Offset;
    if (start < 0 || end <= start) return {};
    return std::string(
        m_stream.substr(static_cast<std::size_t>(start),
                        std::min<std::size_t>(static_cast<std::size_t>(end - start), HtmlTextMax)));
}

bool THtmlParser::GetTagParam(std::string_view Name, int i, TTagParam& Param) const {
    Param.Reset();
    if (Name.empty()) return false;
    const std::string text = GetTagText(i);
    // The tag's inside: its "<" and ">" (or the "<" that cut it) left out.
    const std::string_view inside =
        text.size() < 2 ? std::string_view{} : std::string_view(text).substr(1, text.size() - 2);

    std::size_t at = 0;
    bool found = false;
    while (at < inside.size()) {
        while (at < inside.size() && isBlank(inside[at]))
            ++at;
        std::size_t end = at;
        while (end < inside.size() && !isBlank(inside[end]))
            ++end;
        if (end > at && startsWithNoCase(inside.substr(at, end - at), Name)) {
            found = true;
            break;
        }
        at = end;
    }
    if (!found) return false;

    auto firstVisible = [&](std::size_t from) {
        while (from < inside.size() && isBlank(inside[from]))
            ++from;
        return from;
    };
    std::size_t start = firstVisible(at + Name.size());
    if (start < inside.size() && inside[start] == '=') start = firstVisible(start + 1);
    if (start >= inside.size()) return false;
    std::size_t end = start;
    while (end < inside.size() && !isBlank(inside[end]))
        ++end;

    std::string_view value = inside.substr(start, end - start);
    std::size_t valueStart = start;
    std::size_t valueEnd = end; // past the value and its closing quotes
    if (!value.empty() && value.front() == '"') {
        Param.Quoted = true;
        value.remove_prefix(1);
        ++valueStart;
        if (!value.empty() && value.front() == '"') {
            Param.DoubleQuoted = true;
            value.remove_prefix(1);
            ++valueStart;
        }
        const std::size_t quote = value.find('"');
        if (quote != std::string_view::npos) {
            value = value.substr(0, quote);
            valueEnd = valueStart + quote + 1;
            if (Param.DoubleQuoted && valueEnd < end && inside[valueEnd] == '"') ++valueEnd;
        }
    }
    if (value.empty()) return false;

    // Positions count from 1 with the "<" as the first character.
    Param.Pos = static_cast<std::uint16_t>(at + 2);
    Param.Extent = static_cast<std::uint16_t>(valueEnd - at);
    Param.ValueStart = static_cast<std::uint16_t>(valueStart + 2);
    Param.ValueLength = static_cast<std::uint16_t>(value.size());
    Param.Value = std::string(value);
    return true;
}

// The visible text of the link opened by tag i: the text after it and after every tag up to the
// closing "A", with the ALT text of the images in between; isMap tells whether one is a map.
std::string THtmlParser::linkText(int i, bool& isMap) const {
    std::string text = GetTextAfter(i);
    for (int j = i + 1; j < TagCount(); ++j) {
        const TTag& tag = TagAt(j);
        if ((tag.Flags & TagMarker) != 0 || (tag.Kind == HtmlA && (tag.Flags & TagClosing) != 0)) break;
        if (tag.Kind == HtmlImg && (tag.Flags & TagOpening) != 0) {
            TTagParam alt;
            GetTagParam("ALT", j, alt);
            appendCut(text, " ");
            appendCut(text, alt.Value);
            if (containsNoCase(GetTagText(j), "ISMAP")) isMap = true;
        }
        appendCut(text, GetTextAfter(j));
    }
    return TrimWhite(text);
}

bool THtmlParser::GetLinkParam(int i, TLinkParam& Link) const {
    Link.Clear();
    const TTag& tag = TagAt(i);
    Link.TagKind = tag.Kind;
    if ((tag.Flags & TagOpening) == 0) return false;
    const auto rule = std::find_if(std::begin(linkRules), std::end(linkRules),
                                   [&](const LinkRule& r) { return r.kind == tag.Kind; });
    if (rule == std::end(linkRules)) return false;

    GetTagParam("OLDREF", i, Link.OldRef);
    const bool hasTarget = !rule->attribute.empty() && GetTagParam(rule->attribute, i, Link.Target);
    if (rule->dropFragment) {
        const std::size_t hash = Link.Target.Value.find('#');
        if (hash != std::string::npos) {
            Link.Target.Value.erase(hash);
            Link.Target.ValueLength = static_cast<std::uint16_t>(Link.Target.Value.size());
        }
    }
    Link.LinkKind = rule->linkKind;
    switch (tag.Kind) {
    case HtmlA:
        if (!Link.Target.Value.empty()) Link.Text = linkText(i, Link.IsMap);
        break;
    case HtmlImg:
        Link.IsMap = containsNoCase(GetTagText(i), "ISMAP");
        break;
    case HtmlTitle:
    case HtmlComment:
        Link.Text = TrimWhite(GetTextAfter(i));
        break;
    case HtmlInput:
        return hasTarget;
    default:
        break;
    }
    return true;
}
