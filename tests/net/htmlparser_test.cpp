/*
 * Checks the HTML tokenizer, which turns a page into a list of tags between a start and an end
 * marker, and the queries that read texts, attributes and links back by list index. Index 0 is the
 * start marker, so the first tag of a page is index 1 throughout. Tables of small pages pin the
 * exact results, including odd and malformed markup. Random and very large pages then go through
 * checkInvariants, which asserts only what must hold for any input.
 */
#include "net/htmlparser.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// A plain copy of the four fields of a TTag, in the order the tables list them, so whole lists can
// be compared at once.
struct Tag {
    int flags, kind, offset, length;
    bool operator==(const Tag&) const = default;
};

// Lets a failed comparison print readable tags. It must stay in the namespace of Tag, where the
// test library's lookup finds it.
std::ostream& operator<<(std::ostream& out, const Tag& t) {
    return out << "{" << t.flags << "," << t.kind << "," << t.offset << "," << t.length << "}";
}

std::vector<Tag> tagsOf(const THtmlParser& parser) {
    std::vector<Tag> tags;
    for (int i = 0; i < parser.TagCount(); ++i) {
        const TTag& t = parser.TagAt(i);
        tags.push_back({t.Flags, t.Kind, t.Offset, t.Length});
    }
    return tags;
}

// The offsets and lengths below are counted by hand on the page text.
struct PageCase {
    const char* name;
    std::string page;
    std::vector<Tag> tags;
};

// The flags add up: 1 for an opening tag, 2 for a closing one, 4 for a marker, 8 when text
// follows. In the first page "<BODY>" is {9,2,6,6}: opening, text after it, six characters from
// offset 6. Then "Hi " fills 12 to 14 and the link starts at 15. Kind 21 serves markers and
// unknown names alike. In "<a href=x<b>" the cut tag has length 10 because it includes the "<" at
// offset 9, where the next tag starts.
const std::vector<PageCase> pageCases = {
    {"nested tags with text between them",
     "<HTML><BODY>Hi <A HREF=x.htm>Go</A></BODY>",
     {{4, 21, 0, 0},
      {1, 3, 0, 6},
      {9, 2, 6, 6},
      {9, 0, 15, 14},
      {2, 0, 31, 4},
      {2, 2, 35, 7},
      {4, 21, 42, 0}}},
    {"text before the first tag marks the start marker; an open tag at the end is dropped",
     "text<b",
     {{12, 21, 0, 0}, {4, 21, 4, 0}}},
    {"a \"<\" inside a tag cuts it and starts the next",
     "<a href=x<b>",
     {{4, 21, 0, 0}, {1, 0, 0, 10}, {1, 21, 9, 3}, {4, 21, 12, 0}}},
    {"a \">\" in a comment without a dash before it belongs to the comment",
     "<!-- a > b -->x<IMG SRC=y>",
     {{4, 21, 0, 0}, {9, 10, 0, 14}, {1, 4, 15, 11}, {4, 21, 26, 0}}},
    {"two dashes and \"!\" close a comment too",
     "<!--x--!><p>",
     {{4, 21, 0, 0}, {1, 10, 0, 9}, {1, 21, 9, 3}, {4, 21, 12, 0}}},
    {"a declaration is a \"!\" tag",
     "<!DOCTYPE html><p>",
     {{4, 21, 0, 0}, {1, 10, 0, 15}, {1, 21, 15, 3}, {4, 21, 18, 0}}},
    {"a tag of 255 characters or more is read as text",
     "<" + std::string(300, 'x') + "><A HREF=z>",
     {{12, 21, 0, 0}, {1, 0, 302, 10}, {4, 21, 312, 0}}},
    {"names match whole: IMGX is unknown, AREA is not an A; a closing A keeps its kind",
     "<IMGX><AREA HREF=m.htm></a>",
     {{4, 21, 0, 0}, {1, 21, 0, 6}, {1, 6, 6, 17}, {2, 0, 23, 4}, {4, 21, 27, 0}}},
    {"names in any case, ended by a tab or a line break",
     "<img\tsrc=a><h1\n>",
     {{4, 21, 0, 0}, {1, 4, 0, 11}, {1, 14, 11, 5}, {4, 21, 16, 0}}},
    {"entities are text and make no tags",
     "<B>&lt;b&gt;</B>",
     {{4, 21, 0, 0}, {9, 21, 0, 3}, {2, 21, 12, 4}, {4, 21, 16, 0}}},
    {"an empty page holds only the markers", "", {{4, 21, 0, 0}, {4, 21, 0, 0}}},
};

TEST(THtmlParser, SplitsPagesIntoTags) {
    for (const PageCase& c : pageCases) {
        SCOPED_TRACE(c.name);
        const THtmlParser parser(c.page);
        EXPECT_EQ(tagsOf(parser), c.tags);
    }
}

TEST(THtmlParser, IndexesOutsideTheListGiveTheEndMarker) {
    // This list has three entries, 0 to 2, so 3 is the first index past its end.
    const THtmlParser parser("<A>");
    for (int i : {-1, 3, 1000}) {
        const TTag& t = parser.TagAt(i);
        // The offset of -1 tells this answer from the real end marker, whose offset lies inside
        // the page or at its end.
        EXPECT_EQ((Tag{t.Flags, t.Kind, t.Offset, t.Length}), (Tag{4, 21, -1, 0}));
        EXPECT_EQ(parser.GetTagText(i), "");
        EXPECT_EQ(parser.GetTextAfter(i), "");
    }
}

TEST(THtmlParser, TextsAreReadBackFromThePage) {
    const std::string page =
        "lead<A HREF=x>Go <B>on</B></A><!-- note --><P>" + std::string(300, 'z') + "<BR>";
    // The list runs: 0 the start marker, 1 the link, 2 "<B>", 3 "</B>", 4 "</A>", 5 the comment, 6
    // "<P>", 7 "<BR>", 8 the end marker.
    const THtmlParser parser(page);
    EXPECT_EQ(parser.GetTextAfter(0), "lead"); // the start marker
    EXPECT_EQ(parser.GetTagText(1), "<A HREF=x>");
    EXPECT_EQ(parser.GetTextAfter(1), "Go ");
    EXPECT_EQ(parser.GetTextAfter(2), "on");
    EXPECT_EQ(parser.GetTextAfter(3), "");              // "</B>" is followed by a tag
    EXPECT_EQ(parser.GetTextAfter(5), "<!-- note -->"); // a comment gives its own text
    // A run of text is cut to 255 characters like every other answer.
    EXPECT_EQ(parser.GetTextAfter(6), std::string(255, 'z'));
}

TEST(THtmlParser, FindsAttributeValues) {
    struct Case {
        const char* page;
        const char* name;
        bool found;
        const char* value;
        bool quoted, doubleQuoted;
    };
    // Names match in any case and blanks around "=" are allowed. A value stops at the first blank
    // even inside quotes, so "hello world" gives "hello", yet a later attribute is still found
    // after such a value. An attribute with an empty value or none counts as not found, and so
    // does an empty name.
    const Case cases[] = {
        {"<IMG SRC=banner.gif EFFECT=\"Spray\">", "EFFECT", true, "Spray", true, false},
        {"<IMG SRC=banner.gif EFFECT=\"Spray\">", "src", true, "banner.gif", false, false},
        {"<IMG SRC = \"a.gif\">", "SRC", true, "a.gif", true, false},
        {"<IMG SRC=\"\"x.gif\"\">", "SRC", true, "x.gif", true, true},
        {"<IMG ALT=\"hello world\">", "ALT", true, "hello", true, false},
        {"<IMG ALT=\"a &gt; b\" SRC=c.gif>", "SRC", true, "c.gif", false, false},
        {"<a href=x<b>", "HREF", true, "x", false, false},
        {"<A HREF=\"\">", "HREF", false, "", true, false},
        {"<IMG ISMAP>", "ISMAP", false, "", false, false},
        {"<IMG SRC=a.gif>", "ALT", false, "", false, false},
        {"<IMG SRC=a.gif>", "", false, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + c.name);
        const THtmlParser parser(c.page);
        TTagParam param;
        EXPECT_EQ(parser.GetTagParam(c.name, 1, param), c.found);
        EXPECT_EQ(param.Value, c.value);
        // The quote flags mean something only after a successful look-up, so failed rows are
        // checked for an empty value alone.
        if (c.found) {
            EXPECT_EQ(param.Quoted, c.quoted);
            EXPECT_EQ(param.DoubleQuoted, c.doubleQuoted);
        }
    }
}

TEST(THtmlParser, AttributePositionsCountTheOpeningBracket) {
    // <IMG SRC=banner.gif EFFECT="Spray">: the name is character 21, the value 29 to 33, and the
    // attribute with its quotes covers 14 characters.
    const THtmlParser parser("<IMG SRC=banner.gif EFFECT=\"Spray\">");
    TTagParam param;
    ASSERT_TRUE(parser.GetTagParam("EFFECT", 1, param));
    EXPECT_EQ(param.Pos, 21);
    EXPECT_EQ(param.ValueStart, 29);
    EXPECT_EQ(param.ValueLength, 5);
    // From the name at 21 to the closing quote at 34, both counted: 34 - 21 + 1 = 14.
    EXPECT_EQ(param.Extent, 14);
    // A failed look-up leaves the reset values.
    EXPECT_FALSE(parser.GetTagParam("ALT", 1, param));
    EXPECT_EQ(param.Pos, 1);
    EXPECT_EQ(param.ValueStart, 1);
    EXPECT_EQ(param.Extent, 0);
}

TEST(THtmlParser, FindsLinks) {
    struct Case {
        const char* page;
        int tag;
        bool found;
        const char* target;
        int linkKind;
        bool isMap;
        const char* text;
    };
    // The part of a target from "#" on is dropped. A link's text runs to its closing tag, with
    // inner tags left out, outer blanks trimmed and an image standing in by its ALT text, which
    // gives "Go  Pic now" with two spaces. An ISMAP image inside also marks the link itself as a
    // map. A true result does not promise a target: an A with only a NAME is found with an empty
    // one.
    const Case cases[] = {
        {"<A HREF=\"page.htm#top\">Go <IMG SRC=i.gif ALT=Pic ISMAP> now</A>tail", 1, true, "page.htm", 0,
         true, "Go  Pic now"},
        {"<A HREF=p.htm>\r\n Shop <B>here</B> </A>", 1, true, "p.htm", 0, false, "Shop here"},
        {"<A NAME=top>Top</A>", 1, true, "", 0, false, ""},
        {"<IMG SRC=b.gif ismap>", 1, true, "b.gif", 1, true, ""},
        {"<BODY BACKGROUND=bg.jpg>", 1, true, "bg.jpg", 2, false, ""},
        {"<BASE HREF=http://h/>", 1, true, "http://h/", 0, false, ""},
        {"<AREA HREF=m.htm>", 1, true, "m.htm", 0, false, ""},
        {"<FRAME SRC=f.htm#x>", 1, true, "f.htm", 0, false, ""},
        {"<FORM ACTION=/cgi>", 1, true, "/cgi", 0, false, ""},
        {"<INPUT SRC=btn.gif>", 1, true, "btn.gif", 0, false, ""},
        {"<INPUT TYPE=image>", 1, false, "", 0, false, ""},
        {"<TITLE> Banner </TITLE>", 1, true, "", 0, false, "Banner"},
        {"<!-- hi -->", 1, true, "", 0, false, "<!-- hi -->"},
        {"<A HREF=x></A>", 2, false, "", 0, false, ""}, // a closing tag
        {"<H1>", 1, false, "", 0, false, ""},
        {"<HTML>", 1, false, "", 0, false, ""},
        {"<MEMOWEB SRC=x>", 1, false, "", 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const THtmlParser parser(c.page);
        TLinkParam link;
        EXPECT_EQ(parser.GetLinkParam(c.tag, link), c.found);
        EXPECT_EQ(link.Target.Value, c.target);
        EXPECT_EQ(link.LinkKind, c.linkKind);
        EXPECT_EQ(link.IsMap, c.isMap);
        EXPECT_EQ(link.Text, c.text);
        // The tag kind is filled in even when the look-up fails, as this check runs for every row.
        EXPECT_EQ(link.TagKind, parser.TagAt(c.tag).Kind);
    }
}

TEST(THtmlParser, LinkLookUpClearsTheLastAnswerAndReadsOldRef) {
    const THtmlParser parser("<A HREF=x OLDREF=y>t</A><H1>");
    // One object serves both look-ups on purpose: the second fails on "<H1>", index 3, and must
    // not leave the link's values behind.
    TLinkParam link;
    ASSERT_TRUE(parser.GetLinkParam(1, link));
    EXPECT_EQ(link.OldRef.Value, "y");
    EXPECT_EQ(link.Text, "t");
    EXPECT_FALSE(parser.GetLinkParam(3, link));
    EXPECT_EQ(link.Target.Value, "");
    EXPECT_EQ(link.OldRef.Value, "");
    EXPECT_EQ(link.Text, "");
}

TEST(THtmlParser, ParsingAgainGivesTheSameList) {
    THtmlParser parser("<A HREF=x>Go</A>");
    const auto first = tagsOf(parser);
    // The constructor has already parsed the page, so this second run must replace the list, not
    // add to it.
    parser.ParseHtml();
    EXPECT_EQ(tagsOf(parser), first);
}

// Checks what holds for every page, however malformed: tags in page order inside the page, answers
// cut to size, and queries on every index (and past both ends) that return.
void checkInvariants(const std::string& page) {
    const THtmlParser parser(page);
    // Even an empty page has its two markers. A failed ASSERT here leaves only this function, so a
    // caller that loops has to check for it.
    ASSERT_GE(parser.TagCount(), 2);
    int previousEnd = 0;
    for (int i = 0; i < parser.TagCount(); ++i) {
        const TTag& t = parser.TagAt(i);
        ASSERT_GE(t.Offset, 0);
        ASSERT_LE(t.Offset + t.Length, static_cast<int>(page.size()));
        // Markers have no text of their own and need not stand on a "<", so the order and bracket
        // checks skip them.
        if ((t.Flags & TagMarker) == 0) {
            ASSERT_GE(t.Offset, previousEnd - 1); // a cut tag shares its "<" with the next
            ASSERT_EQ(page[static_cast<std::size_t>(t.Offset)], '<');
            previousEnd = t.Offset + t.Length;
        }
        ASSERT_LT(t.Kind, HtmlTagKindCount);
    }
    // Goes from one before the list to one past its end, so both out-of-range answers are
    // exercised as well.
    for (int i = -1; i <= parser.TagCount(); ++i) {
        ASSERT_LE(parser.GetTagText(i).size(), HtmlTextMax);
        ASSERT_LE(parser.GetTextAfter(i).size(), HtmlTextMax);
        TTagParam param;
        for (const char* name : {"SRC", "HREF", "EFFECT", "A"}) {
            // A found attribute always has a value, the same rule that makes HREF="" count as not
            // found.
            if (parser.GetTagParam(name, i, param)) {
                ASSERT_FALSE(param.Value.empty());
            }
        }
        TLinkParam link;
        // Whether a link is found does not matter here, only that the call returns and its text
        // keeps the limit.
        parser.GetLinkParam(i, link);
        ASSERT_LE(link.Text.size(), HtmlTextMax);
    }
}

TEST(THtmlParser, RandomPagesNeverOverrunOrLoop) {
    // Bytes drawn mostly from the characters the tokenizer reacts to, with binary garbage mixed in.
    const std::string alphabet = "<<>>!--\"\"== \t\r\naAiImMgGsSrRcChH#/x";
    // A fixed seed gives the same pages on each run, so a failing round can be repeated.
    std::mt19937 random(20261219);
    for (int round = 0; round < 1000; ++round) {
        // Lengths run from 0 to 399, so empty pages and tags over the 255-character limit can both
        // occur. About one character in eight is then an arbitrary byte, zero included.
        std::string page(random() % 400, '\0');
        for (char& c : page)
            c = random() % 8 == 0 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
        SCOPED_TRACE(round);
        checkInvariants(page);
        // Stops at the first bad page, so the failure report names a single round.
        if (HasFatalFailure()) return;
    }
}

TEST(THtmlParser, HugeAndUnterminatedInputStaysBounded) {
    const std::string hugeValue = "<IMG SRC=\"" + std::string(100000, 'v') + "\">";
    // Each page strains one thing: an oversized tag, a "<" that keeps cutting the tag before it, a
    // long run of ">" after a comment opening, a link that is never closed, and zero bytes, which
    // the size argument keeps in the string.
    const std::string cases[] = {
        hugeValue,
        std::string(200000, '<'),
        "<!--" + std::string(100000, '>'),
        "<A HREF=x>" + std::string(100000, 't'),
        std::string(100000, '\0'),
    };
    for (const std::string& page : cases) {
        // Only the start of the page is used as a label; the whole would flood a failure message.
        SCOPED_TRACE(page.substr(0, 12));
        checkInvariants(page);
    }
    // The huge attribute's tag is given up as text: only the markers remain.
    EXPECT_EQ(THtmlParser(hugeValue).TagCount(), 2);
}

} // namespace
