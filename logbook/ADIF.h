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
// character is a byte). A text from UTF-8 is read the way its writer
// counted, in bytes or in characters (code points), for the whole file;
// the other reading is worked out beside it, so a value that only one of
// them ends cleanly is noticed.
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
    // Only for a text from UTF-8: the fit of the reading taken, and whether
    // the other reading ends the value elsewhere (past blanks), with its
    // fit. Where the characters reach further, the one that takes in a
    // record end another QSO follows, or cuts one whose value holds
    // "<EOR>", fits Loose at best; so do the characters when they take in
    // whole fields that the bytes read cleanly to the record end.
    TADIFFit Fit = TADIFFit::Exact;
    bool Differs = false;
    TADIFFit OtherFit = TADIFFit::Exact;
    // Not read whole, and both readings end cleanly with a record end
    // between them after which no field of the record comes again: the
    // record is taken to run on past it.
    bool EndUnclear = false;
};

class TADIFReader {
public:
    explicit TADIFReader(QStringView Text, TADIFCount Count = TADIFCount::Single);

    // Reads the header, if any; true when it names LoTW as the program.
    bool ReadHeader();
    // The next tag; false at the end of the text.
    bool Next(TADIFTag& Tag);
    qsizetype Position() const { return FPos; }
    // A record is taken to start at Position.
    void Seek(qsizetype Position) { FPos = FRecordStart = Position; }
    // Whether a value may be taken as its writer meant it: the readings
    // agree, or the one taken ends cleanly and no worse than the other.
    // When not, Next goes on from where the other reading ends if that one
    // fits better, else from the earlier end.
    static bool ReadWhole(const TADIFTag& Tag);

private:
    // Whether a tag starts at Pos; its value (if any) then starts at
    // ValueStart.
    bool TagAt(qsizetype Pos, TADIFTag& Tag, qsizetype& ValueStart) const;
    TADIFFit FitAt(qsizetype Start, qsizetype End) const;
    // Just after the first record end that a reading in bytes from From
    // meets before To; -1 for none.
    qsizetype RecordEndIn(qsizetype From, qsizetype To) const;
    // Whether a CALL comes, tag by tag from Pos, before the next record end.
    bool QSOFollows(qsizetype Pos) const;
    // Whether, counted in bytes, every value from Pos to the record end ends
    // right before a tag.
    bool ReadsOnCleanly(qsizetype Pos) const;
    // Whether a field of the record before the tag at ValueTag comes again
    // from Tail to the next record end: then Tail starts a record.
    bool TailRepeatsHead(qsizetype ValueTag, qsizetype Tail) const;

    QStringView FText;
    qsizetype FPos = 0;
    qsizetype FRecordStart = 0; // after the last record or header end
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
// characters no call has, or no valid QSO_DATE), or it cannot be read whole
// (a value not ReadWhole; or, in a record where the readings part, any
// value Ragged or Broken). A QSO without TIME_ON is Ok at 000000, with a
// note; so is a last record that has no EOR.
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

// The whole file, decoded: UTF-8 when valid; UTF-8 with stray bytes when
// those are fewer than its characters beyond ASCII (each stray is read as
// Windows-1252 in its value, and the record says so); else Windows-1252.
// False when it cannot be read.
bool ReadADIFFile(const QString& Path, QString& Text, bool& Utf8);

// ADIF export header: three lines, CR LF; the first says when the file is
// UTF-8 with lengths in bytes.
QString ADIFExportHeader(TADIFLengths Lengths = TADIFLengths::Characters);
