#pragma once

// The position exported as a text diagram for a message or a forum: the board drawn with characters
// (17 lines), the side to play and its roll, the cube when someone owns it, and the game's moves, one
// turn a line. One byte per character, CR LF line ends.

#include <string>

class QWidget;

// The diagram of the game on the board (`Checkers`, `SideToPlay`, `GameState`, the dice, the cube and
// `GameRecord`). LineFrame draws the frame with the single-line box characters of code page 437,
// otherwise with "-", "|" and "+". The first character of Side1Char marks side 1's checkers, that of
// Side2Char side 2's; an empty one stands for "O" (side 1) or "X" (side 2).
std::string BoardTextDiagram(bool LineFrame, const std::string& Side2Char, const std::string& Side1Char);

// Writes the diagram to FileName, replacing it. The file is written aside and renamed over the old
// one, so a failed export leaves an earlier file as it was; the failure is reported in a message box
// and the result is false.
bool ExportBoardText(const std::string& FileName, bool LineFrame, const std::string& Side2Char,
                     const std::string& Side1Char);

// The file name the export proposes for an opponent: the name with every character that could make
// it a path, or that a file name cannot hold, left out, then ".TXT".
std::string TextExportFileName(const std::string& Opponent);

// The main window's "Export as text" command: the save dialog in the save folder with the
// opponent's name proposed, then the export with the line frame, side 2 as "X" and side 1 as "O".
void ExporterenTXT1Click(QWidget* Parent);
