/*
 * Checks how command-line arguments become a login: the password is taken out of the argument
 * list, ReadNetStart gathers name, password and server index, and ValidateLogin judges the two
 * fields. takeCommandLinePassword has to run before ReadNetStart, which returns the copy it kept.
 * That copy, the environment variable and the program arguments outlive a test, so the fixture
 * clears them between tests.
 */
#include "support/globalsfixture.h"

#include "foundation/core/texttable.h"
#include "lobby/loginfields.h"
#include "lobby/netstart.h"
#include "net/lobbyhooks.h"
#include "platform/commandline.h"
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

using namespace lobby;

namespace {

class NetStartTest : public GlobalStateTest {
protected:
    void SetUp() override {
        GlobalStateTest::SetUp();
        platform::resetCommandLinePassword();
        unsetenv(platform::PasswordVariable);
    }
    void TearDown() override {
        platform::resetCommandLinePassword();
        unsetenv(platform::PasswordVariable);
        platform::setProgramArguments({});
        GlobalStateTest::TearDown();
    }
};

TEST_F(NetStartTest, ALiteralPasswordLeavesTheArgumentListAtOnce) {
    char program[] = "brevalune";
    char netstart[] = "/netstart";
    char name[] = "anna";
    char password[] = "s3cret";
    char index[] = "1";
    char* argv[] = {program, netstart, name, password, index, nullptr};
    platform::takeCommandLinePassword(5, argv);
    // The array's size counts the terminator, so all seven bytes are compared: the six letters
    // must be overwritten, not just cut short by a zero in front.
    EXPECT_EQ(std::string(password, sizeof password), std::string(sizeof password, '\0'));
    EXPECT_STREQ(name, "anna");
    // The program then sees the blanked argument, and the password only through the kept copy.
    platform::setProgramArguments({program, netstart, name, "", index});
    std::istringstream in("never read\n");
    const std::optional<NetStart> start = ReadNetStart(in);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->Login, "anna");
    EXPECT_EQ(start->Password, "s3cret");
    EXPECT_EQ(start->Server, 1);
    // The read position is still at the start, so standard input was left alone: a kept password
    // comes before it.
    EXPECT_EQ(in.tellg(), 0);
}

TEST_F(NetStartTest, ADashTakesThePasswordFromTheEnvironmentOrStandardInput) {
    char program[] = "brevalune";
    char netstart[] = "/NETSTART";
    char name[] = "anna";
    char dash[] = "-";
    char* argv[] = {program, netstart, name, dash, nullptr};
    platform::takeCommandLinePassword(4, argv);
    EXPECT_STREQ(dash, "-");
    platform::setProgramArguments({program, netstart, name, dash});
    // The line ends in a carriage return and a line feed, and neither may end up in the password.
    // The second line is there to show up if the next call read the stream again.
    std::istringstream typed("from stdin\r\nsecond line\n");
    EXPECT_EQ(ReadNetStart(typed)->Password, "from stdin");
    EXPECT_EQ(ReadNetStart(typed)->Password, "from stdin"); // read once, then kept
    // Without this the copy kept from standard input would answer again and the environment would
    // not be consulted.
    platform::resetCommandLinePassword();
    setenv(platform::PasswordVariable, "from env", 1);
    std::istringstream unused("x\n");
    EXPECT_EQ(ReadNetStart(unused)->Password, "from env");
}

TEST_F(NetStartTest, TheServerIndexIsTakenOnlyWhenItIsANumber) {
    struct Case {
        std::vector<std::string> arguments;
        bool given;
        std::optional<int> server;
    };
    // The switch matches in any case, and a start counts as given even when nothing follows it.
    // The index has to be a number as a whole: "2" gives 2, while "2x" gives no server rather than
    // 2.
    const Case cases[] = {
        {{"p", "/NETSTART", "bob", "pw", "2"}, true, 2},
        {{"p", "/NetStart", "bob", "pw"}, true, std::nullopt},
        {{"p", "/NETSTART", "bob", "pw", "two"}, true, std::nullopt},
        {{"p", "/NETSTART", "bob", "pw", "2x"}, true, std::nullopt},
        {{"p", "/NETSTART"}, true, std::nullopt},
        {{"p", "/Invisible", "bob"}, false, std::nullopt},
        {{"p"}, false, std::nullopt},
    };
    for (const Case& c : cases) {
        platform::setProgramArguments(c.arguments);
        std::istringstream in;
        const std::optional<NetStart> start = ReadNetStart(in);
        ASSERT_EQ(start.has_value(), c.given) << c.arguments.size();
        if (start) {
            EXPECT_EQ(start->Server, c.server) << c.arguments.back();
        }
    }
    platform::setProgramArguments({"p", "/Invisible"});
    EXPECT_TRUE(InvisibleStart());
    EXPECT_FALSE(DeveloperSwitch());
    platform::setProgramArguments({"p", "QMW"});
    EXPECT_TRUE(DeveloperSwitch());
    EXPECT_FALSE(InvisibleStart());
}

TEST_F(NetStartTest, LoginFieldsAreCheckedBeforeAnythingIsSent) {
    TextTable[116] = "bad name";
    TextTable[117] = "bad password";
    std::vector<std::string> told;
    // The recorder joins text and flags, so a refused name reads "bad name #4" and one comparison
    // covers both.
    net::lobbyHooks().showMessage = [&](const std::string& text, std::uint16_t flags) {
        told.push_back(text + " #" + std::to_string(flags));
        return 1;
    };
    struct Case {
        const char* name;
        const char* password;
        const char* told; // nothing when the fields pass
    };
    // Letters, digits, quotes, hyphen and underscore pass in either field. An empty field, a space
    // or an accented letter in the name, or a colon or bar in the password, is refused with a
    // single message, even when both fields are bad.
    const Case cases[] = {
        {"anna", "pw", nullptr},
        {"O'Neil-\"x\"_9", "A-b_'\"0", nullptr},
        {"", "", "bad name #4"},
        {"anna", "", "bad password #4"},
        {"an na", "pw", "bad name #4"},
        {"\xC9lodie", "pw", "bad name #4"},
        {"../x", "pw", "bad name #4"},
        {"anna", "p:w", "bad password #4"},
        {"anna", "p|w", "bad password #4"},
        {"an*na", "p w", "bad name #4"}, // the name is told first
    };
    for (const Case& c : cases) {
        told.clear();
        EXPECT_EQ(ValidateLogin(c.name, c.password), c.told == nullptr) << c.name;
        EXPECT_EQ(told, c.told ? std::vector<std::string>{c.told} : std::vector<std::string>{}) << c.name;
    }
    // With this switch the fields are not checked: a name refused above and an empty password both
    // pass without a message.
    platform::setProgramArguments({"p", "/Invisible"});
    told.clear();
    EXPECT_TRUE(ValidateLogin("../x", ""));
    EXPECT_TRUE(told.empty());
    // The hook refers to the local list of messages, so it has to go before that list does.
    net::resetLobbyHooks();
}

} // namespace
