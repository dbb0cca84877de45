// What a restart keeps: accounts with their hashed passwords, ratings, matches, mail and histories.

#include "serverfixture.h"

#include "foundation/core/files.h"

#include <sys/stat.h>

using namespace localserver;

// Anna invites, so her points come first in each score. She is seat 0, and "0:2:N" gives both
// points to bob. Two points of five leave the match open, which is why it must come back as
// unfinished.
TEST_F(LocalServerTest, RestartKeepsEverything) {
    addAccount("bob", "pw", "email=bob@example.org");
    auto anna = logIn("anna", "s3cret-pass");
    auto bob = logIn("bob");
    anna->connection().send("@SetInfo:anna:s3cret-pass:Anna:Paris:F:Salut:TTFTT");
    anna->connection().send("@Mess:bob:see you \xE0 8");
    startMatch(*anna, *bob, 5);
    ASSERT_TRUE(bob->play({PeerStep::send("me:5:128:N:N"), PeerStep::save(positions::afterPlay),
                           PeerStep::endGame("0:2:N")})
                    .ok);
    anna->connection().settle();

    // The server asks for a free port at each start, so the port may change here. The peers made
    // above belong to the server that has gone, and new ones have to read port() again after this
    // call.
    restartServer();

    // A match in play when the server stopped can only be resumed.
    const std::vector<std::string> match = ctl("match show 1");
    EXPECT_NE(match[0].find("s0=0 s1=2 crawford=N status=unfinished rated=1"), std::string::npos);
    EXPECT_EQ(match[1], "position=" + positions::afterPlay);
    EXPECT_EQ(ctl("mail show bob").size(), 1u);
    EXPECT_NE(ctl("account show anna")[5].find("Anna:Paris:F:Salut"), std::string::npos);
    EXPECT_EQ(ctl("account show bob")[1], "email=bob@example.org");

    ScriptedPeer again(port(), "anna", "s3cret-pass");
    ASSERT_TRUE(again.logIn());
    // The login offers the stored match for resuming, told from anna's side: her 0 points first,
    // then bob's 2, with the match length in brackets.
    EXPECT_EQ(again.unfinished(), std::vector<std::string>{"1: bob > 0 \xE0 2 [5]"});
    ScriptedPeer wrong(port(), "bob", "nope");
    EXPECT_FALSE(wrong.logIn());

    // The numbering goes on where it stopped.
    EXPECT_EQ(ctl("match add anna bob 3"), std::vector<std::string>{"2"});
}

TEST_F(LocalServerTest, PasswordsAreStoredOnlyAsHashes) {
    addAccount("anna", "Plain-Text-77");
    auto wizard = connect();
    // This account is created over the game port itself, so both ways for a password to reach the
    // database are covered: the control command above and this request.
    wizard->sendRaw("@Setup:newbie:Wizard-Pass-42:n@example.org|");
    ASSERT_EQ(wizard->readOnce(), "#Err:1100|");
    stopServer();
    std::string everything;
    // SQLite can keep recent writes in the -wal file beside the database, so both are searched.
    // That file may be gone after a stop, and a missing one counts as empty.
    for (const char* file : {"server.db", "server.db-wal"})
        everything += core::readFile(dataDir + "data/" + file).value_or("");
    // An empty text would let the two searches for passwords below succeed without having looked
    // at anything.
    ASSERT_FALSE(everything.empty());
    EXPECT_EQ(everything.find("Plain-Text-77"), std::string::npos);
    EXPECT_EQ(everything.find("Wizard-Pass-42"), std::string::npos);
    EXPECT_NE(everything.find("$argon2id$"), std::string::npos);
    struct stat status {};
    ASSERT_EQ(::stat((dataDir + "data/server.db").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0077, 0u); // private to its owner
    startServer();
}
