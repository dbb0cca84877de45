/*
 * Turns a language's country file into "name|code" items, and builds and runs the visit-card tab
 * on top of them. A decoded card is written into the widgets by fill, user edits enable the send
 * button, and the send step pushes the fields back to the server. While code writes the fields,
 * m_filling is raised, because Qt reports those writes with the same signals as typing. The
 * country box must be loaded before a card is filled in, since the card's code is looked up among
 * its items. The password is shared with the login page's field, which is the reference for
 * detecting a change.
 */
#include "lobby/cardpage.h"

#include "foundation/boardwindow.h"
#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/core/strings.h"
#include "foundation/core/texttable.h"
#include "foundation/makechild.h"
#include "foundation/messagedlg.h"
#include "lobby/accountwizard.h"
#include "lobby/cardreplies.h"
#include "lobby/formwidgets.h"
#include "controls/flagpictures.h"
#include "lobby/loginfields.h"
#include "lobby/modellist.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/requests.h"
#include "platform/components.h"
#include "platform/cp1252.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QIcon>
#include <QTabWidget>

#include <algorithm>

using foundation::makeChild;

namespace lobby {

namespace {

// Number in the text table of the message shown when the second typing of the password differs.
constexpr int BadPasswordText = 117;

} // namespace

// Each line holds a code, a blank and a name; a line without a blank, or an empty one, is skipped.
// An unreadable file gives an empty list, not an error.
std::vector<std::string> countryItems(int language) {
    // Any language other than 2 and 3 falls back to the French list.
    const char* extension = language == 2 ? "US" : language == 3 ? "SP" : "FR";
    const std::optional<std::string> text = core::readFile(AppDir + "DATA/PAYS." + extension);
    std::vector<std::string> items;
    if (!text) return items;
    std::size_t start = 0;
    while (start < text->size()) {
        std::size_t end = text->find('\n', start);
        // A last line without a line feed is still read; start then passes the end of the text and
        // the loop stops.
        if (end == std::string::npos) end = text->size();
        const std::string line = TrimWhite(std::string_view(*text).substr(start, end - start));
        start = end + 1;
        // The split is at the first blank, so names of several words stay whole: "GB Great
        // Britain" becomes "Great Britain|GB".
        const std::size_t blank = line.find(' ');
        if (line.empty() || blank == std::string::npos) continue;
        items.push_back(TrimWhite(line.substr(blank + 1)) + "|" + TrimWhite(line.substr(0, blank)));
    }
    // Upper-cased copies are compared, so letter case in the file does not affect the order.
    std::sort(items.begin(), items.end(),
              [](const std::string& a, const std::string& b) { return upperCase(a) < upperCase(b); });
    return items;
}

// "France|FR" gives "FR". An item without a bar gives an empty code, which Button17Click takes as
// no country to send.
std::string countryCodeOf(const std::string& item) {
    const std::size_t bar = item.find('|');
    return bar == std::string::npos ? std::string() : TrimWhite(item.substr(bar + 1));
}

// The whole item is kept as the entry's user data, because the visible text has lost the code that
// countryItemAt must give back. Without a bar the whole item serves as the name.
void addCountryItem(QComboBox& box, const std::string& item) {
    const std::size_t bar = item.rfind('|');
    const std::string name = TrimWhite(item.substr(0, bar));
    box.addItem(QIcon(controls::smallFlag(countryCodeOf(item))), platform::toUi(name), platform::toUi(item));
}

// Any negative index means the current entry. A box without a selection reports -1 itself, so the
// range check is still needed after the substitution.
std::string countryItemAt(const QComboBox& box, int index) {
    const int i = index < 0 ? box.currentIndex() : index;
    if (i < 0 || i >= box.count()) return {};
    return platform::fromUi(box.itemData(i).toString());
}

CardPage::CardPage(QWidget* tab, QLineEdit* loginName, QLineEdit* loginPassword)
    : QObject(tab), Tab(tab), m_loginName(loginName), m_loginPassword(loginPassword) {
    GroupBox5 = makeChild<QGroupBox>(Tab, "GroupBox5");
    GroupBox5->setTitle(QStringLiteral("Carte de visite"));
    GroupBox5->setGeometry(2, 2, 350, 324);
    QWidget* box = GroupBox5;
    Label6 = captioned<QLabel>(box, "Label6", "&Nom :", QRect(8, 22, 90, 20));
    Edit5 = lineEdit(box, "Edit5", 30, QRect(100, 20, 240, 22));
    Edit5->setText(QStringLiteral("---"));
    Label16 = captioned<QLabel>(box, "Label16", "&Mot de passe :", QRect(8, 48, 90, 20));
    Edit9 = lineEdit(box, "Edit9", 20, QRect(100, 46, 170, 22));
    Edit9->setEchoMode(QLineEdit::Password);
    Button8 = captioned<QPushButton>(box, "Button8", "Voir", QRect(276, 45, 64, 24));
    Label8 = captioned<QLabel>(box, "Label8", "&Texte libre :", QRect(8, 74, 90, 20));
    Edit6 = lineEdit(box, "Edit6", 80, QRect(100, 72, 240, 22));
    Label19 = captioned<QLabel>(box, "Label19", "T&exte libre :", QRect(8, 100, 90, 20));
    Edit4 = lineEdit(box, "Edit4", 160, QRect(100, 98, 240, 22));
    Label9 = captioned<QLabel>(box, "Label9", "&Pays :", QRect(8, 126, 90, 20));
    ComboBox3 = makeChild<QComboBox>(box, "ComboBox3");
    ComboBox3->setGeometry(100, 124, 240, 22);
    Button19 = captioned<QPushButton>(box, "Button19", "&Localiser sur la carte", QRect(100, 150, 240, 24));
    Label10 = captioned<QLabel>(box, "Label10", "E&mail :", QRect(8, 182, 90, 20));
    Edit3 = lineEdit(box, "Edit3", 180, QRect(100, 180, 240, 22));
    CheckBox1 = captioned<QCheckBox>(box, "CheckBox1", "M&asculin", QRect(100, 208, 110, 20));
    CheckBox2 = captioned<QCheckBox>(box, "CheckBox2", "&Féminin", QRect(220, 208, 110, 20));
    // This hidden field carries the location text: fill and the card window write it, and
    // Button17Click sends it.
    Edit7 = lineEdit(box, "Edit7", 40, QRect(8, 236, 80, 22));
    Edit7->hide();
    ComboBox44 = makeChild<QComboBox>(box, "ComboBox44");
    ComboBox44->addItems(
        {QStringLiteral("Francais"), QStringLiteral("English"), QString::fromUtf8("Español")});
    ComboBox44->hide();
    Button17 = captioned<QPushButton>(box, "Button17", "T&ransférer au serveur", QRect(100, 290, 240, 28));
    Button17->setEnabled(false);
    // The buddy makes the label's "&" letter move the focus to its field. The casts give the mixed
    // line edits and combo box one common pointer type.
    for (QLabel* l : {Label6, Label16, Label8, Label19, Label9, Label10})
        l->setBuddy(l == Label6    ? static_cast<QWidget*>(Edit5)
                    : l == Label16 ? Edit9
                    : l == Label8  ? Edit6
                    : l == Label19 ? Edit4
                    : l == Label9  ? static_cast<QWidget*>(ComboBox3)
                                   : Edit3);
    // The button is disabled with the other card commands while a card request is running.
    registerCardCommand(Button19);

    // The connections come after the initial texts, so building the page does not count as an
    // edit. textChanged also fires for setText, hence the m_filling guard in the slot.
    for (QLineEdit* e : {Edit5, Edit6, Edit4, Edit9, Edit3, Edit7})
        connect(e, &QLineEdit::textChanged, this, &CardPage::Edit6Change);
    for (QComboBox* c : {ComboBox3, ComboBox44})
        connect(c, &QComboBox::currentIndexChanged, this, &CardPage::Edit6Change);
    // clicked, unlike toggled, is not emitted by setChecked, so fill and the mutual unchecking do
    // not re-enter these slots.
    connect(CheckBox1, &QCheckBox::clicked, this, &CardPage::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::clicked, this, &CardPage::CheckBox2Click);
    connect(Button19, &QPushButton::clicked, this, &CardPage::Button19Click);
    connect(Button8, &QPushButton::clicked, this, &CardPage::voir);
    connect(Button17, &QPushButton::clicked, this, &CardPage::Button17Click);
}

// Clearing and refilling the box changes its current index, which would look like an edit. The
// previous flag is put back, not false, so a call made during another fill does not end that one's
// protection.
void CardPage::loadCountries(const std::vector<std::string>& items) {
    const bool filling = m_filling;
    m_filling = true;
    ComboBox3->clear();
    for (const std::string& item : items)
        addCountryItem(*ComboBox3, item);
    m_filling = filling;
}

void CardPage::fill(const CardFields& card, const std::string& email, const std::string& location) {
    m_filling = true;
    Edit5->setText(platform::toUi(card.name));
    Edit6->setText(platform::toUi(card.free1));
    Edit4->setText(platform::toUi(card.free2));
    Edit3->setText(platform::toUi(email));
    Edit7->setText(platform::toUi(location));
    // The password shown comes from the login page, not from the card, so Button17Click sees no
    // change until the user edits it.
    Edit9->setText(m_loginPassword->text());
    CheckBox1->setChecked(card.sex == "M");
    CheckBox2->setChecked(card.sex == "F");
    setNameColour(card.name.empty());
    // A code that is not in the list selects the first entry; an empty box gets -1, no selection.
    int country = 0;
    for (int i = 0; i < ComboBox3->count(); ++i)
        if (countryCodeOf(countryItemAt(*ComboBox3, i)) == card.country) {
            country = i;
            break;
        }
    ComboBox3->setCurrentIndex(ComboBox3->count() ? country : -1);
    Button17->setEnabled(false);
    m_filling = false;
}

void CardPage::setNameColour(bool empty) {
    // An empty name asks the user to fill in his card.
    for (QWidget* w : {static_cast<QWidget*>(GroupBox5), static_cast<QWidget*>(Label6)}) {
        QPalette palette = w->palette();
        // The normal colour is read from the tab because the widget's own palette may still hold
        // the red of an earlier call.
        palette.setColor(QPalette::WindowText, empty ? Qt::red : Tab->palette().color(QPalette::WindowText));
        w->setPalette(palette);
    }
}

void CardPage::Edit6Change() {
    if (!m_filling) Button17->setEnabled(true);
}

// Checking one box clears the other, but both may be left unchecked, so a card can state no sex.
void CardPage::CheckBox1Click() {
    if (CheckBox1->isChecked()) CheckBox2->setChecked(false);
    Edit6Change();
}

void CardPage::CheckBox2Click() {
    if (CheckBox2->isChecked()) CheckBox1->setChecked(false);
    Edit6Change();
}

// Once the user's first card has arrived, the answer to this request opens the card window with
// its map instead of refilling the tab.
void CardPage::Button19Click() {
    RequestPlayerCard(platform::fromUi(m_loginName->text()));
}

void CardPage::voir() {
    net::lobbyHooks().showMessage(platform::fromUi(QString(Label16->text()).remove(QLatin1Char('&'))) + " " +
                                      platform::fromUi(m_loginPassword->text()),
                                  4);
}

// The order matters: validation and password confirmation come before the login field is changed
// or anything is sent. The card window also calls this to send a new location.
bool CardPage::Button17Click() {
    const std::string login = platform::fromUi(m_loginName->text());
    const std::string password = platform::fromUi(Edit9->text());
    if (!ValidateLogin(login, password)) return false;
    // Passwords are case-sensitive on the server, so a change of letter case alone is a change, and the
    // second typing must match byte for byte.
    if (password != platform::fromUi(m_loginPassword->text())) {
        const auto confirm = cardSeam().confirmPassword ? cardSeam().confirmPassword()
                                                        : askPasswordAgain(Tab, Text(PasswordCheckCaption),
                                                                           Text(PasswordCheckPrompt));
        // Cancelling is silent, a different second typing shows the message. Either way the old
        // password returns under m_filling, so the button's state stays as the user's other edits
        // left it.
        if (!confirm || *confirm != password) {
            if (confirm) net::lobbyHooks().showMessage(Text(BadPasswordText), 4);
            m_filling = true;
            Edit9->setText(m_loginPassword->text());
            m_filling = false;
            return false;
        }
    }
    // The login page takes over the new password, so the next send compares against the one just
    // sent.
    m_loginPassword->setText(Edit9->text());
    const CardSeam& seam = cardSeam();
    SendPlayerInfo(login, password, platform::fromUi(Edit5->text()), platform::fromUi(Edit6->text()),
                   CheckBox1->isChecked(), CheckBox2->isChecked(), seam.playsWhite(),
                   seam.readsGeneralMessages(), false, platform::fromUi(Edit4->text()));
    // Country, e-mail and location travel in a second command, "@Pays:FR:" followed by the other
    // two. It is skipped as a whole when no country code is selected.
    const std::string code = countryCodeOf(countryItemAt(*ComboBox3));
    if (!code.empty())
        SendCommand("@Pays:" + code + ":" + platform::fromUi(Edit3->text()) + ":" +
                    platform::fromUi(Edit7->text()));
    setNameColour(Edit5->text().isEmpty());
    Button17->setEnabled(false);
    return true;
}

} // namespace lobby
