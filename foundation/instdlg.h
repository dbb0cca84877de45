#pragma once

// The set-up dialog of the first start from a shared or read-only place: it asks for the folder that
// keeps the local data and prepares it. Modal results: 1 OK (LocalDir is set), 2 Cancel.

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

class TInstDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int ResultOk = 1;
    static constexpr int ResultCancel = 2;

    explicit TInstDlg(QWidget* parent = nullptr);

    // Presets the folder field and shows the deepest existing part of the folder in the browser.
    void presetFolder(const QString& folder);

    QLineEdit* Edit1 = nullptr;
    QTreeView* DirectoryListBox1 = nullptr;
    QComboBox* DriveComboBox1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;

    void Button1Click();
    void DirectoryListBox1Change();
    void DriveComboBox1Change();

    void reject() override;

private:
    QFileSystemModel* m_folders = nullptr;
};
