/*
 * Collects the texts a window holds and checks them against the translation archives of the build.
 * componentTexts walks the window and its descendants with a Collector; untranslatedTexts then
 * parses the window's entry in each archive into keys of component, property and index and reports
 * the shown texts that no key covers. misdecodedTexts uses the same collection to find UTF-8 that
 * was read as Windows-1252. Both return descriptions of the faults, so an empty vector means that
 * nothing was found.
 */
#include "support/windowtexts.h"

#include "foundation/core/files.h"
#include "foundation/core/translationarchive.h"
#include "foundation/headersections.h"
#include "foundation/translate.h"
#include "platform/components.h"
#include "platform/cp1252.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>

#include <tuple>

namespace testsupport {

namespace {

struct Collector {
    std::vector<ComponentText> texts;

    void add(const QObject* component, const char* property, int index, const QString& text, bool shown) {
        // Empty texts are left out, so the callers never have to deal with them. Index -1 marks a
        // property that is not a list.
        if (!text.isEmpty())
            texts.push_back({component, component->objectName(), property, index, text, shown});
    }

    void hint(const QObject* component, bool shown) {
        add(component, "Hint", -1, platform::Hint(component), shown);
    }

    void widget(const QWidget* w, bool isWindow) {
        // A child of a window not yet shown already reports isHidden(), so only an explicit hide
        // counts. This lets a window be checked without showing it.
        const bool shown = isWindow || !(w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->isHidden());
        if (isWindow) add(w, "Caption", -1, w->windowTitle(), true);
        if (const auto* menu = qobject_cast<const QMenu*>(w)) {
            add(menu, "Caption", -1, menu->title(), menu->menuAction()->isVisible());
            // A menu has only its title here; its items are QActions and come through action().
            return;
        }
        hint(w, shown);
        if (const auto* label = qobject_cast<const QLabel*>(w)) add(w, "Caption", -1, label->text(), shown);
        if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            add(w, "Caption", -1, button->text(), shown);
        if (const auto* group = qobject_cast<const QGroupBox*>(w))
            add(w, "Caption", -1, group->title(), shown);
        // The type checks are not exclusive: a widget that matches several of them adds its texts
        // for each. dynamic_cast finds an interface that the widget's class has beside its Qt
        // base.
        if (const auto* items = dynamic_cast<const TranslatableItems*>(w))
            for (int i = 0; i < items->itemCount(); ++i)
                add(w, "List", i, items->itemText(i), shown);
        if (const auto* header = dynamic_cast<const HeaderSections*>(w))
            for (int i = 0; i < header->sectionCount(); ++i)
                add(w, "List", i, header->sectionText(i), shown);
        if (const auto* list = qobject_cast<const QListWidget*>(w))
            for (int i = 0; i < list->count(); ++i)
                add(w, "List", i, list->item(i)->text(), shown);
        if (const auto* combo = qobject_cast<const QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i)
                add(w, "List", i, combo->itemText(i), shown);
        if (const auto* tabs = qobject_cast<const QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                add(w, "List", i, tabs->tabText(i), shown);
        // A QTabWidget owns an inner QTabBar that the walk also meets; its tabs were already added
        // through the tab widget, so only a free-standing bar counts.
        if (const auto* bar = qobject_cast<const QTabBar*>(w);
            bar && !qobject_cast<const QTabWidget*>(w->parent()))
            for (int i = 0; i < bar->count(); ++i)
                add(w, "List", i, bar->tabText(i), shown);
        if (const auto* view = qobject_cast<const QHeaderView*>(w); view && view->model())
            for (int i = 0; i < view->count(); ++i)
                add(w, "List", i, view->model()->headerData(i, view->orientation()).toString(), shown);
    }

    void action(const QAction* a) {
        if (a->menu()) return; // a menu's own item: its text is the menu's title
        add(a, "Caption", -1, a->text(), a->isVisible());
        hint(a, a->isVisible());
    }
};

// Texts such as "12:30" or "-" hold no letter and need no translation.
bool holdsLetter(const QString& text) {
    for (const QChar c : text)
        if (c.isLetter()) return true;
    return false;
}

QString className(const QObject* object) {
    const QString name = QString::fromLatin1(object->metaObject()->className());
    // Cuts off namespaces: "ui::Form" gives "Form". Without a colon lastIndexOf returns -1, so
    // mid(0) keeps the whole name.
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

// The component a translation line of that name reaches.
const QObject* reachedBy(const QWidget* window, const QString& name) {
    // The lookup is the one translation uses, so comparing its result with a component shows
    // whether a line would really land there.
    return foundation::findComponent(const_cast<QWidget*>(window), name);
}

using LineKey = std::tuple<QString, QString, int>; // component and property in lower case, index

// The (component, property, index) of each property line of the entry; the window's class stands
// for the window's name.
std::set<LineKey> entryLines(const QWidget& window, const std::string& archive, const std::string& entry) {
    std::set<LineKey> keys;
    QString component;
    for (const std::string& line : core::readArchiveEntry(archive, entry)) {
        const std::size_t equals = line.find('=');
        if (line.empty() || equals == std::string::npos) continue;
        // A line without a leading space names the component that the indented property lines
        // after it belong to.
        if (line[0] != ' ') {
            component = platform::toUi(line.substr(0, equals)).toLower();
            // The class name is swapped for the window's object name only when no component bears
            // that name; otherwise the line belongs to that component.
            if (component == className(&window).toLower() && !reachedBy(&window, component))
                component = window.objectName().toLower();
            continue;
        }
        const QString property = platform::toUi(line.substr(1, equals - 1));
        int index = -1;
        if (property == QLatin1String("List")) {
            const QString value = platform::toUi(line.substr(equals + 1));
            bool ok = false;
            // " List=3: Open" gives index 3. Without a colon indexOf returns -1 and left() keeps
            // the whole value, so a bare "3" works too, while a value that is no number is
            // skipped.
            index = value.left(value.indexOf(QLatin1Char(':'))).trimmed().toInt(&ok);
            if (!ok) continue;
        }
        keys.insert({component, property.toLower(), index});
    }
    return keys;
}

std::string describe(const ComponentText& text) {
    std::string line = text.name.toStdString() + " " + text.property.toStdString();
    if (text.index >= 0) line += " " + std::to_string(text.index);
    return line + " \"" + text.text.toStdString() + "\"";
}

} // namespace

std::vector<ComponentText> componentTexts(const QWidget& window) {
    Collector collector;
    collector.widget(&window, true);
    // findChildren searches at every depth, so nested panels need no recursion here.
    for (const QObject* object : window.findChildren<QObject*>()) {
        if (const auto* widget = qobject_cast<const QWidget*>(object))
            collector.widget(widget, false);
        else if (const auto* action = qobject_cast<const QAction*>(object))
            collector.action(action);
    }
    return collector.texts;
}

std::vector<std::string> untranslatedTexts(const QWidget& window, const std::string& entry,
                                           const std::set<QString>& filledAtRunTime) {
    std::vector<std::string> faults;
    const std::vector<ComponentText> texts = componentTexts(window);
    for (const int language : {2, 3}) {
        const std::string path = buildArchivePath(language);
        const auto archive = core::readFile(path);
        if (!archive) {
            // An unreadable archive is itself a fault, and the other language is still checked.
            faults.push_back(path + " cannot be read");
            continue;
        }
        const std::set<LineKey> lines = entryLines(window, *archive, entry);
        const std::string where =
            QDir(QString::fromStdString(path)).dirName().toStdString() + " " + entry + ": ";
        for (const ComponentText& text : texts) {
            // Only shown texts with a letter count, and components that the caller says are filled
            // at run time are left out by name.
            if (!text.shown || !holdsLetter(text.text) || filledAtRunTime.count(text.name)) continue;
            const QObject* reached = reachedBy(&window, text.name);
            const auto* menu = qobject_cast<const QMenu*>(reached);
            if (reached != text.component && !(menu && menu->menuAction() == text.component)) {
                faults.push_back(where + describe(text) + ": an earlier component has the same name");
                // Goes on without looking for a line: a line under this name would reach the other
                // component, so finding one would prove nothing.
                continue;
            }
            // Both sides are in lower case, so the match ignores case. Captions and hints match
            // with index -1, list items with their position.
            if (!lines.count({text.name.toLower(), text.property.toLower(), text.index}))
                faults.push_back(where + describe(text) + ": no line");
        }
    }
    return faults;
}

// Turns the text back into Windows-1252 bytes and looks for a complete UTF-8 sequence. "é" is C3
// A9 in UTF-8; misread it shows as "Ã©", which turns back into C3 A9 and is found. A properly
// decoded "Données" gives E9 followed by 65, which is no continuation byte.
bool looksMisdecoded(const QString& text) {
    const std::string bytes = platform::fromUi(text);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // The sequence length follows from the lead byte; C0, C1 and F5 upwards never start valid
        // UTF-8 and count as 0.
        const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                                   : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                  : 0;
        // A sequence that would run past the end is no evidence: a text ending in a proper "é" has
        // a lone E9 there.
        if (length == 0 || i + length > bytes.size()) continue;
        bool continued = true;
        // Continuation bytes have 10 as their top two bits, 80 to BF.
        for (std::size_t k = 1; k < length; ++k)
            continued = continued && (static_cast<unsigned char>(bytes[i + k]) & 0xC0) == 0x80;
        if (continued) return true;
    }
    return false;
}

std::vector<std::string> misdecodedTexts(const QWidget& window) {
    std::vector<std::string> faults;
    // Hidden texts are checked as well, unlike in untranslatedTexts.
    for (const ComponentText& text : componentTexts(window))
        if (looksMisdecoded(text.text)) faults.push_back(describe(text));
    return faults;
}

std::string buildArchivePath(int language) {
    // Only 3 selects SP.DAT; any other number gives US.DAT.
    return std::string(BREVALUNE_BUILD_DIR) + "/DATA/" + (language == 3 ? "SP.DAT" : "US.DAT");
}

bool saveScreenshot(const QImage& image, const std::string& name) {
    const QString folder = QString::fromStdString(std::string(BREVALUNE_BUILD_DIR) + "/screenshots");
    // mkpath also succeeds when the folder exists. A failure shows up in save(), whose result is
    // returned.
    QDir().mkpath(folder);
    return image.save(folder + QLatin1Char('/') + QString::fromStdString(name) + QStringLiteral(".png"));
}

} // namespace testsupport
