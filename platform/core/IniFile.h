// The settings file held in memory: loaded whole, read and changed by every
// data module, written back whole. Sections and keys are found regardless of
// case and keep the order and spelling they were read in (a key rewritten by
// WriteString takes the writer's spelling). A section named "General" is an
// ordinary section.
//
// Reading: blank lines are skipped; lines starting with ";" are comments and
// are written back where they stood, as are lines above the first section
// header. ("#" starts no comment: "#1=45" is a key, as it always was.) Key and value are trimmed of
// blanks on both sides, as the files written by earlier versions expect, so a
// value's leading or trailing blanks do not survive a reload. A line without
// "=" is kept and listed by ReadSectionValues, but is no key. A key given
// twice is read from its first line; writing or deleting it removes the
// other lines of it.
// Text is UTF-8. In a file that is not all UTF-8 (the old Windows version
// wrote Windows-1252) each line is read as UTF-8 when it is valid UTF-8 and
// as Windows-1252 otherwise, the five bytes Windows-1252 leaves undefined
// as the C1 controls of the same number; a write gives the same text back,
// as UTF-8.
//
// Writing: UpdateFile replaces the file atomically, so a full disk or a crash
// leaves the previous file whole. Every save leaves the file readable and
// writable by its owner only, whatever its permissions were before.
// Line breaks inside names and values are turned into blanks when they are
// stored, so no value can break the file into extra lines.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace platform {

// Integer text as the settings file has always held it: optional sign, then
// decimal digits, or hex digits after "$", "0x" or "0X". Hex takes up to 32
// bits and wraps into the signed range ("$FFFFFFFF" is -1), as colours are
// stored. False for anything else, including surrounding blanks.
bool TryStrToInt(const QString& text, int32_t& value);

class TMemIniFile {
public:
    // Loads the file; a missing or unreadable file gives an empty one.
    explicit TMemIniFile(const QString& fileName = QString());

    QString FileName() const { return fileName_; }
    // Why the file could not be read, empty when it was read or did not exist.
    QString LoadError() const { return loadError_; }
    // The lines of the file (counted from 1) that were not UTF-8 at the load
    // and were read as Windows-1252; they are written back as UTF-8.
    QList<int> LinesReadAsWindows1252() const { return windows1252Lines_; }

    QString ReadString(const QString& section, const QString& ident, const QString& def) const;
    // The default when the key is missing or holds no integer.
    int32_t ReadInteger(const QString& section, const QString& ident, int32_t def) const;
    // An integer other than 0 is true; the default when it holds no integer.
    bool ReadBool(const QString& section, const QString& ident, bool def) const;

    void WriteString(const QString& section, const QString& ident, const QString& value);
    void WriteInteger(const QString& section, const QString& ident, int32_t value);
    // "1" or "0".
    void WriteBool(const QString& section, const QString& ident, bool value);

    // Key names of the section, in file order.
    QStringList ReadSection(const QString& section) const;
    // Section names in file order.
    QStringList ReadSections() const;
    // "name=value" per key (and lines without "=" as they stand), in order.
    QStringList ReadSectionValues(const QString& section) const;

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& ident) const;
    void DeleteKey(const QString& section, const QString& ident);
    void EraseSection(const QString& section);
    void Clear();

    // The file's text as UpdateFile writes it, one entry per line.
    QStringList GetStrings() const;
    // Replaces the whole content by parsed text lines.
    void SetStrings(const QStringList& lines);

    // Writes the whole file. On failure the file on disk is unchanged and
    // false comes back with the reason. A file that existed but could not be
    // read at load is never overwritten, so its settings are not replaced by
    // defaults. Missing folders on the path are created.
    bool UpdateFile(QString* error = nullptr);

    // Writes only what this object changed since it was loaded or last
    // saved: the file is read again, the keys written, deleted and the
    // sections erased here are applied to it in order, and the result is
    // written (atomically) and becomes this object's content.
    // So another program's changes to the same file meanwhile survive.
    // After SetStrings or Clear the whole content counts as changed.
    bool UpdateFileMerged(QString* error = nullptr);
    // Whether anything was changed since the load or the last save.
    bool Changed() const { return replacedAll_ || !changes_.empty(); }

private:
    enum class Kind { Value, Bare, Comment };
    struct Line {
        Kind kind = Kind::Value;
        QString name;  // key, or the whole text of a bare or comment line
        QString value;
    };
    struct Section {
        QString name;
        std::vector<Line> lines;
    };

    const Section* Find(const QString& section) const;
    Section* Find(const QString& section);
    const Line* FindKey(const Section& s, const QString& ident) const;
    bool LoadFromDisk();

    enum class Change { Write, Delete, Erase };
    struct ChangeRecord {
        Change change;
        QString section;
        QString ident;
    };
    void Record(Change change, const QString& section, const QString& ident = QString());
    void ForgetChanges();
    bool WriteLines(const QStringList& lines, QString* error);

    QString fileName_;
    QString loadError_;
    QList<int> windows1252Lines_;
    // What changed since the load or the last save, in order; a key is
    // listed once per write run.
    std::vector<ChangeRecord> changes_;
    bool replacedAll_ = false;
    QStringList preamble_; // comments above the first section
    std::vector<Section> sections_;
};

} // namespace platform
