// enginecli: the engine's rules and evaluation from the command line, one process for a whole file of
// position lines read from standard input.
//
//   enginecli plays   each line "b0 .. b25 d1 d2": every distinct legal play's resulting position
//                     (26 counts from the mover's side, not turned), one per line, best first, then an
//                     empty line; a roll that cannot be played prints the empty line alone
//   enginecli eval    each line "b0 .. b25" (dice after it are allowed and unused): the static value
//                     and the gammon coefficient Aux, both printed exactly (shortest round-trip form)
//
// A line that is not a valid position prints "error: <reason>" (plays: and the empty line) and the
// next line is read. The evaluation runs with the cube centred at 1 and no match, gammons counting.

#include "engine/evaluate.h"
#include "engine/movegen.h"
#include "foundation/core/globals.h"
#include "positionline.h"

#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

std::string realText(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

void flush(std::string& out) {
    std::fwrite(out.data(), 1, out.size(), stdout);
    out.clear();
}

int usage() {
    std::fputs("usage: enginecli plays|eval < lines\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) return usage();
    const std::string command = argv[1];
    if (command != "plays" && command != "eval") return usage();
    const bool plays = command == "plays";

    ResetGlobalState();
    CubeValue = 1;

    std::ios::sync_with_stdio(false);
    engine::MoveGenerator generator;
    std::string line;
    std::string out;
    std::string error;
    while (std::getline(std::cin, line)) {
        const auto position = enginecli::parsePositionLine(
            line, plays ? enginecli::Dice::Required : enginecli::Dice::Optional, error);
        if (!position) {
            out += "error: " + error + "\n";
            if (plays) out += "\n";
        } else if (plays) {
            for (const engine::Play& play : generator.generate(position->board, position->die1,
                                                               position->die2, engine::Duplicates::Drop))
                out += enginecli::boardText(play.After) + "\n";
            out += "\n";
        } else {
            double aux = 1.0;
            const double value = Evaluate(position->board, aux);
            out += realText(value) + " " + realText(aux) + "\n";
        }
        if (out.size() > 1 << 16) flush(out);
    }
    flush(out);
    return 0;
}
