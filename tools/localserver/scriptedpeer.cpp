/*
 * Reads a text script into steps and plays them over one connection to the server. A peer logs in
 * first, then gets a match by inviting, accepting or watching; these calls store the opponent,
 * match number, role and position that later calls use. play() runs the steps in order, addresses
 * its payloads from that stored state, and stops at the first step that fails.
 */
#include "tools/localserver/scriptedpeer.h"

namespace localserver {

namespace {

// Cuts the first word off `rest` together with exactly one blank, so further blanks stay in the
// argument. Without a blank the whole text is the word and `rest` becomes empty.
std::string word(std::string_view& rest) {
    const std::size_t blank = rest.find(' ');
    std::string w(rest.substr(0, blank));
    rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
    return w;
}

} // namespace

std::optional<std::vector<PeerStep>> parsePeerScript(std::string_view text, std::string& error) {
    std::vector<PeerStep> steps;
    int number = 0;
    while (!text.empty()) {
        // Skipped lines count too, so the number in an error is the line's place in the script.
        ++number;
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        // Accepts scripts with CRLF line ends. A payload that must end in a carriage return has to
        // write it as "\x0D".
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        std::string_view rest = line;
        const std::string verb = word(rest);
        // Escapes are decoded after the line and verb have been split off, so an escaped newline
        // or blank cannot break a step apart.
        const std::string argument = unescapeText(rest);
        if (verb == "send")
            steps.push_back(PeerStep::send(argument));
        else if (verb == "expect")
            steps.push_back(PeerStep::expect(argument));
        else if (verb == "expect-any")
            steps.push_back(PeerStep::expectAny());
        else if (verb == "control")
            steps.push_back(PeerStep::expectControl(argument));
        else if (verb == "save")
            steps.push_back(PeerStep::save(argument));
        else if (verb == "endgame")
            steps.push_back(PeerStep::endGame(argument));
        else if (verb == "purge")
            steps.push_back(PeerStep::purge());
        else if (verb == "raw")
            steps.push_back(PeerStep::raw(argument));
        else {
            error = "line " + std::to_string(number) + ": unknown step " + verb;
            return std::nullopt;
        }
    }
    return steps;
}

ScriptedPeer::ScriptedPeer(int port, std::string login, std::string password)
    : m_port(port), m_login(std::move(login)), m_password(std::move(password)) {}

bool ScriptedPeer::logIn(int clientCode) {
    if (!m_connection.connect(m_port)) return false;
    m_connection.send("@Ver:" + std::to_string(clientCode));
    m_connection.send("@New:" + m_login + ":" + m_password + ":34_32-1024-0-6.2-:127.0.0.1");
    const std::optional<std::string> verdict = m_connection.take("#Err:");
    // A missing reply differs from "#Err:0" as well, so a timeout and a refusal both end here.
    if (verdict != "#Err:0") return false;
    // The batch a client sends once its login is accepted, in the same writes.
    m_connection.sendRaw("@Ask|@Dispo:|");
    m_connection.sendRaw("@See:|");
    m_connection.sendRaw("@GetInfo:" + m_login + "|");
    m_unfinished.clear();
    // Collects the pushed matches without their "#Match:" prefix until the "Endall" marker. If the
    // marker does not come, the loop ends when take() gives nothing.
    while (std::optional<std::string> line = m_connection.take("#Match:")) {
        if (*line == "#Match:Endall") break;
        m_unfinished.push_back(line->substr(7));
    }
    return m_connection.take("#Summary:").has_value();
}

bool ScriptedPeer::invite(const std::string& name, int points, const std::string& text) {
    return m_connection.send("@Inv:" + name + ":" + std::to_string(points) + "$" + text);
}

// Works from the list logIn() kept, whose lines begin with the match number, a colon and a blank.
// That separator is part of the comparison, so 12 does not match "123: ...". For "12: bob" it
// sends "@Inv:bob:#12$" and the text; an unlisted number sends nothing and returns false.
bool ScriptedPeer::inviteResume(int matchNo, const std::string& text) {
    const std::string number = std::to_string(matchNo);
    for (const std::string& line : m_unfinished)
        if (line.compare(0, number.size() + 2, number + ": ") == 0)
            return m_connection.send("@Inv:" + line.substr(number.size() + 2) + ":#" + number + "$" + text);
    return false;
}

bool ScriptedPeer::acceptInvitation(const std::string& answer) {
    const std::optional<std::string> invitation = m_connection.take("#Inv:");
    if (!invitation) return false;
    std::string_view rest = std::string_view(*invitation).substr(5);
    const std::string inviter(takeField(rest));
    // Looks for the resume mark before the '$', so a ":#" in the inviter's message is not taken
    // for one. With the mark, the number after it goes back in "@Replay:"; without it, the inviter
    // and the terms are repeated in "@Play:".
    const std::string_view head = rest.substr(0, rest.find('$'));
    const std::size_t hash = head.rfind(":#");
    if (hash != std::string_view::npos)
        m_connection.send("@Replay:" + std::string(head.substr(hash + 2)) + "$" + answer);
    else
        m_connection.send("@Play:" + inviter + ":" + std::string(head) + "$" + answer);
    return waitForMatch();
}

// The two starting messages order their fields differently: "#Play:" has the match number in field
// 2 and the role in field 3, "#Replay:" has the role in field 1, the number in field 6 and the
// position after the first seven. A number that is missing or not positive makes the result false.
bool ScriptedPeer::waitForMatch(PeerConnection::Duration timeout) {
    const std::optional<std::string> answer =
        m_connection.takeAny({"#Play:", "#Replay:", "#Refuse:", "#CancelInv:", "#Err:4", "#Err:5"}, timeout);
    if (!answer) return false;
    std::string_view body = *answer;
    const bool replay = body.substr(0, 8) == "#Replay:";
    if (!replay && body.substr(0, 6) != "#Play:") return false;
    body.remove_prefix(replay ? 8 : 6);
    // Drops the free text first, since a ':' in it would add fields.
    body = body.substr(0, body.find('$'));
    const std::vector<std::string_view> f = splitFields(body);
    m_opponent = std::string(f[0]);
    // An id belongs to one opponent. Clearing it makes play() address the new one by name until
    // requestPeerId() is called.
    m_peerId.clear();
    m_position.clear();
    if (replay && f.size() >= 8) {
        m_role = toInt(f[1]).value_or(-1);
        m_matchNo = toInt(f[6]).value_or(0);
        std::string_view position = body;
        for (int skip = 0; skip < 7; ++skip)
            takeField(position);
        m_position = std::string(position); // a position text has ':' of its own
    } else if (!replay && f.size() >= 4) {
        m_matchNo = toInt(f[2]).value_or(0);
        m_role = toInt(f[3]).value_or(-1);
    } else {
        return false;
    }
    return m_matchNo > 0;
}

bool ScriptedPeer::requestPeerId() {
    m_connection.send("@GetS:" + m_opponent);
    const std::optional<std::string> id = m_connection.take("#GetS:");
    if (!id) return false;
    m_peerId = id->substr(6);
    return true;
}

bool ScriptedPeer::watch(int matchNo, PeerConnection::Duration timeout) {
    m_connection.send("@Watch:" + std::to_string(matchNo));
    const std::optional<std::string> head = m_connection.takeAny({"#Watch:", "#Err:"}, timeout);
    if (!head || head->rfind("#Watch:", 0) != 0) return false;
    const std::vector<std::string_view> f = splitFields(std::string_view(*head).substr(7));
    if (f.size() < 8) return false;
    m_opponent = std::string(f[0]); // the role-0 player
    m_matchNo = toInt(f[6]).value_or(0);
    // A watcher has no side, so the role is -1 as it is before a match.
    m_role = -1;
    const std::optional<std::string> start = m_connection.take("#WatchS:", timeout);
    if (!start) return false;
    m_position = start->substr(8);
    return true;
}

// Each waiting step gets the full `stepTimeout` to itself. On a failure the result holds the
// step's index and the messages read up to then.
PeerResult ScriptedPeer::play(const std::vector<PeerStep>& script, PeerConnection::Duration stepTimeout) {
    PeerResult result;
    auto fail = [&](std::size_t step, std::string detail) {
        result.ok = false;
        result.failedStep = step;
        result.detail = std::move(detail);
        return result;
    };
    for (std::size_t i = 0; i < script.size(); ++i) {
        const PeerStep& step = script[i];
        switch (step.kind) {
        case PeerStep::Kind::Send: {
            // Uses the relay id when requestPeerId() has stored one other than "-1", and otherwise
            // the opponent's name.
            const bool byId = !m_peerId.empty() && m_peerId != "-1";
            const std::string prefix = byId ? "@SToS:" + m_peerId + ":" : "@STo:" + m_opponent + ":";
            if (!m_connection.send(prefix + step.text)) return fail(i, "send failed");
            break;
        }
        case PeerStep::Kind::Expect:
        case PeerStep::Kind::ExpectAny: {
            const std::optional<std::string> message = m_connection.takeGameMessage(stepTimeout);
            if (!message) return fail(i, "no game message arrived");
            // Stored before the comparison, so an unexpected message is still in the result.
            result.received.push_back(*message);
            if (step.kind == PeerStep::Kind::Expect && *message != step.text)
                return fail(i, "expected '" + step.text + "', got '" + *message + "'");
            break;
        }
        case PeerStep::Kind::ExpectControl: {
            const std::optional<std::string> message = m_connection.take(step.text, stepTimeout);
            if (!message) return fail(i, "no message beginning with '" + step.text + "'");
            // Control messages join the same list as game messages, in the order the steps read
            // them.
            result.received.push_back(*message);
            break;
        }
        case PeerStep::Kind::Save:
            // Both commands go out in one write; the "#X:" reply is what this step takes as the
            // acknowledgement.
            m_connection.sendRaw("@Save:" + step.text + "|@X:|");
            if (!m_connection.take("#X:", stepTimeout)) return fail(i, "the save was not acknowledged");
            break;
        case PeerStep::Kind::EndGame:
            m_connection.send("@EndG:" + step.text);
            break;
        case PeerStep::Kind::Purge:
            m_connection.send("@Purge:");
            if (!m_connection.take("#Purge:", stepTimeout)) return fail(i, "the purge was not answered");
            break;
        case PeerStep::Kind::Raw:
            m_connection.sendRaw(step.text);
            break;
        }
    }
    return result;
}

void ScriptedPeer::leave() {
    m_connection.sendRaw("@Leave:");
    m_connection.closeWithReset();
}

} // namespace localserver
