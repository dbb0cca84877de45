/*
 * Carries a client's part to a child process through environment variables and takes its results
 * back through two files. The start comes first, since it sets the paths from which the output and
 * the positions are read later. The comparison then works on the lines of two clients, and the
 * polling helper lets a test wait for a condition between these steps.
 */
#include "childclient.h"

#include "foundation/core/files.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>

namespace e2e {

bool ChildClient::start(const std::string& folder, int port) {
    // The folder is joined as it stands, so it needs its closing separator: "out/" and "anna" give
    // "out/anna.positions".
    positionsFile = folder + login + ".positions";
    outputFile = positionsFile + ".out";
    process = std::make_unique<QProcess>();
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.insert("BREVALUNE_E2E_LOGIN", QString::fromStdString(login));
    variables.insert("BREVALUNE_E2E_PORT", QString::number(port));
    variables.insert("BREVALUNE_E2E_OUT", QString::fromStdString(positionsFile));
    variables.insert("BREVALUNE_E2E_OFFER", "-1");
    // Inserted last, so an entry of the plan replaces a default of the same name, such as the
    // offer's "-1".
    for (const auto& [name, value] : environment)
        variables.insert(QString::fromStdString(name), QString::fromStdString(value));
    process->setProcessEnvironment(variables);
    // To a file, not a pipe: the test waits for one client at a time, and a pipe that nobody reads
    // would block the other clients as soon as it fills.
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardOutputFile(QString::fromStdString(outputFile));
    process->start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_filter=ClientProcess.PlaysItsPart")});
    return process->waitForStarted(10000);
}

std::string ChildClient::finish(int limitMs) {
    if (!process) return "never started";
    if (!process->waitForFinished(limitMs)) {
        stop();
        return "killed after the time limit\n" + core::readFile(outputFile).value_or("");
    }
    const std::string output = core::readFile(outputFile).value_or("");
    if (std::getenv("E2E_DEBUG")) std::cerr << output;
    if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0) return output;
    return {};
}

void ChildClient::stop() {
    if (!process || process->state() == QProcess::NotRunning) return;
    process->kill();
    // The kill is only a request; the wait lets the process end before its object or files are
    // used again.
    process->waitForFinished(5000);
}

std::vector<std::string> ChildClient::positions() const {
    std::vector<std::string> lines;
    // A file that cannot be opened gives no lines, not an error.
    std::ifstream in(positionsFile);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void expectSamePositions(const std::vector<std::string>& first, const std::vector<std::string>& second) {
    const std::size_t common = std::min(first.size(), second.size());
    for (std::size_t i = 0; i < common; ++i)
        if (first[i] != second[i]) {
            std::string context;
            for (std::size_t j = i >= 2 ? i - 2 : 0; j < std::min(common, i + 3); ++j)
                context += "\n  " + first[j] + "  |  " + second[j];
            ADD_FAILURE() << "the clients differ at line " << i << ":" << context;
            return;
        }
    // Reached only when the common lines agree, so a difference left is one list running on past
    // the other.
    EXPECT_EQ(first.size(), second.size()) << "last lines: " << (first.empty() ? "" : first.back()) << " | "
                                           << (second.empty() ? "" : second.back());
}

bool waitUntil(const std::function<bool()>& done, int limitMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // limit of 0.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace e2e
