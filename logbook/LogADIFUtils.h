// ADIF merges and the LoTW report conversion (TLogADIFUtils). A merge
// finds each record's QSO by the record's keys with a binary search in the
// sorted lines, updates it in place or adds the record, and sorts once at
// the end; a LoTW report only confirms, never adds. The open logbook is
// merged in memory by the engine; other logbook files are merged here, one
// by one, after a "<file>.bak", and replaced atomically. Results are
// delivered as events, exactly once per call, also on failure. Main thread.
#pragma once

#include "logbook/ADIF.h"
#include "logbook/LogRecord.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

using TImportEvent = std::function<void(const QString& LogFilename, bool Success, int QSOs, int Inserted,
                                        int Updated, qint64 ElapsedTime)>;
using TDownloadEvent = std::function<void(bool Success, int QSOs)>;

struct TMergeResult {
    bool Read = false; // the ADIF file could be read
    int QSOs = 0;      // lines before the merge
    int Inserted = 0;
    int Updated = 0;
    // What became of each record of the file, by its number (the first at
    // 0), the file's records found without regard to lengths. A number no
    // reading accounted for stays NotRead, and is named so.
    // Unmatched: a LoTW confirmation of a QSO this log does not hold.
    enum class TOutcome { NotRead, Inserted, Updated, Unchanged, Unmatched, Skipped, Inside };
    struct TRecord {
        TOutcome Outcome = TOutcome::NotRead;
        QString Call; // as read, or as the bare text has it
        int Of = 0;   // Inside: the record read with it; Updated: the record of this file it updated
        QString Text; // Skipped: why; otherwise a remark
        std::vector<TADIFRecordResult::TReference> References; // the records Text speaks of
    };
    std::vector<TRecord> Records;
    // Made from Records, number by number: "ADIF record <n> (<call>)
    // skipped: <why>", or "ADIF record <n> (<call>): <note>" for one taken
    // with a remark or read as part of another. A record is named so in
    // every line that speaks of it ("record <n>" without a call), and every
    // line is one line, controls shown as escapes.
    QStringList Problems;
    // Every record skipped or not read, and why: "record <n> (<call>): <why>".
    int Skipped = 0;
    QStringList SkipReasons;
    // Every record taken with a remark: "record <n> (<call>): <note>", or
    // "record <n> (<call>) updated record <k> (<call>)" for one updating an
    // earlier.
    QStringList Remarks;
    // Every record read as part of another's value: "record <n> (<call>):
    // read as part of record <k> (<call>)". Inserted, Updated (also unchanged),
    // Unmatched, Skipped and Inside add up to FileRecords.
    int Inside = 0;
    QStringList InsideOf;
    // Every LoTW confirmation of a QSO this log does not hold: "record <n>
    // (<call>)", with its note if it has one.
    int Unmatched = 0;
    QStringList NoMatch;
    // Records whose values went into a QSO with another record's: read as
    // part of another, updating a QSO an earlier record of the file
    // brought, or read with the call of another record's text.
    int Joined = 0;
    // What no record's line says: shown first.
    QStringList Warnings;
    int FileRecords = 0;
    // A file holding the whole report when it names more records than a
    // report box holds (kListed); empty otherwise.
    QString ListFile;
    static constexpr int kListed = 20;
    // The records skipped, those read as part of another, the confirmations
    // matching no QSO, then those taken with a remark, each part under its
    // count; at most Listed records,
    // then how many more and where all of them are (ListFile).
    QStringList ReportLines(int Listed = kListed) const;
    int Listed() const { return int(SkipReasons.size() + InsideOf.size() + NoMatch.size() + Remarks.size()); }
    // ", n ADIF record(s) skipped (record 2: no CALL; ...)" naming the first
    // three, and ", n ADIF record(s) read as part of another"; empty when
    // neither.
    QString SkippedText() const;
};

// Merges the records of an ADIF text into Book (sorted with LogLineLess).
// Book stays sorted; exact duplicates are dropped.
TMergeResult MergeADIF(std::vector<QString>& Book, QStringView Text, bool Utf8, const QString& MyCall);

class TLogADIFUtils {
public:
    // Merges an ADIF file into a logbook file that is not open.
    void ADIFImport(const QString& ALogBookFilename, const QString& AADIFFilename, const QString& AMyCall);
    // Converts an ADIF file (a LoTW report) into "<name>.log" next to it.
    void WriteLoTWLog(const QString& AADIFFilename);

    TImportEvent OnImport;
    TDownloadEvent OnLoTWLog;
    // Records that could not be read, and files that could not be written.
    std::function<void(const QString& Problem)> OnProblem;
};
