// The lobby's lists under a crowd: players arriving, changing state and leaving through the
// dispatcher into the model, then the pump run that sorts the player list and the timer's copy into
// the visible list; the player list after a login; and the sort alone by every key.
#include "controls/glistbox.h"
#include "foundation/core/globals.h"
#include "lobby/lobbylists.h"
#include "lobby/lobbymodel.h"
#include "lobby/playersort.h"
#include "lobby/presence.h"
#include "net/dispatcher.h"
#include "net/gamelink.h"
#include "net/protocol.h"
#include "net/pump.h"
#include "net/rings.h"
#include "net/trace.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Crowd = 5000;

class SilentLink : public net::GameLink {
public:
    void write(const std::string&) override {}
    void close() override {}
    void pauseReading(bool) override {}
    void drop() override {}
};

// The network unit at its start, writing nowhere and tracing nothing, while it lives.
struct QuietNetwork {
    QuietNetwork() {
        net::resetNetworkUnit();
        InstallTraceWriters(nullptr, nullptr);
        net::installGameLink(&link);
    }
    ~QuietNetwork() {
        net::installGameLink(nullptr);
        ResetTraceWriters();
    }
    SilentLink link;
};

// Every player arrives; each changes state once (a tenth to the hidden state 4, a third into a
// match, the rest available); a fifth leave again; all in a fixed random order within each phase.
std::vector<std::string> crowdMessages() {
    std::mt19937 random(5);
    std::vector<std::string> arrivals, changes, departures;
    const char* flags[] = {"M-TFR", "F-FUS", "O-TDE", "M-FES", "--IBE"};
    for (int i = 0; i < Crowd; ++i) {
        const std::string name = (i % 2 ? "Player" : "joueur") + std::to_string(i);
        arrivals.push_back("Add:" + name + ":" + std::to_string(1000 + random() % 1200) + "/" +
                           std::to_string(random() % 500) + ":" + flags[random() % 5]);
        const int kind = static_cast<int>(random() % 10);
        changes.push_back("State:" + name +
                          (kind == 0  ? ":4:0"
                           : kind < 4 ? ":2:" + std::to_string(i)
                                      : ":0:0"));
        if (i % 5 == 0) departures.push_back("Leave:" + name);
    }
    std::shuffle(changes.begin(), changes.end(), random);
    std::shuffle(departures.begin(), departures.end(), random);
    std::vector<std::string> all = arrivals;
    all.insert(all.end(), changes.begin(), changes.end());
    all.insert(all.end(), departures.begin(), departures.end());
    return all;
}

void CrowdThroughDispatcherPumpAndCopy(benchmark::State& state) {
    const std::vector<std::string> messages = crowdMessages();
    QuietNetwork network;
    TGListBox shown;
    shown.resize(300, 400);
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        lobby::LobbyModel model;
        lobby::LobbyLists lists(model);
        lists.lobbyView.sortMode = [] { return static_cast<int>(lobby::SortByElo); };
        lists.lobbyView.players = &shown;
        lobby::PresenceReplies replies(lists);
        state.ResumeTiming();

        for (const std::string& message : messages)
            HandleServerMessage(message);
        SystemRing.Push("V:18"); // the last message of the burst comes through the pump
        PumpSystemQueue();
        lists.copyLobbyLists(); // what the armed timer does when it fires
        rows = shown.Count();
    }
    if (rows < Crowd / 2) state.SkipWithError("the crowd did not reach the visible list");
    state.counters["rows shown"] = rows;
}
BENCHMARK(CrowdThroughDispatcherPumpAndCopy)->Unit(benchmark::kMillisecond);

// The player list after the login: every "#Ask:" line of a server holding Crowd players as the
// connection delivers it (reads of at most 20480 bytes), through the pump, until the end of the list
// has shown every player in the visible list.
void LoginListOfACrowd(benchmark::State& state) {
    std::mt19937 random(7);
    std::string stream;
    const char* flags[] = {"M-TFR", "F-FUS", "O-TDE", "M-FES", "--IBE"};
    for (int i = 0; i < Crowd; ++i)
        stream += "#Ask:" + std::string(i % 2 ? "Player" : "joueur") + std::to_string(i) + ":" +
                  std::to_string(i % 7 == 0 ? 2 : 0) + ":" + std::to_string(1000 + random() % 1200) + ".50/" +
                  std::to_string(random() % 500) + ":" + flags[random() % 5] + "|";
    stream += "#Ask:Endall|";
    QuietNetwork network;
    TGListBox shown;
    shown.resize(300, 400);
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        net::resetNetworkUnit();
        lobby::LobbyModel model;
        lobby::LobbyLists lists(model);
        lists.lobbyView.sortMode = [] { return static_cast<int>(lobby::SortByElo); };
        lists.lobbyView.players = &shown;
        lobby::PresenceReplies replies(lists);
        model.loginAccepted();
        state.ResumeTiming();

        for (std::size_t at = 0; at < stream.size(); at += 20480)
            ReceiveText(stream.substr(at, 20480));
        while (SystemRing.Count() > 0)
            PumpSystemQueue();
        rows = shown.Count();
    }
    if (rows != Crowd) state.SkipWithError("the list did not show every player");
    state.counters["rows shown"] = rows;
}
BENCHMARK(LoginListOfACrowd)->Unit(benchmark::kMillisecond);

void SortFiveThousandRows(benchmark::State& state) {
    lobby::LobbyModel model;
    std::mt19937 random(9);
    const char* flags[] = {"M-TFR", "F-FUS", "O-TDE", "M-FES", "--IBE", "F-T"};
    for (int i = 0; i < Crowd; ++i) {
        Tclient* client = model.newClient();
        client->Elo = 1000 + random() % 1200;
        client->Experience = static_cast<int>(random() % 500);
        client->State = static_cast<int>(random() % 4);
        client->Flags = flags[random() % 6];
        model.DisplayPlayers.Add((i % 2 ? "Player" : "joueur") + std::to_string(random() % 100000), client);
    }
    const lobby::ModelList arrival = model.DisplayPlayers;
    lobby::PlayerSortSettings settings;
    settings.Mode = static_cast<int>(state.range(0));
    settings.Ascending = state.range(1) != 0;
    settings.MembersFirst = true;
    for (auto _ : state) {
        state.PauseTiming();
        lobby::ModelList rows = arrival;
        state.ResumeTiming();
        lobby::SortPlayerRows(rows, settings);
        benchmark::DoNotOptimize(rows.Strings(0).data());
    }
}
BENCHMARK(SortFiveThousandRows)
    ->ArgNames({"mode", "up"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
