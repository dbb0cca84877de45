/*
 * Receives the server's card, history, ranking and position replies and passes them to the windows
 * that show them. A card arrives in pieces: the info texts are stored raw in globals, and the
 * summary that follows triggers decoding and display, so it must come last. The first card fills
 * the user's own tab and options; later ones open the card window. Invitation cards take a
 * parallel path through their own globals. What depends on other windows goes through a
 * replaceable set of functions, the seam, whose defaults cope with windows that do not exist yet.
 */
#include "lobby/cardreplies.h"

#include "lobby/viewdlg.h"

#include "board/mainform.h"
#include "board/matchlog.h"
#include "foundation/boardwindow.h"
#include "foundation/core/globals.h"
#include "foundation/core/strings.h"
#include "lobby/cardpage.h"
#include "lobby/cartedlg.h"
#include "lobby/chatdlg.h"
#include "lobby/histdlg.h"
#include "lobby/lobbytext.h"
#include "lobby/modellist.h"
#include "lobby/prefdlg.h"
#include "lobby/pubdlg.h"
#include "lobby/rankingpage.h"
#include "lobby/servdlg.h"
#include "lobby/servertime.h"
#include "net/dispatcher.h"
#include "net/fields.h"
#include "net/lobbyhooks.h"
#include "net/requests.h"
#include "platform/cp1252.h"
#include "platform/modal.h"

#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <stdexcept>

// The raw pieces of the current card, emptied when a new request starts and decoded when the
// summary arrives.
std::string CardInfoText;
std::string CardInfo2Text;
std::string CardSummary;
// The same pieces for an invitation. Once InvSummary holds text, the handlers leave the two info
// texts alone.
std::string InvInfoText;
std::string InvInfo2Text;
std::string InvSummary;
// True until the user's own card has been taken; it decides whether a summary fills the tab or
// opens the card window.
bool OwnCardPending = true;

namespace {

// The text that closes both the history list and the ranking list.
constexpr std::string_view EndOfList = "Endall";
constexpr std::string_view NoPosition = "2:";
// The options of a card whose field is too short to hold them.
constexpr std::string_view DefaultOptions = "TTFTT";

// A QPointer turns null when its object is deleted, so a command may disappear without being
// unregistered.
std::vector<QPointer<QObject>>& cardCommands() {
    static std::vector<QPointer<QObject>> commands;
    return commands;
}

bool kept[2] = {true, true}; // the own card's options while there is no preferences window

// The own card's options live in the preferences window and the chat window once they exist.
lobby::CardSeam defaultSeam() {
    // The functions look up the windows at each call, so they follow windows created after the
    // seam was built.
    lobby::CardSeam seam;
    seam.playsWhite = [] { return PrefDlg ? PrefDlg->RadioButton1->isChecked() : kept[0]; };
    seam.readsGeneralMessages = [] { return PrefDlg ? PrefDlg->CheckBox3->isChecked() : kept[1]; };
    seam.setOwnOptions = [](bool white, bool general) {
        // The copies are written even when the preferences window exists, so they agree with the
        // last card received.
        kept[0] = white;
        kept[1] = general;
        if (PrefDlg) {
            (white ? PrefDlg->RadioButton1 : PrefDlg->Radiobutton2)->setChecked(true);
            PrefDlg->CheckBox3->setChecked(general);
        }
        if (ChatDlg) ChatDlg->CheckBox1->setChecked(general);
    };
    seam.locationVisible = [] { return !PrefDlg || PrefDlg->CheckBox6->isChecked(); };
    seam.setBannerIdentifier = [](const std::string& identifier) {
        if (PubDlg) PubDlg->Edit2->setText(platform::toUi(identifier));
    };
    // The two false answers mean that nobody took the invitation: its summaries are still accepted
    // and OwnCardPending is left as it is.
    seam.showInvitationSummary = [](const lobby::CardFields&, const std::string&) { return false; };
    seam.invitationPanelFilled = [] { return false; };
    seam.showMatchPosition = [](const std::string& text) {
        if (ViewDlg) ViewDlg->showReply(text);
    };
    return seam;
}

void showPosition(const std::string& text) {
    PreviewPending = false;
    lobby::cardSeam().showMatchPosition(text);
}

} // namespace

// Skips three fields and returns the fourth, fifth and sixth; ShowPlayerCard reads them as e-mail,
// address and location.
void SplitCardFields(const std::string& Text, std::string& A, std::string& B, std::string& C) {
    net::FieldReader fields(Text);
    for (int i = 0; i < 3; ++i)
        fields.next();
    A = fields.next();
    B = fields.next();
    C = fields.next();
}

// Switches the card commands from two sources: objects registered by registerCardCommand, and
// components found by name in three windows.
void EnableCardCommands(bool Enable) {
    // Actions and widgets share no base class with setEnabled, so each object is tried as one and
    // then the other; a null or other object is ignored.
    auto enable = [Enable](QObject* command) {
        if (auto* action = qobject_cast<QAction*>(command))
            action->setEnabled(Enable);
        else if (auto* widget = qobject_cast<QWidget*>(command))
            widget->setEnabled(Enable);
    };
    auto& commands = cardCommands();
    // Entries of deleted objects are dropped here, which keeps the list from growing as windows
    // come and go.
    std::erase_if(commands, [](const QPointer<QObject>& c) { return c.isNull(); });
    for (const QPointer<QObject>& command : commands)
        enable(command.data());
    // The card commands of the windows built around the lobby, by their component names.
    // Held in static vectors: the lists of an initializer inside an array end with that statement.
    static const std::vector<const char*> lobbyNames = {"Cartedevisite1", "MenuItem8", "MenuItem4",
                                                        "Cartedevisitedusecondjoueur1", "MenuItem12"};
    static const std::vector<const char*> mainNames = {"Cartedevisite1"};
    static const std::vector<const char*> chatNames = {
        "MenuItem3",      "MenuItem6", "Button4", "MenuItem7", "Cartedevisitedusecondjoueur1",
        "Cartedevisite1", "MenuItem4"};
    // The window pointers are read anew at each call, since a window may not exist yet; only the
    // name lists are kept between calls.
    const std::pair<QWidget*, const std::vector<const char*>*> windows[] = {
        {ServDlg, &lobbyNames}, {MainForm, &mainNames}, {ChatDlg, &chatNames}};
    for (const auto& [window, names] : windows)
        if (window)
            for (const char* name : *names)
                if (QObject* command = window->findChild<QObject*>(QString::fromLatin1(name)))
                    enable(command);
}

namespace lobby {

// The fields must be read in exactly this order, since the reader only moves forward. A non-empty
// second text overrides the country and the further text and is the sole source of the login.
CardFields readCardFields(const std::string& info, const std::string& info2) {
    CardFields card;
    net::FieldReader fields(info);
    card.name = UnescapeField(fields.next());
    card.free1 = UnescapeField(fields.next());
    card.sex = fields.next();
    card.free2 = UnescapeField(fields.next());
    // A malformed rating is turned into net::FieldError, so callers see a field error and not the
    // number parser's exception.
    try {
        card.rating = TextToReal(TrimWhite(fields.next()));
    } catch (const std::invalid_argument&) {
        throw net::FieldError("card rating");
    }
    card.experience = net::fieldToInt(TrimWhite(fields.next()));
    card.options = fields.next();
    // The options always end up five characters long, so callers may index them unchecked: "TF" is
    // too short and becomes "TTFTT", "TFT" is padded to "TFTFF", and a longer text is cut.
    if (card.options.size() < 3) card.options = DefaultOptions;
    card.options.resize(DefaultOptions.size(), 'F');
    card.country = fields.next();
    card.further = fields.rest();
    if (!info2.empty()) {
        net::FieldReader second(info2);
        card.country = second.next();
        card.further = second.next();
        card.login = second.next();
    }
    return card;
}

std::string ratingAndExperience(const CardFields& card) {
    return FormatRating(card.rating) + " / " + std::to_string(card.experience);
}

// Keeps a reference without owning the object. EnableCardCommands reaches it from its next call
// on; the current state is not applied here.
void registerCardCommand(QObject* command) {
    cardCommands().emplace_back(command);
}

// Built at the first call and returned by reference, so a caller can replace single functions and
// leave the other defaults.
CardSeam& cardSeam() {
    static CardSeam seam = defaultSeam();
    return seam;
}

// The kept options are reset too, because the default functions read them and would otherwise
// return values from an earlier card.
void resetCardSeam() {
    cardSeam() = defaultSeam();
    kept[0] = kept[1] = true;
}

// Several handlers capture this object or use its ranking page, so they must not outlive it; the
// destructor takes them out.
CardReplies::CardReplies(CardPage& card, RankingPage& ranking) : m_card(card), m_ranking(ranking) {
    net::registerServerHandler("GetInfo:", [](const std::string& f) { CardInfoText = f; });
    net::registerServerHandler("GetInfo2:", [](const std::string& f) { CardInfo2Text = f; });
    // Info texts that arrive after a summary is held are ignored, so the stored texts stay those
    // that belong to it.
    net::registerServerHandler("GetInfoI:", [](const std::string& f) {
        if (InvSummary.empty()) InvInfoText = f;
    });
    net::registerServerHandler("GetInfo2I:", [](const std::string& f) {
        if (InvSummary.empty()) InvInfo2Text = f;
    });
    net::registerServerHandler("Summary:", [this](const std::string& f) {
        CardSummary = core::cutTo(f, CardSummaryMax);
        ShowPlayerCard();
    });
    // A summary is dropped while the invitation panel is filled, so it cannot replace the
    // invitation on show.
    net::registerServerHandler("SummaryI:", [this](const std::string& f) {
        if (cardSeam().invitationPanelFilled()) return;
        InvSummary = core::cutTo(f, CardSummaryMax);
        ShowInvitationSummary();
    });
    net::registerServerHandler("History:", [](const std::string& f) {
        if (!HistDlg) return;
        if (f == EndOfList)
            HistDlg->historyComplete();
        else
            HistDlg->addLine(f);
    });
    net::registerServerHandler("Class:", [this](const std::string& f) {
        if (f == EndOfList)
            m_ranking.rankingComplete();
        else
            m_ranking.addRow(f);
    });
    // The "0:" prefix gives this text the same shape as a SeePos: reply, so both can take the same
    // display path.
    net::registerServerHandler("SetPos:", [](const std::string& f) { showPosition("0:" + f); });
    net::registerServerHandler("SeePos:", [](const std::string& f) {
        if (f == NoPosition)
            PreviewPending = false;
        else
            showPosition(f);
    });
    // Clearing the texts stops an old second info text from overriding the new card's country and
    // login. The commands stay disabled until ShowPlayerCard enables them. The function captures
    // nothing, so it does not depend on this object's lifetime.
    net::lobbyHooks().cardRequestStarted = [] {
        EnableCardCommands(false);
        CardInfoText.clear();
        CardInfo2Text.clear();
    };
}

// The list must name every handler registered in the constructor; one left out would keep a
// pointer to a destroyed object if it captured this.
CardReplies::~CardReplies() {
    for (const char* name : {"GetInfo:", "GetInfo2:", "GetInfoI:", "GetInfo2I:", "Summary:", "SummaryI:",
                             "History:", "Class:", "SetPos:", "SeePos:"})
        net::registerServerHandler(name, nullptr);
}

void CardReplies::ShowPlayerCard() {
    const CardFields card = readCardFields(CardInfoText, CardInfo2Text);
    std::string email, address, location;
    SplitCardFields(CardSummary, email, address, location);
    EnableCardCommands(true);
    CardSeam& seam = cardSeam();
    // The user's own card goes to the tab and no window opens. Clearing the flag sends the next
    // card to the window.
    if (OwnCardPending) {
        OwnCardPending = false;
        seam.setOwnOptions(card.options[0] == 'T', card.options[1] == 'T');
        m_card.fill(card, email, location);
        SetServerTimeOffset(CardSummary);
        // With country FR and language 1 the identifier is "ZL-FR-1-34".
        seam.setBannerIdentifier("ZL-" + card.country + "-" + std::to_string(Language) + "-34");
        return;
    }
    TCarteDlg* dialog = CarteDlg;
    if (!dialog) return;
    const std::string matches = FormatMatchCounts(CardSummary);
    PlaceDialog(dialog);
    dialog->Label1->setText(platform::toUi(TrimWhite(card.name).empty() ? std::string("??????") : card.name));
    dialog->Label4->setText(platform::toUi(card.login));
    dialog->LabeliP->setText(platform::toUi(address));
    dialog->LabeliP->setVisible(!address.empty());
    dialog->Label2->setText(platform::toUi(card.free1));
    dialog->Label5->setText(platform::toUi(card.free2));
    dialog->Label10->setText(platform::toUi(card.further));
    dialog->Image6->setVisible(card.member());
    dialog->Label12->setText(platform::toUi(matches));
    dialog->ShowCountryFlag(card.country);
    dialog->Label7->setText(platform::toUi(FormatServerTime(CardSummary).value_or("")));
    dialog->Label9->setText(platform::toUi(ratingAndExperience(card)));
    dialog->Image2->setVisible(card.sex == "M");
    dialog->Image1->setVisible(card.sex == "F");
    const std::string login = platform::fromUi(m_card.loginName()->text());
    // Logins are compared without regard to letter case. A card without a login is not taken as
    // the user's own, even when the login field is empty too.
    const bool own = !card.login.empty() && upperCase(card.login) == upperCase(login);
    dialog->ShowPlayerMap(location, own);
    // A location sent from the window goes through the tab's hidden field, so the whole card is
    // sent with the tab's usual checks.
    dialog->sendLocation = [this](const std::string& where) {
        m_card.Edit7->setText(platform::toUi(where));
        m_card.Button17Click();
    };
    // The modal call returns when the window closes, so its final location can be read afterwards.
    // It is copied back for the user's own card only; a changed text enables the tab's send
    // button.
    platform::ShowModal(dialog);
    if (own) m_card.Edit7->setText(platform::toUi(dialog->LocationToText()));
}

// When the seam reports that it used the invitation, the user's own card no longer counts as
// awaited, and the next summary opens the card window.
void CardReplies::ShowInvitationSummary() {
    const CardFields card = readCardFields(InvInfoText, InvInfo2Text);
    if (cardSeam().showInvitationSummary(card, InvSummary)) OwnCardPending = false;
}

} // namespace lobby
