// Two real clients, each the whole program (its main window, lobby and dialogs, offscreen) in a test
// process of its own, driven only through their input against the loopback server that this test
// starts: one invites the other from the lobby, the other accepts in the invitation dialog, and they
// play a whole match. Each client writes the positions it went through; both must agree.
//
// The clients are this same program run again with a filter that picks the client's test and the
// client's part in the environment.

#include "childclient.h"
#include "clientdriver.h"

#include "boardfixture.h"
#include "serverfixture.h"

#include "board/doubledlg.h"
#include "board/lastingwindows.h"
#include "board/mainform.h"
#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "lobby/openlobby.h"
#include "lobby/servdlg.h"
#include "net/lobbyhooks.h"
#include "net/trace.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace {

constexpr const char* RoleVariable = "BREVALUNE_E2E_LOGIN";

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// ---- The client's side -------------------------------------------------------------------------

class ClientProcess : public BoardWindowTest {
protected:
    void SetUp() override {
        if (variable(RoleVariable).empty()) GTEST_SKIP() << "run by the two-client tests only";
        BoardWindowTest::SetUp();
        InstallTraceWriters([](const std::string&) {},
                            [this](const std::string& line) { errors.push_back(line); });
        SetLastingWindowFactory(LastingWindow::DoubleDlg, CreateDoubleDlg);
        SetLastingWindowFactory(LastingWindow::ServDlg, CreateServDlg);
        StartupHooks().OpenLobby = OpenLobby;
        form = std::make_unique<TMainForm>();
        // The start-up's first steps; the third opens the lobby, from the driver's event loop.
        nextMessage(*form);
        nextMessage(*form);
        ServerList[0] =
            ServerEntry{"Brevalune Server", "127.0.0.1", std::stoi(variable("BREVALUNE_E2E_PORT"))};
        ServerCount = 1;
        Settings.Players.OneWhite = true; // each client plays side 1 on its own board
        form->show();
    }
    void TearDown() override {
        if (variable(RoleVariable).empty()) return;
        form.reset();
        DestroyLastingWindows();
        ResetTraceWriters();
        net::resetLobbyHooks();
        BoardWindowTest::TearDown();
    }

    std::unique_ptr<TMainForm> form;
    std::vector<std::string> errors;
};

TEST_F(ClientProcess, PlaysItsPart) {
    e2e::ClientPlan plan;
    plan.login = variable(RoleVariable);
    plan.password = "pw";
    plan.invitee = variable("BREVALUNE_E2E_INVITE");
    plan.inviterSide = !plan.invitee.empty();
    plan.points = variable("BREVALUNE_E2E_POINTS").empty() ? 3 : std::stoi(variable("BREVALUNE_E2E_POINTS"));
    plan.offerInGame = std::stoi(variable("BREVALUNE_E2E_OFFER"));
    plan.positionsFile = variable("BREVALUNE_E2E_OUT");
    if (const std::string pause = variable("BREVALUNE_E2E_PAUSE"); !pause.empty()) {
        plan.pauseInGame = std::stoi(pause);
        plan.pausedFile = plan.positionsFile + ".paused";
    }
    plan.watchedInviter = variable("BREVALUNE_E2E_WATCH");
    plan.handshakeDir = variable("BREVALUNE_E2E_HANDSHAKE");
    e2e::ClientDriver driver(*form, plan);
    const std::string limit = variable("BREVALUNE_E2E_LIMIT");
    EXPECT_TRUE(driver.run(limit.empty() ? 40000 : std::stoi(limit))) << driver.failure;
    EXPECT_EQ(driver.failure, "");
    EXPECT_GE(driver.gamesSeen, 1);
    EXPECT_FALSE(form->isVisible()); // the program ended from the lobby
    for (const std::string& text : driver.boxTexts)
        std::cout << "a box said: " << text << "\n";
    for (const std::string& error : errors)
        EXPECT_EQ(error.find("efused"), std::string::npos) << error;
    std::cout << "games " << driver.gamesSeen << " offers made " << driver.offersMade << " taken "
              << driver.offersTaken << " boxes " << driver.boxesClosed << "\n";
}

// ---- The test's side ---------------------------------------------------------------------------

struct Client {
    std::string login;
    std::string invitee;
    int offerInGame;
    std::string positionsFile;
    std::string outputFile;
    std::unique_ptr<QProcess> process;
};

class TwoClientsTest : public LocalServerTest {
protected:
    void start(Client& client) {
        client.positionsFile = dataDir + client.login + ".positions";
        client.process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(RoleVariable, QString::fromStdString(client.login));
        environment.insert("BREVALUNE_E2E_INVITE", QString::fromStdString(client.invitee));
        environment.insert("BREVALUNE_E2E_PORT", QString::number(port()));
        environment.insert("BREVALUNE_E2E_OFFER", QString::number(client.offerInGame));
        environment.insert("BREVALUNE_E2E_OUT", QString::fromStdString(client.positionsFile));
        client.process->setProcessEnvironment(environment);
        // To a file, not a pipe: the test waits for one client at a time, and a pipe that nobody reads
        // would block the other client as soon as it fills.
        client.outputFile = client.positionsFile + ".out";
        client.process->setProcessChannelMode(QProcess::MergedChannels);
        client.process->setStandardOutputFile(QString::fromStdString(client.outputFile));
        client.process->start(QCoreApplication::applicationFilePath(),
                              {QStringLiteral("--gtest_filter=ClientProcess.PlaysItsPart")});
        ASSERT_TRUE(client.process->waitForStarted(10000));
    }
    // Waits for the client's end, killing it past the limit; its output when it failed.
    static std::string finish(Client& client, int limitMs) {
        QProcess& process = *client.process;
        if (!process.waitForFinished(limitMs)) {
            process.kill();
            process.waitForFinished(5000);
            return "killed after the time limit\n" + core::readFile(client.outputFile).value_or("");
        }
        const std::string output = core::readFile(client.outputFile).value_or("");
        if (std::getenv("E2E_DEBUG")) std::cerr << output;
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return output;
        return {};
    }
    static std::vector<std::string> positions(const Client& client) {
        std::vector<std::string> lines;
        std::ifstream in(client.positionsFile);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    void TearDown() override {
        for (Client* client : {&inviter, &invitee})
            if (client->process && client->process->state() != QProcess::NotRunning) {
                client->process->kill();
                client->process->waitForFinished(5000);
            }
        LocalServerTest::TearDown();
    }

    Client inviter;
    Client invitee;
};

TEST_F(TwoClientsTest, AnInvitationFromTheLobbyStartsAMatchBothPlayToTheEnd) {
    addAccount("anna");
    addAccount("bob");
    inviter = {"anna", "bob", 0, {}, {}, nullptr};
    invitee = {"bob", "", 1, {}, {}, nullptr};
    start(invitee);
    start(inviter);
    EXPECT_EQ(finish(inviter, 60000), "");
    EXPECT_EQ(finish(invitee, 30000), "");
    const std::vector<std::string> seenByInviter = positions(inviter);
    const std::vector<std::string> seenByInvitee = positions(invitee);
    EXPECT_GT(seenByInviter.size(), 20u);
    e2e::expectSamePositions(seenByInviter, seenByInvitee);
}

} // namespace
