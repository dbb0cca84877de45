#include "controls/headersort.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A section as a form stores it: a character 0, the width, a character 0, the text.
std::string stored(const std::string& width, const std::string& text) {
    return std::string(1, '\0') + width + std::string(1, '\0') + text;
}

// The lobby's player header: sections 86, 48, 41, 36, 21 and 8 wide on a 263-pixel client area
// (a one-pixel border on each side).
class HeaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        header.LoadSections({stored("86", "Joueur"), stored("48", "Elo"), stored("41", "Exp."),
                             stored("36", "Etat"), stored("21", ""), stored("8", "")});
        header.resize(265, 18);
        header.OnSorted = [this](THeaderSort&, int sorted) { sorts.push_back(sorted); };
        header.OnSizing = [this](THeaderSort&, int section, int width) {
            sizing.emplace_back(section, width);
        };
        header.OnSized = [this](THeaderSort&, int section, int width) { sized.emplace_back(section, width); };
    }
    // A mouse event at a client x (the widget's x less its border).
    void mouse(QEvent::Type type, int clientX, Qt::MouseButton button = Qt::LeftButton) {
        const QPointF at(clientX + 1, 8);
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, header.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button,
                          held, Qt::NoModifier);
        QApplication::sendEvent(&header, &event);
    }
    void click(int clientX, Qt::MouseButton button = Qt::LeftButton) {
        mouse(QEvent::MouseButtonPress, clientX, button);
        mouse(QEvent::MouseButtonRelease, clientX, button);
    }

    THeaderSort header;
    std::vector<int> sorts;
    std::vector<std::pair<int, int>> sizing, sized;
};

} // namespace

TEST_F(HeaderTest, TheLastSectionFillsWhatTheOthersLeave) {
    const std::vector<int> expected = {86, 48, 41, 36, 21, 263 - 232};
    for (int i = 0; i < header.Count(); ++i)
        EXPECT_EQ(header.GetSectionWidth(i), expected[static_cast<std::size_t>(i)]) << "section " << i;
    EXPECT_EQ(header.GetSectionWidth(-1), 0);
    EXPECT_EQ(header.GetSectionWidth(6), 0);
    header.SetSectionWidth(-1, 50); // ignored
    header.SetSectionWidth(0, 100);
    EXPECT_EQ(header.GetSectionWidth(5), 263 - 246);
}

TEST(THeaderSort, ReadsTheSectionsAsAFormStoresThem) {
    THeaderSort header;
    header.LoadSections(
        {stored("86", "Joueur"), "Elo", stored("x1", "Exp."), stored("12", "").substr(0, 3), ""});
    const std::vector<std::pair<int, std::string>> expected = {
        {86, "Joueur"}, {75, "Elo"}, {75, "Exp."}, {75, "12"}, {75, ""}};
    ASSERT_EQ(header.Count(), 5);
    for (int i = 0; i + 1 < header.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(header.GetSectionWidth(i), expected[static_cast<std::size_t>(i)].first);
        EXPECT_EQ(header.Get(i), expected[static_cast<std::size_t>(i)].second);
    }
    // A new text takes the width of the text; the translation keeps the width it had.
    const int textWidth = QFontMetrics(header.font()).horizontalAdvance(QStringLiteral("Player"));
    header.Put(0, "Player");
    EXPECT_EQ(header.GetSectionWidth(0), textWidth + 8);
    header.SetSectionWidth(0, 86);
    HeaderSections& sections = header;
    const int kept = sections.sectionWidth(0);
    sections.setSectionText(0, QStringLiteral("Jugador"));
    sections.setSectionWidth(0, kept);
    EXPECT_EQ(header.Get(0), "Jugador");
    EXPECT_EQ(header.GetSectionWidth(0), 86);
}

TEST_F(HeaderTest, ClicksChooseAndTurnTheSortColumn) {
    struct Step {
        int clientX;
        Qt::MouseButton button;
        int sorted;
    };
    constexpr Qt::MouseButton L = Qt::LeftButton, R = Qt::RightButton;
    struct Case {
        const char* name;
        bool upAndDown;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"up and down: the sorted column turns, the right button clears it",
         true,
         {{100, L, 2}, {100, L, -2}, {100, L, 2}, {100, R, 0}}},
        {"without up and down: a second click clears the sort",
         false,
         {{100, L, 2}, {100, L, 0}, {5, L, 1}, {140, L, 3}}},
        {"the last section reaches the right edge", false, {{260, L, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        header.setSorted(0);
        header.setUpandDown(c.upAndDown);
        sorts.clear();
        std::vector<int> expected;
        for (const Step& step : c.steps) {
            click(step.clientX, step.button);
            expected.push_back(step.sorted);
        }
        EXPECT_EQ(sorts, expected);
        EXPECT_EQ(header.Sorted(), expected.back());
    }
}

TEST_F(HeaderTest, DraggingADividerResizesItsSectionWithinTheLimits) {
    // The divider after section 0 lies at client x 88 - 2; a press 2 pixels short of it grabs it
    // with that offset, so the divider keeps it while it follows the mouse.
    mouse(QEvent::MouseButtonPress, 84);
    mouse(QEvent::MouseMove, 104);
    mouse(QEvent::MouseMove, -50); // clamped: the section keeps at least its first pixels
    mouse(QEvent::MouseMove, 120);
    mouse(QEvent::MouseButtonRelease, 120);
    EXPECT_EQ(sizing, (std::vector<std::pair<int, int>>{{0, 106}, {0, 4}, {0, 122}}));
    EXPECT_EQ(sized, (std::vector<std::pair<int, int>>{{0, 122}}));
    EXPECT_TRUE(sorts.empty()) << "a drag is not a column click";
    EXPECT_EQ(header.GetSectionWidth(5), 263 - 268);

    // Without AllowResize the same press is a click on the first column.
    header.setAllowResize(false);
    sizing.clear();
    mouse(QEvent::MouseButtonPress, 122 - 3);
    mouse(QEvent::MouseMove, 150);
    EXPECT_TRUE(sizing.empty());
    EXPECT_EQ(sorts, std::vector<int>{1});
}

TEST_F(HeaderTest, TheSortedSectionShowsItsArrow) {
    // The arrow's base row: 7 grey pixels ending 1 pixel left of 12 pixels past the text, at row 4 of
    // the section (ascending) or row 11 (descending); one pixel of border around the client area.
    const int textWidth = QFontMetrics(header.font()).horizontalAdvance(QStringLiteral("Elo"));
    const int x0 = 86 + textWidth + 12 + 1;
    auto baseRowIsGrey = [&](const QImage& image, int row) {
        for (int x = x0 - 7; x <= x0 - 1; ++x)
            if (image.pixelColor(x, row + 1) != QColor(0x80, 0x80, 0x80)) return false;
        return true;
    };
    header.setSorted(0);
    const QImage none = header.grab().toImage();
    header.setSorted(2);
    const QImage ascending = header.grab().toImage();
    EXPECT_TRUE(baseRowIsGrey(ascending, 4));
    EXPECT_FALSE(baseRowIsGrey(ascending, 11));
    EXPECT_EQ(ascending.pixelColor(x0 - 1, 1 + 6), QColor(Qt::white)); // the right side is white
    header.setSorted(-2);
    const QImage descending = header.grab().toImage();
    EXPECT_TRUE(baseRowIsGrey(descending, 11));
    EXPECT_FALSE(baseRowIsGrey(descending, 4));
    header.setSorted(8); // beyond the sections: no arrow
    EXPECT_EQ(header.grab().toImage(), none);

    QDir().mkpath(QStringLiteral(BREVALUNE_BUILD_DIR "/screenshots"));
    header.setSorted(2);
    header.grab().save(QStringLiteral(BREVALUNE_BUILD_DIR "/screenshots/THeaderSort.png"));
}

TEST(THeaderSort, SectionsWiderThanTheHeaderStopAtItsEdge) {
    THeaderSort header;
    header.LoadSections({stored("150", "A"), stored("150", "B"), stored("150", "C")});
    header.setBorderStyle(bsNone);
    header.resize(200, 18);
    header.setSorted(3);
    const QImage image = header.grab().toImage();
    // Section 1 is cut at the right edge, drawn with its raised edge there; section 2 is not drawn.
    EXPECT_EQ(image.pixelColor(199, 5), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(image.pixelColor(150, 5), QColor(Qt::white));
    EXPECT_EQ(header.GetSectionWidth(2), 200 - 300);
}
