/*
 * Reveals a source picture on a destination image in one of many box, line or band patterns, and
 * turns a text into the number of a pattern. RunEffect brings both images to one pixel format,
 * settles the box width and hands over to EffectRun, whose run method decides little more than the
 * order of the boxes. All drawing ends in EffectRun::copy, which clips, copies the pixels, reports
 * the changed rectangle and then, unless the pattern turns that off, pumps window messages. Those
 * messages can run other code in the middle of a reveal, so copy looks at the destination afresh
 * each time.
 */
#include "controls/effects.h"

#include "foundation/core/random.h"
#include "foundation/core/rounding.h"
#include "platform/pump.h"

#include <QImage>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// The grid: the picture's width and height each plus one (W x H, the extent the reveal was designed
// for), cut into C columns and R rows of B x B boxes, numbered from 1; the last column and row may be
// narrower. Box (c, r) spans x from (c - 1)B to min(cB, W) and y alike; a column or row number 0 counts
// as 1 and a negative one is no box. The extra column and row lie outside the picture and copy nothing.

namespace {

// Column first, then row. A cell may lie outside the grid: some sweeps start there, and
// randomLines uses 0 to mark the coordinate that does not apply.
struct Cell {
    int c, r;
};

// Boxes of width b across an extent, the last one possibly narrower.
int gridCount(int extent, int b) {
    // Rounds up. A picture 100 pixels wide has the extent 101, and with b = 10 that gives (101 +
    // 9) / 10 = 11 columns, the last one covering only x = 100, just outside the picture.
    return (extent + b - 1) / b;
}

// One reveal from start to end. It keeps references to both images and to the progress callback,
// so all three must outlive it; the grid is fixed once the constructor has run.
class EffectRun {
public:
    EffectRun(const QImage& source, QImage& dest, int boxWidth, const EffectProgress& progress)
        : m_source(source), m_dest(dest), m_progress(progress), m_w(source.width() + 1),
          m_h(source.height() + 1) {
        setBoxWidth(boxWidth);
    }

    void run(int effect);

private:
    void setBoxWidth(int b) {
        // At least 1, because gridCount divides by it.
        m_b = std::max(b, 1);
        m_cols = gridCount(m_w, m_b);
        m_rows = gridCount(m_h, m_b);
    }

    // ---- Copies ----------------------------------------------------------------------------------
    void copy(const QRect& from, const QRect& to);
    void box(int c, int r);
    void column(int c) {
        for (int r = 1; r <= m_rows; ++r)
            box(c, r);
    }
    void row(int r) {
        for (int c = 1; c <= m_cols; ++c)
            box(c, r);
    }
    // A full-width row of boxes. QRect built from two points includes both of them, hence the - 1:
    // with boxes of 10 and m_h = 25, band 3 spans y = 20 to 24.
    QRect band(int r) const {
        return QRect(QPoint(0, (r - 1) * m_b), QPoint(m_w - 1, std::min(r * m_b, m_h) - 1));
    }

    // ---- Diagonals ---------------------------------------------------------------------------------
    using Inside = std::function<bool(int c, int r)>;
    // A diagonal front: each start gives one line, and drawing the lines in order moves the front
    // across the grid. Lines only run downward, so the starts have to lie where a line enters its
    // area, on the top row or on a side.
    struct Sweep {
        std::vector<Cell> starts;
        int dc;                // -1 left-down lines, +1 right-down lines
        Inside inside;         // where a line may go
        std::size_t steps = 0; // how many steps the sweep needs; 0 for all its starts
    };
    bool inGrid(int c, int r) const { return c >= 1 && c <= m_cols && r >= 1 && r <= m_rows; }
    Inside grid() const {
        return [this](int c, int r) { return inGrid(c, r); };
    }
    void line(Cell start, int dc, const Inside& inside);
    // Steps all sweeps together, each drawing the line from its next start, until every one has
    // made its steps; a sweep past its last start stays there.
    void sweeps(std::vector<Sweep> all);
    static void append(std::vector<Cell>& cells, Cell from, Cell to);

    void randomLines();
    void randomBlocks();

    const QImage& m_source;
    QImage& m_dest;
    const EffectProgress& m_progress;
    const int m_w, m_h;
    int m_b = 1, m_cols = 1, m_rows = 1;
    // Whether copy lets window messages run after each call; run sets it anew for the chosen
    // effect.
    bool m_pump = true;
};

// Ties go to the even number: half(5) is 2 but half(7) is 4, so twice the half may be one less or
// one more than n. Loops built on it overshoot in places and rely on box to drop what lies past
// the grid.
int half(int n) {
    return static_cast<int>(core::roundHalfEven(n * 0.5));
}
int quarter(int n) {
    return static_cast<int>(core::roundHalfEven(n * 0.25));
}
int third(int n) {
    return static_cast<int>(core::roundHalfEven(n * (1.0 / 3.0)));
}

void EffectRun::copy(const QRect& from, const QRect& to) {
    // Only the part of the source inside the picture is read. When the two rectangles differ (a band
    // falling onto another) it is stretched over the whole target, row by row; widths are always equal.
    const QRect source = from & m_source.rect();
    // An unmoved rectangle is clipped on both sides alike, so it is copied row for row. A moved
    // one keeps its full target height, and the clipped source is stretched to fill it.
    const QRect stretchTo = from == to ? source : to;
    // The destination is checked at every copy: the window messages run between copies may have
    // replaced the picture it holds.
    const QRect target = stretchTo & m_source.rect() & m_dest.rect();
    // Rows are copied as raw bytes, so both images must have the same pixel layout. If the
    // destination was replaced by one of another format, nothing is drawn and nothing is reported.
    if (!source.isEmpty() && !target.isEmpty() && m_dest.format() == m_source.format()) {
        const int bytesPerPixel = m_dest.depth() / 8;
        const int sx = source.left() + (target.left() - stretchTo.left());
        const int width = std::min(target.width(), source.right() + 1 - sx);
        // The source row follows in proportion. For a last band clipped to rows 20 to 23 and drawn
        // on a band of 10 rows, the tenth row reads 20 + 9 * 4 / 10 = 23, so the read stays inside
        // the source.
        for (int y = target.top(); y <= target.bottom() && width > 0; ++y) {
            const int sy = source.top() + (y - stretchTo.top()) * source.height() / stretchTo.height();
            std::memcpy(m_dest.scanLine(y) + target.left() * bytesPerPixel,
                        m_source.constScanLine(sy) + sx * bytesPerPixel,
                        static_cast<std::size_t>(width * bytesPerPixel));
        }
        // Reports the clipped rectangle really written, before any messages are pumped; empty
        // copies are not reported.
        if (m_progress) m_progress(target);
    }
    // Runs even when nothing was copied, so boxes outside the picture still give the window its
    // turn.
    if (m_pump) PumpMessages();
}

// Callers may pass numbers past the grid. Column m_cols + 1 would start at or beyond m_w, so x2 <=
// x1 and the box is skipped; the same holds for rows.
void EffectRun::box(int c, int r) {
    if (c == 0) c = 1;
    if (r == 0) r = 1;
    if (c < 0 || r < 0) return;
    const int x1 = (c - 1) * m_b, y1 = (r - 1) * m_b;
    const int x2 = std::min(c * m_b, m_w), y2 = std::min(r * m_b, m_h);
    if (x2 <= x1 || y2 <= y1) return;
    const QRect rect(x1, y1, x2 - x1, y2 - y1);
    copy(rect, rect);
}

// Stops at the first cell outside, so a start outside draws nothing even if its line would enter
// the area further down. As the row grows with each step, the test must fail from some row on, or
// the loop would not end.
void EffectRun::line(Cell start, int dc, const Inside& inside) {
    for (Cell at = start; inside(at.c, at.r); at.c += dc, ++at.r)
        box(at.c, at.r);
}

// Adds the cells from one end to the other, both included. The two must share a row, a column or
// an exact diagonal: from (1, 1) towards (3, 2) the walk would go through (2, 2) and (3, 3), miss
// its end and never stop.
void EffectRun::append(std::vector<Cell>& cells, Cell from, Cell to) {
    const int dc = to.c > from.c ? 1 : (to.c < from.c ? -1 : 0);
    const int dr = to.r > from.r ? 1 : (to.r < from.r ? -1 : 0);
    for (Cell at = from;; at.c += dc, at.r += dr) {
        cells.push_back(at);
        if (at.c == to.c && at.r == to.r) break;
    }
}

void EffectRun::sweeps(std::vector<Sweep> all) {
    std::size_t steps = 0;
    for (Sweep& s : all) {
        // The sweep that needs the most steps sets the length for all of them.
        if (s.steps == 0) s.steps = s.starts.size();
        steps = std::max(steps, s.steps);
    }
    // A sweep's own step count does not hold it back: while others still need steps it goes on to
    // its later starts, and after the last one it redraws that line. A sweep without starts is
    // skipped, since size() - 1 would wrap around.
    for (std::size_t k = 0; k < steps; ++k)
        for (const Sweep& s : all)
            if (!s.starts.empty()) line(s.starts[std::min(k, s.starts.size() - 1)], s.dc, s.inside);
}

// Each column and each row is drawn once in random order, so every box is drawn twice by the end.
// Random(n) has to give 0 to n - 1 here, as it is used as an index.
void EffectRun::randomLines() {
    std::vector<Cell> entries; // {c, 0} a column, {0, r} a row
    for (int c = 1; c <= m_cols; ++c)
        entries.push_back({c, 0});
    for (int r = 1; r <= m_rows; ++r)
        entries.push_back({0, r});
    while (!entries.empty()) {
        const auto at = entries.begin() + Random(static_cast<int>(entries.size()));
        if (at->c != 0)
            column(at->c);
        else
            row(at->r);
        // Removing the entry after drawing it makes each one come up exactly once, and ends the
        // loop when the list is empty.
        entries.erase(at);
    }
}

void EffectRun::randomBlocks() {
    std::vector<Cell> entries;
    for (int c = 1; c <= m_cols; ++c)
        for (int r = 1; r <= m_rows; ++r)
            entries.push_back({c, r});
    while (!entries.empty()) {
        const auto at = entries.begin() + Random(static_cast<int>(entries.size()));
        box(at->c, at->r);
        entries.erase(at);
    }
}

void EffectRun::run(int effect) {
    const int C = m_cols, R = m_rows, B = m_b;
    // Effects 15 to 17 copy single pixel lines and 37 copies whole bands; they run through without
    // handling messages, though progress is still reported.
    m_pump = !(effect >= 15 && effect <= 17) && effect != 37;
    switch (effect) {
    case 0:
        // One copy of the whole extent; this is also where RunEffect sends grids that are too
        // fine.
        m_pump = false;
        copy(QRect(0, 0, m_w, m_h), QRect(0, 0, m_w, m_h));
        break;
    case 1:
        for (int c = 1; c <= C; ++c)
            column(c);
        break;
    case 2:
        for (int c = C; c >= 1; --c)
            column(c);
        break;
    case 3:
        for (int r = 1; r <= R; ++r)
            row(r);
        break;
    case 4:
        for (int r = R; r >= 1; --r)
            row(r);
        break;
    case 5:
        // Closes in from both sides. With C = 5, h is 2 and the pairs are 1 and 5, 2 and 4, then 3
        // twice.
        for (int i = 0, h = half(C); i <= h; ++i) {
            column(i + 1);
            column(C - i);
        }
        break;
    case 6:
        // Opens from the middle outwards: C = 5 gives 2 and 3, 3 and 2, 4 and 1, then 5 alone. The
        // check is needed because column 0 would count as column 1 and draw it again.
        for (int i = half(C); i <= C; ++i) {
            column(i);
            if (C - i > 0) column(C - i);
        }
        break;
    case 7:
        for (int i = 0, h = half(R); i <= h; ++i) {
            row(i + 1);
            row(R - i);
        }
        break;
    case 8:
        for (int i = half(R); i <= R; ++i) {
            row(R - i);
            row(i);
            if (R - i > 0) row(R - i);
        }
        break;
    case 9:
        // Odd rows grow from the left while even rows grow from the right, box by box in turn.
        // Effect 13 uses the same directions but finishes the odd rows before it starts the even
        // ones.
        for (int c = 1; c <= C; ++c)
            for (int r = 1; r <= R; r += 2) {
                box(c, r);
                if (r < R) box(C + 1 - c, r + 1);
            }
        break;
    case 10:
        for (int r = 1; r <= R; ++r)
            for (int c = 1; c <= C; c += 2) {
                box(c, r);
                if (c < C) box(c + 1, R + 1 - r);
            }
        break;
    case 11:
        // The first pass takes the odd rows, the second the even ones, each moving from left to
        // right.
        for (int p = 1; p <= 2; ++p)
            for (int c = 1; c <= C; ++c)
                for (int r = p; r <= R; r += 2)
                    box(c, r);
        break;
    case 12:
        for (int p = 1; p <= 2; ++p)
            for (int r = 1; r <= R; ++r)
                for (int c = p; c <= C; c += 2)
                    box(c, r);
        break;
    case 13:
        for (int c = 1; c <= C; ++c)
            for (int r = 1; r <= R; r += 2)
                box(c, r);
        for (int c = C; c >= 1; --c)
            for (int r = 2; r <= R; r += 2)
                box(c, r);
        break;
    case 14:
        for (int r = 1; r <= R; ++r)
            for (int c = 1; c <= C; c += 2)
                box(c, r);
        for (int r = R; r >= 1; --r)
            for (int c = 2; c <= C; c += 2)
                box(c, r);
        break;
    case 15:
        // Pass p draws pixel row p of every box: with B = 10, first y = 0, 10, 20 and so on, then
        // 1, 11, 21. Rows past the picture are dropped by the clipping in copy.
        for (int p = 1; p <= B; ++p)
            for (int y = p - 1; y <= m_h; y += B)
                copy(QRect(0, y, m_w, 1), QRect(0, y, m_w, 1));
        break;
    case 16:
        for (int p = 1; p <= B; ++p)
            for (int x = p - 1; x <= m_w; x += B)
                copy(QRect(x, 0, 1, m_h), QRect(x, 0, 1, m_h));
        break;
    case 17:
        // Rows and columns share one counter that runs to the longer side; copy drops the lines
        // beyond the shorter one.
        for (int p = 1; p <= B; ++p)
            for (int k = p - 1; k <= m_h || k <= m_w; k += B) {
                copy(QRect(k, 0, 1, m_h), QRect(k, 0, 1, m_h));
                copy(QRect(0, k, m_w, 1), QRect(0, k, m_w, 1));
            }
        break;
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
    case 23: {
        // The four corner sweeps; 22 and 23 run two of them side by side.
        std::vector<Cell> tlbr, bltr, trbl, brtl;
        // With C = 3 and R = 2 the starts are (1, 1), (2, 1), (3, 1), (3, 2), and their left-down
        // lines cover the grid from the top left corner to the bottom right one.
        append(tlbr, {1, 1}, {C, 1});
        // With a single row this append would walk backwards from row 2, adding a start outside
        // the grid and a repeated one. The other size checks here serve the same end.
        if (R > 1) append(tlbr, {C, 2}, {C, R});
        append(bltr, {1, R}, {1, 1});
        if (C > 1) append(bltr, {2, 1}, {C, 1});
        append(trbl, {C, 1}, {1, 1});
        if (R > 1) append(trbl, {1, 2}, {1, R});
        append(brtl, {C, R}, {C, 1});
        if (C > 1) append(brtl, {C - 1, 1}, {1, 1});
        const Sweep s18{tlbr, -1, grid()}, s19{bltr, 1, grid()}, s20{trbl, 1, grid()}, s21{brtl, -1, grid()};
        if (effect == 18) sweeps({s18});
        if (effect == 19) sweeps({s19});
        if (effect == 20) sweeps({s20});
        if (effect == 21) sweeps({s21});
        // Both sweeps have C + R - 1 starts and cover the whole grid, so they meet halfway and
        // then pass on over what the other has already drawn.
        if (effect == 22) sweeps({s18, s21});
        if (effect == 23) sweeps({s20, s19});
        break;
    }
    case 24: {
        // Starts with the left-down diagonal from (M, 1) and spreads to both sides. With C = 5 and
        // R = 3, M is 3: one sweep has 3 starts towards the top left corner, the other 5 towards
        // the bottom right, and the shorter one repeats its last box meanwhile.
        const int M = std::min(C, R);
        std::vector<Cell> a, b;
        append(a, {M, 1}, {1, 1});
        append(b, {M, 1}, {C, 1});
        if (R > 1) append(b, {C, 2}, {C, R});
        sweeps({{a, -1, grid()}, {b, -1, grid()}});
        break;
    }
    case 25: {
        // With no more columns than rows both sweeps start just left of the grid, where a line is empty.
        const int M = C - std::min(C, R);
        std::vector<Cell> a{{M, 1}}, b;
        if (M > 1) append(a, {M - 1, 1}, {1, 1});
        if (R > 1) append(a, {1, 2}, {1, R});
        append(b, {M, 1}, {C, 1});
        sweeps({{a, 1, grid()}, {b, 1, grid()}});
        break;
    }
    case 26: {
        // Four quadrant sweeps meeting at (a, b); each line keeps to its sweep's part of the grid.
        const int a = half(C), b = half(R);
        std::vector<Cell> s1, s2, s3, s4;
        for (int c = 1; c <= a; ++c)
            s1.push_back({c, 1});
        for (int r = 2; r <= b; ++r)
            s1.push_back({a, r});
        for (int r = R; r >= b; --r)
            s2.push_back({C, r});
        for (int c = C - 1; c >= a; --c)
            s2.push_back({c, b});
        for (int c = C; c >= a; --c)
            s3.push_back({c, 1});
        for (int r = 2; r <= b; ++r)
            s3.push_back({a, r});
        for (int r = R; r >= b; --r)
            s4.push_back({1, r});
        for (int c = 2; c <= C; ++c)
            s4.push_back({c, b});
        // The fourth sweep counts as done once it reaches column a.
        std::size_t steps4 = s4.size();
        // With C = 6 and R = 4, a is 3 and b is 2; the starts are (1, 4), (1, 3), (1, 2), (2, 2),
        // (3, 2) and so on, so column a is reached at the fifth step.
        for (std::size_t k = 0; k < s4.size(); ++k)
            if (s4[k].c >= a) {
                steps4 = k + 1;
                break;
            }
        sweeps({{s1, -1, [a, b](int c, int r) { return c >= 1 && c <= a && r <= b; }},
                {s2, -1, [this, a, b](int c, int r) { return r <= m_rows && r >= b && c >= a; }},
                {s3, 1, grid()},
                {s4, 1, grid(), steps4}});
        break;
    }
    case 27:
        // Strips of q columns side by side; the first and third fill downwards, the second and
        // fourth upwards.
        for (int r = 1, q = quarter(C); r <= R; ++r)
            for (int i = 1; i <= q; ++i) {
                box(i, r);
                box(q + i, R + 1 - r);
                box(2 * q + i, r);
                box(3 * q + i, R + 1 - r);
            }
        break;
    case 28:
        for (int c = 1, q = quarter(R); c <= C; ++c)
            for (int i = 1; i <= q; ++i) {
                box(c, i);
                box(C + 1 - c, q + i);
                box(c, 2 * q + i);
                box(C + 1 - c, 3 * q + i);
            }
        break;
    case 29:
        for (int r = 1, h = half(C); r <= R; ++r)
            for (int i = 1; i <= h; ++i) {
                box(i, r);
                box(h + i, R + 1 - r);
            }
        break;
    case 30:
        for (int c = 1, h = half(R); c <= C; ++c)
            for (int i = 1; i <= h; ++i) {
                box(c, i);
                box(C + 1 - c, h + i);
            }
        break;
    case 31: {
        const int a = half(C), b = half(R);
        // The extra step covers the row that rounding leaves over: with R = 5, b is 2, and the
        // left side needs j = 3 to reach row 5, the right side to reach row 1.
        for (int j = 1; j <= b + 1; ++j)
            for (int i = 1; i <= a; ++i) {
                box(i, j);
                box(i, j + b);
                box(i + a, R + 1 - j - b);
                box(i + a, R + 1 - j);
            }
        break;
    }
    case 32: {
        const int t = third(R), a = half(C);
        // The middle rows open from the centre columns outwards first, then the picture grows up
        // and down from them. With R = 9, t is 3: rows 3 to 6 come first, then 3 and 7, 2 and 8, 1
        // and 9.
        for (int j = 1; j <= a; ++j)
            for (int r = t; r <= 2 * t; ++r) {
                box(a + 1 - j, r);
                box(a + j, r);
            }
        for (int j = 1; j <= t; ++j)
            for (int c = 1; c <= C; ++c) {
                box(c, t + 1 - j);
                box(c, 2 * t + j);
            }
        break;
    }
    case 33: {
        const int t = third(R), a = half(C);
        // The reverse of effect 32: the top and bottom thirds close in first, then the rows
        // between them fill from both sides towards the centre.
        for (int j = 1; j <= t; ++j)
            for (int c = 1; c <= C; ++c) {
                box(c, j);
                box(c, R + 1 - j);
            }
        for (int j = 1; j <= a + 1; ++j)
            for (int r = t; r <= 2 * t + 1; ++r) {
                box(j, r);
                box(C + 1 - j, r);
            }
        break;
    }
    case 34:
        randomLines();
        break;
    case 35:
        randomBlocks();
        break;
    case 36:
        // A chessboard in two passes. Odd rows begin at column 1 and then 2, even rows at 0 and
        // then 1; as column 0 counts as 1, the first box of an even row already appears in the
        // first pass.
        for (int p = 0; p <= 1; ++p)
            for (int r = 1; r <= R; ++r)
                for (int c = r % 2 + p; c <= C; c += 2)
                    box(c, r);
        break;
    case 37:
        // Each band falls from the top: it is drawn on every band above its place, then on its own.
        for (int r = R; r >= 1; --r)
            for (int j = 1; j <= r; ++j)
                copy(band(r), band(j));
        break;
    case 38: {
        // Positions inside a 3 x 3 tile: the centre, the box above it, then clockwise round to the
        // top left. Each pass draws one position in every tile.
        constexpr Cell offsets[] = {{2, 2}, {2, 1}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {1, 2}, {1, 1}};
        for (const Cell& o : offsets)
            for (int c = o.c; c <= C; c += 3)
                for (int r = o.r; r <= R; r += 3)
                    box(c, r);
        break;
    }
    case 39:
        // An odd number of columns below the rows leaves the middle column's inner boxes unrevealed.
        for (int left = 1, top = 1, right = C, bottom = R; left < right; ++left, ++top, --right, --bottom) {
            // Each ring runs clockwise from its top left box, and its corners are drawn twice.
            for (int c = left; c <= right; ++c)
                box(c, top);
            for (int r = top; r <= bottom; ++r)
                box(right, r);
            for (int c = right; c >= left; --c)
                box(c, bottom);
            for (int r = bottom; r >= top; --r)
                box(left, r);
        }
        break;
    case 40:
        // All odd rows first, each from left to right, then all even rows, each from right to
        // left.
        for (int p = 1; p <= 2; ++p)
            for (int r = p; r <= R; r += 2)
                for (int k = 1; k <= C; ++k)
                    box(r % 2 == 1 ? k : C + 1 - k, r);
        break;
    case 41:
        for (int p = 1; p <= 2; ++p)
            for (int c = p; c <= C; c += 2)
                for (int k = 1; k <= R; ++k)
                    box(c, c % 2 == 1 ? k : R + 1 - k);
        break;
    default:
        break;
    }
}

} // namespace

// Does nothing when either image is null, and leaves the pixels alone for a number that run does
// not know. Dest may change its format here, even if no box is drawn afterwards.
void RunEffect(std::uint8_t Effect, const QImage& Source, QImage& Dest, std::uint8_t BoxWidth,
               const EffectProgress& progress) {
    if (Source.isNull() || Dest.isNull()) return;
    // copy works in whole bytes per pixel, and raw palette indexes would be read through the
    // destination's own colour table, so such images are converted first.
    if (Dest.depth() < 8 || Dest.format() == QImage::Format_Indexed8)
        Dest = Dest.convertToFormat(QImage::Format_ARGB32);
    // The local QImage keeps its own hold on the pixels, so the reveal can go on if a message
    // handled on the way replaces the caller's picture.
    const QImage source = Source.format() == Dest.format() ? Source : Source.convertToFormat(Dest.format());
    int boxWidth = std::max<int>(BoxWidth, 1);
    if (Effect == 34 || Effect == 35) {
        // The random list must stay short: coarser boxes until the grid fits.
        while (static_cast<long long>(gridCount(Source.width() + 1, boxWidth)) *
                   gridCount(Source.height() + 1, boxWidth) >
               MaxRandomEntries)
            boxWidth *= 2;
    }
    // A grid past 255 columns or rows is more than the patterns were made for: the picture is copied
    // at once.
    if (gridCount(Source.width(), boxWidth) > MaxGridExtent ||
        gridCount(Source.height(), boxWidth) > MaxGridExtent)
        Effect = 0;
    EffectRun run(source, Dest, boxWidth, progress);
    run.run(Effect);
}

// Text made only of digits and signs is read as a number; anything else is searched for an effect
// name. Whatever cannot be understood gives 0, the plain copy.
std::uint8_t EffectFromName(std::string_view Text) {
    if (Text.empty()) return 0;
    if (Text.find_first_not_of("0123456789+-") == std::string_view::npos) {
        std::string_view digits = Text;
        // from_chars accepts a leading minus but no plus.
        if (digits.front() == '+') digits.remove_prefix(1);
        int value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // Overflow, a lone sign or a sign in the middle, as in "12-3", gives 0 instead of the part
        // that could be read.
        if (error != std::errc() || end != digits.data() + digits.size()) value = 0;
        const auto number = static_cast<std::uint8_t>(value); // modulo 256, as a byte keeps it
        // The + 1 keeps the random choice away from 0, so it is always a real pattern.
        if (number == RandomEffectNumber) return static_cast<std::uint8_t>(Random(EffectCount - 1) + 1);
        return number < EffectCount ? number : 0;
    }
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    std::string text(Text);
    std::transform(text.begin(), text.end(), text.begin(), upper);
    // The name may stand anywhere in the text, in upper or lower case. The search runs from the
    // highest number down, so when several names occur in the text the highest number wins.
    for (int n = EffectCount - 1; n >= 0; --n) {
        std::string name(EffectNames[static_cast<std::size_t>(n)]);
        std::transform(name.begin(), name.end(), name.begin(), upper);
        if (text.find(name) != std::string::npos) return static_cast<std::uint8_t>(n);
    }
    return 0;
}
