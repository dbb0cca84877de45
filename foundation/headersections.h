#pragma once

// What the settings file and the form translation need of a list's column header: the number of its
// sections, their widths and their texts. The program's column headers implement it, so the
// foundation reaches them without knowing their classes.

#include <QString>

class HeaderSections {
public:
    virtual ~HeaderSections() = default;
    virtual int sectionCount() const = 0;
    virtual int sectionWidth(int index) const = 0;
    virtual void setSectionWidth(int index, int width) = 0;
    virtual QString sectionText(int index) const = 0;
    virtual void setSectionText(int index, const QString& text) = 0;
};
