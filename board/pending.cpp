#include "board/pending.h"

void StartTurn(bool) {
    throw NotBuiltYet("StartTurn");
}
bool SideIsBlocked() {
    throw NotBuiltYet("SideIsBlocked");
}
void MovePhase() {
    throw NotBuiltYet("MovePhase");
}
int ShowGameResult() {
    throw NotBuiltYet("ShowGameResult");
}
std::uint16_t WinKind() {
    throw NotBuiltYet("WinKind");
}
void EndMatch() {
    throw NotBuiltYet("EndMatch");
}
void ExchangeGameStart() {
    throw NotBuiltYet("ExchangeGameStart");
}
void UnMouvement2Click() {
    throw NotBuiltYet("UnMouvement2Click");
}
void RegisterPlayers(bool, bool, std::uint8_t) {
    throw NotBuiltYet("RegisterPlayers");
}
void DrawThinkingGauge(int, const TBoard*, const TMoveNode*, double) {
    throw NotBuiltYet("DrawThinkingGauge");
}
