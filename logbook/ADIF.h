// ADIF as the logbook reads and writes it. The reader walks the text tag by
// tag: "<", a name, ":" and a length, an optional type, ">", then exactly
// that many characters (never past the end), so a value that looks like a
// tag never takes over; a record ends only at a record end where a tag
// starts. Only what ADIF writes counts as a tag: a name of ASCII letters,
// digits and signs (no blank, comma, colon, angle or curly bracket) with a
// length, or EOR and EOH without one (any case); any other "<...>" is text
// between fields and ignored, as are unknown tags. The header runs to an EOH
// that comes before any EOR and any field of a QSO (a header value whose
// length runs over it ends there); a text without one is read as records
// from its start. Garbage ends a record or the text, never the program. No reading
// lets a value reach over a record end into a record with a call and a date
// of its own while its own record has them too; a length past the end of
// the text skips only its record, the walk going on at the next record end.
#pragma once

#include "logbook/LogRecord.h"

#include <QString>
#include <QStringView>
#include <functional>
#include <vector>

// How lengths are read. A text from Windows-1252 has one reading (a
// character is a byte). A text from UTF-8 may count in bytes or in
// characters (code points); a file is read the way most of it fits, and
// each value the way that ends it where a tag follows (ReadADIFRecords).
enum class TADIFCount { Single, Utf8Bytes, Utf8Characters };

// How the writer of a text from UTF-8 counted its lengths: the way under
// which its values end where the next tag begins, value by value through the
// file until one way clearly leads; bytes (as this program writes) when both
// fit alike.
TADIFCount DecideUtf8Count(QStringView Text);

// One record's tags applied to a record through its setters, in field
// order, with the changed flags set. Not Ok (with the reason) when a date or
// time does not convert, the record is no QSO (no call or one with
// characters no call has, or no valid QSO_DATE), or a value is not read
// whole. A QSO without TIME_ON is Ok at 000000, with a note, one without a
// BAND its FREQ gives or a MODE its SUBMODE gives at 40m or CW; so is a last
// record that has no EOR, and one read with a doubt (a value read the other
// way than the file counts, or one both ways end cleanly, a value of the
// other code page, a field twice, a value holding a record end): the note
// names what was taken and what else it could be.
struct TADIFRecordResult {
    // The file's record it starts in, counted by record ends from 1; Spans
    // records of the file when its values hold record ends (the note names
    // each of the others by its number and call).
    int Number = 0;
    int Spans = 1;
    QString Call; // as read, for the report; empty without one
    bool Called = false; // a CALL of its own was read (else Call is one its text quotes)
    bool LoTW = false; // the file is a LoTW report
    bool Ok = true;
    QString Why;
    QString Note; // something to tell about a record that is Ok
    // The records Why and Note speak of ("record 3 (XX3Q)"), each by where
    // its name stands there: the import names them as its report does.
    struct TReference {
        qsizetype At = 0;
        qsizetype Size = 0;
        int Number = 0;
    };
    std::vector<TReference> WhyRecords, NoteRecords;
    QString Line; // the record as a logbook line, when Ok
};

// The records of a file as a reader of the bare text finds them, numbered
// from 1: each ends at a record end found without regard to lengths, the
// last at the end of the text when a tag with a length follows the last
// record end. Each one's call is that of its CALL tag, if any; where its
// text leaves in doubt which tag is its call, every one it may be ("A or B").
struct TADIFAccount {
    QStringList Calls; // by number - 1; empty without a CALL tag
    QString HeaderCalls; // the CALL tags the header as read takes in
    int Records() const { return int(Calls.size()); }
};

// Reads every record of an ADIF text (Utf8: decoded from UTF-8, so how the
// lengths count is decided from the text first) in one pass, in time linear
// in its size; Record is called for each one, in file order, on the calling
// thread. Parallel: the records are put through their setters by a few
// threads a batch at a time (each with records of its own; nothing of the
// caller is touched). A record without a station call gets DefaultStation.
// Account: the records the file holds, found without regard to lengths;
// every number there is some result's Number or within its Spans. Returns
// whether the header named LoTW.
bool ReadADIFRecords(QStringView Text, bool Utf8,
                     const std::function<void(const TADIFRecordResult&, TLogRecord&)>& Record,
                     bool Parallel = false, const QString& DefaultStation = {}, TADIFAccount* Account = nullptr);

// The whole file, decoded as UTF-8, each byte that is no part of a UTF-8
// character kept as a stray (a lone low surrogate, U+DC00 plus the byte)
// for the reader to decode with its value. False when it cannot be read.
bool ReadADIFFile(const QString& Path, QString& Text, bool& Utf8);

// ADIF export header: three lines, CR LF; the first says when the file is
// UTF-8 with lengths in bytes.
QString ADIFExportHeader(TADIFLengths Lengths = TADIFLengths::Characters);
