#pragma once

// A player's visiting card: name, pseudonym, rating and experience, last connection, two lines of free
// text, the country flag and, below, one of four maps with a marker where the player lives. Created
// once at start-up and shown modally for each card the server sends; on the user's own card the marker
// can be moved and the location sent to the server.

#include <QDialog>
#include <QPoint>

#include <functional>

#include <string>

class QLabel;
class QTimer;
class QToolButton;
class TTranslate;

// Map numbers run 1..4; a location names its map by number.
inline constexpr int MapCount = 4;
inline constexpr int WorldMap = 4;

// Field 1 (x), 2 (y) or 3 (map) of a location text "x/y/n"; 0 when it is not a number.
int LocationField(int Index, const std::string& Location);

namespace lobby {
// The map a location's number shows: 1..4 as given, anything else (0, a number from a server that
// has no such map) the world map.
int mapOfLocation(int n);
} // namespace lobby

class TCarteDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int ResultClose = 1;

    explicit TCarteDlg(QWidget* parent = nullptr);

    // ---- The card
    QWidget* Shape1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Image3 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Image6 = nullptr;
    QLabel* LabeliP = nullptr;
    QLabel* Label211 = nullptr;
    // ---- The map
    QLabel* Image4 = nullptr;
    QLabel* Image5 = nullptr;
    QWidget* Panel1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QTimer* Timer1 = nullptr;
    TTranslate* Translate1 = nullptr;

    int MapNumber = WorldMap;

    // Asked of the lobby when "Envoyer au serveur" has put the location in the card page: send the card.
    std::function<void(const std::string& location)> sendLocation;

    void ShowPlayerMap(const std::string& Location, bool Editable);
    void ShowCountryFlag(const std::string& Code);
    std::string LocationToText() const;

    void Image3Click();
    void Timer1Timer();
    void SpeedButton2Click();
    void SpeedButton1Click();
    void FormShow();

    bool markerMovable() const { return m_editable; }
    // The marker's centre relative to the map.
    QPoint markerCentre() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // False when the map file could not be loaded (the picture and the number stay).
    bool loadMap(int n);
    void placeMarker(QPoint centre);
    void setCardHeight(bool expanded);
    void close1();

    bool m_editable = false;
    bool m_markerShown = false; // the card has a location, or is the user's own
    bool m_dragging = false;
};

// The program's card window (nullptr before the start-up made it).
extern TCarteDlg* CarteDlg;
QWidget* CreateCarteDlg();
