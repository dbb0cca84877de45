/*
 * Puts translated texts into a window's components and installs Qt's own translations.
 * translateForm names the entry and triggers setTest, which reads it from the archive and hands
 * its lines to applyLines. There a component line picks the current object through findComponent,
 * and the property lines after it go to applyProperty, which tries one way of setting the value
 * after another. Helpers throw LineError for a bad line, and applyLines catches it so that the
 * following lines still apply.
 */
#include "foundation/translate.h"

#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/core/strings.h"
#include "foundation/core/translationarchive.h"
#include "foundation/headersections.h"
#include "platform/components.h"
#include "platform/cp1252.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QListWidget>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTranslator>

#include <algorithm>

namespace {

// These two bytes stand for a carriage return and a line feed inside an entry line, so one line
// can carry a text of several lines. applyLines replaces them everywhere in the line, so neither
// can reach a text as a letter.
constexpr char CarriageReturnMark = static_cast<char>(253);
constexpr char LineFeedMark = static_cast<char>(254);

// The original components' property names and the Qt property that does their job, by Qt class; the
// first row whose class the component inherits wins. `windowsOnly` rows apply to top-level windows.
struct PropertyAlias {
    const char* name;
    const char* qtClass;
    const char* qtProperty;
    bool windowsOnly = false;
};

// Order matters: special classes come before QWidget, from which most of them descend. A QMenu,
// for example, counts as a window and would get a windowTitle instead of its title if the QWidget
// row came first.
constexpr PropertyAlias PropertyAliases[] = {
    {"Caption", "QAbstractButton", "text"},
    {"Caption", "QLabel", "text"},
    {"Caption", "QGroupBox", "title"},
    {"Caption", "QMenu", "title"},
    {"Caption", "QAction", "text"},
    {"Caption", "QWidget", "windowTitle", true},
    {"Text", "QLineEdit", "text"},
    {"Text", "QComboBox", "currentText"},
    {"Title", "QWidget", "windowTitle", true},
    {"DefaultExt", "QFileDialog", "defaultSuffix"},
};

// Thrown for a line that cannot be applied; only that line is skipped.
struct LineError {};

bool sameIgnoringCase(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The class name without its namespace. With no colon, lastIndexOf gives -1 and the text is taken
// from 0, which is the whole name.
QString className(const QObject* object) {
    const QString name = QString::fromLatin1(object->metaObject()->className());
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

// A writable string property of that name; never a name the class lacks, which Qt would add as a
// dynamic property.
bool writeStringProperty(QObject* object, const QString& name, const QString& value) {
    // Walks the declared properties because Qt's lookup by name respects case: "Text" has to find
    // "text". Properties of another type than QString are passed over, and false lets
    // applyProperty try its next way.
    const QMetaObject* meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.isWritable() && property.metaType().id() == QMetaType::QString &&
            sameIgnoringCase(QString::fromLatin1(property.name()), name))
            return property.write(object, value);
    }
    return false;
}

bool writeAlias(QObject* object, const QString& name, const QString& value) {
    for (const PropertyAlias& alias : PropertyAliases) {
        if (!sameIgnoringCase(QString::fromLatin1(alias.name), name) || !object->inherits(alias.qtClass))
            continue;
        // A row meant for windows does not end the search when the object is an embedded widget;
        // later rows may still match.
        if (alias.windowsOnly) {
            const auto* widget = qobject_cast<QWidget*>(object);
            if (!widget || !widget->isWindow()) continue;
        }
        // The first matching row decides, even if the write fails.
        return writeStringProperty(object, QString::fromLatin1(alias.qtProperty), value);
    }
    return false;
}

// The caption of a page of a tabbed notebook is its tab's text.
bool writePageCaption(QObject* object, const QString& name, const QString& value) {
    auto* page = qobject_cast<QWidget*>(object);
    if (!page || !sameIgnoringCase(name, QStringLiteral("Caption"))) return false;
    // QTabWidget keeps its pages in an inner QStackedWidget, so the notebook is the page's
    // grandparent, not its parent.
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    if (!tabs || tabs->indexOf(page) < 0) return false;
    tabs->setTabText(tabs->indexOf(page), value);
    return true;
}

// "index:rest", the index from 0.
std::pair<int, std::string> splitIndexed(const std::string& value) {
    // "2: Nom" gives index 2 and the text " Nom": blanks are trimmed around the index but kept in
    // the rest. A missing colon, a failed parse or a negative index rejects the line.
    const std::size_t colon = value.find(':');
    int index = 0;
    if (colon == std::string::npos || !core::parseInt(TrimBlanks(value.substr(0, colon)), index) || index < 0)
        throw LineError{};
    return {index, value.substr(colon + 1)};
}

// Tests the upper bound alone; splitIndexed has already refused negative indices.
void checkIndex(int index, int count) {
    if (index >= count) throw LineError{};
}

void setListItem(QObject* object, int index, const QString& text) {
    // TranslatableItems is not a QObject class, so it takes a dynamic_cast. It is tested first, so
    // a component that implements it handles its own items even if it also derives from a Qt class
    // below. An object of none of these kinds is left unchanged without an error.
    if (auto* items = dynamic_cast<TranslatableItems*>(object)) {
        if (!items->setItemText(index, text)) throw LineError{};
    } else if (auto* header = dynamic_cast<HeaderSections*>(object)) {
        checkIndex(index, header->sectionCount());
        // The width is read before the text changes and set again afterwards, so a longer or
        // shorter translation does not move the columns.
        const int width = header->sectionWidth(index);
        header->setSectionText(index, text);
        header->setSectionWidth(index, width);
    } else if (auto* list = qobject_cast<QListWidget*>(object)) {
        checkIndex(index, list->count());
        list->item(index)->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(object)) {
        checkIndex(index, combo->count());
        combo->setItemText(index, text);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(object)) {
        checkIndex(index, tabs->count());
        tabs->setTabText(index, text);
    } else if (auto* bar = qobject_cast<QTabBar*>(object)) {
        checkIndex(index, bar->count());
        bar->setTabText(index, text);
    } else if (auto* view = qobject_cast<QHeaderView*>(object)) {
        checkIndex(index, view->count());
        const int width = view->sectionSize(index);
        if (view->model()) view->model()->setHeaderData(index, view->orientation(), text);
        view->resizeSection(index, width);
    } else if (auto* group = qobject_cast<QGroupBox*>(object)) {
        // Counts just the buttons directly inside the group, in child order from 0; buttons in a
        // nested container do not shift the index.
        const QList<QRadioButton*> buttons = group->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
        checkIndex(index, static_cast<int>(buttons.size()));
        buttons[index]->setText(text);
    }
}

void setSectionWidth(QObject* object, int index, const std::string& widthText) {
    int width = 0;
    if (!core::parseInt(TrimBlanks(widthText), width)) throw LineError{};
    if (auto* header = dynamic_cast<HeaderSections*>(object)) {
        checkIndex(index, header->sectionCount());
        header->setSectionWidth(index, width);
    } else if (auto* view = qobject_cast<QHeaderView*>(object)) {
        checkIndex(index, view->count());
        view->resizeSection(index, width);
    }
}

// The order of attempts is the rule here: hint, the component's own string property, the alias
// table, the tab caption, and last the exactly spelled special names. A name handled by an earlier
// attempt does not reach the later ones.
void applyProperty(QObject* component, const std::string& name, const std::string& value) {
    const QString uiName = platform::toUi(name);
    const QString uiValue = platform::toUi(value);
    // A hint is "short|long": the tooltip shows its short part and the status line its long part.
    if (sameIgnoringCase(uiName, QStringLiteral("Hint")) &&
        (qobject_cast<QWidget*>(component) || qobject_cast<QAction*>(component))) {
        platform::setHint(component, uiValue);
        return;
    }
    if (writeStringProperty(component, uiName, uiValue) || writeAlias(component, uiName, uiValue) ||
        writePageCaption(component, uiName, uiValue))
        return;
    // The multi-line edits have no string property called "text" and no alias row, so their "Text"
    // arrives here.
    if (name == "Text") {
        if (auto* memo = qobject_cast<QPlainTextEdit*>(component))
            memo->setPlainText(uiValue);
        else if (auto* rich = qobject_cast<QTextEdit*>(component))
            rich->setPlainText(uiValue);
    } else if (name == "List") {
        const auto [index, text] = splitIndexed(value);
        setListItem(component, index, platform::toUi(text));
    } else if (name == "Sections") {
        const auto [index, width] = splitIndexed(value);
        setSectionWidth(component, index, width);
    }
}

} // namespace

TTranslate::TTranslate(QWidget* owner) : QObject(owner), m_owner(owner) {}

void TTranslate::setTest(int value) {
    // Test() reads as 0, and writing 0 does nothing, so the property acts as a trigger rather than
    // a stored value.
    if (value == 0 || !m_owner) return;
    const auto archive = core::readFile(core::resolveCase(TranslationArchive));
    if (!archive) return;
    // Both kinds of slash count as separators: "US/Setup.US" asks the archive for "Setup.US".
    const std::size_t separator = FileName.find_last_of("/\\");
    const std::string entry = separator == std::string::npos ? FileName : FileName.substr(separator + 1);
    applyLines(core::readArchiveEntry(*archive, entry));
}

void TTranslate::applyLines(const std::vector<std::string>& lines) {
    QObject* current = nullptr;
    // Each line is copied because the marks are replaced in place.
    for (std::string line : lines) {
        std::replace(line.begin(), line.end(), CarriageReturnMark, '\r');
        std::replace(line.begin(), line.end(), LineFeedMark, '\n');
        if (line.empty()) continue;
        const std::size_t equals = line.find('=');
        if (line[0] != ' ') {
            const std::string name = line.substr(0, equals);
            const std::string type = equals == std::string::npos ? std::string() : line.substr(equals + 1);
            // An unknown name leaves current null, so the property lines below it are skipped
            // instead of landing on the component selected before.
            current = foundation::findComponent(m_owner, platform::toUi(name));
            if (!current && sameIgnoringCase(platform::toUi(type), className(m_owner))) current = m_owner;
            continue;
        }
        if (!current || equals == std::string::npos) continue;
        try {
            // For " Caption=Cancel" the sign is at 8, so the name is the 7 characters from 1 and
            // the value starts at 9. The leading blank guarantees that the sign is at 1 or later,
            // so the length cannot go below 0. Further equals signs belong to the value.
            applyProperty(current, line.substr(1, equals - 1), line.substr(equals + 1));
        } catch (...) {
            // A line that cannot be applied is skipped; the rest of the entry still is.
        }
    }
}

namespace foundation {

QObject* findComponent(QObject* object, const QString& name) {
    if (sameIgnoringCase(object->objectName(), name)) return object;
    for (QObject* child : object->children())
        if (QObject* found = findComponent(child, name)) return found;
    return nullptr;
}

void translateForm(TTranslate& translate, const std::string& entry) {
    // Language 1 leaves the window as designed, without reading the archive.
    if (Language < 2) return;
    translate.FileName = AppDir + "US/" + entry;
    translate.setTest(1);
}

bool installQtTranslations(int language) {
    // The translator lives with the application, found again by its name when the language changes.
    const QString name = QStringLiteral("QtTranslations");
    // The earlier translator goes before the new one is loaded, so if loading fails no texts of
    // the previous language remain installed by this function.
    if (auto* previous = qApp->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(previous);
        delete previous;
    }
    const char* const suffix = language == 1 ? "fr" : language == 3 ? "es" : "en";
    auto* translator = new QTranslator(qApp);
    translator->setObjectName(name);
    if (!translator->load(QStringLiteral("qtbase_") + QLatin1String(suffix),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Without this the unused translator would stay a child of the application under the
        // searched name.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace foundation
