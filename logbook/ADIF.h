// ADIF as the logbook reads and writes it. The reader walks the text tag by
// tag: "<", a name, ":" and a length, an optional type, ">", then exactly
// that many characters (never past the end), so a value that looks like a
// tag never takes over. Unknown tags are skipped; EOH and EOR in any case.
// The header runs to an EOH that comes before any EOR; a text without one
// is read as records from its start. Garbage ends a record or the text, never the
// program.
#pragma once

#include "logbook/LogRecord.h"

#include <QString>
#include <QStringView>
#include <functional>

struct TADIFTag {
    QStringView Name;  // empty for a tag without a name
    QStringView Value; // exactly Length characters, not trimmed
    bool HasLength = false;
};

class TADIFReader {
public:
    // ByteCounted: the text came from UTF-8, whose writers count lengths in
    // bytes or in characters. A value is read by characters where the byte
    // count cuts a character or ends before the next tag while the
    // character count ends on it, and by bytes the other way round.
    explicit TADIFReader(QStringView Text, bool ByteCounted = false);

    // Reads the header, if any; true when it names LoTW as the program.
    bool ReadHeader();
    // The next tag; false at the end of the text.
    bool Next(TADIFTag& Tag);
    qsizetype Position() const { return FPos; }
    void Seek(qsizetype Position) { FPos = Position; }

private:
    // Whether only blanks stand between Pos and the next tag or the end.
    bool AtTag(qsizetype Pos) const;
    // UTF-16 units of a value of Count at Start, read as bytes or as
    // characters, whichever way the writer counted.
    qsizetype Utf8ValueLength(qsizetype Start, qsizetype Count) const;

    QStringView FText;
    qsizetype FPos = 0;
    bool FByteCounted;
};

// One record's tags applied to a record through its setters, in field
// order, with the changed flags set. Not Ok (with the reason) when a date or
// time does not convert, or the record is no QSO: no call or one with
// characters no call has, or no valid QSO_DATE. A QSO without TIME_ON is Ok
// at 000000, with a note; so is a last record that has no EOR.
struct TADIFRecordResult {
    int Number = 0; // counted from 1
    bool LoTW = false; // the file is a LoTW report
    bool Ok = true;
    QString Why;
    QString Note; // something to tell about a record that is Ok
    QString Line; // the record as a logbook line, when Ok
};

// Reads every record of an ADIF text; Record is called for each one, in
// file order, on the calling thread. Parallel: the records are parsed by a
// few threads a batch at a time (each with records of its own; nothing of
// the caller is touched). A record without a station call gets
// DefaultStation. Returns whether the header named LoTW.
bool ReadADIFRecords(QStringView Text, bool ByteCounted,
                     const std::function<void(const TADIFRecordResult&, TLogRecord&)>& Record,
                     bool Parallel = false, const QString& DefaultStation = {});

// The whole file, decoded (UTF-8 when valid, else Windows-1252); false when
// it cannot be read.
bool ReadADIFFile(const QString& Path, QString& Text, bool& ByteCounted);

// ADIF export header: three lines, CR LF; the first says when the file is
// UTF-8 with lengths in bytes.
QString ADIFExportHeader(TADIFLengths Lengths = TADIFLengths::Characters);
