#pragma once

// The preferences dialog: the user's blocked and favourite players (kept in DATA/Private.dat, one
// upper-case name a line, a favourite's line beginning with "*"), the colours of the ten kinds of
// list rows, sound and message options, ratings with decimals, the general-chat switch kept on the
// server, a reset of the user's rating, and the language of the next start. It is created once at
// start-up and kept; every window asks it whether a player is blocked or a favourite.
//
// The lists are read at each login and written only after that, always through a temporary file;
// a second login in the same run reads them afresh instead of adding the file's names again.

#include <QDialog>

#include <array>
#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TColorGrid;
class TTranslate;

namespace lobby {
struct PrivateNames;
}

class TPrefDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int ResultOk = 1;
    static constexpr int ColorKinds = 10;

    explicit TPrefDlg(QWidget* parent = nullptr);
    ~TPrefDlg() override;

    QTabWidget* TabbedNotebook1 = nullptr;
    // "Langage"
    QLabel* Image3 = nullptr;
    QLabel* Image4 = nullptr;
    QLabel* Image5 = nullptr;
    QRadioButton* RadioButtonf = nullptr;
    QRadioButton* RadioButtonu = nullptr;
    QRadioButton* RadioButtons = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    // "Joueurs"
    QLabel* Label1 = nullptr;
    QListWidget* ListBox1 = nullptr; // blocked
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button3 = nullptr;
    QLabel* Label2 = nullptr;
    QListWidget* ListBox2 = nullptr; // favourites
    QLineEdit* Edit2 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button7 = nullptr;
    QPushButton* Button8 = nullptr;
    // "Couleurs"
    QGroupBox* RadioGroup1 = nullptr;
    TColorGrid* ColorGrid1 = nullptr;
    // "Divers"
    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* CheckBox9 = nullptr;
    QCheckBox* CheckBox10 = nullptr;
    QCheckBox* CheckBox8 = nullptr;
    QCheckBox* CheckBox7 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox11 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox6 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* Radiobutton2 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button1 = nullptr;
    TTranslate* Translate1 = nullptr;

    // Set once the lists were read at a login; only then is the file written.
    bool PrivateLoaded = false;

    // ---- What the dialog asks of the windows around it (each with a default for a program where
    // that window does not exist)
    // The lobby's and the chat window's player lists repainted.
    std::function<void()> repaintPlayerLists;
    // The lobby's layout and command states recomputed (default: nothing).
    std::function<void()> updateLobbyLayout;
    // The chat window's "general messages" box set to the state, when the window exists.
    std::function<void(bool checked)> setChatGeneralMessages;
    // The password typed in the verification dialog, nothing when it was cancelled.
    std::function<std::optional<std::string>(const std::string& title, const std::string& prompt)>
        askPassword;
    // The password of the lobby's login page (default: the stored password).
    std::function<std::string()> loginPassword;

    // ---- Commands
    // Language buttons and translation; when called by the lobby (at its logins) the lists read afresh.
    void FormCreate(const QWidget* lobby = nullptr);
    // Writes the lists (only after a login has read them).
    void Button1Click();
    void Button4Click();
    void Button3Click();
    void Button6Click();
    void Button5Click();
    void RadioButtonuClick();
    void RadioGroup1Click();
    void ColorGrid1Change();
    void Button2Click();

    lobby::PrivateNames names() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    using NameColumnNames = std::array<const char*, 5>;
    struct NameColumn {
        QLabel** label;
        QListWidget** list;
        QLineEdit** edit;
        QPushButton** add;
        QPushButton** remove;
    };
    void nameColumn(QWidget* page, int x, const NameColumnNames& names, const char* caption,
                    const NameColumn& column);
    void buildLanguagePage(QWidget* page);
    void buildPlayersPage(QWidget* page);
    void buildColoursPage(QWidget* page);
    void buildOptionsPage(QWidget* page);
    void readPrivateLists();
    int colourKind() const;
};

// The program's preferences (nullptr before the start-up made them and after they ended).
extern TPrefDlg* PrefDlg;

// The start-up's factory of the preferences.
QWidget* CreatePrefDlg();

// The index of the upper-cased name in the blocked (favourite) list, -1 when it is not there.
int IsBlockedPlayer(const TPrefDlg* Dialog, const std::string& Name);
int IsFavouritePlayer(const TPrefDlg* Dialog, const std::string& Name);

// The player commands "favourite" and "block": the name taken off the list when it is there, else
// added in upper case; the lists saved and the player lists repainted. An empty name does nothing.
void ToggleFavouritePlayer(const std::string& Name);
void ToggleBlockedPlayer(const std::string& Name);
