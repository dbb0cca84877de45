#pragma once

// The language question of the first start, asked before any text is loaded, so its texts are fixed
// and bilingual. The modal result is the chosen language (1 French, 2 English), which the caller
// stores in Language; NextLanguage is set to it here.

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class TLangDlg : public QDialog {
    Q_OBJECT
public:
    explicit TLangDlg(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* Button1 = nullptr;

    void ComboBox1Change();
    void Button1Click();

protected:
    // The form has no cancel button: Esc and the close box answer as Button1 does (2 while nothing
    // is chosen in the list).
    void reject() override;
};
