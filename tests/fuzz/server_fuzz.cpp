// What the server sends, in the situations whose handling differs: the first byte chooses between
// the login page, the lobby after a login, and a match waiting for the opponent's relay identifier
// (its reply is only taken while it is awaited); the rest is the byte stream of the connection. The
// families built so far (the lobby's presence, invitation and match-start replies, the operator and
// notice replies) are registered as the lobby registers them.
#include "fuzzsupport.h"
#include "net/inputdriver.h"

#include "controls/glistbox.h"
#include "foundation/core/globals.h"
#include "lobby/invitereplies.h"
#include "lobby/lobbylists.h"
#include "lobby/lobbymodel.h"
#include "lobby/operatorreplies.h"
#include "lobby/presence.h"
#include "net/dispatcher.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/requests.h"

#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

enum class Situation { LoginPage, Lobby, MatchAwaitingPeer, Count };

void enter(Situation situation) {
    Connected = true;
    LoginName = "anna";
    if (situation == Situation::LoginPage) return;
    net::LobbyHooks& hooks = net::lobbyHooks();
    hooks.lobbyVisible = [] { return true; };
    hooks.lobbyPastLoginPage = [] { return true; };
    if (situation == Situation::Lobby) return;
    OpponentName = "bob";
    RemoteSide = 2;
    GameState = StateTurnStart;
}

// The stream arrives while the client waits for the relay identifier, one chunk per pass of the event
// loop; once it is all in, a last reply ends the wait if the stream did not.
std::string receiveDuringPeerWait(inputdriver::Feed& feed) {
    QTimer arrival;
    QObject::connect(&arrival, &QTimer::timeout, [&] {
        if (feed.step()) return;
        arrival.stop();
        ReceiveText("|#GetS:-1|"); // the first "|" ends any unfinished message
    });
    arrival.start(0);
    RequestPeerId();
    while (feed.step()) {}
    return feed.problem().empty() ? inputdriver::checkBounds() : feed.problem();
}

// The lobby's model and lists with its presence, invitation and operator replies registered, for one
// input.
struct Lobby {
    Lobby() {
        lists.lobbyView.players = &players;
        lists.lobbyView.matches = &matches;
        lobby::installOperatorReplies();
    }
    ~Lobby() { lobby::removeOperatorReplies(); }
    lobby::LobbyModel model;
    TGListBox players;
    TGListBox matches;
    lobby::LobbyLists lists{model};
    lobby::PresenceReplies replies{lists};
    lobby::InvitationReplies invitations{model};
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    fuzzsupport::resetState();
    inputdriver::prepare();
    const auto situation = static_cast<Situation>(data[0] % static_cast<int>(Situation::Count));
    enter(situation);
    auto lobby = std::make_unique<Lobby>();
    std::string problem;
    if (situation == Situation::MatchAwaitingPeer) {
        inputdriver::Feed feed(data + 1, size - 1);
        problem = receiveDuringPeerWait(feed);
    } else {
        problem = inputdriver::run(data + 1, size - 1);
    }
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        std::abort();
    }
    lobby.reset();
    inputdriver::finish();
    return 0;
}
