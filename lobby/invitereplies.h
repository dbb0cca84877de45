#pragma once

// The server's replies that carry invitations and start matches: "Inv:", "Refuse:", "Play:",
// "Replay:", "Watch:" and "WatchS:" ("CancelInv:" is a presence reply). The invitation replies feed
// the lobby's queues and the open invitation dialog; the match-start replies fill the match-start
// values and close the lobby with its match result, after which the board starts the match.
//
// Anyone can have a control message relayed, so a reply that starts something is taken only when
// this client asked for it: "Play:" for an invitation it sent that is still queued or for one it
// accepted, "Replay:" for a match it asked to resume, "Watch:" for the match it asked to watch and
// "WatchS:" right after that "Watch:"; "Refuse:" only for a queued invitation of ours. Nothing starts
// while a match is on. Every refused reply is written to the error trace.

#include <functional>
#include <set>
#include <string>

namespace lobby {

class LobbyModel;

struct InvitationReplySeam {
    // The lobby shows its layout again after a new invitation (default: nothing to show).
    std::function<void()> updateLobbyLayout;
    // The cached summary of an inviter emptied, so that the summary replies that follow are taken
    // (default: no cache).
    std::function<void()> clearInvitationSummary;
    // The lobby closed with a result (default: the network layer's lobby hook).
    std::function<void(int result)> setLobbyModalResult;
    // A match or a watch is being played: no reply may start another (default: an opponent is set).
    std::function<bool()> matchRunning;
};

class InvitationReplies {
public:
    // Registers the handlers with the dispatcher while it lives.
    explicit InvitationReplies(LobbyModel& model);
    ~InvitationReplies();
    InvitationReplies(const InvitationReplies&) = delete;
    InvitationReplies& operator=(const InvitationReplies&) = delete;

    InvitationReplySeam seam;

    // ---- What this client asked for, which the replies are checked against
    // The invitation of `name` was accepted ("@Play:" sent).
    void expectMatchWith(const std::string& name);
    // The resumption of match `no` was asked for ("@Replay:" sent or a resume invitation sent).
    void expectResume(int no);
    // The watching of match `no` was asked for ("@Watch:" sent).
    void expectWatch(int no);
    // Everything asked for is forgotten (a new login, a match started).
    void forgetExpectations();

private:
    void inv(const std::string& fields);
    void refuse(const std::string& fields);
    void play(const std::string& fields);
    void replay(const std::string& fields);
    void watch(const std::string& fields);
    void watchS(const std::string& fields);

    // Whether a reply that would start a match with `opponent` (or resume `matchNo`) was asked for.
    bool startWanted(const std::string& opponent, int matchNo) const;
    void announceStart(int newText, int unlimitedText, const std::string& opponent, const std::string& answer,
                       bool keepAnswer);
    void closeLobbyForMatch();

    LobbyModel& m_model;
    std::set<std::string> m_acceptedFrom; // upper-case names
    std::set<int> m_resumes;
    int m_watch = 0;
    bool m_watchAnnounced = false;
    bool m_boxOpen = false; // a start notice is on screen: no second one opens over it
};

} // namespace lobby
