#pragma once

// The set-up dialog of the first start from a shared or read-only place: it asks for the folder that
// keeps the local data and prepares it. Modal results: 1 OK (LocalDir is set), 2 Cancel.

#include <QDialog>

#include <string>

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

    // Sizes the dialog to fit the screen area `available` (its frame included) and centres it there;
    // the dialog is shown before any other window, so nothing else can place it. The constructor fits
    // it to the primary screen.
    void fitInto(const QRect& available);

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

    // The folder in the file system's own encoding (what the field shows is the folder's name as the
    // user reads it; the bytes of the program's files and of the wire are another matter).
    static std::string folderPath(const QString& shown);
    static QString shownFolder(const std::string& path);

private:
    void showFolder(const QString& folder);
    int heightForWidthOfLayout(int width) const;

    QFileSystemModel* m_folders = nullptr;
};
