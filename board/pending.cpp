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
void InitCheckers() {
    throw NotBuiltYet("InitCheckers");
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
