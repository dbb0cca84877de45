/*
 * Builds the compose dialog and converts memo text between the editor's line breaks and the CR LF
 * form used outside it. Edits to the recipient decide whether sending is possible, while edits to
 * the text first pass through the length limit. The buttons only set the modal result; the opener
 * reads the fields afterwards.
 */
#include "lobby/maildlg.h"

#include "foundation/makechild.h"
#include "foundation/translate.h"
#include "platform/cp1252.h"
#include "platform/modal.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

using foundation::makeCaptioned;
using foundation::makeChild;

namespace lobby {

std::string memoText(const QPlainTextEdit& memo) {
    std::string text;
    // toPlainText separates lines with a single line feed, so a carriage return is put before each
    // one.
    for (const char c : platform::fromUi(memo.toPlainText())) {
        if (c == '\n') text += '\r';
        text += c;
    }
    return text;
}

void setMemoText(QPlainTextEdit& memo, const std::string& text) {
    std::string plain = text;
    // Without the carriage returns each CR LF enters the editor as one line break; memoText adds
    // them again.
    std::erase(plain, '\r');
    memo.setPlainText(platform::toUi(plain));
    QTextCursor cursor = memo.textCursor();
    cursor.movePosition(QTextCursor::Start);
    memo.setTextCursor(cursor);
}

} // namespace lobby

TMailDlg::TMailDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MailDlg"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QStringLiteral("Envoyer un message"));
    setFixedSize(400, 260);

    Label1 = makeCaptioned<QLabel>(this, "Label1", "Message à :", QRect(8, 12, 80, 17));
    Edit1 = makeChild<QLineEdit>(this, "Edit1");
    Edit1->setGeometry(92, 8, 180, 24);
    Label1->setBuddy(Edit1);
    Memo1 = makeChild<QPlainTextEdit>(this, "Memo1");
    Memo1->setGeometry(8, 40, 384, 176);
    Button1 = makeCaptioned<QPushButton>(this, "Button1", "Envoyer", QRect(228, 226, 80, 25));
    Button2 = makeCaptioned<QPushButton>(this, "Button2", "Annuler", QRect(312, 226, 80, 25));
    setTabOrder(Edit1, Memo1);
    setTabOrder(Memo1, Button1);
    setTabOrder(Button1, Button2);

    connect(Edit1, &QLineEdit::textChanged, this, &TMailDlg::Edit1Change);
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        limitText();
        Edit1Change();
    });
    connect(Button1, &QPushButton::clicked, this, [this] { platform::setModalResult(this, ResultSend); });
    connect(Button2, &QPushButton::clicked, this, [this] { platform::setModalResult(this, ResultCancel); });
    Translate1 = makeChild<TTranslate>(this, "Translate1");
    foundation::translateForm(*Translate1, "mail.US");
    // No text change has been signalled for the empty recipient yet, so the starting state is set
    // by hand.
    Button1->setEnabled(false);
}

std::string TMailDlg::recipient() const {
    return platform::fromUi(Edit1->text());
}

void TMailDlg::setRecipient(const std::string& name) {
    Edit1->setText(platform::toUi(name));
    // QLineEdit sends no textChanged when the new text equals the old one; the direct call sets
    // the button in that case too.
    Edit1Change();
}

std::string TMailDlg::text() const {
    return lobby::memoText(*Memo1);
}

void TMailDlg::setText(const std::string& text) {
    lobby::setMemoText(*Memo1, text);
}

void TMailDlg::Edit1Change() {
    Button1->setEnabled(!Edit1->text().isEmpty());
}

// The text is cut to its limit as it is typed or pasted, keeping the caret where it was.
void TMailDlg::limitText() {
    const QString text = Memo1->toPlainText();
    // A line break counts as one character here but as two in text(), so 2048 characters with 10
    // breaks come out as 2058.
    if (text.size() <= TextMax) return;
    // The position is read before setPlainText, which resets the cursor, and is capped so that it
    // lies within the shortened text.
    const int caret = std::min(static_cast<int>(Memo1->textCursor().position()), TextMax);
    // Replacing the text would otherwise signal textChanged and enter this method again.
    const QSignalBlocker blocker(Memo1);
    Memo1->setPlainText(text.left(TextMax));
    QTextCursor cursor = Memo1->textCursor();
    cursor.setPosition(caret);
    Memo1->setTextCursor(cursor);
}
