#pragma once

// The lobby's ranking tab: the best players by rating or by experience, the countries, and the
// players of one country, one ranking at a time as the server sends its rows ("Class:" replies), in an
// owner-drawn list with a flag per row. The lobby owns the page; its components are children of the
// lobby window, named as the lobby's components.

#include "platform/tcolor.h"

#include <QFont>
#include <QObject>

#include <string>

class QComboBox;
class QLineEdit;
class QMenu;
class QRect;
class QToolButton;
class QWidget;
class QTabWidget;
class TGListBox;
class THeaderSort;
struct TOwnerDrawState;

namespace lobby {

class LobbyModel;

// The ranking and history lists' font: their columns are sized in pixels for a small, narrow face.
QFont smallListFont(QFont base);

// A ranking row's matches field "+W -L =O" as "%d (+%d -%d)" with the total, W and L; any other text
// unchanged.
std::string FormatRankingMatches(const std::string& field);

// What one ranking row shows, worked out before it is drawn.
struct RankingRowLook {
    bool placeholder = false;
    std::string place; // empty when the row above has the same place
    std::string label;
    TColor labelColor = clWindowText;
    std::string points;
    bool fullRow = false; // the row has the count, matches and country fields
    std::string count;
    std::string matches; // formatted
    std::string country;
    std::string rest; // a short row's last field
};

// `previous` is the row above (empty for the first); `playerRanking` when the player header is shown;
// `online` tells whether a label is a player in the lobby.
RankingRowLook rankingRowLook(const std::string& row, const std::string& previous, bool selected,
                              bool playerRanking, bool online, const std::string& login);

class RankingPage : public QObject {
    Q_OBJECT
public:
    // Builds the page into the lobby's ranking tab.
    RankingPage(QWidget* tab, const LobbyModel& model, QLineEdit* loginName);

    QWidget* Tab = nullptr;
    THeaderSort* Header2 = nullptr;
    THeaderSort* Header1 = nullptr;
    TGListBox* ListBox5 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QComboBox* ComboBox5 = nullptr;
    QMenu* PopupMenu3 = nullptr;

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton5Click();
    void SpeedButton4Click();

    // ---- From the server's replies
    void addRow(const std::string& row);
    void rankingComplete();
    void enableRequests();

    // The player of the selected row, empty for none.
    std::string selectedPlayer() const;

private:
    void request(const std::string& command, bool playerHeader);
    void drawRow(TGListBox& list, int index, const QRect& rect, TOwnerDrawState state);

    const LobbyModel& m_model;
    QLineEdit* m_loginName;
};

} // namespace lobby
