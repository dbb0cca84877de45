#pragma once

// The board window as the services below the board see it. The main window installs itself here at
// creation, so the network client, the message box and the other windows reach the board, its status
// line, its cursor and its command groups without knowing the board's units. The routines below work
// through it; before a board window exists they do what can be done without one.

#include "foundation/sprites.h"
#include "platform/tcolor.h"

#include <QFont>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <string>

class QWidget;

namespace foundation {

class BoardWindow {
public:
    virtual ~BoardWindow() = default;

    // The main window itself (its menu items and speed buttons carry the command groups).
    virtual QWidget* mainWindow() = 0;
    // The lobby window once it exists, else nullptr.
    virtual QWidget* lobbyWindow() const = 0;

    // The board paint box: its composed image and the part that may change now.
    virtual BoardCanvas boardCanvas() = 0;
    virtual QFont boardFont() const = 0;
    // Marks a rectangle of the paint box (board coordinates) to be composed and shown again.
    virtual void invalidateBoard(const QRect& rect) = 0;
    // A rectangle was drawn on the paint box; outside a compose it is shown as it now is.
    virtual void boardDrawn(const QRect& rect) = 0;
    // A board point (paint-box coordinates) on the screen.
    virtual QPoint boardToScreen(const QPoint& point) const = 0;
    // The board's centre point (paint-box coordinates), over which notes and dialogs are placed.
    virtual QPoint boardCentre() const = 0;

    virtual void showStatusText(const std::string& text) = 0;
    // The paint box's cursor: 0 normal, 5 the computer is thinking, 6 waiting for the network.
    virtual int boardCursor() const = 0;
    virtual void setBoardCursor(int cursor) = 0;

    virtual void placeDialog(QWidget* form) = 0;
};

void installBoardWindow(BoardWindow* window);
BoardWindow* boardWindow();

} // namespace foundation

// Mouse messages that DiscardMessages drops for the main window.
inline constexpr std::uint16_t WmLButtonDown = 0x0201;
inline constexpr std::uint16_t WmLButtonUp = 0x0202;

// The cursors the board shows.
inline constexpr std::uint16_t CursorNormal = 0;
inline constexpr std::uint16_t CursorThinking = 5;
inline constexpr std::uint16_t CursorNetwork = 6;

// Board drawing: on the paint box canvas (board coordinates), within the part being composed.
void DrawSprite(const TMyBitmap* Sprite, const TMyBitmap* Mask, int X, int Y);
// Text (at most 255 characters) on one line, with a transparent background, centred in Rect.
void DrawBoardText(const QRect& Rect, const std::string& Text, TColor Color);
// The same with the horizontal alignment Align (0 left, 1 centre, 2 right), centred vertically.
void DrawBoardTextAligned(const QRect& Rect, const std::string& Text, TColor Color, int Align);
// The rectangle (X, Y) .. (X + W, Y + H) of the board is composed and shown again.
void InvalidateBoardRect(int X, int Y, int W, int H);

// Every menu item and speed button of the main window whose Tag equals Tag.
void EnableByTag(bool Enable, int Tag);
// Painted tool buttons keep their state in their Tag: |Tag| mod 100 is the button's number, a negative
// Tag is drawn down, |Tag| above 100 is disabled (drawn down too).
void SetToolButtonUp(QWidget* Button, bool Up);
void SetToolButtonEnabled(QWidget* Button, bool Enabled);

// With cursor 5 the status line first shows text 44; the cursor changes at once.
void SetBoardCursor(std::uint16_t Cursor);
// The status line of the main window; the text is also kept as `StatusText`.
void SetStatusText(const std::string& Text);

// Drops the mouse messages Msg (WmLButtonUp or WmLButtonDown) queued for the main window.
void DiscardMessages(std::uint16_t Msg);

// Gives the form the screen font, centres it over the lobby when that is visible, else over the middle
// of the board, and keeps it on screen.
void PlaceDialog(QWidget* Form);
