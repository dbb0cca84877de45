/*
 * Draws the board as text with a status line, the cube and the list of moves, and saves it to a
 * file chosen by the user. The checkers become signed counts seen from side 1; an empty frame is
 * built, stacks are drawn over it, and the remaining lines are appended. Everything reads the
 * current game globals, so the text shows the moment of the call. The menu handler only picks the
 * file name and leaves writing and error reporting to ExportBoardText.
 */
#include "board/textdiagram.h"

#include "engine/board.h"
#include "engine/gamerecord.h"
#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "foundation/messagedlg.h"
#include "platform/cp1252.h"

#include <QFile>
#include <QFileDialog>

#include <array>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// Sixteen lines of frame and numbers plus the status line. The arrays have one element more, so
// that line numbers can be used as indexes directly.
constexpr int DiagramLines = 17;
constexpr std::size_t FrameWidth = 44;
constexpr int ExportFailedText = 323;

// The characters of a frame, in the order of `frameTemplate`'s arguments.
struct FrameStyle {
    // The styles below are initialised by position, so reordering these members would swap
    // characters in the frame.
    char horizontal, vertical, topLeft, topRight, bottomLeft, bottomRight, topTee, bottomTee;
};

// The single-line box-drawing characters of code page 437.
constexpr FrameStyle LineStyle{'\xC4', '\xB3', '\xDA', '\xBF', '\xC0', '\xD9', '\xC2', '\xC1'};
constexpr FrameStyle PlainStyle{'-', '|', '+', '+', '+', '+', '+', '+'};

// Lines 1 .. 16 of the diagram (index 0 unused) with the frame and no checkers. Columns are counted
// from 1: the frame at 2, 21, 25 and 44, the bar between 22 and 24.
std::array<std::string, DiagramLines + 1> frameTemplate(const FrameStyle& f) {
    const std::string numbers = "   12 11 10 9  8  7       6  5  4  3  2  1  ";
    const auto border = [&](char left, char tee, char right) {
        std::string line(FrameWidth, f.horizontal);
        // String indexes are one below the column numbers: index 20 is column 21, the left edge of
        // the bar.
        line[0] = ' ';
        line[1] = left;
        line[20] = tee;
        line[24] = tee;
        line[43] = right;
        return line;
    };
    std::string inside(FrameWidth, ' ');
    for (std::size_t column : {2u, 21u, 25u, 44u})
        inside[column - 1] = f.vertical;
    std::array<std::string, DiagramLines + 1> lines;
    // The same labels stand above and below. Below they equal the board index; above, the label is
    // 25 minus the index, so index 24 stands under 1 and index 13 under 12.
    lines[1] = numbers;
    lines[2] = border(f.topLeft, f.topTee, f.topRight);
    for (int line = 3; line <= 13; ++line)
        lines[static_cast<std::size_t>(line)] = inside;
    lines[8].replace(21, 3, "Bar");
    lines[14] = border(f.bottomLeft, f.bottomTee, f.bottomRight);
    lines[15] = numbers;
    return lines;
}

// Where a board index's checkers go: its column, the line of the first checker and the direction.
struct StackPlace {
    int index;
    std::size_t column;
    int startLine;
    int direction; // +1 downward, -1 upward
};

std::vector<StackPlace> stackPlaces() {
    std::vector<StackPlace> places;
    for (int i = 0; i < 6; ++i) {
        // Points are three columns apart. For i = 2, index 22 goes to column 36 and index 16 to
        // column 13, both under their labels.
        const std::size_t right = static_cast<std::size_t>(42 - 3 * i),
                          left = static_cast<std::size_t>(19 - 3 * i);
        places.push_back({24 - i, right, 3, 1});
        places.push_back({18 - i, left, 3, 1});
        places.push_back({12 - i, static_cast<std::size_t>(4 + 3 * i), 13, -1});
        places.push_back({6 - i, static_cast<std::size_t>(27 + 3 * i), 13, -1});
    }
    places.push_back({MoverBar, 23, 7, -1});
    places.push_back({OpponentBar, 23, 9, 1});
    return places;
}

char sideMark(const std::string& chosen, char fallback) {
    // Only the first character of the chosen text is used, since a checker takes one column.
    return chosen.empty() ? fallback : chosen.front();
}

// Up to five checkers as marks; more as four marks and the count on the fifth line.
void drawStack(std::array<std::string, DiagramLines + 1>& lines, const StackPlace& place, int count,
               char mark) {
    const auto at = [&](int step) -> std::string& {
        return lines[static_cast<std::size_t>(place.startLine + place.direction * step)];
    };
    if (count <= 5) {
        for (int step = 0; step < count; ++step)
            at(step)[place.column - 1] = mark;
        return;
    }
    for (int step = 0; step < 4; ++step)
        at(step)[place.column - 1] = mark;
    const std::string digits = std::to_string(count);
    at(4)[place.column - 1] = digits[0];
    // A second digit goes into the next column, which is free: for 12 checkers in column 42 the 2
    // lands in column 43, just inside the frame at 44.
    if (digits.size() > 1) at(4)[place.column] = digits[1];
}

std::string statusLine() {
    std::string line = Text(SideToPlay == 1 ? 8 : 9) + " ";
    switch (GameState) {
    case StateTurnStart:
        line += Text(243);
        break;
    case StateMoving:
        line += Text(244) + " " + std::to_string(Dice[1]) + Text(110) + std::to_string(Dice[2]);
        break;
    case StateGameWon:
        line += Text(245);
        break;
    // Other states show only the side's text, without dice or result.
    default:
        break;
    }
    return line;
}

// The record's turns, with the cube actions between them; the list ends at a dropped cube or a
// resignation, which are followed by the end-of-game line.
void appendMoves(std::vector<std::string>& out) {
    const std::string indent(4, ' ');
    bool going = true;
    for (const TRecordNode* node = GameRecord.First(); node != nullptr && going;
         node = TGameRecord::NextOf(node)) {
        std::string move;
        node->MoveText(move);
        // Cube actions are not read from an entry of their own but recognised by a cube value that
        // differs between this node and the next. The resulting line is placed before the text of
        // this node's move.
        if (const TRecordNode* next = TGameRecord::NextOf(node);
            next != nullptr && next->Cube != node->Cube) {
            const int here = std::abs(node->Cube), there = std::abs(next->Cube);
            // Integer division sorts the cases: 2 to 4 gives 2, 1 to 4 gives 4, and 4 to 0 gives
            // 0. The signs are removed first, so only the sizes count.
            const int ratio = here == 0 ? -1 : there / here; // a node without a cube is no double
            std::string cube;
            if (ratio == 0) {
                cube = Text(24) + " / " + Text(27);
                going = false;
            } else if (ratio == 2) {
                cube = Text(24) + " / " + Text(25);
            } else if (ratio == 4) {
                cube = Text(24) + " / " + Text(26);
            } else {
                cube = Text(28) + " / ";
                going = false;
            }
            out.push_back(node->Player == 2 ? indent + cube : cube);
        }
        if (node->Player == 2) move = indent + move;
        // The closing text replaces the move when the node belongs to neither side or when the
        // cube action above ended the list.
        out.push_back(node->Player > 2 || !going ? Text(20) : move);
    }
}

} // namespace

std::string BoardTextDiagram(bool LineFrame, const std::string& Side2Char, const std::string& Side1Char) {
    TBoard board{};
    // Seen from side 1, so positive counts are side 1's checkers and negative ones side 2's; the
    // choice of mark below relies on this.
    CheckersToBoard(Checkers, 1, board);
    auto lines = frameTemplate(LineFrame ? LineStyle : PlainStyle);
    const char side1 = sideMark(Side1Char, 'O'), side2 = sideMark(Side2Char, 'X');
    for (const StackPlace& place : stackPlaces()) {
        const int count = board[static_cast<std::size_t>(place.index)];
        if (count != 0) drawStack(lines, place, std::abs(count), count > 0 ? side1 : side2);
    }
    lines[17] = statusLine();

    std::vector<std::string> out(lines.begin() + 1, lines.end());
    if (CubeOwner != 0)
        out.push_back(Text(246) + std::to_string(CubeValue) + Text(CubeOwner == 1 ? 247 : 248));
    appendMoves(out);

    std::string text;
    for (const std::string& line : out)
        text += line + "\r\n";
    return text;
}

bool ExportBoardText(const std::string& FileName, bool LineFrame, const std::string& Side2Char,
                     const std::string& Side1Char) {
    if (core::writeFileAtomic(FileName, BoardTextDiagram(LineFrame, Side2Char, Side1Char))) return true;
    // The file name follows a NUL within the same string. The NUL is added as a character; the
    // literal "\0" would add nothing, because it ends at once as a C string.
    ShowMessageDlg(Text(ExportFailedText) + '\0' + FileName, 4);
    return false;
}

std::string TextExportFileName(const std::string& Opponent) {
    constexpr std::string_view reserved = "/\\:*?\"<>|";
    std::string name;
    // The cast keeps accented letters: as a signed char, a byte such as 0xE9 is negative and would
    // be dropped with the control characters. "A/B:C" becomes "ABC.TXT".
    for (const char c : Opponent)
        if (static_cast<unsigned char>(c) >= 32 && c != 127 && reserved.find(c) == std::string_view::npos)
            name += c;
    // An empty name takes this branch too, and the result is then just ".TXT".
    if (name.find_first_not_of('.') == std::string::npos) name.clear(); // "." and ".." are folders
    return name + ".TXT";
}

void ExporterenTXT1Click(QWidget* Parent) {
    QFileDialog SaveDialog4(Parent, platform::toUi("Exportation texte"),
                            QFile::decodeName(Settings.Directories.Save.c_str()),
                            platform::toUi("Texte (*.TXT)"));
    SaveDialog4.setObjectName("SaveDialog4");
    SaveDialog4.setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog4.setDefaultSuffix("TXT");
    SaveDialog4.selectFile(platform::toUi(TextExportFileName(OpponentName)));
    // The check for an empty list protects the call to front() below.
    if (SaveDialog4.exec() != QDialog::Accepted || SaveDialog4.selectedFiles().isEmpty()) return;
    // The result can be ignored here because ExportBoardText shows the failure message itself.
    ExportBoardText(QFile::encodeName(SaveDialog4.selectedFiles().front()).toStdString(), true, "X", "O");
}
