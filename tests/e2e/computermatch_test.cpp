// One real client against the computer player: it invites "Quorvalindo" from the lobby, the server
// starts the match at once, and the client plays it to its end with the computer's plays made by its
// own engine. Nothing of the opponent's side travels through the server.

#include "twoclients.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

// The two-client fixture with its inviter alone.
class ComputerMatchTest : public TwoClientsTest {
protected:
    Client& player = inviter;
};

struct LogLine {
    char direction;
    std::string text;
};

// The server's traffic log: "<seq> <ms> <session> <direction> <text>" a line.
std::vector<LogLine> trafficOf(const std::vector<std::string>& log) {
    std::vector<LogLine> lines;
    for (const std::string& entry : log) {
        std::istringstream in(entry);
        std::string seq, ms, session, direction;
        in >> seq >> ms >> session >> direction;
        std::string text;
        std::getline(in >> std::ws, text);
        if (direction.size() == 1) lines.push_back({direction[0], text});
    }
    return lines;
}

TEST_F(ComputerMatchTest, AnInvitationOfTheComputerPlayerPlaysAWholeMatchOnTheLocalEngine) {
    addAccount("anna");
    player.login = "anna";
    player.invitee = "Quorvalindo";
    start(player);
    EXPECT_EQ(finish(player, 60000), "");
    EXPECT_EQ(refusals(player), std::vector<std::string>{});

    // The match went to its end, game after game, as the result boxes showed it.
    const std::vector<std::string> seen = positions(player);
    ASSERT_GT(seen.size(), 20u);
    int own = 0, computer = 0, length = 0;
    ASSERT_EQ(std::sscanf(seen.back().c_str(), "score %d %d of %d", &own, &computer, &length), 3)
        << seen.back();
    EXPECT_EQ(length, 3);
    EXPECT_GE(std::max(own, computer), 3);
    const std::vector<std::string> match = ctl("match show 1");
    ASSERT_FALSE(match.empty());
    EXPECT_NE(match[0].find("p0=anna p1=Quorvalindo length=3 s0=" + std::to_string(own) +
                            " s1=" + std::to_string(computer)),
              std::string::npos)
        << match[0];
    EXPECT_NE(match[0].find("status=finished"), std::string::npos) << match[0];

    // From the match's start to the return to the lobby the client only saved its positions and
    // reported the games' ends: no message for the opponent, and none came from him.
    const std::vector<LogLine> traffic = trafficOf(ctl("log"));
    const auto started = std::find_if(traffic.begin(), traffic.end(), [](const LogLine& line) {
        return line.direction == '>' && line.text.starts_with("#Play:Quorvalindo:3:");
    });
    ASSERT_NE(started, traffic.end());
    int gameEnds = 0;
    bool backInLobby = false;
    for (auto line = started + 1; line != traffic.end() && !backInLobby; ++line) {
        if (line->direction == '<') {
            backInLobby = line->text.starts_with("@Purge:");
            gameEnds += line->text.starts_with("@EndG:");
            EXPECT_TRUE(backInLobby || line->text.starts_with("@Save:") || line->text.starts_with("@X:") ||
                        line->text.starts_with("@EndG:"))
                << "sent during the match: " << line->text;
        } else if (line->direction == '>') {
            EXPECT_TRUE(line->text.starts_with("#X:") || line->text.starts_with("#State:"))
                << "received during the match: " << line->text;
        }
    }
    EXPECT_TRUE(backInLobby);
    EXPECT_EQ(gameEnds, std::count_if(seen.begin(), seen.end(),
                                      [](const std::string& line) { return line.starts_with("score "); }));
}

} // namespace
