/*
 * Checks the conversion between UTF-8 text and Windows-1252 bytes in both directions. Fixed pairs
 * pin the exact bytes, a table of bad input pins the reason given with a refusal, and a pass over
 * the byte values 1 to 255 shows that the two directions undo one another.
 */
#include "foundation/core/codepage.h"

#include <gtest/gtest.h>

// Expected bytes are Windows-1252 as its code chart gives them.
TEST(Codepage, SourceTextsBecomeTheBytesTheDataFilesHold) {
    struct Case {
        const char* utf8;
        std::string bytes;
    };
    // A hex escape takes in as many hex digits as follow it, so the literal is closed after \xD1;
    // otherwise the "a" of "and" would be read as a third digit.
    const Case cases[] = {
        {"Arrêter le match", "Arr\xEAter le match"},
        {"Matchs à finir", "Matchs \xE0 finir"},
        {"Ñandú ¿qué?", "\xD1"
                        "and\xFA \xBFqu\xE9?"},
        {"œuvre — 5 € “ok”", "\x9C"
                             "uvre \x97 5 \x80 \x93ok\x94"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(core::sourceText(c.utf8), c.bytes);
        EXPECT_EQ(core::cp1252FromUtf8(c.utf8), c.bytes);
        // And back, for the console and the file system.
        EXPECT_EQ(core::utf8Text(c.bytes), c.utf8);
    }
}

TEST(Codepage, TextThatIsNotUtf8OrOutsideTheCodePageIsRefusedWithItsReason) {
    struct Case {
        const char* utf8;
        const char* reason;
    };
    const Case cases[] = {
        {"caf\xE9", "not valid UTF-8"},      // a Windows-1252 byte, not UTF-8
        {"\xC3", "not valid UTF-8"},         // cut after its lead byte
        {"\xC0\xAF", "not valid UTF-8"},     // an overlong '/'
        {"\xED\xA0\x80", "not valid UTF-8"}, // a surrogate
        {"\xE2\x86\x92", "character U+2192 is not in Windows-1252"},
        {"\xF0\x9F\x8E\xB2", "character U+1F3B2 is not in Windows-1252"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Declared inside the loop so that a reason left by the previous case cannot satisfy this
        // one.
        std::string reason;
        EXPECT_EQ(core::cp1252FromUtf8(c.utf8, &reason), std::nullopt);
        EXPECT_EQ(reason, c.reason);
    }
}

TEST(Codepage, EveryByteReachesUtf8AndComesBack) {
    std::string all;
    // The range includes 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which Windows-1252 leaves unassigned;
    // they must survive the round trip too.
    for (int byte = 1; byte < 256; ++byte)
        all += static_cast<char>(byte);
    EXPECT_EQ(core::cp1252FromUtf8(core::utf8Text(all)), all);
}
