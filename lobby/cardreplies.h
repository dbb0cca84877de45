#pragma once

// The server's answers to the user's look-ups: a player's visit card (the user's own card fills the
// lobby's card page, any other opens the player card), the short card of an inviting player, a match
// history, the ranking lists and the position of a running match. The lobby owns one CardReplies while
// it lives; it registers the handlers with the dispatcher. Texts are Windows-1252 byte strings.

#include <QPointer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QObject;

// ---- Reply buffers
extern std::string CardInfoText;  // the last "GetInfo:" text
extern std::string CardInfo2Text; // the last "GetInfo2:" text
extern std::string CardSummary;   // the last "Summary:" text, at most 80 characters
extern std::string InvInfoText;   // "GetInfoI:", taken only while InvSummary is empty
extern std::string InvInfo2Text;  // "GetInfo2I:", likewise
extern std::string InvSummary;    // the last "SummaryI:" text, at most 80; emptied by each invitation
// The next card reply is the user's own (asked for right after the login): set at start and whenever
// the connection closes.
extern bool OwnCardPending;

inline constexpr std::size_t CardSummaryMax = 80;

// The fourth, fifth and sixth ":"-separated fields of Text (the sixth runs to the end when no ":"
// follows it).
void SplitCardFields(const std::string& Text, std::string& A, std::string& B, std::string& C);

// Every command that asks for a card enabled or disabled (they are disabled while a card is awaited).
void EnableCardCommands(bool Enable);

namespace lobby {

class CardPage;
class RankingPage;

// A card as the two card texts give it.
struct CardFields {
    std::string name;  // unescaped
    std::string free1; // unescaped
    std::string sex;   // "M", "F" or another letter
    std::string free2; // unescaped
    double rating = 0;
    int experience = 0;
    std::string options; // five letters: plays white, reads general messages, member, two unshown
    std::string country;
    std::string further;
    std::string login; // from the second text only
    bool member() const { return options.size() > 2 && options[2] == 'T'; }
};

// Reads a card; Info2, when not empty, gives the country, the further field and the login. A rating
// or experience that is not a number raises net::FieldError.
CardFields readCardFields(const std::string& info, const std::string& info2);

// The card dialog's and the invitation panel's "rating / experience" text.
std::string ratingAndExperience(const CardFields& card);

// A command of any window that asks for a card; it is enabled and disabled with the others while it
// exists.
void registerCardCommand(QObject* command);

// What the card replies reach outside the lobby. Each entry has a default for a program where that
// window is not built.
struct CardSeam {
    // The user's own options from the preferences (default: the preferences window's, else the values
    // last received on his card).
    std::function<bool()> playsWhite;
    std::function<bool()> readsGeneralMessages;
    // The options of the user's own card into the preferences and the chat window (default: there,
    // when they exist, and kept for the two queries above).
    std::function<void(bool white, bool generalMessages)> setOwnOptions;
    // The preference "Localisation Visible" (default: the preferences window's; checked without one).
    std::function<bool()> locationVisible;
    // The banner client's identifier field (default: the banner client's, when it exists).
    std::function<void(const std::string& identifier)> setBannerIdentifier;
    // The invitation dialog's player panel, when it is open; false when there is none to fill
    // (default: none).
    std::function<bool(const CardFields& card, const std::string& summary)> showInvitationSummary;
    // The invitation dialog is open with its player name label filled (default: no dialog).
    std::function<bool()> invitationPanelFilled;
    // The second typing of a new password, or nothing when cancelled (default: the lobby asks in a
    // dialog of its own).
    std::function<std::optional<std::string>()> confirmPassword;
    // The match view shows a position reply (default: nowhere).
    std::function<void(const std::string& positionText)> showMatchPosition;
};
CardSeam& cardSeam();
void resetCardSeam();

class CardReplies {
public:
    CardReplies(CardPage& card, RankingPage& ranking);
    ~CardReplies();
    CardReplies(const CardReplies&) = delete;
    CardReplies& operator=(const CardReplies&) = delete;

    // The card reply shown: the own card into the card page, any other in the card dialog.
    void ShowPlayerCard();
    // The inviter's short card and summary into the invitation dialog's panel, when one is open.
    static void ShowInvitationSummary();

private:
    CardPage& m_card;
    RankingPage& m_ranking;
};

} // namespace lobby
