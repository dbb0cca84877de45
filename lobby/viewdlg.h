#pragma once

// The match view: a snapshot of a match played by others (or one of the user's unfinished matches)
// from the position text the server stores for it. The lobby asks for the position and fills the
// names, scores and length meanwhile (PreviewMatchLine); the server's reply ("SeePos:", or "SetPos:"
// for a position handed over directly) is decoded into the view's own checker records, never the live
// game's, and shown. A reply that is not a readable position leaves the board undrawn and the panel's
// "not started yet" sentence visible. The window is created once at start-up and lives to the end; the
// card replies hand it the two replies (showReply).

#include "board/vectorboard.h"

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class TTranslate;

namespace lobby {
struct MatchPreview;
}

class TViewDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int ResultOk = 1;

    explicit TViewDlg(QWidget* parent = nullptr);
    ~TViewDlg() override;

    // ---- The position shown
    std::string ViewPositionText;
    PreviewPosition View;       // CubeValue, CubeOwner; SideToPlay 0 while nobody is to move
    bool PositionValid = false; // the last decoded text was a readable position

    // The reply in ViewPositionText: its date, the position, the side to move and the cube labels.
    void ShowMatchPosition();
    // Fills the view's position from "prefix:position"; false, with the view emptied, when the text
    // is not a readable position.
    bool DecodePositionString(const std::string& Text);
    // The names, scores and length the lobby knows, shown while the position is asked for; the
    // request line is kept for the refresh.
    void showPreview(const lobby::MatchPreview& preview);
    // A server reply: the position shown, the refresh allowed again; placed and shown modally unless
    // the view is already on screen, where only the board is repainted.
    void showReply(const std::string& Text);

    void Button2Click();
    void Button3Click();

    // ---- Components
    QLabel* Label1 = nullptr; // "Blanc"
    QLabel* Label2 = nullptr; // "Noir"
    QLabel* Label3 = nullptr; // the names
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr; // the scores
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr; // "Longueur du match :"
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr; // "Joueur devant jouer :"
    QLabel* Label12 = nullptr;
    QLabel* Label10 = nullptr; // "Valeur du Vido :"
    QLabel* Label11 = nullptr;
    QLabel* Label13 = nullptr; // "Date du match :"
    QLabel* Label16 = nullptr;
    QWidget* PaintBox1 = nullptr;
    QLabel* Panel1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button3 = nullptr;
    TTranslate* Translate1 = nullptr;

private:
    void FormCreate();
    void showBoardOrPanel();

    std::string m_requestLine; // the lobby's line of the match shown, for the refresh
};

// The window of the running program, nullptr before the start-up made it.
extern TViewDlg* ViewDlg;

// The start-up's factory of the window.
QWidget* CreateViewDlg();

// The lobby's preview of a list line: asks the server for its position and fills the view's names,
// scores and length; nothing while a preview is pending or before the view exists.
void PreviewMatchLine(const std::string& Line);
