/*
 * Launches this same test program twice as client processes, one per login, and gives each its
 * part through environment variables. From then on the processes talk through files: each client's
 * positions, error trace, output, held and go files have paths derived from the positions path
 * that start() sets. So start() has to run before finish(), positions(), refusals(), waitHeld() or
 * release() is used on a client. Tests read the traces back as lines and compare the two sides.
 */
#include "twoclients.h"

#include "planenvironment.h"

#include "foundation/core/files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

// A file that can't be opened gives an empty list, the same as an empty file.
std::vector<std::string> linesOf(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

std::string errorTraceFile(const std::string& positionsFile) {
    return positionsFile + ".errors";
}

// Stops at the first difference, and compares the lengths only when the shared part agrees, so one
// divergence gives one failure.
void expectSamePositions(const std::vector<std::string>& inviter, const std::vector<std::string>& invitee) {
    const std::size_t common = std::min(inviter.size(), invitee.size());
    for (std::size_t i = 0; i < common; ++i)
        if (inviter[i] != invitee[i]) {
            std::string context;
            // Shows up to two lines on either side: a difference at 5 of 20 lists 3 to 7, one at 0
            // lists 0 to 2. The test on i keeps the unsigned subtraction from wrapping round.
            for (std::size_t j = i >= 2 ? i - 2 : 0; j < std::min(common, i + 3); ++j)
                context += "\n  " + inviter[j] + "  |  " + invitee[j];
            ADD_FAILURE() << "the clients differ at line " << i << ":" << context;
            return;
        }
    EXPECT_EQ(inviter.size(), invitee.size()) << "last lines: " << (inviter.empty() ? "" : inviter.back())
                                              << " | " << (invitee.empty() ? "" : invitee.back());
}

void TwoClientsTest::annaInvitesBob(const e2e::ClientPlan& annaPart, const e2e::ClientPlan& bobPart) {
    startAnnaAndBob(annaPart, bobPart);
    EXPECT_EQ(finish(inviter, 60000), "");
    // The invitee's 30 seconds begin only once the inviter has ended.
    EXPECT_EQ(finish(invitee, 30000), "");
    // A client can exit with success and still have had a message refused, so the error traces are
    // checked as well.
    EXPECT_EQ(refusals(inviter), std::vector<std::string>{});
    EXPECT_EQ(refusals(invitee), std::vector<std::string>{});
}

void TwoClientsTest::startAnnaAndBob(const e2e::ClientPlan& annaPart, const e2e::ClientPlan& bobPart) {
    addAccount("anna");
    addAccount("bob");
    inviter.login = "anna";
    inviter.invitee = "bob";
    inviter.offerInGame = annaPart.offerInGame;
    inviter.environment = e2e::planEnvironment(annaPart);
    // The invitee's own invitee field stays empty, which is how the client process knows that it
    // is the invited side.
    invitee.login = "bob";
    invitee.offerInGame = bobPart.offerInGame;
    invitee.environment = e2e::planEnvironment(bobPart);
    start(invitee);
    start(inviter);
}

void TwoClientsTest::start(Client& client) {
    client.positionsFile = dataDir + client.login + ".positions";
    client.process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(ClientRoleVariable, QString::fromStdString(client.login));
    environment.insert("BREVALUNE_E2E_INVITE", QString::fromStdString(client.invitee));
    environment.insert("BREVALUNE_E2E_PORT", QString::number(port()));
    environment.insert("BREVALUNE_E2E_OFFER", QString::number(client.offerInGame));
    environment.insert("BREVALUNE_E2E_OUT", QString::fromStdString(client.positionsFile));
    // Inserted last, so a pair with the same name as a variable above replaces its value.
    for (const auto& [name, value] : client.environment)
        environment.insert(QString::fromStdString(name), QString::fromStdString(value));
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

std::string TwoClientsTest::finish(Client& client, int limitMs) {
    QProcess& process = *client.process;
    if (!process.waitForFinished(limitMs)) {
        process.kill();
        process.waitForFinished(5000);
        // The leading text keeps the result from being empty even when the client wrote nothing.
        return "killed after the time limit\n" + core::readFile(client.outputFile).value_or("");
    }
    const std::string output = core::readFile(client.outputFile).value_or("");
    if (std::getenv("E2E_DEBUG")) std::cerr << output;
    // The exit code means something only after a normal exit, so a crash is tested for first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return output;
    return {};
}

std::vector<std::string> TwoClientsTest::positions(const Client& client) {
    return linesOf(client.positionsFile);
}

std::vector<std::string> TwoClientsTest::refusals(const Client& client) {
    std::vector<std::string> lines = linesOf(errorTraceFile(client.positionsFile));
    std::erase_if(lines, [](const std::string& line) {
        // Without its first letter the word matches both "Refused" and "refused".
        return line.find("efused") == std::string::npos && line.find("ignored") == std::string::npos;
    });
    return lines;
}

bool TwoClientsTest::waitHeld(const Client& client, const std::string& hold, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    // Compares the content, not just the file's existence, so the name of an earlier hold doesn't
    // count. A missing file reads as empty.
    while (core::readFile(e2e::heldFile(client.positionsFile)).value_or("") != hold) {
        if (clock.elapsed() > limitMs || client.process->state() == QProcess::NotRunning) return false;
        QThread::msleep(5);
    }
    return true;
}

void TwoClientsTest::release(const Client& client, const std::string& hold) {
    core::writeFileAtomic(e2e::goFile(client.positionsFile), hold);
}

std::vector<std::string> TwoClientsTest::matches() {
    std::vector<std::string> lines;
    // Drops other output of the command, so that the list's size is the number of matches.
    for (const std::string& line : ctl("match list"))
        if (line.starts_with("no=")) lines.push_back(line);
    return lines;
}

std::string TwoClientsTest::handshakeDir() {
    const std::string dir = dataDir + "handshakes";
    // Succeeds when the folder already exists, so repeated calls return the same path.
    std::filesystem::create_directories(dir);
    return dir;
}

void TwoClientsTest::TearDown() {
    // The process is null if the test ended before start(). Clients still running, for instance
    // after a failed assertion, are stopped before the base class tears down.
    for (Client* client : {&inviter, &invitee})
        if (client->process && client->process->state() != QProcess::NotRunning) {
            client->process->kill();
            client->process->waitForFinished(5000);
        }
    LocalServerTest::TearDown();
}
