#pragma once

// The lines of the invitation queues and of the unfinished-match list, and what the invitation
// dialog and the lobby read out of them. Pure text: every routine here is a function of its lines.
//
//   unfinished match   "<no>: <opponent> > <score text> [<length>]"
//   incoming, new      "<inviter> : <points>$<message>"              (9999 points: unlimited)
//   incoming, resumed  "<inviter> : <description>:#<no>$<message>"
//   outgoing, new      "<invitee>:<points>"
//   outgoing, resumed  "<opponent>:> <score text> [<length>]:#<no>"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lobby {

class LobbyModel;

inline constexpr int UnlimitedPoints = 9999;

// ---- Unfinished matches

struct ResumeLine {
    int MatchNo = 0;
    std::string Description; // the line from the opponent on, as the resume invitation sends it
    std::string ScoreText;   // after ">": "3 à 5 [7]"
};
// Nothing when the line does not begin with a match number and ":".
std::optional<ResumeLine> parseResumeLine(std::string_view line);
// The line the outgoing queue keeps for a resume invitation.
std::string outgoingResumeLine(const ResumeLine& line);
// The opponent of an unfinished-match line, without the "-N°" mark of a second account.
std::string unfinishedOpponent(std::string_view line);
// The unfinished-match lines of the model whose opponent is `name` (ignoring case).
std::vector<std::string> unfinishedMatchesWith(const LobbyModel& model, std::string_view name);
// The score sentence of a score text (the scores exchanged with `swap`), or the text itself when it
// cannot be read.
std::string scoreSentence(const std::string& scoreText, bool swap = false);
// What the resume choice shows of an unfinished-match line: the sentence of its score.
std::string resumeEntryText(std::string_view line);
// The number between "[" and "]".
std::optional<int> bracketedLength(std::string_view line);

// ---- Invitation queues

// The player a queue line is about: the text before its first ":", trimmed.
std::string invitationName(std::string_view line);
// The length a queued incoming invitation proposes: in brackets for a resumed match, else between
// the first ":" and "$".
std::optional<int> invitationLength(std::string_view line);

// An incoming invitation as the lobby presents and answers it.
struct ReceivedInvitation {
    std::string Inviter; // up to the first ":", trimmed
    std::string Message; // after the first "$"
    bool Resume = false;
    std::string ResumeReference; // resumed: the head after "#" (the match number)
    std::string ScoreText;       // resumed: after ">" up to the next ":", trimmed
    std::string Points;          // new: after the first ":", trimmed ("9999" unlimited)
    std::string AnswerName;      // new: up to the first blank
    int AnswerPoints = 0;        // new: the number after the second blank (0 when there is none)
};
ReceivedInvitation parseReceivedInvitation(std::string_view line);

// Where a refusal's text names the outgoing invitation it answers (one to the refusing player): the
// index of that line, or -1.
// The text is "<name>:<points>$<answer>" or "<name>:#<no>$<answer>"; only the part before "$" names
// the invitation, so an answer holding a "#" or a ":" cannot pick another line.
int refusedInvitationLine(const std::vector<std::string>& outgoing, std::string_view refusal);

} // namespace lobby
