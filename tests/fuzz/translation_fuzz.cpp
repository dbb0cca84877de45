// The translation archive and the lines it gives a window. The first byte chooses: the archive file
// itself, every entry of its directory applied to a window (the way each window's creation translates
// it); or the bytes as the unscrambled lines of one entry, "\n" apart, to reach the property lines
// that a random archive seldom spells.
#include "fuzzsupport.h"

#include "foundation/core/globals.h"
#include "foundation/core/translationarchive.h"
#include "foundation/translate.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>
#include <set>
#include <sstream>

namespace {

// A window with one component of each kind the translation knows, under the names the lines use.
class TFuzzForm : public QWidget {
public:
    TFuzzForm() {
        setObjectName("FuzzForm");
        auto* layout = new QVBoxLayout(this);
        const auto add = [&](QWidget* child, const char* name) {
            child->setObjectName(name);
            layout->addWidget(child);
        };
        add(new QLabel("Etiquette"), "Label1");
        add(new QPushButton("Bouton"), "Button1");
        add(new QLineEdit, "Edit1");
        add(new QPlainTextEdit, "Memo1");
        auto* group = new QGroupBox("Groupe");
        auto* groupLayout = new QVBoxLayout(group);
        for (const char* name : {"RadioButton1", "RadioButton2"}) {
            auto* radio = new QRadioButton(name);
            radio->setObjectName(name);
            groupLayout->addWidget(radio);
        }
        add(group, "RadioGroup1");
        auto* list = new QListWidget;
        list->addItems({"un", "deux", "trois"});
        add(list, "ListBox1");
        auto* combo = new QComboBox;
        combo->addItems({"un", "deux", "trois"});
        add(combo, "ComboBox1");
        auto* tabs = new QTabWidget;
        for (const char* name : {"TabSheet1", "TabSheet2"}) {
            auto* page = new QWidget;
            page->setObjectName(name);
            tabs->addTab(page, name);
        }
        add(tabs, "PageControl1");
        auto* tree = new QTreeWidget;
        tree->setHeaderLabels({"Nom", "Points", "Pays"});
        tree->header()->setObjectName("Header1");
        add(tree, "ListView1");
    }
};

std::unique_ptr<TFuzzForm> form;
std::unique_ptr<TTranslate> translate;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::startApplication();
    form = std::make_unique<TFuzzForm>();
    translate = std::make_unique<TTranslate>(form.get());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    fuzzsupport::resetState();
    Language = 2;
    if (data[0] % 2 == 0) {
        fuzzsupport::writeScratchFile("US.DAT", data + 1, size - 1);
        TranslationArchive = fuzzsupport::scratchDir() + "US.DAT";
        const std::string file = fuzzsupport::text(data + 1, size - 1);
        // Each window once, as the program translates it: an entry repeated in the directory is read
        // by that one window in full.
        std::set<std::string> windows;
        for (const core::ArchiveEntry& entry : core::readArchiveDirectory(file))
            if (windows.insert(entry.name).second) foundation::translateForm(*translate, entry.name);
    } else {
        translate->applyLines(linesOf(fuzzsupport::text(data + 1, size - 1)));
    }
    return 0;
}
