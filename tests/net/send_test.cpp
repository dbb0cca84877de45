/*
 * SendCommand is checked from the message it is given to the text on the link, the game queue and
 * the trace. It replaces inner bars, cuts long messages and adds the closing bar. The destination
 * follows from the leading @ and the globals OpponentName, PeerId and Watching: the server, the
 * opponent through the server, or GameRing for the computer. SendRaw is the contrast, passing its
 * text on unchanged and untraced.
 */
#include "netfixture.h"

#include "foundation/core/globals.h"
#include "net/protocol.h"
#include "net/rings.h"

#include <gtest/gtest.h>

#include <string>

TEST_F(NetTest, SendCommandEscapesCutsFramesAndRoutes) {
    struct Case {
        const char* opponent;
        const char* peerId;
        bool watching;
        std::string message;
        std::string written;
    };
    // A message starting with @ goes to the server as it is; another one is wrapped in @STo with
    // the opponent's name, or in @SToS once PeerId is not empty, even if it is "-1". The
    // computer's name is matched with its case, so "quorvalindo" is an ordinary player. The cut to
    // 254 characters comes before the wrapping: 300 m's leave 254 after the 9 characters of
    // "@STo:eve:".
    const Case cases[] = {
        {"eve", "", false, "hello|x", "@STo:eve:hello\xA6x|"},
        {"eve", "", false, "@Dispo:", "@Dispo:|"},
        {"", "", false, "@Dispo:", "@Dispo:|"},
        {"", "", true, "@Dispo:", "@Dispo:|"},
        {"", "", false, "a|b",
         "a\xA6"
         "b|"},
        {"eve", "abc", false, "double", "@SToS:abc:double|"},
        {"eve", "-1", false, "accept", "@SToS:-1:accept|"},
        {"eve", "abc", true, "double", ""},
        {"Quorvalindo", "", false, "double", ""},
        {"quorvalindo", "", false, "double", "@STo:quorvalindo:double|"},
        {"", "", false, "@" + std::string(299, 'a'), "@" + std::string(253, 'a') + "|"},
        {"eve", "", false, std::string(300, 'm'), "@STo:eve:" + std::string(254, 'm') + "|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.substr(0, 20) + " to " + c.opponent);
        link.writes.clear();
        // The case against the computer puts its message here instead of on the link.
        GameRing.Clear();
        OpponentName = c.opponent;
        PeerId = c.peerId;
        Watching = c.watching;
        SendCommand(c.message);
        EXPECT_EQ(link.written(), c.written);
    }
}

TEST_F(NetTest, MessagesToTheComputerOpponentStayInTheGameQueueAndNeverOverwriteOne) {
    OpponentName = ComputerOpponentName;
    SendCommand("double");
    ASSERT_EQ(GameRing.Count(), 1);
    EXPECT_EQ(GameRing.Peek(), "double");
    // With "double" this makes Capacity + 5 messages, five more than fit. The newest are dropped
    // while the oldest stays at the front, and the five losses are traced as one error.
    for (int i = 1; i < Tbuffer::Capacity + 5; ++i)
        SendCommand("m" + std::to_string(i));
    EXPECT_EQ(GameRing.Count(), Tbuffer::Capacity);
    EXPECT_EQ(GameRing.Peek(), "double");
    EXPECT_EQ(traceErrors.size(), 1u);
    EXPECT_TRUE(link.writes.empty());
}

TEST_F(NetTest, TheTraceShowsSentMessagesWithTheirSecretsMasked) {
    SysopLevel = 1;
    struct Case {
        const char* sent;
        const char* traced;
    };
    // The mask is five stars whatever the length of the secret, so the trace does not reveal it.
    // Messages too short to hold the secret field, such as "@New:bob", stay unchanged.
    const Case cases[] = {
        {"@New:bob:secret:34_32-800:1.2.3.4", "S: @New:bob:*****:34_32-800:1.2.3.4"},
        {"@SetInfo:bob:pw:Name:free: :x:TTFFT", "S: @SetInfo:bob:*****:Name:free: :x:TTFFT"},
        {"@Id:bob:12345678", "S: @Id:bob:*****"},
        {"@Master:10:carl:hunter2:FR", "S: @Master:10:carl:*****:FR"},
        {"@Master:1:carl", "S: @Master:1:carl"},
        {"@New:bob", "S: @New:bob"},
        {"@Ver:1|2", "S: @Ver:1\xA6"
                     "2"},
    };
    for (const Case& c : cases) {
        traceLines.clear();
        SendCommand(c.sent);
        EXPECT_EQ(traceLines, std::vector<std::string>{c.traced});
    }
    // The server still gets the password as typed.
    EXPECT_NE(link.written().find("@New:bob:secret:"), std::string::npos);
}

TEST_F(NetTest, OrdinaryUsersAreNotTracedAndRawTextIsNeverTraced) {
    SendCommand("@Dispo:");
    SysopLevel = 1;
    // The level is already raised here, so the empty trace is due to SendRaw. Its bars arrive as
    // bars, which lets one call carry two complete messages.
    SendRaw("@Save:x|@X:|");
    EXPECT_TRUE(traceLines.empty());
    EXPECT_EQ(link.written(), "@Dispo:|@Save:x|@X:|");
}
