/*
 * Runs each client of a match as a separate process of the test program itself and lets the test
 * steer and check it. The test's side passes the client's part through environment variables and
 * starts the same executable filtered to one test; there the fixture builds the real main form and
 * a ClientDriver plays. While both run, they talk only through files beside the positions file:
 * the client writes where it stands, the test writes which hold is let go. Afterwards the test
 * collects the exit result, the refusals and the positions, and compares the two clients'
 * positions line by line.
 */
#include "clientprocess.h"

#include "clientdriver.h"

#include "boardfixture.h"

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
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace e2e {

namespace {

constexpr const char* RoleVariable = "BREVALUNE_E2E_LOGIN";

// An unset variable and an empty one both come back as "". The numbers read with std::stoi
// therefore need their variables set, as an empty text makes it throw.
std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The inverse of numbersOf: {3, 7} becomes "3,7", and an empty list becomes "", which reads back
// as an empty list.
std::string joined(const std::vector<int>& numbers) {
    std::string text;
    for (const int n : numbers)
        text += (text.empty() ? "" : ",") + std::to_string(n);
    return text;
}

std::vector<int> numbersOf(const std::string& text) {
    std::vector<int> numbers;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty()) numbers.push_back(std::stoi(item));
    return numbers;
}

// A file that cannot be opened gives an empty list, the same as an empty file.
std::vector<std::string> linesOf(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string heldFile(const std::string& positionsFile) {
    return positionsFile + ".held";
}
std::string goFile(const std::string& positionsFile) {
    return positionsFile + ".go";
}
std::string errorsFile(const std::string& positionsFile) {
    return positionsFile + ".errors";
}

// ---- The client's side -------------------------------------------------------------------------

// The client stands at a hold point until the test names it in the go file, once; the hold file says
// where it stands.
class Holds {
public:
    explicit Holds(std::string positionsFile) : m_positionsFile(std::move(positionsFile)) {}

    // Meant to be polled: true means keep standing. The go file carries a single name that the
    // next release replaces, so a hold must have been seen as released here before the test
    // releases another.
    bool at(const std::string& hold) {
        if (m_released.count(hold)) return false;
        // Written on arrival only, not at each poll. The name stays in the held file after the
        // release, until the next hold replaces it.
        if (m_announced != hold) {
            core::writeFileAtomic(heldFile(m_positionsFile), hold);
            m_announced = hold;
        }
        // A missing go file reads as "", so the client stands until the file holds exactly this
        // name.
        if (core::readFile(goFile(m_positionsFile)).value_or("") != hold) return true;
        // Remembered, because the go file will later name another hold and this one would
        // otherwise stand again.
        m_released.insert(hold);
        return false;
    }

private:
    std::string m_positionsFile;
    std::string m_announced;
    std::set<std::string> m_released;
};

class ClientProcess : public BoardWindowTest {
protected:
    void SetUp() override {
        // An ordinary run of the whole test program also reaches this test; without a login in the
        // environment there is no part to play.
        if (variable(RoleVariable).empty()) GTEST_SKIP() << "run by the real-client tests only";
        BoardWindowTest::SetUp();
        // Each error line is written at once: the test reads them while the client still runs.
        errors.open(errorsFile(variable("BREVALUNE_E2E_OUT")), std::ios::trunc);
        InstallTraceWriters([](const std::string&) {},
                            [this](const std::string& line) { errors << line << std::endl; });
        SetLastingWindowFactory(LastingWindow::DoubleDlg, CreateDoubleDlg);
        SetLastingWindowFactory(LastingWindow::ServDlg, CreateServDlg);
        StartupHooks().OpenLobby = OpenLobby;
        form = std::make_unique<TMainForm>();
        // The start-up's first steps; the third opens the lobby, from the driver's event loop.
        nextMessage(*form);
        nextMessage(*form);
        // Set before the start-up step that opens the lobby has run, so that the lobby finds the
        // test's own server on the local machine.
        ServerList[0] =
            ServerEntry{"Brevalune Server", "127.0.0.1", std::stoi(variable("BREVALUNE_E2E_PORT"))};
        ServerCount = 1;
        Settings.Players.OneWhite = true; // each client plays side 1 on its own board
        form->show();
    }
    void TearDown() override {
        // TearDown runs even after a skip in SetUp, when nothing was set up that could be undone.
        if (variable(RoleVariable).empty()) return;
        form.reset();
        DestroyLastingWindows();
        // The error writer captures this fixture and its stream, so it must be gone before the
        // fixture is destroyed.
        ResetTraceWriters();
        net::resetLobbyHooks();
        BoardWindowTest::TearDown();
    }

    std::unique_ptr<TMainForm> form;
    std::ofstream errors;
};

TEST_F(ClientProcess, PlaysItsPart) {
    ClientPlan plan;
    plan.login = variable(RoleVariable);
    plan.password = "pw";
    plan.invitee = variable("BREVALUNE_E2E_INVITE");
    // Only a client given somebody to invite is the inviter; the other waits for the invitation
    // and writes its positions from the opposite side.
    plan.inviterSide = !plan.invitee.empty();
    plan.points = 3;
    plan.offerInGame = std::stoi(variable("BREVALUNE_E2E_OFFER"));
    plan.positionsFile = variable("BREVALUNE_E2E_OUT");
    Holds holds(plan.positionsFile);
    const std::vector<int> plays = numbersOf(variable("BREVALUNE_E2E_HOLD_PLAYS"));
    const std::vector<int> results = numbersOf(variable("BREVALUNE_E2E_HOLD_RESULTS"));
    plan.holdAtPlay = [&](int turn) {
        // The hold is named after the listed turn, not the current one. With 2 and 5 listed, a
        // first suitable play at turn 3 stands at "play 2"; once that is released, turns 3 and 4
        // pass and turn 5 or later stands at "play 5".
        return std::any_of(plays.begin(), plays.end(),
                           [&](int from) { return turn >= from && holds.at(playHold(from)); });
    };
    plan.holdAtResult = [&](int game) {
        // Unlike a play, a result holds only at exactly the listed game.
        return std::find(results.begin(), results.end(), game) != results.end() && holds.at(resultHold(game));
    };
    ClientDriver driver(*form, plan);
    EXPECT_TRUE(driver.run(40000)) << driver.failure;
    EXPECT_EQ(driver.failure, "");
    EXPECT_GE(driver.gamesSeen, 1);
    EXPECT_FALSE(form->isVisible()); // the program ended from the lobby
    for (const std::string& text : driver.boxTexts)
        std::cout << "a box said: " << text << "\n";
    std::cout << "games " << driver.gamesSeen << " offers made " << driver.offersMade << " taken "
              << driver.offersTaken << " boxes " << driver.boxesClosed << "\n";
}

} // namespace

// ---- The test's side ---------------------------------------------------------------------------

std::string playHold(int turn) {
    return "play " + std::to_string(turn);
}

std::string resultHold(int game) {
    return "result " + std::to_string(game);
}

// The client is remembered by address, so it must stay in place until TearDown has run.
void ClientProcessTest::start(Client& client) {
    client.positionsFile = dataDir + client.login + ".positions";
    client.process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(RoleVariable, QString::fromStdString(client.login));
    environment.insert("BREVALUNE_E2E_INVITE", QString::fromStdString(client.invitee));
    environment.insert("BREVALUNE_E2E_PORT", QString::number(port()));
    environment.insert("BREVALUNE_E2E_OFFER", QString::number(client.offerInGame));
    environment.insert("BREVALUNE_E2E_OUT", QString::fromStdString(client.positionsFile));
    environment.insert("BREVALUNE_E2E_HOLD_PLAYS", QString::fromStdString(joined(client.holdAtPlays)));
    environment.insert("BREVALUNE_E2E_HOLD_RESULTS", QString::fromStdString(joined(client.holdAtResults)));
    client.process->setProcessEnvironment(environment);
    // To a file, not a pipe: the test waits for one client at a time, and a pipe that nobody reads
    // would block the other client as soon as it fills.
    client.outputFile = client.positionsFile + ".out";
    client.process->setProcessChannelMode(QProcess::MergedChannels);
    client.process->setStandardOutputFile(QString::fromStdString(client.outputFile));
    // Entered before the launch, so that TearDown also covers a client whose start fails the
    // assertion below.
    m_started.push_back(&client);
    client.process->start(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--gtest_filter=ClientProcess.PlaysItsPart")});
    ASSERT_TRUE(client.process->waitForStarted(10000));
}

// Gives an empty string after a normal exit with code 0, otherwise what the client printed, for
// use as the failure message.
std::string ClientProcessTest::finish(Client& client, int limitMs) {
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

std::vector<std::string> ClientProcessTest::positions(const Client& client) {
    return linesOf(client.positionsFile);
}

std::vector<std::string> ClientProcessTest::refusals(const Client& client) {
    std::vector<std::string> lines = linesOf(errorsFile(client.positionsFile));
    // Leaving out the first letter matches both "Refused" and "refused"; lines with neither that
    // nor "ignored" are dropped.
    std::erase_if(lines, [](const std::string& line) {
        return line.find("efused") == std::string::npos && line.find("ignored") == std::string::npos;
    });
    return lines;
}

bool ClientProcessTest::waitHeld(const Client& client, const std::string& hold, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    // The whole text must match, so an earlier hold's name still in the file keeps the wait going.
    while (core::readFile(heldFile(client.positionsFile)).value_or("") != hold) {
        if (clock.elapsed() > limitMs || client.process->state() == QProcess::NotRunning) return false;
        QThread::msleep(5);
    }
    return true;
}

void ClientProcessTest::release(const Client& client, const std::string& hold) {
    core::writeFileAtomic(goFile(client.positionsFile), hold);
}

void ClientProcessTest::TearDown() {
    // A test that stopped early may leave clients running; they are ended before the server they
    // are connected to is taken down.
    for (Client* client : m_started)
        if (client->process && client->process->state() != QProcess::NotRunning) {
            client->process->kill();
            client->process->waitForFinished(5000);
        }
    m_started.clear();
    LocalServerTest::TearDown();
}

void expectSamePositions(const std::vector<std::string>& inviter, const std::vector<std::string>& invitee) {
    // The shared part is compared first, so that a real difference is reported at its own line
    // rather than as a mere difference in length.
    const std::size_t common = std::min(inviter.size(), invitee.size());
    for (std::size_t i = 0; i < common; ++i)
        if (inviter[i] != invitee[i]) {
            std::string context;
            for (std::size_t j = i >= 2 ? i - 2 : 0; j < std::min(common, i + 3); ++j)
                context += "\n  " + inviter[j] + "  |  " + invitee[j];
            ADD_FAILURE() << "the clients differ at line " << i << ":" << context;
            // Only the first difference is reported, as the lines after it usually differ as a
            // consequence.
            return;
        }
    // Reached when the shared part is equal: one client may still have recorded more, and the last
    // lines show where each stopped.
    EXPECT_EQ(inviter.size(), invitee.size()) << "last lines: " << (inviter.empty() ? "" : inviter.back())
                                              << " | " << (invitee.empty() ? "" : invitee.back());
}

} // namespace e2e
