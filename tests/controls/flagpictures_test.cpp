#include "controls/flagpictures.h"

#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "support/globalsfixture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

class FlagPicturesTest : public GlobalStateTest {
protected:
    void SetUp() override {
        GlobalStateTest::SetUp();
        AppDir = std::string(BREVALUNE_BUILD_DIR) + "/";
    }
};

TEST_F(FlagPicturesTest, FindsTheFlagsOfACodeInEitherCase) {
    const QPixmap small = controls::smallFlag("FR");
    EXPECT_EQ(small.size(), QSize(16, 11));
    EXPECT_EQ(controls::smallFlag("fr").toImage(), small.toImage());
    EXPECT_EQ(controls::flagIcon("Fr").size(), QSize(32, 32));
}

TEST_F(FlagPicturesTest, GiveNothingForACodeWithoutFlagOrOneThatIsNoCode) {
    // A code is 1 to 7 letters or digits: anything else would take the file name out of DATA/.
    for (const char* code : {"ZZ", "", "FRANCE12", "F R", "FR.PNG", "..", "../FR", "FLAGS/FR", "FR\xE9"}) {
        EXPECT_TRUE(controls::smallFlag(code).isNull()) << code;
        EXPECT_TRUE(controls::flagIcon(code).isNull()) << code;
    }
    EXPECT_TRUE(controls::isCountryCode("SYSOP1"));
    EXPECT_FALSE(controls::isCountryCode("A/B"));
}

TEST_F(FlagPicturesTest, ACodeThatClimbsOutOfTheFolderNeverReachesTheFileNextToIt) {
    // A picture lies where "../X" would lead from FLAGS/: it must not be shown as a flag.
    const std::string folder = testsupport::makeTempDir("flags");
    AppDir = folder;
    ASSERT_TRUE(core::ensureDirectory(folder + "DATA/FLAGS"));
    QImage picture(16, 11, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(folder + "DATA/X.PNG")));
    ASSERT_TRUE(picture.save(QString::fromStdString(folder + "DATA/FLAGS/Q1.PNG")));
    EXPECT_TRUE(controls::smallFlag("../X").isNull());
    EXPECT_FALSE(controls::smallFlag("q1").isNull());
    testsupport::removeTree(folder);
}

} // namespace
