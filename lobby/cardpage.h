#pragma once

// The lobby's visit-card tab: the card other players see (name, two free texts, sex, country, e-mail,
// the location on the card's map) and the account's password, filled from the server's answer to the
// user's own card request and sent back with "Transférer au serveur". The lobby owns the page; its
// components are children of the lobby window, named as the lobby's components.

#include <QObject>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace lobby {

struct CardFields;

// The country items "name|code" of the language's country list (DATA/PAYS.FR, .US, .SP), sorted;
// empty when the list cannot be read.
std::vector<std::string> countryItems(int language);
// The code after the "|" of a country item, without blanks.
std::string countryCodeOf(const std::string& item);
// A country box shows each item as its flag and name and keeps the whole "name|code" item.
void addCountryItem(QComboBox& box, const std::string& item);
// The "name|code" item at that index (the current one for -1); empty when there is none.
std::string countryItemAt(const QComboBox& box, int index = -1);

class CardPage : public QObject {
    Q_OBJECT
public:
    // Builds the page into the lobby's visit-card tab, above the tab's own buttons. `loginName` and `loginPassword` are the login page's
    // fields, which the card checks against and updates.
    CardPage(QWidget* tab, QLineEdit* loginName, QLineEdit* loginPassword);

    QWidget* Tab = nullptr;
    QGroupBox* GroupBox5 = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLabel* Label16 = nullptr;
    QLineEdit* Edit9 = nullptr;
    QPushButton* Button8 = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QLabel* Label19 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLabel* Label9 = nullptr;
    QComboBox* ComboBox3 = nullptr;
    QPushButton* Button19 = nullptr;
    QLabel* Label10 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QLineEdit* Edit7 = nullptr;
    QComboBox* ComboBox44 = nullptr;
    QPushButton* Button17 = nullptr;

    QLineEdit* loginName() const { return m_loginName; }

    // The user's own card as the server sent it; `email` and `location` from its summary.
    void fill(const CardFields& card, const std::string& email, const std::string& location);
    // The country items of the language into the card's box.
    void loadCountries(const std::vector<std::string>& items);

    void Edit6Change();
    void CheckBox1Click();
    void CheckBox2Click();
    void Button19Click();
    void voir();
    // Sends the card; a changed password is confirmed first, byte for byte. False when nothing was sent.
    bool Button17Click();

private:
    void setNameColour(bool empty);

    QLineEdit* m_loginName;
    QLineEdit* m_loginPassword;
    bool m_filling = false;
};

} // namespace lobby
