/*
 * Throws NotBuiltYet at once, so the game start stops here.
 */
#include "board/pending.h"

void ExchangeGameStart() {
    throw NotBuiltYet("ExchangeGameStart");
}
