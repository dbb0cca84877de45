// Hostile and heavy input: the server keeps serving, with bounded memory per connection.

#include "serverfixture.h"

#include <random>

using namespace localserver;
using namespace std::chrono_literals;

TEST_F(LocalServerTest, MegabyteLineIsDroppedAndTheConnectionGoesOn) {
    auto anna = logIn("anna");
    // The overlong line and a small request go out in one piece. The answer to @X shows that
    // dropping stops at the terminator and does not swallow what follows.
    anna->connection().sendRaw("@SMes:All:" + std::string(1 << 20, 'x') + "|@X:|");
    EXPECT_EQ(anna->connection().take("#X:", 10s), "#X:");
    // The same without any terminator for a long time, then a request.
    anna->connection().sendRaw(std::string(3 << 20, 'y'));
    // The leading bar ends the three megabytes of y. Without it the request would be part of the
    // line being dropped. Anna has played nothing, so her answer is the starting rating with no
    // experience.
    anna->connection().sendRaw("|@GetElo:anna|");
    EXPECT_EQ(anna->connection().take("#GetElo:", 10s), "#GetElo:1500.00/0");
}

TEST_F(LocalServerTest, BinaryGarbageAndMalformedRequests) {
    auto anna = logIn("anna");
    auto bob = logIn("bob");
    // The seed is fixed, so each run sends the same bytes and a failure can be repeated.
    std::mt19937 random(12345);
    std::string garbage;
    for (int i = 0; i < 200000; ++i)
        garbage.push_back(static_cast<char>(random() & 0xFF));
    anna->connection().sendRaw(garbage);
    // The garbage holds terminators by chance, about one byte in 256, and most likely ends in the
    // middle of a message. This bar closes that remainder, so that the first request of the list
    // is read on its own.
    anna->connection().sendRaw("|");
    // Requests with fields missing, not numbers, or unknown: each is answered or dropped.
    for (const char* request : {"@Inv:",
                                "@Inv:bob",
                                "@Inv:bob:x$",
                                "@Inv::#$",
                                "@Inv:bob > :#abc$",
                                "@Play:",
                                "@Play::$",
                                "@Replay:",
                                "@Replay:x$",
                                "@Watch:",
                                "@Watch:-1",
                                "@SeePos:",
                                "@SeePos:a:b:c",
                                "@EndG:",
                                "@EndG:x:y",
                                "@EndG2:",
                                "@Save:",
                                "@STo:",
                                "@SToS:",
                                "@SToS::",
                                "@SToSP:S2",
                                "@History:",
                                "@History:x:",
                                "@Class:-5",
                                "@ClassP:",
                                "@Mess:",
                                "@GetMess:nobody",
                                "@Master:",
                                "@SetInfo:",
                                "@SetInfo:anna",
                                "@Pays:",
                                "@Silent:",
                                "@Delete:",
                                "@Match:nobody",
                                "@GetInfo:",
                                "@Frobnicate:1",
                                "@",
                                "@:"})
        anna->connection().send(request);
    // Requests of one connection are answered in order, so this reply comes only after the whole
    // list has been worked through.
    anna->connection().send("@X:");
    EXPECT_EQ(anna->connection().take("#X:", 10s), "#X:");
    bob->connection().send("@X:");
    EXPECT_EQ(bob->connection().take("#X:"), "#X:");
    // Both sessions are still there: the bad input cost anna no connection and did not touch
    // bob's.
    EXPECT_EQ(ctl("sessions").size(), 2u);
}

TEST_F(LocalServerTest, ThousandsOfConnectionsOpenedAndDropped) {
    // Three kinds of ending take turns: i = 0 leaves a complete request and half of another
    // behind, i = 1 resets the connection, and i = 2 goes without having sent a byte. Each
    // connection ends with its turn of the loop, so they do not pile up on the client's side.
    for (int i = 0; i < 2000; ++i) {
        PeerConnection c;
        ASSERT_TRUE(c.connect(port()));
        if (i % 3 == 0) c.sendRaw("@Ver:1|@New:x");
        if (i % 3 == 1) c.closeWithReset();
    }
    auto anna = logIn("anna");
    anna->connection().send("@X:");
    EXPECT_EQ(anna->connection().take("#X:", 10s), "#X:");
}

TEST_F(LocalServerTest, ClientThatNeverReadsIsDroppedAndOthersGoOn) {
    // The account is made here because it needs a level. logIn() adds a missing account without
    // extra settings, but uses one that exists as it is.
    addAccount("sleeper", "pw", "level=1");
    addAccount("bob");
    const std::string text(240, 'z');
    // 500 mails of 240 characters make 120,000 bytes of text for each look at the mailbox, before
    // names and separators are added.
    for (int i = 0; i < 500; ++i)
        ctl("mail add bob anna " + text);
    auto sleeper = logIn("sleeper");
    auto anna = logIn("anna");
    // Each look at bob's mailbox answers with 130 kB; the sleeper asks for 26 MB and reads none of it.
    for (int i = 0; i < 200; ++i)
        sleeper->connection().send("@GetMess:bob");
    // The sleeper's peer is still in scope and has not left, so this notice can only come from the
    // server closing the session. The wait is long because the unread answers have to pile up
    // first.
    EXPECT_EQ(anna->connection().take("#Leave:", 20s), "#Leave:sleeper");
    anna->connection().send("@X:");
    EXPECT_EQ(anna->connection().take("#X:"), "#X:");
    EXPECT_EQ(ctl("sessions").size(), 1u);
}

// Two hundred clients log in, chat and leave; every chat line reaches every other client.
TEST_F(LocalServerTest, LoadOfTwoHundredClientsLosesNothing) {
    constexpr int Clients = 200;
    std::vector<std::unique_ptr<ScriptedPeer>> peers;
    // The accounts are all made before the first login, so the peers below can be built directly
    // with the default password.
    for (int i = 0; i < Clients; ++i)
        addAccount("p" + std::to_string(i));
    for (int i = 0; i < Clients; ++i) {
        peers.push_back(std::make_unique<ScriptedPeer>(port(), "p" + std::to_string(i), "pw"));
        ASSERT_TRUE(peers.back()->logIn()) << i;
    }
    // All clients send before any of them reads, so the server has to hold back or pass on 200 *
    // 199 = 39,800 lines while nobody is taking them.
    for (int i = 0; i < Clients; ++i)
        peers[i]->connection().send("@SMes:All:hello from " + std::to_string(i));
    for (int i = 0; i < Clients; ++i) {
        int heard = 0;
        // The loop ends at 199 lines or at the first wait of ten seconds that brings nothing. A
        // lost line therefore shows as a count that is too low and not as a test that hangs.
        while (heard < Clients - 1 && peers[i]->connection().take("#SMes:A(p", 10s))
            ++heard;
        EXPECT_EQ(heard, Clients - 1) << "client " << i;
    }
    for (auto& peer : peers)
        peer->leave();
    // leave() does not wait until the server has removed the session, so the list is polled for up
    // to 100 * 20 ms = 2 seconds.
    for (int tries = 0; tries < 100 && !ctl("sessions").empty(); ++tries)
        std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(ctl("sessions").empty());
}
