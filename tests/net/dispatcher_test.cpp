/*
 * Feeds server messages to the dispatcher, directly through HandleServerMessage or queued in
 * SystemRing and drained by PumpSystemQueue, and checks what they change: session globals,
 * registered handlers, the error trace and the bytes written to the link. Some messages count only
 * in a certain state, such as during the login or after a request, so tests set that state first.
 * Error codes are checked twice, as a table of rules and as real "Err:" messages whose window
 * actions WindowLog records. The first two tests cover the prefix and field helpers on their own.
 */
#include "netfixture.h"

#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "net/dispatcher.h"
#include "net/errorcodes.h"
#include "net/fields.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/pump.h"
#include "net/requests.h"
#include "net/rings.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

// The string changes only on a match: the two failed tries, one for letter case and one for a
// prefix longer than the string, leave it whole. What remains after the cut is limited to 255
// characters, so 400 become 255.
TEST(TakePrefix, MatchesExactlyAndCutsTheRest) {
    std::string s = "Add:bob";
    EXPECT_FALSE(TakePrefix(s, "add:"));
    EXPECT_FALSE(TakePrefix(s, "Add:bob:"));
    EXPECT_TRUE(TakePrefix(s, "Add:"));
    EXPECT_EQ(s, "bob");
    std::string longer = "X:" + std::string(400, 'x');
    EXPECT_TRUE(TakePrefix(longer, "X:"));
    EXPECT_EQ(longer.size(), 255u);
}

TEST(FieldReader, TakesFieldsInTurnAndRefusesNonNumbers) {
    net::FieldReader reader("12:-3:x:rest:more");
    EXPECT_EQ(reader.nextInt(), 12);
    EXPECT_EQ(reader.nextInt(), -3);
    // The bad field is used up although the call throws: "x" is gone from what rest() returns
    // next.
    EXPECT_THROW(reader.nextInt(), net::FieldError);
    // rest() only looks ahead; the next() after it still returns "rest".
    EXPECT_EQ(reader.rest(), "rest:more");
    EXPECT_EQ(reader.next(), "rest");
    EXPECT_EQ(reader.next(), "more");
    EXPECT_TRUE(reader.atEnd());
    // Reading past the end gives an empty string and does not throw.
    EXPECT_EQ(reader.next(), "");
    // Conversion is strict: no blanks, no plus sign, no hexadecimal, no fraction, and nothing
    // beyond the range of an int.
    for (const char* bad : {"", " 1", "1 ", "+1", "0x10", "99999999999", "1.5"})
        EXPECT_THROW(net::fieldToInt(bad), net::FieldError) << bad;
    // Each B5 byte becomes a zero byte. The expected length, 3+1+3+1 = 8, is given because a plain
    // literal would end at the first zero.
    EXPECT_EQ(net::noticeText("one\xB5two\xB5"), std::string("one\0two\0", 8));
}

// A name counts only at the start of the message, so "Elo:" inside an "SMes:" message is plain
// content. The colon is part of the name, which keeps "Watch:" from taking "WatchS:pos". Handlers
// get the text after the name.
TEST_F(NetTest, CommandNamesAreTriedInTheirOrder) {
    std::vector<std::string> calls;
    net::registerServerHandler("SMes:", [&](const std::string& f) { calls.push_back("SMes " + f); });
    net::registerServerHandler("Elo:", [&](const std::string& f) { calls.push_back("Elo " + f); });
    net::registerServerHandler("Watch:", [&](const std::string& f) { calls.push_back("Watch " + f); });
    net::registerServerHandler("WatchS:", [&](const std::string& f) { calls.push_back("WatchS " + f); });
    HandleServerMessage("SMes:Elo:bob:1600/20");
    HandleServerMessage("WatchS:pos");
    HandleServerMessage("Watch:a:b");
    EXPECT_EQ(calls, (std::vector<std::string>{"SMes Elo:bob:1600/20", "WatchS pos", "Watch a:b"}));
}

// An unknown name, an empty message and a name in the wrong case leave no trace. A known family
// without a handler puts the whole message in the error trace, so this test needs "Add:" and ">"
// to be unregistered when it starts.
TEST_F(NetTest, UnknownCommandsAreIgnoredAndUnhandledFamiliesAreWrittenToTheErrorTrace) {
    HandleServerMessage("Xyz:1");
    HandleServerMessage("");
    HandleServerMessage("add:bob");
    EXPECT_TRUE(traceErrors.empty());
    HandleServerMessage("Add:bob:1500/3:M-TFR");
    HandleServerMessage(">(anna)hi");
    EXPECT_TRUE(tracedError("Add:bob:1500/3:M-TFR"));
    EXPECT_TRUE(tracedError(">(anna)hi"));
}

// The result tells whether the name was accepted. "Err:" is refused although the dispatcher knows
// it, since it acts on those messages itself.
TEST_F(NetTest, OnlyFamilyCommandsCanBeRegistered) {
    EXPECT_TRUE(net::registerServerHandler("Inv:", [](const std::string&) {}));
    EXPECT_TRUE(net::registerServerHandler(">", [](const std::string&) {}));
    EXPECT_FALSE(net::registerServerHandler("Err:", [](const std::string&) {}));
    EXPECT_FALSE(net::registerServerHandler("Nope:", [](const std::string&) {}));
}

TEST_F(NetTest, VersionAndRatedBoundsAreTakenOnlyDuringTheLogin) {
    // Read from the running state, so the test does not depend on a particular starting version.
    const int version = ServerVersion;
    HandleServerMessage("Ver:99");
    HandleServerMessage("Rated:1:2:3:4");
    EXPECT_EQ(ServerVersion, version);
    EXPECT_EQ(RatedLimits, DefaultRatedLimits);
    EXPECT_TRUE(tracedError("Refused outside the login: Ver:99"));
    EXPECT_TRUE(tracedError("Refused outside the login: Rated:1:2:3:4"));

    // After these two sends the messages refused above are accepted.
    SendClientVersion();
    SendLogin("anna", "secret");
    HandleServerMessage("Ver:21");
    HandleServerMessage("Rated:1800:1400:300:100");
    EXPECT_EQ(ServerVersion, 21);
    EXPECT_EQ(RatedLimits, (std::array<int, 4>{1800, 1400, 300, 100}));

    // The end of the login's lists closes the sequence (either list may come first).
    for (const char* end : {"Ask:Endall", "See:Endall"}) {
        SCOPED_TRACE(end);
        // Reopened by hand for each ending; otherwise the second pass would begin with the login
        // already closed by the first and prove nothing.
        LoginSequence = true;
        HandleServerMessage(end);
        HandleServerMessage("Ver:5");
        EXPECT_EQ(ServerVersion, 21);
    }
}

TEST_F(NetTest, ConnectionCommandsUpdateTheSessionState) {
    // Without this flag "Ver:" and "Rated:" would be refused, as the test above shows.
    LoginSequence = true;
    HandleServerMessage("Ver:18");
    EXPECT_EQ(ServerVersion, 18);
    HandleServerMessage("Ver:abc");
    EXPECT_EQ(ServerVersion, 18);

    HandleServerMessage("X:");
    EXPECT_TRUE(SaveAcknowledged);
    PurgeReplied = false;
    HandleServerMessage("Purge:");
    EXPECT_TRUE(PurgeReplied);

    HandleServerMessage("GetElo:1612.5/40-and-then-some-more");
    // The stored reply is cut to 20 characters.
    EXPECT_EQ(LastRatingReply, "1612.5/40-and-then-s");

    HandleServerMessage("Rated:1800:1400:300:100");
    EXPECT_EQ(RatedLimits, (std::array<int, 4>{1800, 1400, 300, 100}));
    HandleServerMessage("Rated:1:x:3:4"); // the fields before the bad one keep their new values
    EXPECT_EQ(RatedLimits, (std::array<int, 4>{1, 1400, 300, 100}));

    for (const char* quiet : {"V:", "Conect:hello", "Image:3", "Image:x"})
        HandleServerMessage(quiet);
    // Also covers the malformed "Ver:abc" and "Rated:1:x:3:4" above: a bad number is dropped
    // without an error line.
    EXPECT_TRUE(traceErrors.empty());
}

TEST_F(NetTest, TheRelayIdentifierIsTakenOnlyAsTheReplyToTheRequest) {
    // No request is pending, so the identifier is not stored and the message is noted as an error.
    HandleServerMessage("GetS:forged");
    EXPECT_EQ(PeerId, "");
    EXPECT_TRUE(tracedError("Unrequested"));

    Connected = true;
    OpponentName = "anna";
    RemoteSide = 2;
    SystemRing.Push("GetS:" + std::string(50, 'i')); // the reply, already queued
    // The reply had to be queued beforehand because this call takes it from the ring itself:
    // PeerId is set when it returns, with no pump in the test. The 50 characters are cut to 40.
    RequestPeerId();
    EXPECT_EQ(link.written(), "@GetS:anna|");
    EXPECT_EQ(PeerId, std::string(40, 'i'));

    link.writes.clear();
    // With the identifier known, a plain command leaves wrapped in "@SToS:", the identifier and a
    // colon.
    SendCommand("double");
    EXPECT_EQ(link.written(), "@SToS:" + std::string(40, 'i') + ":double|");
}

TEST_F(NetTest, AnErrorInAHandlerEndsOnlyThatMessage) {
    std::vector<std::string> added;
    net::registerServerHandler("Add:", [&](const std::string& fields) {
        // Noted before the number is read, so a message that then fails is still seen to have
        // arrived.
        added.push_back(fields);
        net::FieldReader(fields).nextInt();
    });
    net::registerServerHandler("Dispo:", [](const std::string&) { throw std::runtime_error("broken"); });
    for (const char* message : {"Add:notanumber", "Dispo:anna", "Add:7"})
        SystemRing.Push(message);
    PumpSystemQueue();
    EXPECT_EQ(added, (std::vector<std::string>{"notanumber", "7"}));
    // Only the runtime_error is traced; the field error from "notanumber" ends its message
    // silently. "Add:7" is delivered after both failures.
    EXPECT_EQ(traceErrors, std::vector<std::string>{"##Except :broken"});
}

TEST(ErrorCodes, EveryCodeHasItsMessageAndOutcome) {
    using enum net::ErrorOutcome;
    struct Case {
        int code;
        int text;
        bool literal;
        net::ErrorOutcome outcome;
    };
    // The text column is an index into TextTable, with 0 for no message, and only 5432 uses a
    // literal text instead. The last four codes have no rule of their own and get the same answer
    // as code 9: leave and end.
    const Case cases[] = {
        {0, 0, false, LoginAccepted},
        {1, 0, false, BackToLoginThenWizard},
        {2, 204, false, BackToLoginPage},
        {3, 205, false, BackToLoginPage},
        {4, 206, false, Stay},
        {5, 207, false, Stay},
        {6, 208, false, Stay},
        {7, 279, false, LeaveAndEnd},
        {8, 280, false, LeaveAndEnd},
        {9, 0, false, LeaveAndEnd},
        {10, 0, false, NoteMailWaiting},
        {11, 282, false, Stay},
        {12, 305, false, Stay},
        {13, 307, false, Stay},
        {150, 322, false, Stay},
        {999, 284, false, Stay},
        {1000, 0, false, BackToLoginPage},
        {1020, 281, false, LeaveAndEnd},
        {1030, 0, false, AskIdentification},
        {1040, 282, false, BackToLoginLeaveDisabled},
        {1050, 283, false, BackToLoginPage},
        {1060, 0, false, SendLoginAgain},
        {3000, 0, false, Stay},
        {5432, 0, true, Stay},
        {14, 0, false, LeaveAndEnd},
        {77, 0, false, LeaveAndEnd},
        {-1, 0, false, LeaveAndEnd},
        {1070, 0, false, LeaveAndEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const net::ErrorRule rule = net::errorRuleFor(c.code);
        EXPECT_EQ(rule.text, c.text);
        EXPECT_EQ(rule.literal, c.literal);
        EXPECT_EQ(rule.outcome, c.outcome);
    }
}

namespace {

// Records what the error outcomes ask of the windows.
struct WindowLog {
    std::vector<std::string> calls;
    // Left empty, it stands for a user who gives no identification.
    std::optional<std::string> identification;

    // The hooks keep a pointer to this log, so it must live as long as messages are being handled,
    // and a new log must be installed before it can record.
    void install() {
        net::LobbyHooks& hooks = net::lobbyHooks();
        hooks.showMessage = [this](const std::string& text, std::uint16_t flags) {
            calls.push_back("box " + text + " " + std::to_string(flags));
            return 1;
        };
        hooks.loginAccepted = [this] { calls.push_back("accepted"); };
        hooks.backToLoginPage = [this](bool enabled) {
            calls.push_back(enabled ? "login" : "login-no-leave");
        };
        hooks.leaveLobby = [this] { calls.push_back("leave"); };
        hooks.closeMainWindow = [this] { calls.push_back("close-main"); };
        hooks.runAccountWizard = [this] { calls.push_back("wizard"); };
        hooks.askIdentification = [this] {
            calls.push_back("identify");
            return identification;
        };
        // Fixed answers for the login page's fields; they come back in the "@Id:" and "@New:"
        // commands checked below.
        hooks.loginField = [] { return std::string("bob"); };
        hooks.passwordField = [] { return std::string("pw"); };
    }
};

} // namespace

TEST_F(NetTest, ErrorMessagesShowTheirTextAndTakeTheirOutcome) {
    // Texts put in by the test, so the expected boxes do not depend on a loaded language.
    TextTable[204] = "wrong password";
    TextTable[282] = "unknown player";
    struct Case {
        const char* message;
        std::vector<std::string> calls;
        std::string written;
    };
    // Calls are compared in order: "Err:2" looks up text 204, shows its box and only then returns
    // to the login page. "Err:x" has no number and does nothing. "Err:1030" asks for the
    // identification, gets none here and falls back to the login page.
    const Case cases[] = {
        {"Err:0", {"accepted"}, ""},
        {"Err:1", {"login", "wizard"}, ""},
        {"Err:2", {"box wrong password 4", "login"}, ""},
        {"Err:1040", {"box unknown player 4", "login-no-leave"}, ""},
        {"Err:9", {"leave", "close-main"}, "@Leave:"},
        {"Err:77", {"leave", "close-main"}, "@Leave:"},
        {"Err:3000", {}, ""},
        {"Err:5432", {"box Erreur 4"}, ""},
        {"Err:x", {}, ""},
        {"Err:1030", {"identify", "login"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        WindowLog log;
        log.install();
        link.writes.clear();
        link.closes = 0;
        // Set again for each case because the leaving ones end with it false; the write log and
        // close count are cleared for the same reason.
        Connected = true;
        HandleServerMessage(c.message);
        EXPECT_EQ(log.calls, c.calls);
        EXPECT_EQ(link.written(), c.written);
        // Only the codes that send "@Leave:" may close the link, once, and end the connection.
        const bool leaves = c.written == "@Leave:";
        EXPECT_EQ(link.closes, leaves ? 1 : 0);
        EXPECT_EQ(Connected, !leaves);
    }
}

TEST_F(NetTest, ErrorsThatContinueTheLoginSendWhatTheyMust) {
    WindowLog log;
    log.install();
    // With an answer given, "Err:1030" sends it along with the login name instead of going back to
    // the login page.
    log.identification = "12345678";
    HandleServerMessage("Err:1030");
    EXPECT_EQ(link.written(), "@Id:bob:12345678|");

    link.writes.clear();
    HandleServerMessage("Err:1060");
    ASSERT_EQ(link.writes.size(), 1u);
    // rfind with position 0 can match only at the start, so this checks the beginning of the
    // command and leaves what follows open.
    EXPECT_EQ(link.writes[0].rfind("@New:bob:pw:34_32-", 0), 0u);

    HandleServerMessage("Err:10");
    EXPECT_TRUE(MailWaiting);
}
