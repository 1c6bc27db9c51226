// Cabrillo 3.0 contest logs: the header values (kept in the settings) and
// the text of a log, built from the logbook lines of one station call.
// QSO lines are column-exact, 81 characters: every text is written into its
// columns and cut where the next column begins.
#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class TLogRecord;

struct TCabrilloHeader {
    QString Contest, Callsign, CategoryOperator, CategoryTransmitter, CategoryAssisted, CategoryBand, CategoryPower,
        CategoryMode, CategoryStation, Club, Name;
    QStringList Address;
    QString Filepath; // folder of the last file saved
};

// What a Cabrillo log left out or changed.
struct TCabrilloProblems {
    // Logbook lines that could not be read (line, why); no QSO line is made
    // for them.
    std::vector<std::pair<QString, QString>> Unread;
    // Texts longer than their columns, one per field ("<QSO>: CALL ... cut
    // to ...").
    QStringList Cut;
};

namespace cabrillo {

// The choices the export dialog offers.
extern const QStringList kContests, kOperators, kTransmitters, kAssisted, kBands, kPowers, kModes, kStations;

// START-OF-LOG .. END-OF-LOG for the QSOs of Header.Callsign; empty when
// there is none. QSOs counts the QSO lines.
QStringList PrepareCabrillo(const TCabrilloHeader& Header, const std::vector<QString>& LogBook, TLogRecord& Record,
                            int* QSOs = nullptr, TCabrilloProblems* Problems = nullptr);

// "XX1AA/P" -> "XX1AA_P.LOG"
QString ProposedFileName(const QString& Callsign);

} // namespace cabrillo
