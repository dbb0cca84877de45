#pragma once

// The one routine that shows the program's messages: flags 0 give a transient note, any other flags a
// modal box whose buttons come from the text table. A character 0 in Msg separates lines.
//
// Flags: bit 0 set: button texts 212 and 213, clear: 214 and 100; exactly 4: one button only;
// bit 6: no accelerator marks, no default button, Enter presses nothing. In use: 0, 3, 4, 9, 12,
// 67, 69.

#include <QDialog>
#include <QPoint>
#include <QSize>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;

// The modal result (1 first button, 2 second button or Esc); 0 when a note was shown, 1 when notes
// are switched off (Help/MesSpeed = 0).
int ShowMessageDlg(const std::string& Msg, std::uint16_t Flags);

// The modal box, laid out for one message by `build`; created for each call and freed after it.
class TMessageDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int ResultFirst = 1;
    static constexpr int ResultSecond = 2;

    explicit TMessageDlg(QWidget* parent = nullptr);

    // One centred label per line of Msg, the buttons below them, the captions by Flags.
    void build(const std::string& Msg, std::uint16_t Flags);

    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QWidget* Panel1 = nullptr; // outside the visible area: takes the focus when nothing may be pressed
    std::vector<QLabel*> Labels;

protected:
    // Esc answers 2 while the second button is there, and 1 when the box has only its first button.
    void reject() override;
};

namespace foundation {

// The windows a message is placed over: the lobby while it is visible, else the board centre. The
// main window installs them; until then a message is centred over the active window, else the screen.
struct MessageAnchors {
    QWidget* lobby = nullptr;         // the lobby window, when it exists
    QWidget* boardPaintBox = nullptr; // the board's paint box, when it exists
    QPoint boardCentre;               // the board centre point, in the paint box's coordinates
};

void installMessageAnchors(std::function<MessageAnchors()> anchors);

// The screen position of a window of the given outer size: centred on the lobby's client area while
// the lobby is visible (from the lobby's outer corner when `fromLobbyFrame`, as the modal box does,
// else from its client corner, as the note does), else centred on the board centre point.
// Whatever the anchors, the result keeps the whole window on the screen; an anchor that is hidden or off
// screen (the main window before it is placed) is passed over, down to the centre of the screen.
QPoint messagePosition(QSize outerSize, bool fromLobbyFrame);

// True when the window is shown and at least part of it lies on the screen.
bool isOnScreen(const QWidget* window);
// The top-left corner nearest to `at` that keeps a window of the outer size inside the screen.
QPoint keptOnScreen(QPoint at, QSize outerSize);

} // namespace foundation
