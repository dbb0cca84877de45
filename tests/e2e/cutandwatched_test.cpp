// Real clients around one match, each the whole program in a process of its own, driven only through
// their input against the loopback server that this test starts: a match cut by a lost connection and
// resumed from the lobby, and a third client that watches a match from the lobby's match list.

#include "clientdriver.h"
#include "planenvironment.h"
#include "twoclients.h"

#include "foundation/core/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <sstream>
#include <thread>

namespace {

// Waits (the clients are other processes: nothing to pump) until `done` holds, at most `limitMs`.
bool waitUntil(const std::function<bool()>& done, int limitMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// What a client wrote of the match's turns, without the line that opens each showing of a match.
std::vector<std::string> turnsOf(const std::vector<std::string>& lines) {
    std::vector<std::string> turns;
    for (const std::string& line : lines)
        if (!line.starts_with("match of ")) turns.push_back(line);
    return turns;
}

// A line without the game number it starts with (a watcher numbers from the game it joined).
std::string withoutGameNumber(const std::string& line) {
    const std::size_t blank = line.find(' ');
    return blank == std::string::npos ? line : line.substr(blank + 1);
}

// The lines that begin with `head`, before or after the game's number ("score ", "cut:").
std::vector<std::string> linesOf(const std::vector<std::string>& lines, const std::string& head) {
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.starts_with(head) || withoutGameNumber(line).starts_with(head)) found.push_back(line);
    return found;
}

// The lines with the dice's seed left out of a resumed line: only the client on roll writes it.
std::vector<std::string> withoutResumedSeed(std::vector<std::string> lines) {
    for (std::string& line : lines)
        if (withoutGameNumber(line).starts_with("resumed:") && line.find(" seed ") != std::string::npos)
            line.erase(line.find(" seed "));
    return lines;
}

// What a cut or resumed line says of the match, after its colon.
std::string stateOf(const std::string& line) {
    return line.substr(line.find(':') + 1);
}

// Whether a score line ("score <inviter's> <invitee's> of <length>") ends the match.
bool reachesLength(const std::string& line) {
    std::istringstream in(line);
    std::string word, of;
    int inviterScore = 0, inviteeScore = 0, length = 0;
    in >> word >> inviterScore >> inviteeScore >> of >> length;
    return length > 0 && std::max(inviterScore, inviteeScore) >= length;
}

class ClientsAroundAMatchTest : public TwoClientsTest {
protected:
    void TearDown() override {
        if (watcher.process) finish(watcher, 0); // killed when it still runs
        TwoClientsTest::TearDown();
    }
    // The one match's line of "match list".
    std::string matchLine() {
        const std::vector<std::string> lines = matches();
        return lines.empty() ? std::string() : lines.front();
    }
    Client watcher;
};

TEST_F(ClientsAroundAMatchTest, AMatchCutByALostConnectionIsResumedFromTheLobbyAndPlayedToItsEnd) {
    // A 5-point match, so that the first game (its cube never turned) cannot end it: the cut falls in
    // the second game, after the invitee has doubled there. The inviter stands still at a turn of its
    // own, the test drops its connection once the invitee's last play is saved, the inviter logs in
    // again and resumes from its unfinished matches, and the invitee accepts in its invitation dialog.
    e2e::ClientPlan anna;
    anna.points = 5;
    anna.limitMs = 80000;
    anna.handshakeDir = handshakeDir();
    anna.pauseInGame = 1;
    e2e::ClientPlan bob = anna;
    bob.pauseInGame = -1;
    bob.offerInGame = 1;
    startAnnaAndBob(anna, bob);

    const std::string paused = inviter.positionsFile + ".paused";
    ASSERT_TRUE(waitUntil([&paused] { return core::readFile(paused).has_value(); }, 60000))
        << finish(inviter, 0) << finish(invitee, 0);
    // Nothing in flight: the invitee's last play has been relayed and saved.
    ASSERT_TRUE(waitUntil(
        [this] {
            const std::string line = matchLine();
            return line.find("status=active") != std::string::npos &&
                   line.find("dirty=0") != std::string::npos;
        },
        5000))
        << matchLine();
    ctl("drop anna");

    EXPECT_EQ(finish(inviter, 90000), "");
    EXPECT_EQ(finish(invitee, 30000), "");
    const std::vector<std::string> seenByInviter = positions(inviter);
    expectSamePositions(withoutResumedSeed(seenByInviter), withoutResumedSeed(positions(invitee)));
    // One cut, in the second game, and the match went on from the board, cube, dice and score it was
    // cut at, the inviter to play, to its end.
    const std::vector<std::string> cuts = linesOf(seenByInviter, "cut:");
    const std::vector<std::string> resumptions = linesOf(seenByInviter, "resumed:");
    ASSERT_EQ(cuts.size(), 1u);
    ASSERT_EQ(resumptions.size(), 1u);
    EXPECT_TRUE(cuts[0].starts_with("1 cut")) << cuts[0];
    EXPECT_EQ(stateOf(resumptions[0]), stateOf(cuts[0]));
    EXPECT_NE(cuts[0].find("cube 2 inviter's"), std::string::npos) << cuts[0];
    const auto resumed = std::find(seenByInviter.begin(), seenByInviter.end(), resumptions[0]);
    ASSERT_NE(std::next(resumed), seenByInviter.end());
    EXPECT_TRUE(std::next(resumed)->starts_with("1 inviter")) << *std::next(resumed);
    const std::vector<std::string> scores = linesOf(seenByInviter, "score ");
    ASSERT_FALSE(scores.empty());
    EXPECT_TRUE(reachesLength(scores.back())) << scores.back();
    EXPECT_NE(matchLine().find("status=finished"), std::string::npos) << matchLine();
}

TEST_F(ClientsAroundAMatchTest, AThirdClientWatchesFromTheLobbyTheSamePositionsAndSendsThePlayersNothing) {
    // Two clients play a 3-point match; a third logs in, chooses the match in the lobby's match list
    // and watches it to its end. From the turn it joined at, the watcher's turns, boards and scores
    // are the players' own.
    e2e::ClientPlan anna;
    anna.handshakeDir = handshakeDir();
    e2e::ClientPlan bob = anna;
    bob.offerInGame = 1;
    startAnnaAndBob(anna, bob);
    addAccount("carl");
    e2e::ClientPlan carl;
    carl.watchedInviter = "anna";
    watcher.login = "carl";
    watcher.environment = e2e::planEnvironment(carl);
    start(watcher);

    // The server has the watcher among the match's watchers: its session, for the traffic below.
    std::string watcherSession;
    ASSERT_TRUE(waitUntil(
        [this, &watcherSession] {
            for (const std::string& line : ctl("sessions"))
                if (line.find(" carl ") != std::string::npos && line.find("watching=1") != std::string::npos)
                    watcherSession = line.substr(0, line.find(' '));
            return !watcherSession.empty();
        },
        30000));
    EXPECT_EQ(finish(inviter, 60000), "");
    EXPECT_EQ(finish(invitee, 30000), "");
    EXPECT_EQ(finish(watcher, 30000), "");
    const std::vector<std::string> traffic = ctl("log");

    const std::vector<std::string> seenByInviter = positions(inviter);
    expectSamePositions(seenByInviter, positions(invitee));
    std::vector<std::string> played;
    for (const std::string& line : turnsOf(seenByInviter))
        played.push_back(withoutGameNumber(line));
    const std::vector<std::string> seenByWatcher = turnsOf(positions(watcher));
    ASSERT_FALSE(seenByWatcher.empty());
    EXPECT_TRUE(reachesLength(seenByWatcher.back())) << seenByWatcher.back();
    std::vector<std::string> watched;
    for (const std::string& line : seenByWatcher)
        watched.push_back(withoutGameNumber(line));
    const auto joined = std::find(played.begin(), played.end(), watched.front());
    ASSERT_NE(joined, played.end()) << "the watcher's first turn was never played: " << watched.front();
    expectSamePositions(std::vector<std::string>(joined, played.end()), watched);

    // Nothing the watcher sent was for the players: no game traffic, no save, no result.
    for (const std::string& entry : traffic) {
        std::istringstream in(entry);
        std::string sequence, ms, session, direction;
        in >> sequence >> ms >> session >> direction;
        if (session != watcherSession || direction != "<") continue;
        for (const char* command : {"@STo", "@Save:", "@EndG"})
            EXPECT_EQ(entry.find(command), std::string::npos) << entry;
    }
}

} // namespace
