// The lobby: player and match lists with their broadcasts, cards, chat, mail, histories, rankings and
// the operators' commands.

#include "serverfixture.h"

using namespace localserver;
using namespace std::chrono_literals;

TEST_F(LocalServerTest, PlayerListHasTheComputerAndTheRequester) {
    // These settings come back in the list line below: the rating 1612.5 is printed with two
    // decimals and joined to the experience as "1612.50/40", and "F-TFR" carries the sex, the
    // membership as T and the country. Bob has none of them, which gives "--F".
    addAccount("anna", "pw", "sex=F country=FR member=1 rating=1612.5 exp=40");
    addAccount("bob");
    auto anna = logIn("anna");
    auto bob = logIn("BOB"); // typed in another case
    PeerConnection& c = bob->connection();
    // logIn() already read the list; ask again and read it whole.
    c.clearQueue();
    c.sendRaw("@Ask|");
    EXPECT_EQ(c.next(), "#Ask:Quorvalindo:0:1500.00/0:O-F");
    EXPECT_EQ(c.next(), "#Ask:anna:0:1612.50/40:F-TFR");
    EXPECT_EQ(c.next(), "#Ask:BOB:0:1500.00/0:--F"); // the requester's line as he typed his login
    EXPECT_EQ(c.next(), "#Ask:Endall");
    // Anna was there before bob, so she hears of his arrival. Others see the name as the account
    // spells it, not as he typed it at login.
    EXPECT_EQ(anna->connection().take("#Add:"), "#Add:bob:1500.00/0:--F");
}

TEST_F(LocalServerTest, PresenceBroadcasts) {
    auto anna = logIn("anna");
    auto bob = logIn("bob");
    PeerConnection& a = anna->connection();
    EXPECT_EQ(a.take("#Dispo:bob"), "#Dispo:bob");
    EXPECT_TRUE(bob->connection().has("#Dispo:bob")); // the sender hears its own availability

    bob->connection().send("@NoInv:");
    // State 3 carries rating and experience after the code, where the states for playing and
    // watching carry a match number.
    EXPECT_EQ(a.take("#State:bob"), "#State:bob:3:1500.00/0");
    bob->connection().send("@Dispo:");
    EXPECT_EQ(a.take("#Dispo:bob"), "#Dispo:bob");

    // Leaving: by "@Leave:" without its terminator and a reset, as the client does.
    bob->leave();
    EXPECT_EQ(a.take("#Leave:"), "#Leave:bob");
    // And by a connection that just ends.
    auto carl = logIn("carl");
    carl->connection().close();
    EXPECT_EQ(a.take("#Leave:"), "#Leave:carl");
    // Only anna's session is left. Both ways of leaving must remove the session on the server as
    // well as tell the others.
    EXPECT_EQ(ctl("sessions").size(), 1u);
}

TEST_F(LocalServerTest, CurrentMatchListAndItsChanges) {
    auto anna = logIn("anna");
    auto bob = logIn("bob");
    auto carl = logIn("carl");
    startMatch(*anna, *bob, 5);
    // The line gives the match number, both names, the two scores around the byte 0xE0 and the
    // match length in brackets. Carl gets it unasked because he was online when the match started.
    EXPECT_EQ(carl->connection().take("#See:1"), "#See:1: anna/bob > 0 \xE0 0 [5]");
    EXPECT_EQ(carl->connection().take("#State:anna"), "#State:anna:1:1");
    // Dave logs in after the start and has to ask. The list must give him the very line that carl
    // was sent, and then its end mark.
    auto dave = logIn("dave");
    dave->connection().clearQueue();
    dave->connection().sendRaw("@See:|");
    EXPECT_EQ(dave->connection().next(), "#See:1: anna/bob > 0 \xE0 0 [5]");
    EXPECT_EQ(dave->connection().next(), "#See:Endall");
}

TEST_F(LocalServerTest, CardsShowPrivateFieldsOnlyToTheirOwner) {
    addAccount("anna", "pw", "email=anna@example.org");
    auto anna = logIn("anna");
    auto bob = logIn("bob");
    // The card texts as the client escapes them (':' as byte 0x81), stored and returned byte for byte.
    anna->connection().send("@SetInfo:anna:pw:Anna\x81Smith:Paris:F:Hello \xE0 tous:TTFTT");
    anna->connection().send("@Pays:FR:anna@example.org:120/80/2");
    PeerConnection& b = bob->connection();
    b.clearQueue();
    // The name is asked for in capitals. The second reply line gives it back as "anna", so the
    // lookup ignores case and the answer uses the account's spelling.
    b.send("@GetInfo:ANNA");
    EXPECT_EQ(b.next(), "#GetInfo:Anna\x81Smith:Paris:F:Hello \xE0 tous:1500.00:0:TTFTT:FR:");
    EXPECT_EQ(b.next(), "#GetInfo2:FR::anna");
    const std::optional<std::string> summary = b.next();
    ASSERT_TRUE(summary);
    // The middle of the line holds a date and time that change with each run, so only its two ends
    // are compared.
    EXPECT_EQ(summary->substr(0, 18), "#Summary:+0 -0 =0:");
    // Neither the e-mail address nor the network address is shown to another player.
    EXPECT_EQ(summary->substr(summary->size() - 11), ":::120/80/2");
    // The two hidden fields stay in the line as empty ones, which is why three colons stand before
    // "120/80/2". Clients that count fields still find the last one in its place.
    EXPECT_EQ(summary->find("anna@example.org"), std::string::npos);
    EXPECT_EQ(summary->find("127.0.0.1"), std::string::npos);

    PeerConnection& a = anna->connection();
    a.clearQueue();
    a.send("@GetInfo:anna");
    a.take("#GetInfo:");
    a.take("#GetInfo2:");
    const std::optional<std::string> own = a.take("#Summary:");
    ASSERT_TRUE(own);
    // Her own card fills the same two places, first the mail address and then the network address,
    // ahead of the value she sent with "@Pays:".
    EXPECT_NE(own->find(":anna@example.org:127.0.0.1:120/80/2"), std::string::npos);

    // An unknown name still gets all three lines, filled with neutral values, and no error. The
    // second line repeats the name as it was asked for.
    b.send("@GetInfo:nobody");
    EXPECT_EQ(b.next(), "#GetInfo: ::-: :0:0:TTFTT::");
    EXPECT_EQ(b.next(), "#GetInfo2:::nobody");
    EXPECT_EQ(b.next(), "#Summary:+0 -0 =0:01-01-00 00:00:::");
}

TEST_F(LocalServerTest, PasswordChangeThroughTheCard) {
    auto anna = logIn("anna", "old");
    // The second field is the password to store from now on, not a proof of the current one: she
    // logged in with "old", and the login at the end succeeds with "new".
    anna->connection().send("@SetInfo:anna:new:Anna:::TTFTT");
    anna->connection().send("@SetInfo:bob:x:Anna:::TTFTT"); // not her own card
    EXPECT_EQ(anna->connection().take("#Err:"), "#Err:6");
    anna->leave();
    ScriptedPeer again(port(), "anna", "new");
    EXPECT_TRUE(again.logIn());
}

TEST_F(LocalServerTest, GeneralChatGoesToListenersButNotTheSender) {
    auto anna = logIn("anna");
    auto bob = logIn("bob");
    auto carl = logIn("carl");
    carl->connection().send("@Silent:F");
    // Carl and anna use separate connections, between which there is no order. Carl's "@Silent:F"
    // has to be handled before anna speaks, or he could still get her message.
    sync(*carl);
    anna->connection().send("@SMes:All:salut \xE0 tous");
    EXPECT_EQ(bob->connection().take("#SMes:"), "#SMes:A(anna)salut \xE0 tous");
    EXPECT_FALSE(anna->connection().has("#SMes:"));
    EXPECT_FALSE(carl->connection().has("#SMes:"));

    // The mute is set from outside while anna is connected and must work on the running session,
    // without a new login.
    ctl("account set anna muted=1");
    bob->connection().clearQueue();
    anna->connection().send("@SMes:All:again");
    // The check below looks for something that must not arrive. Waiting until the server has
    // handled anna's line makes sure that silence means refusal and not delay.
    sync(*anna);
    EXPECT_FALSE(bob->connection().has("#SMes:"));
}

TEST_F(LocalServerTest, PrivateChatCarriesOnlyTheSendersOwnName) {
    auto anna = logIn("anna");
    auto bob = logIn("bob");
    // The sender writes the name in brackets himself and the server passes the text on unchanged.
    // The server therefore has to compare that name with the session, as the next lines test.
    anna->connection().send("@STo:bob:>(anna)coucou");
    EXPECT_EQ(bob->connection().take(">"), ">(anna)coucou");
    bob->connection().clearQueue();
    anna->connection().send("@STo:BOB:>(carl)I am carl");           // another player's name
    anna->connection().send("@STo:bob:>no sender outside a match"); // the opponent's form
    anna->connection().send("@STo:bob:#Err:7");                     // a server notice
    // A client gets this line at login when its account is an operator's, so it must not be
    // accepted from another player.
    anna->connection().send("@STo:bob:#SysopR:1");
    anna->connection().send("@STo:bob:double"); // game traffic outside a match
    // All five lines went out on one connection and are handled in order, so one wait at the end
    // covers them all.
    sync(*anna);
    EXPECT_FALSE(bob->connection().has(">"));
    EXPECT_FALSE(bob->connection().has("#"));
    EXPECT_FALSE(bob->connection().has("double"));
}

TEST_F(LocalServerTest, PingsThroughTheServer) {
    auto anna = logIn("anna");
    auto bob = logIn("bob");
    anna->connection().send("@STo:anna:#Ping:anna:1000");
    EXPECT_EQ(anna->connection().take("#Ping:"), "#Ping:anna:1000");
    anna->connection().send("@STo:bob:#Ping:anna:2000");
    EXPECT_EQ(bob->connection().take("#Ping:"), "#Ping:anna:2000");
    bob->connection().send("@STo:anna:#PingR:bob:2000");
    EXPECT_EQ(anna->connection().take("#PingR:"), "#PingR:bob:2000");
    // No client sits behind the computer's name, so the server answers the ping itself, with the
    // computer as sender and the number 3000 handed back.
    anna->connection().send("@STo:Quorvalindo:#Ping:anna:3000");
    EXPECT_EQ(anna->connection().take("#PingR:"), "#PingR:Quorvalindo:3000");
    bob->connection().send("@STo:anna:#Ping:carl:1"); // in someone else's name
    EXPECT_FALSE(anna->connection().has("#Ping:carl"));
}

TEST_F(LocalServerTest, MailIsKeptDeliveredOnceAndAnnouncedAtLogin) {
    auto anna = logIn("anna");
    addAccount("bob");
    anna->connection().send("@Mess:nobody:hello");
    EXPECT_EQ(anna->connection().take("#Err:"), "#Err:11");
    anna->connection().send("@Mess:bob:first part\xA3");
    // A long text travels in parts, with the byte 0xA3 where one part is cut and the next goes on.
    // The server neither joins the parts nor removes the mark: the mailbox holds two entries.
    anna->connection().send("@Mess:bob:\xA3second part");
    anna->connection().settle();
    EXPECT_EQ(ctl("mail show bob").size(), 2u);

    auto bob = logIn("bob"); // logIn() fails unless the login went through, "#Err:10" included
    PeerConnection& b = bob->connection();
    b.send("@GetMess:");
    const std::optional<std::string> first = b.take("#GetMess:");
    ASSERT_TRUE(first);
    // "#GetMess:<sender>:<dd-mm-yy>:<hh>:<nn>:<text>"
    const std::vector<std::string_view> f = splitFields(std::string_view(*first).substr(9));
    // The prefix "#GetMess:" has nine characters and is cut off before the split. The pieces are
    // views into the string held by "first", which has to outlive them.
    ASSERT_EQ(f.size(), 5u);
    EXPECT_EQ(f[0], "anna");
    EXPECT_EQ(f[1].size(), 8u);
    EXPECT_EQ(f[1][2], '-');
    EXPECT_EQ(f[2].size(), 2u);
    EXPECT_EQ(f[3].size(), 2u);
    EXPECT_EQ(f[4], "first part\xA3");
    // The second part must come after the first, or the client could not join them. The date and
    // time are taken from the first line, as they depend on the clock.
    EXPECT_EQ(b.take("#GetMess:"), "#GetMess:anna:" + std::string(f[1]) + ":" + std::string(f[2]) + ":" +
                                       std::string(f[3]) + ":\xA3second part");
    EXPECT_EQ(b.take("#GetMess:"), "#GetMess:Endall");
    // Reading one's own mailbox empties it, so the second request brings only the end mark.
    b.send("@GetMess:");
    EXPECT_EQ(b.take("#GetMess:"), "#GetMess:Endall");
    EXPECT_TRUE(ctl("mail show bob").empty());
}

TEST_F(LocalServerTest, OtherPlayersMailboxesAreForFullOperatorsOnly) {
    addAccount("bob");
    ctl("mail add bob anna hello");
    // A lower level number means more rights: 1 is a full operator, 2 a limited one.
    addAccount("limited", "pw", "level=2");
    addAccount("full", "pw", "level=1");
    auto user = logIn("user");
    auto limited = logIn("limited");
    auto full = logIn("full");
    user->connection().send("@GetMess:bob");
    EXPECT_EQ(user->connection().take("#Err:"), "#Err:6");
    // The refusal is followed by the end mark all the same, so a client that reads up to "Endall"
    // is not left waiting.
    EXPECT_EQ(user->connection().take("#GetMess:"), "#GetMess:Endall");
    limited->connection().send("@GetMess:bob");
    EXPECT_EQ(limited->connection().take("#Err:"), "#Err:6");
    full->connection().send("@GetMess:bob");
    const std::optional<std::string> line = full->connection().take("#GetMess:");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->substr(0, 14), "#GetMess:anna:");
    EXPECT_EQ(ctl("mail show bob").size(), 1u); // an operator's look leaves the mailbox as it was
}

TEST_F(LocalServerTest, RankingsEndWithEndall) {
    addAccount("anna", "pw", "rating=1700 exp=10 country=FR");
    addAccount("bob", "pw", "rating=1600 exp=30 country=US");
    addAccount("carl", "pw", "rating=1600 exp=5 country=FR won=2 lost=1");
    auto dave = logIn("dave", "pw");
    PeerConnection& d = dave->connection();
    d.clearQueue();
    // The number limits the list. Dave, with the starting rating of 1500, would be fourth and is
    // left out.
    d.send("@Class:3");
    EXPECT_EQ(d.next(), "#Class:1:anna:1700:10:+0 -0 =0:FR");
    EXPECT_EQ(d.next(), "#Class:2:bob:1600:30:+0 -0 =0:US");
    EXPECT_EQ(d.next(), "#Class:2:carl:1600:5:+2 -1 =0:FR"); // the same points share a place
    EXPECT_EQ(d.next(), "#Class:Endall");
    // This list is ordered by experience. Bob leads it with 30, though anna has the higher rating.
    d.send("@ClassE:1");
    EXPECT_EQ(d.next(), "#Class:1:bob:1600:30:+0 -0 =0:US");
    EXPECT_EQ(d.next(), "#Class:Endall");
    // The country may be given in small letters. Places are counted anew inside the country, so
    // carl is second here too, now without sharing the place with bob.
    d.send("@ClassP:fr");
    EXPECT_EQ(d.next(), "#Class:1:anna:1700:10:+0 -0 =0:FR");
    EXPECT_EQ(d.next(), "#Class:2:carl:1600:5:+2 -1 =0:FR");
    EXPECT_EQ(d.next(), "#Class:Endall");
    d.send("@ClassM:");
    // A country's line shows the mean rating, the number of its players and the sum of their
    // results: (1700 + 1600) / 2 = 1650 for two players, with carl's +2 -1. Dave has no country
    // and adds no line.
    EXPECT_EQ(d.next(), "#Class:1:FR:1650:2:+2 -1 =0:FR");
    EXPECT_EQ(d.next(), "#Class:2:US:1600:1:+0 -0 =0:US");
    EXPECT_EQ(d.next(), "#Class:Endall");
}

TEST_F(LocalServerTest, RatingResetIsOwnOnly) {
    addAccount("anna", "pw", "rating=1800 exp=12");
    auto anna = logIn("anna");
    auto bob = logIn("bob");
    bob->connection().send("@ResetElo:anna");
    EXPECT_EQ(bob->connection().take("#Err:"), "#Err:6");
    anna->connection().send("@ResetElo:anna");
    // Only the rating goes back to 1500; the experience of 12 stays. Bob's connection is the one
    // read here, because the new value is announced to other players too.
    EXPECT_EQ(bob->connection().take("#Elo:"), "#Elo:anna:1500.00/12");
}

TEST_F(LocalServerTest, OperatorCommandsAndTheirRights) {
    addAccount("full", "pw", "level=1");
    addAccount("limited", "pw", "level=2");
    auto full = logIn("full");
    auto limited = logIn("limited");
    auto user = logIn("user");
    auto victim = logIn("victim");

    user->connection().send("@Master:2:victim:hello");
    EXPECT_EQ(user->connection().take("#Err:"), "#Err:6");
    limited->connection().send("@Master:6:victim:1800:3"); // restricted for a limited operator
    EXPECT_EQ(limited->connection().take("#Err:"), "#Err:6");

    // The letter a is written as \x61 on purpose. A hex escape takes in every hex digit that
    // follows, so "\xB5a" would be read as one number too large for a char.
    limited->connection().send("@Master:2:victim:Bonjour\xB5\x61 tous");
    EXPECT_EQ(victim->connection().take("#Sysop:"), "#Sysop:Bonjour\xB5\x61 tous");
    // This command has no player field and reaches everyone. All that follows the number is text,
    // including the colon after "Maintenance".
    full->connection().send("@Master:32:Maintenance: 5 min");
    EXPECT_EQ(user->connection().take("#Sysop:"), "#Sysop:Maintenance: 5 min");
    // The rating is accepted with a decimal comma, and 1750,5 is sent out as 1750.50. The last
    // field sets the experience to 3.
    full->connection().send("@Master:6:victim:1750,5:3");
    EXPECT_EQ(user->connection().take("#Elo:"), "#Elo:victim:1750.50/3");
    full->connection().send("@Master:8:victim");
    const std::optional<std::string> report = full->connection().take("#Display:victim");
    ASSERT_TRUE(report);
    // The operator's report does show the network address that a player's card hides from others.
    EXPECT_NE(report->find("127.0.0.1"), std::string::npos);
    full->connection().send("@Master:10:newbie:secret:FR");
    EXPECT_EQ(full->connection().take("#Display:OK 10"), "#Display:OK 10");
    full->connection().send("@Master:1:victim");
    EXPECT_EQ(victim->connection().take("#Err:"), "#Err:1000");
    EXPECT_FALSE(victim->connection().waitForClose(100ms)); // the client is the one who closes
    ScriptedPeer newbie(port(), "newbie", "secret");
    EXPECT_TRUE(newbie.logIn());
}

TEST_F(LocalServerTest, InvisibleOperatorIsSeenByOperatorsOnly) {
    addAccount("ghost", "pw", "level=1");
    addAccount("watcher", "pw", "level=2");
    auto user = logIn("user");
    auto watcher = logIn("watcher");
    auto ghost = logIn("ghost");
    ghost->connection().send("@Master:13:");
    // To an ordinary player, becoming invisible looks just like leaving, while the operators are
    // told what really happened.
    EXPECT_EQ(user->connection().take("#Leave:"), "#Leave:ghost");
    EXPECT_EQ(watcher->connection().take("#Invisible:"), "#Invisible:ghost");
    auto late = logIn("late");
    late->connection().clearQueue();
    // The list is built for a player who came later, so ghost must be left out of it as well as
    // out of the announcements. Reading up to the end mark ensures that the whole list has come.
    late->connection().sendRaw("@Ask|");
    late->connection().take("#Ask:Endall");
    EXPECT_FALSE(late->connection().has("#Ask:ghost"));
    ghost->connection().send("@SMes:All:boo");
    // Being invisible does not hide what the operator says in the general chat: the line still
    // carries the name.
    EXPECT_EQ(user->connection().take("#SMes:"), "#SMes:A(ghost)boo");
}
