#pragma once

// What every window's tests check of its texts: each text a user sees has its English and Spanish
// line in the build's translation archives, no text shows a UTF-8 sequence read as Windows-1252, and a
// screenshot can be saved for a look. A new window joins with one line in its folder's table.

#include <QString>

#include <set>
#include <string>
#include <vector>

class QImage;
class QObject;
class QWidget;

namespace testsupport {

// One text of a component, named as a translation line would name it.
struct ComponentText {
    const QObject* component = nullptr;
    QString name;     // the component's objectName
    QString property; // "Caption", "Hint" or "List"
    int index = -1;   // the item of a "List" text
    QString text;
    bool shown = true; // false when the component itself is hidden
};

// Every non-empty text of the window and of every component below it: the window's caption,
// captions of labels, buttons, group boxes, menus and menu items, hints, the items of list and
// combo boxes, tab texts and header sections.
std::vector<ComponentText> componentTexts(const QWidget& window);

// The texts a user may see (shown, holding a letter, not named in `filledAtRunTime`) for which the
// window's entry of the build's US.DAT or SP.DAT has no line, or which a translation line cannot
// reach because an earlier component has the same name; one readable line each.
std::vector<std::string> untranslatedTexts(const QWidget& window, const std::string& entry,
                                           const std::set<QString>& filledAtRunTime = {});

// True when the text's Windows-1252 bytes hold a valid multi-byte UTF-8 sequence: "Ã©" for "é",
// "â€”" for a dash.
bool looksMisdecoded(const QString& text);
// Every text of the window (hidden ones included) that looks mis-decoded; one readable line each.
std::vector<std::string> misdecodedTexts(const QWidget& window);

// The build's translation archive of a language (2 English, 3 Spanish).
std::string buildArchivePath(int language);

// Saves the image as screenshots/<name>.png in the build tree; false when it cannot be written.
bool saveScreenshot(const QImage& image, const std::string& name);

} // namespace testsupport
