// The login to a crowded server: the loopback server holds 5,000 players online (seeded through its
// control port), and each run logs the real lobby in over 127.0.0.1 and waits until every player's
// row is in the lobby's list. The time runs from the login command to the last row shown.
#include "controls/glistbox.h"
#include "foundation/core/globals.h"
#include "lobby/servdlg.h"
#include "net/gameconnection.h"
#include "net/lobbyhooks.h"
#include "net/trace.h"
#include "tools/localserver/controlclient.h"
#include "tools/localserver/eventloop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr int Crowd = 5000;
// The crowd, the user and the computer player, which the server always lists first.
constexpr int RowsShown = Crowd + 2;

// The loopback server on ephemeral ports in a data folder of its own, for the program's run.
class CrowdedServer {
public:
    CrowdedServer() {
        m_dir = std::filesystem::temp_directory_path() / ("brevalune-bench-" + std::to_string(::getpid()));
        localserver::ServerOptions options;
        options.port = 0;
        options.controlPort = 0;
        options.dataDir = m_dir.string();
        options.hashCost = localserver::HashCost::Minimum;
        m_server = std::make_unique<localserver::Server>(options);
        if (const auto error = m_server->start()) {
            m_error = *error;
            return;
        }
        m_thread = std::thread([server = m_server.get()] { server->run(); });
        if (!m_control.connect(m_server->controlPort()) || !m_control.ok("account add anna pw") ||
            !m_control.command("seed players " + std::to_string(Crowd), std::chrono::minutes(5)))
            m_error = "the server could not be seeded: " + m_control.lastError();
    }
    ~CrowdedServer() {
        m_server->stop();
        if (m_thread.joinable()) m_thread.join();
        std::filesystem::remove_all(m_dir);
    }
    int port() const { return m_server->gamePort(); }
    const std::string& error() const { return m_error; }
    // True once the server holds no session of the login any more.
    bool gone(const std::string& login) {
        const auto lines = m_control.command("sessions");
        if (!lines) return false;
        for (const std::string& line : *lines)
            if (line.find(" " + login + " state=") != std::string::npos) return false;
        return true;
    }

private:
    std::filesystem::path m_dir;
    std::unique_ptr<localserver::Server> m_server;
    std::thread m_thread;
    localserver::ControlClient m_control;
    std::string m_error;
};

void waitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void BM_LoginToFullPlayerList(benchmark::State& state) {
    CrowdedServer server;
    if (!server.error().empty()) {
        state.SkipWithError(server.error().c_str());
        return;
    }
    InstallTraceWriters([](const std::string&) {}, [](const std::string&) {});
    ServerList[0] = ServerEntry{"Bench", "127.0.0.1", server.port()};
    ServerCount = 1;
    TServDlg lobby;
    net::lobbyHooks().showMessage = [](const std::string&, std::uint16_t) { return 1; };
    lobby.Edit1->setText(QStringLiteral("anna"));
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        lobby.Edit2->setText(QStringLiteral("pw"));
        lobby.Button1Click();
        waitFor([&] { return lobby.GListBox1->Count() >= RowsShown; });
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) * 1e-9);
        rows = lobby.GListBox1->Count();
        lobby.Sockets1().leaveServer();
        lobby.BackToLoginPage();
        waitFor([&] { return server.gone("anna"); });
    }
    state.counters["rows"] = rows;
    if (rows < RowsShown) state.SkipWithError("the player list never filled");
    net::resetLobbyHooks();
    ResetTraceWriters();
}
BENCHMARK(BM_LoginToFullPlayerList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
