#pragma once

// The form translation: every window is designed in French; for English and Spanish its TTranslate
// component reads the window's entry from the translation archive (TranslationArchive) and sets the
// texts into the window's components, found by their component names (objectName).
//
// An entry is a sequence of lines. A component line "Name=Class" selects the component of that name
// (depth first from the window, the window itself first), or the window itself when Class is its class
// name. A property line " Prop=Value" (one leading blank) sets a property of the selected component:
//   - a string property of that name (ignoring case), declared by the component's class or, for the
//     names of the original components (Caption, Text, Title, DefaultExt), the Qt property that
//     plays its part (one table in translate.cpp);
//   - "Hint": the component's hint ("short|long", platform/components.h);
//   - "Text" of a multi-line edit box;
//   - "List" = index ":" text: an item of a list or combo box, a radio button of a group, a tab, or
//     a header section (its width kept);
//   - "Sections" = index ":" width: the width of a header section.
// "Text", "List" and "Sections" are compared exactly; any other line changes nothing. A line that
// cannot be applied (a bad index, a number that does not parse) is skipped alone. A missing archive
// or entry leaves the window in French.

#include <QObject>
#include <QString>

#include <string>
#include <vector>

class QWidget;

// A component whose items a "List" line renames and that is none of the Qt item views handled
// directly: the program's own list and group components implement it.
class TranslatableItems {
public:
    virtual ~TranslatableItems() = default;
    virtual int itemCount() const = 0;
    virtual QString itemText(int index) const = 0;
    // False when there is no item `index`.
    virtual bool setItemText(int index, const QString& text) = 0;
};

class TTranslate : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Test READ Test WRITE setTest)
public:
    // The owner is the window to translate.
    explicit TTranslate(QWidget* owner);

    // Its file-name part (after the last separator) names the window's entry in the archive.
    std::string FileName;

    int Test() const { return 0; }
    // Any value other than 0 translates the owner now.
    void setTest(int value);

    // Applies the lines of an entry to the owner.
    void applyLines(const std::vector<std::string>& lines);

private:
    QWidget* m_owner;
};

namespace foundation {

// The component a line of that name selects: the first whose name equals it ignoring case, depth first
// (the object itself, then each child in creation order, each followed by its own).
QObject* findComponent(QObject* object, const QString& name);

// What a window's creation handler does: when the language is not French, FileName := AppDir + "US/"
// + entry, then Test := 1.
void translateForm(TTranslate& translate, const std::string& entry);

// Qt's own texts (the standard context menus, the file and colour dialogs) in the language (1 French,
// 2 English, 3 Spanish), from the system's Qt translations; replaces those installed before. False
// when the system has none for the language: Qt then speaks English.
bool installQtTranslations(int language);

} // namespace foundation
