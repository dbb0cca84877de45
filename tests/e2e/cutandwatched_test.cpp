// Real clients around one match, each the whole program in a process of its own, driven only through
// their input against the loopback server that this test starts: a match cut by a lost connection and
// resumed from the lobby, and a third client that watches a match from the lobby's match list.

#include "childclient.h"

#include "serverfixture.h"

#include "foundation/core/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace {

using e2e::ChildClient;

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

class ClientsAroundAMatchTest : public LocalServerTest {
protected:
    void TearDown() override {
        for (ChildClient* client : {&inviter, &invitee, &watcher})
            client->stop();
        LocalServerTest::TearDown();
    }
    // The clients wait for each other at each game's end through this folder.
    std::string handshakeDir() {
        const std::string dir = dataDir + "handshakes";
        std::filesystem::create_directories(dir);
        return dir;
    }
    // The one match's line of "match list".
    std::string matchLine() {
        const std::vector<std::string> lines = ctl("match list");
        return lines.empty() ? std::string() : lines.front();
    }

    ChildClient inviter;
    ChildClient invitee;
    ChildClient watcher;
};

TEST_F(ClientsAroundAMatchTest, AMatchCutByALostConnectionIsResumedFromTheLobbyAndPlayedToItsEnd) {
    // A 5-point match, so that the first game (its cube never turned) cannot end it: the cut falls in
    // the second game, after the invitee has doubled there. The inviter stands still at a turn of its
    // own, the test drops its connection once the invitee's last play is saved, the inviter logs in
    // again and resumes from its unfinished matches, and the invitee accepts in its invitation dialog.
    addAccount("anna");
    addAccount("bob");
    const std::map<std::string, std::string> longMatch = {{"BREVALUNE_E2E_POINTS", "5"},
                                                          {"BREVALUNE_E2E_LIMIT", "80000"},
                                                          {"BREVALUNE_E2E_HANDSHAKE", handshakeDir()}};
    inviter = {"anna", longMatch, {}, {}, nullptr};
    inviter.environment["BREVALUNE_E2E_INVITE"] = "bob";
    inviter.environment["BREVALUNE_E2E_PAUSE"] = "1";
    invitee = {"bob", longMatch, {}, {}, nullptr};
    invitee.environment["BREVALUNE_E2E_OFFER"] = "1";
    ASSERT_TRUE(invitee.start(dataDir, port()));
    ASSERT_TRUE(inviter.start(dataDir, port()));

    const std::string paused = inviter.positionsFile + ".paused";
    ASSERT_TRUE(e2e::waitUntil([&paused] { return core::readFile(paused).has_value(); }, 60000))
        << inviter.finish(0) << invitee.finish(0);
    // Nothing in flight: the invitee's last play has been relayed and saved.
    ASSERT_TRUE(e2e::waitUntil(
        [this] {
            const std::string line = matchLine();
            return line.find("status=active") != std::string::npos &&
                   line.find("dirty=0") != std::string::npos;
        },
        5000))
        << matchLine();
    ctl("drop anna");

    EXPECT_EQ(inviter.finish(90000), "");
    EXPECT_EQ(invitee.finish(30000), "");
    const std::vector<std::string> seenByInviter = inviter.positions();
    const std::vector<std::string> seenByInvitee = invitee.positions();
    e2e::expectSamePositions(seenByInviter, seenByInvitee);
    // One cut, in the second game, and the match went on from the board, cube, dice and score it was
    // cut at, to its end.
    const std::vector<std::string> cuts = linesOf(seenByInviter, "cut:");
    const std::vector<std::string> resumptions = linesOf(seenByInviter, "resumed:");
    ASSERT_EQ(cuts.size(), 1u);
    ASSERT_EQ(resumptions.size(), 1u);
    EXPECT_TRUE(cuts[0].starts_with("1 cut")) << cuts[0];
    EXPECT_EQ(stateOf(resumptions[0]), stateOf(cuts[0]));
    EXPECT_NE(cuts[0].find("cube 2 inviter's"), std::string::npos) << cuts[0];
    const auto cut = std::find(seenByInviter.begin(), seenByInviter.end(), cuts[0]);
    ASSERT_LT(std::next(cut, 2) - seenByInviter.begin(), static_cast<std::ptrdiff_t>(seenByInviter.size()));
    EXPECT_TRUE(std::next(cut, 2)->starts_with("1 inviter")) << *std::next(cut, 2);
    const std::vector<std::string> scores = linesOf(seenByInviter, "score ");
    ASSERT_FALSE(scores.empty());
    EXPECT_TRUE(reachesLength(scores.back())) << scores.back();
    EXPECT_NE(matchLine().find("status=finished"), std::string::npos) << matchLine();
}

TEST_F(ClientsAroundAMatchTest, AThirdClientWatchesFromTheLobbyTheSamePositionsAndSendsThePlayersNothing) {
    // Two clients play a 3-point match; a third logs in, chooses the match in the lobby's match list
    // and watches it to its end. From the turn it joined at, the watcher's turns, boards and scores
    // are the players' own.
    addAccount("anna");
    addAccount("bob");
    addAccount("carl");
    inviter = {"anna",
               {{"BREVALUNE_E2E_INVITE", "bob"}, {"BREVALUNE_E2E_HANDSHAKE", handshakeDir()}},
               {},
               {},
               nullptr};
    invitee = {
        "bob", {{"BREVALUNE_E2E_OFFER", "1"}, {"BREVALUNE_E2E_HANDSHAKE", handshakeDir()}}, {}, {}, nullptr};
    watcher = {"carl", {{"BREVALUNE_E2E_WATCH", "anna"}}, {}, {}, nullptr};
    ASSERT_TRUE(invitee.start(dataDir, port()));
    ASSERT_TRUE(inviter.start(dataDir, port()));
    ASSERT_TRUE(watcher.start(dataDir, port()));

    // The server has the watcher among the match's watchers: its session, for the traffic below.
    std::string watcherSession;
    ASSERT_TRUE(e2e::waitUntil(
        [this, &watcherSession] {
            for (const std::string& line : ctl("sessions"))
                if (line.find(" carl ") != std::string::npos && line.find("watching=1") != std::string::npos)
                    watcherSession = line.substr(0, line.find(' '));
            return !watcherSession.empty();
        },
        30000));
    const std::vector<std::string> traffic = [this] {
        EXPECT_EQ(inviter.finish(60000), "");
        EXPECT_EQ(invitee.finish(30000), "");
        EXPECT_EQ(watcher.finish(30000), "");
        return ctl("log");
    }();

    const std::vector<std::string> seenByInviter = inviter.positions();
    e2e::expectSamePositions(seenByInviter, invitee.positions());
    std::vector<std::string> played;
    for (const std::string& line : seenByInviter)
        played.push_back(withoutGameNumber(line));
    const std::vector<std::string> seenByWatcher = watcher.positions();
    ASSERT_FALSE(seenByWatcher.empty());
    EXPECT_TRUE(reachesLength(seenByWatcher.back())) << seenByWatcher.back();
    std::vector<std::string> watched;
    for (const std::string& line : seenByWatcher)
        watched.push_back(withoutGameNumber(line));
    const auto joined = std::find(played.begin(), played.end(), watched.front());
    ASSERT_NE(joined, played.end()) << "the watcher's first turn was never played: " << watched.front();
    e2e::expectSamePositions(std::vector<std::string>(joined, played.end()), watched);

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
