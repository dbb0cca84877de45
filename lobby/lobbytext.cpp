/*
 * Cuts match lines, chat senders and counts out of plain text and builds the texts, requests and
 * file names that the windows need. Most parsing rests on two helpers that split at a mark and
 * tolerate its absence. The preview, the web address and the final save also act on the outside,
 * through net hooks, sent commands and the replaceable lobby seam. The preview shares two globals:
 * a pending flag that blocks a second request and the player an operator is looking at.
 */
#include "lobby/lobbytext.h"

#include "controls/glistbox.h"
#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/core/rounding.h"
#include "foundation/core/strings.h"
#include "foundation/core/texttable.h"
#include "net/browser.h"
#include "net/dispatcher.h"
#include "net/fields.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/requests.h"
#include "platform/cp1252.h"

#include <algorithm>
#include <initializer_list>

bool PreviewPending = false;
std::string OperatorTarget;

namespace {

constexpr char ScoreSeparator = '\xE0'; // "à" between the two scores
constexpr std::string_view UnknownAverage = "----";

// The text before the first `mark`, and the text after it; without a mark nothing comes before it
// and the whole text after it, as the match lines have always been cut.
std::string before(std::string_view text, char mark) {
    const std::size_t at = text.find(mark);
    return at == std::string_view::npos ? std::string() : std::string(text.substr(0, at));
}

std::string after(std::string_view text, char mark) {
    const std::size_t at = text.find(mark);
    return std::string(at == std::string_view::npos ? text : text.substr(at + 1));
}

bool listed(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool isOperatorLogin(const std::string& login) {
    return lobby::upperCase(login) == "SYSOP";
}

// Both entries are filled, so callers invoke them without testing for an empty function.
lobby::LobbySeam defaultSeam() {
    lobby::LobbySeam seam;
    seam.gameResultOpen = [] { return false; };
    seam.openUrl = OpenUrl;
    return seam;
}

lobby::LobbySeam& installedSeam() {
    // Built at the first call, so its use does not depend on the order in which other static
    // objects are initialised.
    static lobby::LobbySeam seam = defaultSeam();
    return seam;
}

// A login character that cannot stand in a file name of the data folder.
char fileNameChar(char c) {
    // Where char is signed, accented Windows-1252 letters are negative and would pass for control
    // characters below 0x20; the cast prevents that.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"') return '\'';
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) return '_';
    return c;
}

} // namespace

namespace lobby {

bool isComputerPlayer(std::string_view name) {
    return upperCase(name) == upperCase(ComputerOpponentName);
}

namespace {

// Each "%" + conversion in a text replaced by the next argument (or by `missing` once they run out);
// "%%" is a percent sign.
std::string substitute(const std::string& text, char conversion, const std::vector<std::string>& arguments,
                       const std::string& missing) {
    std::string result;
    auto next = arguments.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A percent sign at the end of the text or before any other letter is copied as it stands.
        // For example "%d of %d, 5%%" with the single number 3 becomes "3 of 0, 5%".
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == conversion || text[i + 1] == '%')) {
            if (text[++i] == '%')
                result += '%';
            else
                result += next != arguments.end() ? *next++ : missing;
            continue;
        }
        result += text[i];
    }
    return result;
}

} // namespace

std::string formatCounts(const std::string& text, std::initializer_list<int> numbers) {
    std::vector<std::string> arguments;
    for (const int number : numbers)
        arguments.push_back(std::to_string(number));
    return substitute(text, 'd', arguments, "0");
}

std::string formatTexts(const std::string& text, std::initializer_list<std::string> arguments) {
    return substitute(text, 's', arguments, "");
}

LobbySeam& lobbySeam() {
    return installedSeam();
}

void resetLobbySeam() {
    // Assigns into the existing object, so references obtained from lobbySeam() stay valid.
    installedSeam() = defaultSeam();
}

// Players are looked up by the names between ":" and ">". With neither player a member and ratings
// of 1500 and 1600, "12:ANN/BOB>3à5[7]" is stored as "--12:ANN/BOB>3à5[7]1550". The computer
// player is never looked up, so it gets "-" and leaves the average unknown.
std::string FormatMatchListLine(const LobbyModel& model, const std::string& line) {
    if (line.empty() || line.back() != ']') return {};
    const std::string players = after(line, ':');
    const std::string player1 = TrimWhite(before(players, '/'));
    const std::string player2 = TrimWhite(before(after(players, '/'), '>'));
    const Tclient* client1 = isComputerPlayer(player1) ? nullptr : model.AllPlayers.Find(player1);
    const Tclient* client2 = isComputerPlayer(player2) ? nullptr : model.AllPlayers.Find(player2);
    auto mark = [](const Tclient* client) { return client && client->flag(3) == 'T' ? '*' : '-'; };
    std::string stored;
    stored += mark(client1);
    stored += mark(client2);
    stored += line;
    // A rating of 0 counts as unknown; averaging it in would halve the other player's figure.
    if (client1 && client2 && client1->Elo != 0 && client2->Elo != 0)
        stored += std::to_string(core::roundHalfEven((client1->Elo + client2->Elo) * 0.5));
    else
        stored += UnknownAverage;
    return stored;
}

} // namespace lobby

std::optional<lobby::MatchPreview> OpenMatchPreview(const std::string& Line) {
    // Tested before anything changes: an empty line neither sets the flag nor sends a request.
    // Once set below, the flag turns further calls away until it is reset.
    if (PreviewPending || Line.empty()) return std::nullopt;
    PreviewPending = true;
    // Stored match lines carry two marks before the number, other lines none; "*-12:ANN/BOB" and
    // "12:ANN/BOB" both give "12". The minimum keeps substr from throwing on a line that is a
    // single mark.
    const bool marked = Line[0] == '*' || Line[0] == '-';
    const std::string matchNo =
        before(std::string_view(Line).substr(marked ? std::min<std::size_t>(2, Line.size()) : 0), ':');
    const std::string login = net::lobbyHooks().loginField();
    const std::string upperLogin = lobby::upperCase(login);
    std::string request = matchNo;
    // For these logins the number alone is not enough while a target is set: with target "ann" and
    // match 12 the request is "ANN:12".
    if (!OperatorTarget.empty() && (upperLogin == "SYSOP" || upperLogin == "VRENTOK"))
        request = lobby::upperCase(OperatorTarget) + ":" + matchNo;
    SendCommand("@SeePos:" + request);

    lobby::MatchPreview view;
    view.RequestLine = Line;
    std::string rest = after(Line, ':');
    // A line without "/" names only the opponent, so the first player is the user or, for an
    // operator, the player being looked at.
    if (rest.find('/') != std::string::npos) {
        view.Player1 = TrimWhite(before(rest, '/'));
        rest = after(rest, '/');
    } else {
        view.Player1 = isOperatorLogin(login) ? OperatorTarget : login;
    }
    view.Player2 = TrimWhite(before(rest, '>'));
    rest = after(rest, '>');
    // From here each field ends at its own mark. If a mark is absent, its field stays empty and
    // the rest remains whole for the next cut.
    view.Score1 = TrimWhite(before(rest, ScoreSeparator));
    rest = after(rest, ScoreSeparator);
    view.Score2 = TrimWhite(before(rest, '['));
    rest = after(rest, '[');
    std::string length = before(rest, ']');
    // Removed before trimming and before the comparison, so "-7" shows as "7" and "-9999" still
    // counts as unlimited.
    if (!length.empty() && length[0] == '-') length.erase(0, 1);
    length = TrimWhite(length);
    view.Length = length == lobby::UnlimitedLength ? Text(296) : length;
    return view;
}

// Reduces the text to a bare upper-case name, which must equal a list entry exactly: "(ab$ann)"
// becomes "ab$ann", then "ann", then "ANN". A bracket that is never closed yields an empty name.
bool IsBlockedSender(const lobby::PrivateNames& Names, std::string_view S) {
    if (S.empty()) return false;
    std::string sender(S);
    if (const std::size_t open = S.find('('); open != std::string_view::npos) {
        const std::size_t close = S.find(')', open + 1);
        sender = close == std::string_view::npos ? std::string()
                                                 : std::string(S.substr(open + 1, close - open - 1));
    }
    if (const std::size_t dollar = sender.find('$'); dollar != std::string::npos) sender.erase(0, dollar + 1);
    return listed(Names.Blocked, TrimWhite(lobby::upperCase(sender)));
}

bool HasUnfinishedMatchWith(const lobby::LobbyModel& Model, std::string_view Name) {
    return listed(Model.UnfinishedOpponents, TrimWhite(lobby::upperCase(Name)));
}

bool IsFavouriteName(const lobby::PrivateNames& Names, std::string_view Name) {
    if (Name.empty()) return false;
    std::string name = TrimWhite(lobby::upperCase(Name));
    // A std::string compares a trailing zero byte like any other character, so leaving it would
    // prevent a match with the list.
    if (!name.empty() && name.back() == '\0') name.pop_back();
    return listed(Names.Favourites, name);
}

void ScoreTextToEnglish(std::string& S) {
    const std::size_t at = S.find(ScoreSeparator);
    if (at != std::string::npos) S.replace(at, 1, "to");
}

void InvalidateListRow(TGListBox& List, int I) {
    QRect rect;
    if (I < List.Count()) {
        rect = List.ItemRect(I);
    } else {
        // QRect's bottom() is the last pixel inside the row, hence the + 1: a last row ending at
        // pixel 59 puts the empty area at 60. The height is held at 0 or more for when the rows
        // fill the viewport.
        const int top = List.Count() > 0 ? List.ItemRect(List.Count() - 1).bottom() + 1 : 0;
        rect = QRect(0, top, List.viewport()->width(), std::max(0, List.viewport()->height() - top));
    }
    List.viewport()->update(rect);
}

// The first character of each item is skipped as its sign, so "+5 -3 =1" gives 5, 3 and 1, and the
// text receives 9, 5 and 3. The third count shows only through the total.
std::string FormatMatchCounts(std::string_view F) {
    const std::string_view counts = F.substr(0, F.find(':'));
    int values[3] = {};
    std::size_t start = 0;
    for (int& value : values) {
        // After the last item the search finds no space, and the minimum turns that into the end
        // of the text. The next start then lies past the end, which the check below catches before
        // substr could throw.
        const std::size_t end = std::min(counts.find(' ', start), counts.size());
        const std::string_view item =
            start < counts.size() ? counts.substr(start, end - start) : std::string_view();
        value = net::fieldToInt(TrimWhite(item.empty() ? item : item.substr(1)));
        start = end + 1;
    }
    return lobby::formatCounts(Text(304), {values[0] + values[1] + values[2], values[0], values[1]});
}

void OpenUrlConfirmed(const std::string& Address) {
    net::LobbyHooks& hooks = net::lobbyHooks();
    if (!net::isWebAddress(Address)) {
        hooks.showMessage(Text(318), 4);
        return;
    }
    // The address is shown under the question, so that the user sees where a link leads.
    std::string question = Text(317);
    // The zero byte divides the question from the address within one string; appending it as a
    // char keeps it, where a C string would end there.
    question += '\0';
    question += Address;
    if (hooks.showMessage(question, 9) != 1) return;
    if (!lobby::lobbySeam().openUrl(Address, Language != 1)) hooks.showMessage(Text(318), 4);
}

std::optional<std::string> UserDataFileName(std::string_view Ext) {
    // Upper case makes one file serve a login however its letters were typed.
    const std::string login = lobby::upperCase(net::lobbyHooks().loginField());
    if (login.empty()) return std::nullopt;
    std::string name;
    for (char c : login)
        name += fileNameChar(c);
    return core::safeDataPath(LocalDir + "DATA/", name + "." + std::string(Ext));
}

// One satisfied limit is enough, and a value exactly on a limit does not satisfy it. With ratings
// 1500 and 1800 and experiences 40 and 900, high is 1800, low is 1500, the experience tested is 40
// and the difference is 300. Equal ratings are not swapped, so the second player's experience is
// then the one tested.
bool IsRatedPairing(double Elo1, double Elo2, double Exp1, double Exp2) {
    double high = Elo1;
    double low = Elo2;
    double weakerExperience = Exp2;
    if (Elo1 < Elo2) {
        std::swap(high, low);
        weakerExperience = Exp1;
    }
    const auto [a, b, c, d] = RatedLimits;
    return high < a || low > b || weakerExperience > d || high - low < c;
}

void SendFinalSave() {
    // Every condition must hold: the user is playing rather than watching, no result dialog is
    // open, the game is in its moving state and the server version is at least 18. Otherwise
    // nothing is sent.
    if (!Watching && !lobby::lobbySeam().gameResultOpen() && GameState == StateMoving && ServerVersion >= 18)
        SendSavePosition(true);
}
