#pragma once

// The match log (one line per decided match in DATA/Match.log), the text of a rating, decimal numbers
// typed with either separator, and the sentence that states the score of an unfinished match.

#include "board/matchsession.h"

#include <ctime>
#include <functional>
#include <string>

namespace board {

// A player's rating and experience as the lobby knows them; false when the lobby does not know him.
using RatingLookup = std::function<bool(const std::string& name, double& rating, int& experience)>;
// Installed by the lobby; without one every rating part is the last rating reply.
void setRatingLookup(RatingLookup lookup);

// The log's line for the match, without its line end; empty when nothing is logged (watching, or a
// match against an absent opponent left at a tie). `now` is the local time of writing.
std::string matchLogLine(const MatchInfo& record, const std::tm& now);

std::string matchLogPath();

} // namespace board

// Appends the decided match held by Record to the match log. False when nothing could be written.
bool AppendMatchLog(const board::MatchInfo& Record);
// A rating with two decimals, or rounded to the nearest integer (halves to even) without
// Display/EloDec.
std::string FormatRating(double Value);
// A number with "," or "." as its decimal separator; throws std::invalid_argument when the text is
// not a number.
double TextToReal(const std::string& S);
// The sentence for the short score text "3 à 5 [7]", the scores exchanged when Swap is set. Throws
// std::invalid_argument on a malformed number.
void MatchScoreText(const std::string& S, bool Swap, std::string& Text);
