// ADIF as the logbook reads and writes it. The reader walks the text tag by
// tag: "<", a name, ":" and a length, an optional type, ">", then exactly
// that many characters (never past the end), so a value that looks like a
// tag never takes over. Only what ADIF writes counts as a tag: a name of
// ASCII letters, digits and signs (no blank, comma, colon, angle or curly
// bracket) with a length, or EOR and EOH without one (any case); any other
// "<...>" is text
// between fields and ignored, as are unknown tags. The header runs to an EOH
// that comes before any EOR; a text without one is read as records from its
// start. Garbage ends a record or the text, never the program.
#pragma once

#include "logbook/LogRecord.h"

#include <QString>
#include <QStringView>
#include <functional>

// How lengths are read. A text from Windows-1252 has one reading (a
// character is a byte). A text from UTF-8 may count in bytes or in
// characters (code points); a file is read the way most of it fits, and
// each record is read both ways where that matters (ReadADIFRecords).
enum class TADIFCount { Single, Utf8Bytes, Utf8Characters };

// How well the end of a value fits the text after it, the best first.
enum class TADIFFit {
    Exact,  // blanks, then a field, a record end or the end of the text
    Loose,  // other text follows, with a blank between
    Ragged, // other text follows straight on: a word cut in two
    Broken, // a character cut in two, or a length past the end of the text
};

struct TADIFTag {
    QStringView Name;  // empty for a tag without a name
    QStringView Value; // exactly Length characters, not trimmed
    bool HasLength = false;
    qsizetype Length = 0; // as written
    // Only for a text from UTF-8: the fit of the value's end, and whether
    // the other way of counting ends it elsewhere (past blanks).
    TADIFFit Fit = TADIFFit::Exact;
    bool Differs = false;
};

class TADIFReader {
public:
    explicit TADIFReader(QStringView Text, TADIFCount Count = TADIFCount::Single);

    // Reads the header, if any; true when it names LoTW as the program.
    bool ReadHeader();
    // The next tag; false at the end of the text.
    bool Next(TADIFTag& Tag);
    qsizetype Position() const { return FPos; }
    void Seek(qsizetype Position) { FPos = Position; }

private:
    // Whether a tag starts at Pos; its value (if any) then starts at
    // ValueStart.
    bool TagAt(qsizetype Pos, TADIFTag& Tag, qsizetype& ValueStart) const;
    TADIFFit FitAt(qsizetype Start, qsizetype End) const;

    QStringView FText;
    qsizetype FPos = 0;
    TADIFCount FCount;
    bool FChecks = true; // off: values end by FCount alone, nothing weighed

    friend TADIFCount DecideUtf8Count(QStringView Text);
};

// How the writer of a text from UTF-8 counted its lengths: the reading
// under which the values end where the next tag begins, weighed through the
// file until one reading is clearly the better; bytes (as this program
// writes) when both fit alike.
TADIFCount DecideUtf8Count(QStringView Text);

// One record's tags applied to a record through its setters, in field
// order, with the changed flags set. Not Ok (with the reason) when a date or
// time does not convert, the record is no QSO (no call or one with
// characters no call has, or no valid QSO_DATE), or where the two ways of
// counting read it apart, the one taken leaves a value cut. A QSO without
// TIME_ON is Ok at 000000, with a note; so is a last record that has no EOR,
// and one read with a doubt (how it counts, where it ends, how a value is
// encoded): the note says what was taken and what else it could be.
struct TADIFRecordResult {
    int Number = 0; // counted from 1
    bool LoTW = false; // the file is a LoTW report
    bool Ok = true;
    QString Why;
    QString Note; // something to tell about a record that is Ok
    QString Line; // the record as a logbook line, when Ok
};

// Reads every record of an ADIF text (Utf8: decoded from UTF-8, so how the
// lengths count is decided from the text first); Record is called for each
// one, in file order, on the calling thread. Parallel: the records are
// parsed by a few threads a batch at a time (each with records of its own;
// nothing of the caller is touched). A record without a station call gets
// DefaultStation. Returns whether the header named LoTW.
bool ReadADIFRecords(QStringView Text, bool Utf8,
                     const std::function<void(const TADIFRecordResult&, TLogRecord&)>& Record,
                     bool Parallel = false, const QString& DefaultStation = {});

// The whole file, decoded as UTF-8, each byte that is no part of a UTF-8
// character kept as a stray (a lone low surrogate, U+DC00 plus the byte)
// for the reader to decode with its value. False when it cannot be read.
bool ReadADIFFile(const QString& Path, QString& Text, bool& Utf8);

// ADIF export header: three lines, CR LF; the first says when the file is
// UTF-8 with lengths in bytes.
QString ADIFExportHeader(TADIFLengths Lengths = TADIFLengths::Characters);
