#pragma once

// An INI file in the platform's profile format: "[Section]" lines, "Key=Value" lines, section and key
// names compared ignoring ASCII case, values to the end of the line with surrounding blanks dropped.
// The file is read once when the object is made; writes change the lines in memory and keep every
// other line (sections and keys this program does not know, comments, blank lines) as it was.
// `flush` replaces the file atomically; the destructor flushes what is still unwritten.

#include <string>
#include <string_view>
#include <vector>

namespace core {

class IniFile {
public:
    explicit IniFile(std::string path);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    // A decimal value (an optional sign and digits, or "0x"/"$" hexadecimal); the default otherwise.
    int readInteger(std::string_view section, std::string_view key, int defaultValue) const;
    // True for any integer other than 0; the default when the value is missing or not a number.
    bool readBool(std::string_view section, std::string_view key, bool defaultValue) const;
    // The key names of a section in file order.
    std::vector<std::string> readSection(std::string_view section) const;
    bool sectionExists(std::string_view section) const;
    bool valueExists(std::string_view section, std::string_view key) const;

    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, int value);
    void writeBool(std::string_view section, std::string_view key, bool value);
    void eraseSection(std::string_view section);

    // Writes the file when anything changed; false when it could not be written.
    bool flush();

    const std::string& path() const { return m_path; }
    // The file as it would be written now.
    std::string text() const;

private:
    struct Line {
        std::string text;
        std::string section; // lower-cased name of the section the line sits in
        std::string key;     // lower-cased key of a "Key=Value" line, empty otherwise
    };

    int findKey(std::string_view section, std::string_view key) const;
    int sectionEnd(std::string_view section) const;

    std::string m_path;
    std::vector<Line> m_lines;
    bool m_dirty = false;
};

} // namespace core
