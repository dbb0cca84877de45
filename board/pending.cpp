#include "board/pending.h"

int ShowGameResult() {
    throw NotBuiltYet("ShowGameResult");
}
void RegisterPlayers(bool, bool, std::uint8_t) {
    throw NotBuiltYet("RegisterPlayers");
}
void DrawThinkingGauge(int, const TBoard*, const TMoveNode*, double) {
    throw NotBuiltYet("DrawThinkingGauge");
}
