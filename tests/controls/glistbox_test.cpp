/*
 * Runs a list box of 13-pixel rows, and a helper that deletes lines, in live widgets to check
 * colours, repaints and scroll position. The fixture shows thirty lines in a viewport ten rows
 * high. Repaints are counted in two ways: by a filter that sees the viewport's paint events, and
 * by the list's own repaintCount(). Both need the event loop pumped around a change, because
 * repaints are queued rather than done at once.
 */
#include "controls/glistbox.h"

#include "controls/listlines.h"
#include "platform/privatemessages.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// Counts the list's paint events, as they reach the screen.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        // Returning false passes the event on, so the viewport still paints while it is being
        // counted.
        return false;
    }
};

class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        list.setItemHeight(13);
        // The frame is added on both sides, which leaves exactly ten rows for the viewport.
        list.resize(120, 13 * 10 + 2 * list.frameWidth());
        for (int i = 0; i < 30; ++i)
            list.Add("line " + std::to_string(i));
        list.show();
        QApplication::processEvents();
        // Installed after the first show has been processed, so the initial paints stay out of the
        // count.
        list.viewport()->installEventFilter(&counter);
    }
    // Lets the posted messages and the repaints they ask for happen.
    void settle() {
        // Handling one message can post another, hence several rounds.
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents();
        }
        list.viewport()->repaint(); // nothing pending: a repaint was asked for or not
        // Takes back the forced repaint above, which would otherwise count as one requested by the
        // test.
        counter.paints -= 1;
    }
    // Pumps first so that repaints left over from earlier work are not charged to the change.
    int repaintsAfter(const std::function<void()>& change) {
        QApplication::processEvents();
        const int before = list.repaintCount();
        change();
        QApplication::processEvents();
        return list.repaintCount() - before;
    }

    TGListBox list;
    PaintCounter counter;
};

} // namespace

TEST(PaletteColor, StandardColoursStayAndOthersBecomePaletteRelative) {
    EXPECT_EQ(PaletteColor(clRed), clRed);
    EXPECT_EQ(PaletteColor(clTeal), clTeal);
    EXPECT_EQ(PaletteColor(0x123456), 0x02123456);
    EXPECT_EQ(PaletteColor(clHighlight), clNavy);
}

TEST_F(ListBoxTest, ASelectedRowReachesTheOwnerWithTheSelectionColours) {
    struct Seen {
        TColor brush = 0, font = 0;
        bool selected = false;
    };
    std::vector<Seen> rows(30);
    list.setHighBkColor(0x123456);
    list.setHighColor(clRed);
    list.OnDrawItem = [&rows](TGListBox& control, int index, const QRect& rect, TOwnerDrawState state) {
        // The colours are read before anything is drawn, so they are the ones the list prepared
        // for this row.
        rows[static_cast<std::size_t>(index)] = {control.Canvas().BrushColor, control.Canvas().FontColor,
                                                 state.Selected};
        control.Canvas().FillRect(rect);
    };
    list.setItemIndex(2);
    list.viewport()->repaint();
    EXPECT_TRUE(rows[2].selected);
    EXPECT_EQ(rows[2].brush, 0x02123456); // palette-relative form
    EXPECT_EQ(rows[2].font, clRed);       // a standard colour stays
    EXPECT_FALSE(rows[1].selected);
    EXPECT_EQ(rows[1].brush, ColorToRGB(clWindow));
}

TEST_F(ListBoxTest, TheAreaBelowTheLastRowIsFilledWithTheListColour) {
    list.Clear();
    list.Add("only");
    list.setColor(0x00C0FF);
    const QImage shot = list.viewport()->grab().toImage();
    // One 13-pixel row ends at y = 12, so y = 65 lies well below it. TColor keeps red in the low
    // byte: 0x00C0FF is red FF, green C0, blue 00.
    EXPECT_EQ(QColor(shot.pixel(5, 13 * 5)), QColor(0xFF, 0xC0, 0x00));
}

TEST_F(ListBoxTest, DeletionsBatchedByTheUpdateMessageRepaintOnce) {
    settle();
    counter.paints = 0;
    for (int i = 0; i < 3; ++i)
        DeleteListLine(&list, 0);
    EXPECT_EQ(counter.paints, 0);
    settle();
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(list.Count(), 27);
    EXPECT_EQ(list.Item(0), "line 3");
}

TEST_F(ListBoxTest, TurningRedrawOnWithoutATurnOffChangesNothing) {
    EXPECT_EQ(repaintsAfter([this] { list.SetRedraw(true); }), 0);
    EXPECT_EQ(repaintsAfter([this] {
                  list.SetRedraw(false);
                  list.Add("new");
                  list.SetRedraw(true);
              }),
              1);
}

TEST_F(ListBoxTest, DeletingALineKeepsTheFirstVisibleLine) {
    list.setTopIndex(12);
    DeleteListLine(&list, 5);
    EXPECT_EQ(list.TopIndex(), 12);
    EXPECT_EQ(list.Item(12), "line 13");
    // The last line of a scrolled list: the same first line stays on top while it exists.
    list.setTopIndex(19);
    // With 29 lines left and ten visible, 19 is the furthest full-page position; the next deletion
    // leaves nine lines from there.
    ASSERT_EQ(list.TopIndex(), 19);
    DeleteListLine(&list, list.Count() - 1);
    EXPECT_EQ(list.TopIndex(), 19);
    DeleteListLine(&list, 99); // no such line: nothing happens
    EXPECT_EQ(list.Count(), 28);
}

TEST(DeleteListLine, APlainListKeepsItsFirstVisibleLineToo) {
    QListWidget list;
    list.resize(120, 100);
    for (int i = 0; i < 40; ++i)
        list.addItem(QString::number(i));
    list.show();
    QApplication::processEvents();
    list.verticalScrollBar()->setValue(10);
    DeleteListLine(&list, 2);
    EXPECT_EQ(list.verticalScrollBar()->value(), 10);
    EXPECT_EQ(list.count(), 39);
}

TEST(TGListBox, LinesCompareIgnoringCaseAndKeepTheirObjects) {
    TGListBox list;
    int object = 7;
    list.Add("Émile", &object);
    list.Add("bob");
    EXPECT_EQ(list.IndexOf("BOB"), 1);
    EXPECT_EQ(list.IndexOf("\xC9MILE"), -1); // the text is Windows-1252, not UTF-8
    // Replacing the text keeps the object stored with the line, which the copy below then shows.
    list.setItem(0, "\xE9mile");
    EXPECT_EQ(list.IndexOf("\xC9MILE"), 0);
    TGListBox copy;
    copy.Assign(list);
    EXPECT_EQ(copy.Object(0), &object);
    EXPECT_THROW(copy.Item(5), std::out_of_range);
}
