#include "platform/protect.h"

#include "foundation/core/files.h"
#include "foundationfixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using ProtectTest = FoundationTest;

TEST_F(ProtectTest, ASecretComesBackOnlyFromItsOwnProtectedForm) {
    const std::string hex = platform::protectSecret("mot de passe");
    ASSERT_FALSE(hex.empty());
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(platform::unprotectSecret(hex), "mot de passe");
    // Upper-case hexadecimal is the same value.
    std::string upper = hex;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(platform::unprotectSecret(upper), "mot de passe");
    // A fresh nonce each time: the same secret never looks the same twice.
    EXPECT_NE(platform::protectSecret("mot de passe"), hex);
}

TEST_F(ProtectTest, AChangedOrForeignValueReadsAsNoSecret) {
    const std::string hex = platform::protectSecret("abc");
    for (std::size_t i = 0; i < hex.size(); ++i) {
        std::string changed = hex;
        changed[i] = changed[i] == '0' ? '1' : '0';
        ASSERT_EQ(platform::unprotectSecret(changed), "") << i;
    }
    EXPECT_EQ(platform::unprotectSecret(hex.substr(0, hex.size() - 2)), "");
    EXPECT_EQ(platform::unprotectSecret(hex + "0"), "");
    EXPECT_EQ(platform::unprotectSecret("zz"), "");
    EXPECT_EQ(platform::unprotectSecret(""), "");
    EXPECT_EQ(platform::protectSecret(""), "");
    // Another user's key (here: a new key) cannot open it.
    ASSERT_TRUE(core::writeFileAtomic(platform::secretKeyPath(), std::string(32, 'k'), 0600));
    EXPECT_EQ(platform::unprotectSecret(hex), "");
}

TEST_F(ProtectTest, TheKeyIsPrivateToTheUser) {
    platform::protectSecret("x");
    struct stat info {};
    ASSERT_EQ(::stat(platform::secretKeyPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 32);
    // Without the key nothing can be opened, and reading makes no new one.
    const std::string hex = platform::protectSecret("y");
    testsupport::removeTree(platform::secretKeyPath());
    EXPECT_EQ(platform::unprotectSecret(hex), "");
    EXPECT_FALSE(core::fileExists(platform::secretKeyPath()));
}
