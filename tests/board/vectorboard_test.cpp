// The vector renderer is checked by probing the pixels that characterise a position (checker centres,
// the fill of the points, the dice pips, the cube's text, the cup) at places computed here from the
// board's proportions alone, at several sizes and shapes of the target.

#include "board/vectorboard.h"

#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "positions.h"
#include "engine/positions.h"
#include "support/globalsfixture.h"
#include "support/windowtexts.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using testsupport::Position;

constexpr double PointWidth = 0.32 / 6;

const TBoard& namedBoard(const std::string& name) {
    for (const auto& named : enginetest::namedPositions())
        if (name == named.name) return named.board;
    throw std::invalid_argument(name);
}

struct Size {
    int width, height;
};
const Size Sizes[] = {{300, 300}, {1000, 1000}, {1200, 600}};

class VectorBoardTest : public GlobalStateTest {
protected:
    void SetUp() override {
        GlobalStateTest::SetUp();
        TextTable[3] = "W";
        TextTable[4] = "B";
        PrintDarkColour = PrintBlack;
        BitmapExportActive = false;
        ExportGreyPoints = false;
        CubeValue = 1;
        SideToPlay = 1;
        GameState = StateGameWon; // neither dice nor cup unless a test asks for them
        for (CheckerRec& rec : Checkers)
            rec.Zone = ZoneOff;
    }
    void TearDown() override {
        PrintDarkColour = PrintBlack;
        BitmapExportActive = false;
        ExportGreyPoints = false;
        GlobalStateTest::TearDown();
    }

    // The live game drawn into a white image; `shot` names its screenshot.
    QImage render(Size size, const std::string& shot = {}) {
        QImage image(size.width, size.height, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setFont(QFont("DejaVu Sans"));
            RenderBoard(painter, 0, 0, size.width, size.height);
        }
        if (!shot.empty()) testsupport::saveScreenshot(image, shot);
        m_size = size;
        return image;
    }

    // Pixel of a fraction of the target, mirrored when the board is.
    QPoint at(double x, double y) const {
        if (Settings.Display.Inverse) x = 1.0 - x;
        return QPoint(static_cast<int>(std::floor(x * m_size.width)),
                      static_cast<int>(std::floor(y * m_size.height)));
    }
    double checkerHeight() const { return PointWidth * m_size.width / m_size.height; }

    // The centre of the checker at height `stack` (below 5) on a point of side 1's numbering; 25 and
    // 0 are side 1's and side 2's bars.
    QPoint checkerCentre(int point, int stack) const {
        const double h = checkerHeight();
        double x = 0.5;
        double y = 0.0;
        if (point >= 1 && point <= 6) {
            x = 0.53 + (6 - point + 0.5) * PointWidth;
            y = 0.85 - h * (stack + 0.5);
        } else if (point >= 7 && point <= 12) {
            x = 0.15 + (12 - point + 0.5) * PointWidth;
            y = 0.85 - h * (stack + 0.5);
        } else if (point >= 13 && point <= 18) {
            x = 0.15 + (point - 13 + 0.5) * PointWidth;
            y = 0.15 + h * (stack + 0.5);
        } else if (point >= 19 && point <= 24) {
            x = 0.53 + (point - 19 + 0.5) * PointWidth;
            y = 0.15 + h * (stack + 0.5);
        } else if (point == 25) {
            y = 0.5 - h * (stack + 0.5);
        } else {
            y = 0.5 + h * (stack + 1.5);
        }
        return at(x, y);
    }

    static int grey(const QImage& image, QPoint p) { return qGray(image.pixel(p)); }
    static bool dark(const QImage& image, QPoint p) { return grey(image, p) < 64; }
    static bool light(const QImage& image, QPoint p) { return grey(image, p) > 200; }
    // Whether a pixel within `radius` of p is dark.
    static bool darkNear(const QImage& image, QPoint p, int radius) {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                if (image.rect().contains(p + QPoint(dx, dy)) && dark(image, p + QPoint(dx, dy))) return true;
        return false;
    }
    // Pixels darker than `below` in the rectangle; small text is drawn in greys.
    static int darkPixels(const QImage& image, const QRect& r, int below = 64) {
        int count = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (grey(image, QPoint(x, y)) < below) ++count;
        return count;
    }

    Size m_size{};
};

// Every checker of each side shows its colour at its centre, on the points, on the bar, on top of a
// stack, at three sizes, mirrored or not.
TEST_F(VectorBoardTest, CheckersShowTheirSideAtTheirPlaceAtEverySize) {
    const struct {
        const char* name;
        const char* position;
    } positions[] = {{"start", "opening"},
                     {"middle", "middle game with blots"},
                     {"bar", "two on the bar against a five-point board"}};
    for (const bool inverse : {false, true}) {
        Settings.Display.Inverse = inverse;
        for (const auto& [name, named] : positions) {
            const TBoard& board = namedBoard(named);
            Checkers = engine::checkerTableOf(board, 1);
            for (const Size size : Sizes) {
                SCOPED_TRACE(std::string(name) + " " + std::to_string(size.width) + "x" +
                             std::to_string(size.height) + (inverse ? " mirrored" : ""));
                const QImage image =
                    render(size, std::string("vectorboard-") + name + "-" + std::to_string(size.width) + "x" +
                                     std::to_string(size.height) + (inverse ? "-mirrored" : ""));
                // Side 1's checkers are the board's positive counts; index 25 is its bar, 0 side 2's.
                for (int index = 0; index <= 25; ++index) {
                    const int count = board[static_cast<std::size_t>(index)];
                    for (int stack = 0; stack < std::min(std::abs(count), 5); ++stack) {
                        // On a wide target a high stack reaches the other row's stack in its column.
                        const int facing = index >= 1 && index <= 24 ? std::abs(board[25 - index]) : 0;
                        if ((std::min(facing, 5) + stack + 0.5) * checkerHeight() > 0.7) break;
                        const QPoint centre = checkerCentre(index, stack);
                        if (count > 0)
                            EXPECT_TRUE(light(image, centre)) << "side 1 on " << index << " at " << stack;
                        else
                            EXPECT_TRUE(dark(image, centre)) << "side 2 on " << index << " at " << stack;
                    }
                }
            }
        }
    }
}

// Checkers stay round whatever the target's shape: a lone dark checker on a light point is as high as
// it is wide, in pixels, on a square target and on one twice as wide as high.
TEST_F(VectorBoardTest, CheckersKeepTheirShapeOnAWideTarget) {
    Position lone = testsupport::StartPosition;
    lone.side2 = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1}; // point 1: light, bottom right
    lone.side1 = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    Checkers = testsupport::tableOf(lone);
    for (const Size size : {Size{600, 600}, Size{1200, 600}}) {
        SCOPED_TRACE(size.width);
        const QImage image = render(size);
        // Half extents, up and to the right: below and left of it lie the frame and a hatched point.
        const QPoint centre = checkerCentre(1, 0);
        int top = centre.y(), right = centre.x();
        while (dark(image, QPoint(centre.x(), top - 1)))
            --top;
        while (dark(image, QPoint(right + 1, centre.y())))
            ++right;
        EXPECT_NEAR(centre.y() - top, right - centre.x(), 2);
        EXPECT_NEAR(2 * (centre.y() - top), PointWidth * size.width, 5); // less the outline
    }
}

// A sixth checker lies a quarter checker beyond the first and covers it; a record at height 20 or
// more is not drawn.
TEST_F(VectorBoardTest, HigherLayersShiftByAQuarterAndTheTwentiethIsLeftOut) {
    Checkers = testsupport::tableOf({{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
                                     {2, 2, 2, 2, 2, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1}});
    // One side-1 checker drawn as the sixth of the stack, over the first dark one.
    CheckerRec& sixth = Checkers[1];
    sixth = Checkers[21];
    sixth.Side = 1;
    Checkers[21].Zone = ZoneOff;
    CheckerRec& twentieth = Checkers[2];
    twentieth = sixth;
    twentieth.Stack = 20;
    const QImage image = render({600, 600});
    const double h = checkerHeight();
    const QPoint first = checkerCentre(2, 0);
    EXPECT_TRUE(light(image, first - QPoint(0, static_cast<int>(0.25 * h * 600))));
    EXPECT_TRUE(dark(image, checkerCentre(2, 1)));                                 // the second, untouched
    EXPECT_TRUE(dark(image, first + QPoint(0, static_cast<int>(0.45 * h * 600)))); // the first's lower edge
    // Height 20 would be drawn where height 1 is (a layer of four quarters): it stays dark.
    EXPECT_TRUE(dark(image, checkerCentre(2, 1) + QPoint(0, 2)));
}

// Dark points are hatched on every second pixel row (every fourth when the dark colour is grey),
// light points are outlines; the dark colour also fills side 2's checkers.
TEST_F(VectorBoardTest, DarkPointsAreHatchedAndTheDarkColourFollowsThePrintChoice) {
    Checkers = testsupport::tableOf({{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
                                     {24, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}});
    for (const std::uint32_t colour : {PrintBlack, PrintGrey}) {
        SCOPED_TRACE(colour);
        PrintDarkColour = colour;
        const QImage image = render({600, 600});
        // Point 2 (bottom right, the fifth of its half) is dark, point 1 light.
        const int base = at(0, 0.85).y();
        const int column = at(0.53 + 4.5 * PointWidth, 0).x();
        const int gap = colour == PrintGrey ? 4 : 2;
        int rowsHatched = 0;
        for (int y = base - 40; y < base - 20; ++y)
            rowsHatched += dark(image, QPoint(column, y));
        EXPECT_EQ(rowsHatched, 20 / gap);
        for (int y = base - 40; y < base - 20; ++y)
            EXPECT_EQ(dark(image, QPoint(column, y)), (base - y) % gap == 0) << y;
        EXPECT_TRUE(light(image, at(0.53 + 5.5 * PointWidth, 0.75)));
        const int checker = grey(image, checkerCentre(24, 0));
        if (colour == PrintGrey)
            EXPECT_NEAR(checker, 0x80, 8);
        else
            EXPECT_LT(checker, 16);
    }
}

// A bitmap export fills dark points solid silver or hatches them diagonally; the match view fills
// every point, dark ones silver.
TEST_F(VectorBoardTest, FilledPointsForTheBitmapExportAndTheMatchView) {
    const QPoint darkInside(static_cast<int>((0.53 + 4.5 * PointWidth) * 600), static_cast<int>(0.80 * 600));
    m_size = {600, 600};
    BitmapExportActive = true;
    ExportGreyPoints = true;
    QImage image = render({600, 600});
    EXPECT_EQ(image.pixel(darkInside), qRgb(0xC0, 0xC0, 0xC0));
    ExportGreyPoints = false;
    image = render({600, 600});
    const int hatched = darkPixels(image, QRect(darkInside - QPoint(4, 4), QSize(8, 8)));
    EXPECT_GT(hatched, 4);
    EXPECT_LT(hatched, 40);

    BitmapExportActive = false;
    PreviewPosition view;
    view.Checkers = engine::checkerTableOf(namedBoard("middle game with blots"), 1);
    view.SideToPlay = 2;
    image = QImage(600, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(QFont("DejaVu Sans"));
        RenderPreviewBoard(painter, view, 0, 0, 600, 600);
    }
    testsupport::saveScreenshot(image, "vectorboard-matchview");
    EXPECT_EQ(image.pixel(at(0.53 + 2.5 * PointWidth, 0.80)), qRgb(0xC0, 0xC0, 0xC0)); // point 4, dark
    EXPECT_EQ(image.pixel(at(0.15 + 5.5 * PointWidth, 0.80)), qRgb(0xFF, 0xFF, 0xFF)); // point 7, light
    EXPECT_TRUE(dark(image, checkerCentre(12, 3)));         // side 2's fourth on point 12
    EXPECT_TRUE(darkNear(image, at(0.92 + 0.04, 0.57), 2)); // side 2's cup, its bottom
    EXPECT_FALSE(darkNear(image, at(0.04, 0.57), 2));
}

// The cube shows its value in a square at the owner's side, and nothing while centred or at 1.
TEST_F(VectorBoardTest, TheOwnedCubeShowsItsValueOnTheOwnersSide) {
    const struct {
        std::uint16_t value;
        std::uint8_t owner;
        bool top, bottom;
    } cases[] = {{4, 2, true, false}, {16, 1, false, true}, {2, 0, false, false}, {1, 1, false, false}};
    for (const Size size : Sizes)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.value) + " owner " + std::to_string(c.owner) + " at " +
                         std::to_string(size.width));
            CubeValue = c.value;
            CubeOwner = c.owner;
            const QImage image = render(size);
            const double side = 0.04 * size.width / size.height;
            for (const auto& [y, shown] : {std::pair{0.12, c.top}, std::pair{0.84, c.bottom}}) {
                // Above the board's edge, which a tall cube reaches on a wide target.
                const QRect inside(at(0.485, y + side * 0.15), at(0.515, y + side * 0.6));
                EXPECT_EQ(darkPixels(image, inside, 160) > 0, shown);
                if (shown) {
                    EXPECT_TRUE(light(image, at(0.485, y + side * 0.2))); // a corner of the square
                }
            }
        }
}

// The dice of the side to play with their pips; a doublet counts the moves left below them, and the
// cup stands in for dice not rolled or all played.
TEST_F(VectorBoardTest, DiceShowTheirPipsAndTheCupTheTurnsOtherSteps) {
    const struct {
        const char* name;
        std::uint8_t state, side, die1, die2, played;
        bool cup, secondDie, count;
    } cases[] = {
        {"5-2", StateMoving, 1, 5, 2, 0, false, true, false},
        {"one die left", StateMoving, 2, 3, 0, 1, false, false, false},
        {"double 4 to play", StateMoving, 1, 4, 4, 0, false, true, true},
        {"double, three left", StateMoving, 1, 4, 4, 1, false, true, true},
        {"double, two left", StateMoving, 2, 6, 6, 2, false, true, false},
        {"double all played", StateMoving, 1, 6, 6, 4, true, false, false},
        {"before the roll", StateTurnStart, 2, 3, 1, 0, true, false, false},
        {"game over", StateGameWon, 1, 3, 1, 0, false, false, false},
    };
    const std::pair<int, int> pipsOf[7][6] = {
        {},
        {{1, 1}},
        {{0, 0}, {2, 2}},
        {{0, 0}, {2, 2}, {1, 1}},
        {{0, 0}, {2, 2}, {2, 0}, {0, 2}},
        {{0, 0}, {2, 2}, {2, 0}, {0, 2}, {1, 1}},
        {{0, 0}, {2, 2}, {2, 0}, {0, 2}, {0, 1}, {2, 1}},
    };
    const int pipCount[7] = {0, 1, 2, 3, 4, 5, 6};
    for (const Size size : Sizes)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(size.width));
            GameState = c.state;
            SideToPlay = c.side;
            Dice[1] = c.die1;
            Dice[2] = c.die2;
            MovesThisTurn = c.played;
            const QImage image =
                render(size, size.width == 1000 ? std::string("vectorboard-dice-") + c.name : "");
            const double x0 = c.side == 2 ? 0.92 : 0.0;
            const double r = static_cast<double>(size.height) / size.width;
            const bool diceShown = c.state <= StateMoving && !c.cup;
            EXPECT_EQ(darkNear(image, at(x0 + 0.04, 0.57), 2), c.cup); // the bottom of the cup
            // Every pip of the first die is dark; a place of the grid that holds no pip is light. On a
            // wide target the second die covers the first one's lower row.
            for (int col = 0; col <= 2 && !c.cup; ++col)
                for (int row = 0; row <= (r == 1.0 ? 2 : 1); ++row) {
                    bool pip = false;
                    for (int k = 0; k < pipCount[c.die1]; ++k)
                        pip = pip || pipsOf[c.die1][k] == std::pair{col, row};
                    const QPoint centre = at(x0 + 0.02 + 0.02 * col, 0.4 + (0.02 + 0.02 * row) / r);
                    EXPECT_EQ(dark(image, centre), diceShown && pip) << col << "," << row;
                }
            const QPoint secondCorner = at(x0 + 0.02, 0.52 + 0.02 / r); // pip (0, 0) of every face but 1
            if (!c.cup) {                                               // the cup's arc passes there
                EXPECT_EQ(dark(image, secondCorner), c.secondDie);
            }
            // On a wide target the second die reaches down to where the count is written.
            if (r == 1.0) {
                EXPECT_EQ(darkPixels(image, QRect(at(x0 + 0.01, 0.645), at(x0 + 0.07, 0.675)), 160) > 0,
                          c.count);
            }
        }
}

} // namespace
