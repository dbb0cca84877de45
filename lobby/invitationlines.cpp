/*
 * Takes the lobby's text lines apart with two small cutters, before and after, which nest so that
 * a field between two marks is the text before one mark within the text after the other. A missing
 * mark yields the whole text, an empty text or nullopt rather than an exception, so callers test
 * the result. Outgoing lines are built here in the shape that refusedInvitationLine later
 * searches, so a change to either must be matched in the other.
 */
#include "lobby/invitationlines.h"

#include "board/matchlog.h"
#include "foundation/core/strings.h"
#include "lobby/lobbymodel.h"

#include <stdexcept>

namespace lobby {

namespace {

// Without c, find gives npos and substr returns the whole text; after returns an empty one
// instead.
std::string_view before(std::string_view text, char c) {
    return text.substr(0, text.find(c));
}
std::string_view after(std::string_view text, char c) {
    const std::size_t at = text.find(c);
    return at == std::string_view::npos ? std::string_view() : text.substr(at + 1);
}
std::optional<int> number(std::string_view text) {
    int value = 0;
    if (!core::parseInt(TrimBlanks(text), value)) return std::nullopt;
    return value;
}
bool endsWith(std::string_view text, std::string_view tail) {
    // The size test comes first because the unsigned subtraction would wrap for a text shorter
    // than its tail.
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

} // namespace

std::optional<ResumeLine> parseResumeLine(std::string_view line) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::optional<int> no = number(line.substr(0, colon));
    if (!no) return std::nullopt;
    ResumeLine resume;
    resume.MatchNo = *no;
    // Skips the colon and the blank behind it: "12: Paul > 3 à 5 [7]" leaves "Paul > 3 à 5 [7]".
    // The minimum matters for a line ending in its colon, where substr would throw on a start past
    // the end.
    resume.Description = std::string(line.substr(std::min(line.size(), colon + 2)));
    resume.ScoreText = TrimBlanks(after(line, '>'));
    return resume;
}

std::string outgoingResumeLine(const ResumeLine& line) {
    std::string description = line.Description;
    // Only the first blank is replaced: "Paul > 3 à 5 [7]" with match 12 becomes "Paul:> 3 à 5
    // [7]:#12", so invitationName finds "Paul" before the first colon.
    if (const std::size_t blank = description.find(' '); blank != std::string::npos) description[blank] = ':';
    return description + ":#" + std::to_string(line.MatchNo);
}

std::string unfinishedOpponent(std::string_view line) {
    std::string opponent = TrimBlanks(before(after(line, ':'), '>'));
    if (opponent.find("-N\xB0-") != std::string::npos) opponent.resize(opponent.find("-N\xB0"));
    return opponent;
}

std::vector<std::string> unfinishedMatchesWith(const LobbyModel& model, std::string_view name) {
    std::vector<std::string> lines;
    for (const ModelList::Line& line : model.UnfinishedMatchLines.lines())
        if (!isPlaceholder(line.text) && sameIgnoringCase(unfinishedOpponent(line.text), TrimBlanks(name)))
            lines.push_back(line.text);
    return lines;
}

std::string scoreSentence(const std::string& scoreText, bool swap) {
    std::string sentence;
    try {
        // A score text that makes MatchScoreText throw is shown as it stands, so one odd line does
        // not stop the dialog from being filled.
        MatchScoreText(scoreText, swap, sentence);
    } catch (const std::exception&) {
        return scoreText;
    }
    return sentence;
}

std::string resumeEntryText(std::string_view line) {
    return scoreSentence(TrimBlanks(after(line, '>')));
}

std::optional<int> bracketedLength(std::string_view line) {
    const std::size_t open = line.find('[');
    // The search starts at the opening bracket, so that a "]" further left is not taken for its
    // partner.
    const std::size_t close = line.find(']', open == std::string_view::npos ? 0 : open);
    if (open == std::string_view::npos || close == std::string_view::npos) return std::nullopt;
    return number(line.substr(open + 1, close - open - 1));
}

std::string invitationName(std::string_view line) {
    return TrimBlanks(before(line, ':'));
}

std::optional<int> invitationLength(std::string_view line) {
    if (line.find('#') != std::string_view::npos) return bracketedLength(line);
    return number(before(after(line, ':'), '$'));
}

ReceivedInvitation parseReceivedInvitation(std::string_view line) {
    ReceivedInvitation invitation;
    // The message is split off first, so a "#" or ":" typed in it cannot turn a new invitation
    // into a resumed one.
    const std::string_view head = before(line, '$');
    invitation.Message = std::string(after(line, '$'));
    invitation.Inviter = TrimBlanks(before(head, ':'));
    invitation.Resume = head.find('#') != std::string_view::npos;
    if (invitation.Resume) {
        invitation.ResumeReference = std::string(after(head, '#'));
        // From "Paul : Marie > 3 à 5 [7]:#12" the nested cuts leave "3 à 5 [7]".
        invitation.ScoreText = TrimBlanks(before(after(after(head, ':'), '>'), ':'));
        return invitation;
    }
    invitation.Points = TrimBlanks(after(head, ':'));
    invitation.AnswerName = std::string(before(head, ' '));
    // The answer's points stand behind the second blank: "Paul : 7" has blanks at 4 and 6, so the
    // number is read from position 7.
    const std::size_t first = head.find(' ');
    const std::size_t second = first == std::string_view::npos ? first : head.find(' ', first + 1);
    if (second != std::string_view::npos)
        invitation.AnswerPoints = number(before(head.substr(second + 1), ' ')).value_or(0);
    return invitation;
}

int refusedInvitationLine(const std::vector<std::string>& outgoing, std::string_view refusal) {
    const std::string_view head = before(refusal, '$');
    const std::size_t hash = head.find('#');
    const std::string refuser = invitationName(refusal);
    for (int i = 0; i < static_cast<int>(outgoing.size()); ++i) {
        const std::string& line = outgoing[static_cast<std::size_t>(i)];
        if (!sameIgnoringCase(invitationName(line), refuser)) continue;
        if (hash != std::string_view::npos) {
            // A stored resume line has its description in the middle, so only the tail can be
            // compared: the refusal "Paul:#12$no" looks for a line to Paul ending in ":#12".
            if (endsWith(line, ":" + std::string(head.substr(hash)))) return i;
            continue;
        }
        std::string blank(head);
        if (const std::size_t colon = blank.find(':'); colon != std::string::npos) blank[colon] = ' ';
        if (sameIgnoringCase(line, head) || sameIgnoringCase(line, blank)) return i;
    }
    return -1;
}

} // namespace lobby
