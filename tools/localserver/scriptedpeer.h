#pragma once

// A scripted player: it logs in as the client does, takes part in a match, and plays its side from a
// list of steps, so that one real client (or a test standing in for one) can be tested against the
// server alone. It knows the protocol, not the game: the script says what to send and what the
// opponent must send back, so a script that plays legal moves is the test writer's to compose (the
// start-of-game line a script sends fixes the seed, and with it every roll).

#include "tools/localserver/peerconnection.h"

#include <string>
#include <string_view>
#include <vector>

namespace localserver {

struct PeerStep {
    enum class Kind {
        Send,          // game payload for the opponent, through the relay
        Expect,        // the opponent's next game message must be exactly `text`
        ExpectAny,     // the opponent's next game message, whatever it is
        ExpectControl, // a control message beginning with `text` (e.g. "#ResignOk:")
        Save,          // "@Save:<text>" followed by "@X:", then wait for "#X:"
        EndGame,       // "@EndG:<text>" (e.g. "3:0:N")
        Purge,         // "@Purge:", then wait for "#Purge:"
        Raw            // `text` written as it stands
    };
    Kind kind;
    std::string text;

    static PeerStep send(std::string payload) { return {Kind::Send, std::move(payload)}; }
    static PeerStep expect(std::string payload) { return {Kind::Expect, std::move(payload)}; }
    static PeerStep expectAny() { return {Kind::ExpectAny, {}}; }
    static PeerStep expectControl(std::string prefix) { return {Kind::ExpectControl, std::move(prefix)}; }
    static PeerStep save(std::string position) { return {Kind::Save, std::move(position)}; }
    static PeerStep endGame(std::string scores) { return {Kind::EndGame, std::move(scores)}; }
    static PeerStep purge() { return {Kind::Purge, {}}; }
    static PeerStep raw(std::string bytes) { return {Kind::Raw, std::move(bytes)}; }
};

// A script as text, one step a line: "send <payload>", "expect <payload>", "expect-any",
// "control <prefix>", "save <position>", "endgame <s0>:<s1>:<Y|N>", "purge", "raw <bytes>". Blank
// lines and lines starting with '#' are skipped; "\xHH" writes any byte. Nothing, with `error` set,
// when a line is not understood.
std::optional<std::vector<PeerStep>> parsePeerScript(std::string_view text, std::string& error);

struct PeerResult {
    bool ok = true;
    std::size_t failedStep = 0; // index of the step that failed
    std::string detail;
    std::vector<std::string> received; // the opponent's messages that Expect and ExpectAny read
};

class ScriptedPeer {
public:
    ScriptedPeer(int port, std::string login, std::string password);

    // Connects and logs in as the client does ("@Ver:", "@New:"), then sends the after-login batch
    // and waits until its own card has come back. The unfinished matches pushed with the login are
    // kept (unfinished()).
    bool logIn(int clientCode = 1);

    // Sends a new-match invitation; waitForMatch() then reports the answer.
    bool invite(const std::string& name, int points, const std::string& text = {});
    // Sends the resume invitation of one of unfinished() as the client builds it.
    bool inviteResume(int matchNo, const std::string& text = {});
    // Waits for the next invitation and accepts it, then for the match to start.
    bool acceptInvitation(const std::string& answer = {});
    // Waits for "#Play:" or "#Replay:"; false on a refusal, a cancellation or an error reply.
    bool waitForMatch(PeerConnection::Duration timeout = PeerConnection::DefaultTimeout);
    // Asks for the opponent's relay id ("@GetS:"), as a client does once its match has started.
    bool requestPeerId();
    // Asks to watch a match and waits until the server lets the watch begin ("#WatchS:").
    bool watch(int matchNo, PeerConnection::Duration timeout = PeerConnection::DefaultTimeout);

    PeerResult play(const std::vector<PeerStep>& script,
                    PeerConnection::Duration stepTimeout = PeerConnection::DefaultTimeout);

    // Leaves as the client does: the unterminated "@Leave:", then a reset.
    void leave();

    PeerConnection& connection() { return m_connection; }
    const std::string& login() const { return m_login; }
    int matchNo() const { return m_matchNo; }
    int role() const { return m_role; }
    const std::string& opponent() const { return m_opponent; }
    const std::string& peerId() const { return m_peerId; }
    const std::string& position() const { return m_position; } // from "#Replay:" or "#Watch:"
    const std::vector<std::string>& unfinished() const { return m_unfinished; }

private:
    int m_port;
    std::string m_login, m_password;
    PeerConnection m_connection;
    int m_matchNo = 0, m_role = -1;
    std::string m_opponent, m_peerId, m_position;
    std::vector<std::string> m_unfinished;
};

} // namespace localserver
