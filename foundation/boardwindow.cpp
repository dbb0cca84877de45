/*
 * Passes drawing, status text, cursor and dialog requests on to the one BoardWindow held in
 * `installed`. The drawing routines fetch a canvas, paint on it, then report the touched rectangle
 * through boardDrawn. With nothing installed, drawing does nothing, but SetStatusText still keeps
 * its text and PlaceDialog centres on the screen. The tool button routines need no window, as
 * their state lives in the button's Tag.
 */
#include "foundation/boardwindow.h"

#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "foundation/localdir.h"
#include "platform/components.h"
#include "platform/cp1252.h"
#include "platform/modal.h"
#include "platform/screen.h"

#include <QAction>
#include <QPainter>
#include <QToolButton>
#include <QWidget>

#include <cstdlib>

namespace foundation {

namespace {

// Not owned: a window must be replaced here, or nullptr installed, before it is destroyed.
BoardWindow* installed = nullptr;

} // namespace

void installBoardWindow(BoardWindow* window) {
    installed = window;
}

BoardWindow* boardWindow() {
    return installed;
}

} // namespace foundation

using foundation::boardWindow;

void DrawSprite(const TMyBitmap* Sprite, const TMyBitmap* Mask, int X, int Y) {
    if (!Sprite || Sprite->Empty() || !boardWindow()) return;
    BoardCanvas canvas = boardWindow()->boardCanvas();
    DrawSpriteOn(canvas, Sprite, Mask, X, Y);
    boardWindow()->boardDrawn(QRect(X, Y, Sprite->Width(), Sprite->Height()));
}

void DrawBoardTextAligned(const QRect& Rect, const std::string& Text, TColor Color, int Align) {
    if (!boardWindow()) return;
    BoardCanvas canvas = boardWindow()->boardCanvas();
    if (!canvas.image) return;
    QPainter painter(canvas.image);
    // The clip keeps the text inside the part that may change now, even where Rect reaches past
    // it.
    painter.setClipRegion(canvas.drawable());
    painter.setFont(boardWindow()->boardFont());
    painter.setPen(platform::toQColor(Color));
    painter.setBackgroundMode(Qt::TransparentMode);
    const Qt::Alignment horizontal = Align == 0   ? Qt::AlignLeft
                                     : Align == 2 ? Qt::AlignRight
                                                  : Qt::AlignHCenter;
    painter.drawText(Rect, static_cast<int>(horizontal | Qt::AlignVCenter | Qt::TextSingleLine),
                     platform::toUi(std::string_view(Text).substr(0, 255)));
    // Painting ends before boardDrawn, so no painter is still active on the image when it is
    // shown.
    painter.end();
    boardWindow()->boardDrawn(Rect);
}

void DrawBoardText(const QRect& Rect, const std::string& Text, TColor Color) {
    DrawBoardTextAligned(Rect, Text, Color, 1);
}

void InvalidateBoardRect(int X, int Y, int W, int H) {
    if (boardWindow()) boardWindow()->invalidateBoard(QRect(X, Y, W, H));
}

void EnableByTag(bool Enable, int Tag) {
    if (!boardWindow()) return;
    QWidget* window = boardWindow()->mainWindow();
    for (QAction* item : window->findChildren<QAction*>())
        if (platform::Tag(item) == Tag) item->setEnabled(Enable);
    for (QToolButton* button : window->findChildren<QToolButton*>())
        if (platform::Tag(button) == Tag) button->setEnabled(Enable);
}

void SetToolButtonUp(QWidget* Button, bool Up) {
    // Dropping only the sign keeps a disabled button disabled: 107 put down becomes -107.
    const int tag = std::abs(platform::Tag(Button));
    platform::setTag(Button, Up ? tag : -tag);
    Button->update();
}

void SetToolButtonEnabled(QWidget* Button, bool Enabled) {
    // The remainder keeps the sign, so a button drawn down stays drawn down.
    const int t = platform::Tag(Button) % 100;
    // Disabling turns 7 into 107 and -7 into -107. The remainder has already removed an earlier
    // 100, so disabling twice does not add up.
    platform::setTag(Button, Enabled ? t : (t < 0 ? t - 100 : t + 100));
    Button->update();
}

void SetBoardCursor(std::uint16_t Cursor) {
    if (Cursor == CursorThinking) SetStatusText(Text(44));
    // The window is told only of a change, while text 44 is shown even if the cursor was already
    // 5.
    if (boardWindow() && boardWindow()->boardCursor() != Cursor) boardWindow()->setBoardCursor(Cursor);
}

void SetStatusText(const std::string& Text) {
    if (boardWindow()) boardWindow()->showStatusText(Text);
    StatusText = Text;
}

void DiscardMessages(std::uint16_t Msg) {
    if (!boardWindow()) return;
    QWidget* window = boardWindow()->mainWindow();
    if (Msg == WmLButtonUp)
        platform::discardMouseReleases(window);
    else if (Msg == WmLButtonDown)
        platform::discardMousePresses(window);
}

void PlaceDialog(QWidget* Form) {
    if (boardWindow()) {
        boardWindow()->placeDialog(Form);
        return;
    }
    // Without a board the dialog is centred on the screen.
    ApplyScreenFont(Form);
    // Measured after the font is applied, so a size change it causes is counted. A form 1100 wide
    // on a screen of 1024 would start at -38; the 0 keeps its left edge visible.
    const int left = std::max(0, (platform::screenWidth() - Form->width()) / 2);
    const int top = std::max(0, (platform::screenHeight() - Form->height()) / 2);
    Form->move(left, top);
}
