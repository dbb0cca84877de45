#pragma once

// One online player as the lobby knows him. The lobby's model owns the records; its lists and the
// visible lists only point at them, and a record outlives every list that may still show it.

#include <cstddef>
#include <string>

inline constexpr std::size_t ClientFlagsMax = 10;

class Tclient {
public:
    int State = 3; // 3 arrived, 0 available, 2 playing MatchNo; 1 and 4 or more are not shown
    int MatchNo = 0;
    double Elo = 0; // 0 = unknown
    int Experience = 0;
    // Character 1 the sex ("M", "F", "O" the computer player, "-"), 3 the membership class ("F" not a
    // member, any other letter a member), 4 onwards the country code; at most ClientFlagsMax bytes.
    std::string Flags;

    // The flag character at a 1-based position, 0 past the end.
    char flag(std::size_t position) const { return position <= Flags.size() ? Flags[position - 1] : '\0'; }
    char sex() const { return flag(1); }
    // Only "F" marks a non-member; a missing class letter counts as a member too.
    bool isMember() const { return flag(3) != 'F'; }
    std::string countryCode() const { return Flags.size() > 3 ? Flags.substr(3) : std::string(); }
};
