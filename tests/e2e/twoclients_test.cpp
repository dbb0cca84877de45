// Two real clients, each the whole program (its main window, lobby and dialogs, offscreen) in a test
// process of its own, driven only through their input against the loopback server that this test
// starts: one invites the other from the lobby, the other accepts in the invitation dialog, and they
// play a whole match. Each client writes the positions it went through; both must agree.
//
// The clients are this same program run again with a filter that picks the client's test and the
// client's part in the environment.

#include "clientdriver.h"
#include "planenvironment.h"
#include "twoclients.h"

#include "boardfixture.h"

#include "board/doubledlg.h"
#include "board/lastingwindows.h"
#include "board/mainform.h"
#include "foundation/core/globals.h"
#include "lobby/invitations.h"
#include "lobby/openlobby.h"
#include "lobby/rmatchdlg.h"
#include "lobby/servdlg.h"
#include "net/lobbyhooks.h"
#include "net/trace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// ---- The client's side -------------------------------------------------------------------------

class ClientProcess : public BoardWindowTest {
protected:
    void SetUp() override {
        if (variable(ClientRoleVariable).empty()) GTEST_SKIP() << "run by the two-client tests only";
        BoardWindowTest::SetUp();
        // Each line at once: the test reads them while the client still runs.
        errors.open(errorTraceFile(variable("BREVALUNE_E2E_OUT")), std::ios::trunc);
        InstallTraceWriters([](const std::string&) {},
                            [this](const std::string& line) { errors << line << std::endl; });
        SetLastingWindowFactory(LastingWindow::DoubleDlg, CreateDoubleDlg);
        SetLastingWindowFactory(LastingWindow::ServDlg, CreateServDlg);
        StartupHooks().OpenLobby = OpenLobby;
        // The lobby's resume command opens the unfinished matches, as the program's parts join them.
        lobby::invitationSeam().chooseUnfinishedMatch = ChooseUnfinishedMatch;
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
        if (variable(ClientRoleVariable).empty()) return;
        form.reset();
        DestroyLastingWindows();
        ResetTraceWriters();
        net::resetLobbyHooks();
        lobby::resetInvitationSeam();
        BoardWindowTest::TearDown();
    }

    std::unique_ptr<TMainForm> form;
    std::ofstream errors;
};

TEST_F(ClientProcess, PlaysItsPart) {
    e2e::ClientPlan plan;
    plan.login = variable(ClientRoleVariable);
    plan.password = "pw";
    plan.invitee = variable("BREVALUNE_E2E_INVITE");
    plan.inviterSide = !plan.invitee.empty();
    plan.points = 3;
    plan.offerInGame = std::stoi(variable("BREVALUNE_E2E_OFFER"));
    plan.positionsFile = variable("BREVALUNE_E2E_OUT");
    e2e::readPlanEnvironment(plan);
    e2e::ClientDriver driver(*form, plan);
    EXPECT_TRUE(driver.run(plan.limitMs)) << driver.failure;
    EXPECT_EQ(driver.failure, "");
    EXPECT_GE(driver.gamesSeen, 1);
    EXPECT_FALSE(form->isVisible()); // the program ended from the lobby
    for (const std::string& text : driver.boxTexts)
        std::cout << "a box said: " << text << "\n";
    std::cout << "games " << driver.gamesSeen << " offers made " << driver.offersMade << " taken "
              << driver.offersTaken << " boxes " << driver.boxesClosed << "\n";
}

// ---- The test's side ---------------------------------------------------------------------------

TEST_F(TwoClientsTest, AnInvitationFromTheLobbyStartsAMatchBothPlayToTheEnd) {
    e2e::ClientPlan anna;
    anna.offerInGame = 0;
    anna.handshakeDir = handshakeDir();
    e2e::ClientPlan bob;
    bob.offerInGame = 1;
    bob.handshakeDir = anna.handshakeDir;
    annaInvitesBob(anna, bob);
    const std::vector<std::string> seenByInviter = positions(inviter);
    const std::vector<std::string> seenByInvitee = positions(invitee);
    EXPECT_GT(seenByInviter.size(), 20u);
    expectSamePositions(seenByInviter, seenByInvitee);
}

} // namespace
