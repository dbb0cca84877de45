#pragma once

// The record of the current game: one node per turn with the position at its start, the roll, the cube
// action and the steps played. The game flow appends a node at the start of every turn and fills it
// as the turn is played; a cursor (`Current`) marks the turn being played or shown.

#include "engine/board.h"
#include "engine/objlist.h"

#include <array>
#include <cstdint>
#include <string>

class TRecordNode : public TElementObj {
public:
    // The position at the start of the turn, in the layout of the stored position records.
    std::int16_t Cube =
        1; // 1: centred at 1; else the value, positive when side 1 owns it, negative for side 2
    std::array<std::uint8_t, 31> Zone{}; // [1..30]: zone of checker records 1..30
    std::array<std::uint8_t, 31> Slot{}; // [1..30]: slot of checker records 1..30
    std::uint8_t Die1 = 0, Die2 = 0;     // the roll of the turn, 0 until rolled
    std::uint8_t Player = 0;             // side to play, 1 or 2

    std::uint8_t StepCount = 0; // steps played in the turn, 0..4
    bool Doubled = false;       // the side to play offered the cube at the start of the turn
    std::uint16_t CubeAfter = 0;
    std::array<std::uint8_t, 5> From{};    // [1..4]: start point of each step, side 1's numbering, 0 = none
    std::array<std::uint8_t, 5> StepDie{}; // [1..4]: die of each step, 0 = none

    // The cube is 16-bit so that a value past 128 (an unlimited match) is kept, not cut to a byte.
    void Init(std::uint16_t Cube, std::uint8_t CubeOwner, std::uint8_t Player, const CheckerTable& Checkers);
    void ClearMove();
    // The record line of the turn: the dice, a colon and the play ("6:5 24/13 "), or text 32 before
    // the roll.
    void MoveText(std::string& S) const;
};

class TGameRecord : public ObjList<TRecordNode> {
public:
    TRecordNode* Current() const { return m_current; }
    void SetCurrent(TRecordNode* node) { m_current = node; }

    // An empty record; callers clear the list first when they reuse it.
    void Init();
    // Starts a new turn: drops every node after `Current`, appends a node built from the arguments and
    // makes it current.
    void AddPosition(std::uint16_t Cube, std::uint8_t CubeOwner, std::uint8_t Player,
                     const CheckerTable& Checkers);
    void CutAfterCurrent();
    // Empties the record and its cursor.
    void Reset();

private:
    TRecordNode* m_current = nullptr;
};

// The record of the game on the board; it lives for the whole program.
extern TGameRecord GameRecord;
