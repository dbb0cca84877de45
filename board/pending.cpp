#include "board/pending.h"

void ExchangeGameStart() {
    throw NotBuiltYet("ExchangeGameStart");
}
void DrawThinkingGauge(int, const TBoard*, const TMoveNode*, double) {
    throw NotBuiltYet("DrawThinkingGauge");
}
