// enginecli: the engine's rules, evaluation and computer player from the command line, one process for
// a whole file of lines read from standard input (positionline.h gives their forms).
//
//   enginecli plays    each line "b0 .. b25 d1 d2": the resulting position of every play of the list
//                      the game flow counts (26 counts from the mover's side, not turned; a double's
//                      four-step plays are not compared, so a position may come twice), one per line,
//                      best first, then an empty line; a roll that cannot be played prints the empty
//                      line alone
//   enginecli eval     each line "b0 .. b25" (dice after it are allowed and unused): the static value
//                      and the gammon coefficient Aux, both printed exactly (shortest round-trip form)
//   enginecli choose   each line "b0 .. b25 d1 d2": the computer's play with the default profile,
//                      "from F1 F2 F3 F4 dice S1 S2 after b0 .. b25" (0 = no step; a double plays all
//                      its steps with S1; the position after the play, from the mover's side)
//   enginecli bearoff  each line "c6 c5 c4 c3 c2 c1": the bear-off table's value of that home board
//   enginecli cube     each line "b0 .. b25 cube owner length score opponent-score": with the mover on
//                      roll, "double yes|no E take yes|no E": whether the computer, as the mover, doubles,
//                      and whether, as the opponent, it takes the mover's double, each with its estimate
//                      (the doubler's for the double, the taker's for the take; "-" when the opponent
//                      owns the cube and no estimate is made)
//
// A line that is not valid prints "error: <reason>" (plays: and the empty line) and the next line is
// read. The position is played with the cube centred at 1 and no match (cube: as the line says),
// gammons counting. The bear-off table is read from the build tree's DATA/ (else from DATA/ below the
// working directory); `--endgame FILE` names another file and `--no-endgame` runs without one.

#include "engine/bearoff.h"
#include "engine/computer.h"
#include "engine/cube.h"
#include "engine/evaluate.h"
#include "engine/movegen.h"
#include "foundation/core/globals.h"
#include "foundation/core/playerprofile.h"
#include "positionline.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

namespace {

std::string realText(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

void appendNumber(std::string& text, int value) {
    text.push_back(' ');
    text.append(std::to_string(value));
}

void flush(std::string& out) {
    std::fwrite(out.data(), 1, out.size(), stdout);
    out.clear();
}

int usage() {
    std::fputs("usage: enginecli plays|eval|choose|bearoff|cube [--endgame FILE | --no-endgame] < lines\n",
               stderr);
    return 2;
}

// The estimate a cube decision reports before it answers.
std::optional<double> reportedEstimate;

void recordEstimate(int step, const TBoard*, const TMoveNode*, double value) {
    if (step == ProgressCubeEstimate) reportedEstimate = value;
}

void loadEndgameFrom(const std::optional<std::string>& file, bool none) {
    if (none) return;
    if (file) {
        engine::loadEndgameFile(*file);
        return;
    }
    // The program keeps its data in DATA/ at the top of the build tree, two folders above this tool.
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) AppDir = self.parent_path().parent_path().parent_path().string() + "/";
    LoadEndgame();
}

// The position as side 1's, with the match state of the state block; the mover is side 1.
void setGameOf(const enginecli::PositionLine& line) {
    CubeValue = static_cast<std::uint16_t>(line.cube);
    CubeOwner = static_cast<std::uint8_t>(line.owner);
    MatchMode = line.length > 0;
    MatchLength = line.length;
    MatchScores = {0, line.moverScore, line.opponentScore};
    SideToPlay = 1;
    OffCount = {0, static_cast<std::uint8_t>(CheckersPerSide - engine::moverCheckers(line.board)),
                static_cast<std::uint8_t>(CheckersPerSide - engine::opponentCheckers(line.board))};
    BarCount = {0, static_cast<std::uint8_t>(line.board[MoverBar]),
                static_cast<std::uint8_t>(-line.board[OpponentBar])};
    Checkers = engine::checkerTableOf(line.board, 1);
}

std::string choose(const enginecli::PositionLine& line) {
    setGameOf(line);
    std::uint8_t from[5] = {}, die1 = 0, die2 = 0;
    ChooseMove(Checkers, 1, static_cast<std::uint8_t>(line.die1), static_cast<std::uint8_t>(line.die2),
               from[1], from[2], from[3], from[4], die1, die2);
    TBoard after = line.board;
    const std::uint8_t dice[5] = {0, die1, die2, die1, die1};
    for (int k = 1; k <= 4 && from[k] != 0; ++k)
        MoveChecker(after, from[k], dice[k]);
    std::string text = "from";
    for (int k = 1; k <= 4; ++k)
        appendNumber(text, from[k]);
    text += " dice";
    appendNumber(text, die1);
    appendNumber(text, die2);
    return text + " after " + enginecli::boardText(after);
}

std::string cube(const enginecli::PositionLine& line) {
    setGameOf(line);
    std::string text;
    for (const bool doubling : {true, false}) {
        reportedEstimate.reset();
        const bool yes =
            doubling ? ComputerDoubles(Checkers, 1, CubeOwner) : ComputerTakes(Checkers, 1, CubeOwner);
        text += doubling ? "double " : " take ";
        text += yes ? "yes " : "no ";
        text += reportedEstimate ? realText(*reportedEstimate) : std::string("-");
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    std::optional<std::string> endgameFile;
    bool noEndgame = false;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--endgame" && i + 1 < argc)
            endgameFile = argv[++i];
        else if (option == "--no-endgame")
            noEndgame = true;
        else
            return usage();
    }
    if (command != "plays" && command != "eval" && command != "choose" && command != "bearoff" &&
        command != "cube")
        return usage();

    ResetGlobalState();
    CubeValue = 1;
    engine::resetComputerPlayer();
    engine::setComputerParamsOf(core::builtInDefaultProfile());
    if (command == "choose" || command == "bearoff" || command == "cube")
        loadEndgameFrom(endgameFile, noEndgame);
    if (command == "bearoff" && !EndgameTable) {
        std::fputs("enginecli: the bear-off table cannot be read\n", stderr);
        return 1;
    }
    EngineProgress = recordEstimate;

    std::ios::sync_with_stdio(false);
    engine::MoveGenerator generator;
    std::string line;
    std::string out;
    std::string error;
    while (std::getline(std::cin, line)) {
        if (command == "bearoff") {
            if (const auto counts = enginecli::parseHomeBoardLine(line, error)) {
                TBoard home{};
                for (std::size_t point = 1; point <= 6; ++point)
                    home[point] = static_cast<std::int8_t>((*counts)[point]);
                out += std::to_string(BearoffValue(home)) + "\n";
            } else {
                out += "error: " + error + "\n";
            }
            if (out.size() > 1 << 16) flush(out);
            continue;
        }
        const auto trailer = command == "eval"   ? enginecli::Trailer::OptionalDice
                             : command == "cube" ? enginecli::Trailer::CubeState
                                                 : enginecli::Trailer::Dice;
        const auto position = enginecli::parsePositionLine(line, trailer, error);
        if (!position) {
            out += "error: " + error + "\n";
            if (command == "plays") out += "\n";
        } else if (command == "plays") {
            for (const engine::Play& play : generator.generate(position->board, position->die1,
                                                               position->die2, engine::Duplicates::Drop))
                out += enginecli::boardText(play.After) + "\n";
            out += "\n";
        } else if (command == "eval") {
            double aux = 1.0;
            const double value = Evaluate(position->board, aux);
            out += realText(value) + " " + realText(aux) + "\n";
        } else if (command == "choose") {
            out += choose(*position) + "\n";
        } else {
            out += cube(*position) + "\n";
        }
        if (out.size() > 1 << 16) flush(out);
    }
    flush(out);
    return 0;
}
