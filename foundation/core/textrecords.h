#pragma once

// The text files of the text table: a plain sequence of records, each a length byte and that many
// bytes of a string scrambled with the text key (escaping on); record i, from 1, is text i. There is
// no header and no count.
//
// A record's plain form is a token (the text's number by convention), one blank, then the text, in
// which "@" stands for a blank (so blanks at the ends survive editing) and the byte 181 ends a line.

#include <string>
#include <string_view>
#include <vector>

namespace core {

inline constexpr char TextLineBreak = static_cast<char>(181);

// The raw records of a text file, at most `maxRecords`; a record cut short by the end of the file
// keeps the bytes that are there.
std::vector<std::string> readTextRecords(std::string_view file, std::size_t maxRecords);

// The text of one scrambled record: the part after the first blank (the whole text when there is
// none), "@" turned into a blank and the byte 181 into the line separator 0.
std::string decodeTextRecord(std::string_view record);

} // namespace core
