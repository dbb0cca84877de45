#pragma once

// The message compose dialog: a recipient and a text, "Envoyer" (modal result 1) and "Annuler" (2).
// It sends nothing itself: its opener fills and usually locks the recipient, shows it modally and
// sends the text when the result is 1. "Envoyer" is enabled exactly while the recipient is not empty.

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TTranslate;

namespace lobby {
// A memo's text as Windows-1252 with CR LF line breaks, and back (the caret then at the start).
std::string memoText(const QPlainTextEdit& memo);
void setMemoText(QPlainTextEdit& memo, const std::string& text);
} // namespace lobby

class TMailDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int ResultSend = 1;
    static constexpr int ResultCancel = 2;
    static constexpr int TextMax = 2048;

    explicit TMailDlg(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    TTranslate* Translate1 = nullptr;

    // The recipient and the text as Windows-1252; the text's line breaks are CR LF.
    std::string recipient() const;
    void setRecipient(const std::string& name);
    std::string text() const;
    void setText(const std::string& text);

    void Edit1Change();

private:
    void limitText();
};
