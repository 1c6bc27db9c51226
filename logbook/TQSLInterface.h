// TTQSLInterface: finds the installed TQSL program and reads its station
// locations. The program is the [LoTW] TQSLPath setting when that is set
// (one that cannot be run leaves TQSL not found: another program is never
// taken in its place), else "tqsl" on the PATH. Locations come from
// $TQSLDIR/station_data, else ~/.tqsl/station_data (XML: StationDataFile
// holding StationData elements with a "name" attribute and a CALL child).
#pragma once

#include <QString>
#include <QStringList>

class TTQSLInterface {
public:
    explicit TTQSLInterface(const QString& ConfiguredPath = {});

    // "CALL=location name", one per location with both.
    QStringList AllStationLocations() const { return FAllStationLocations; }
    bool TQSLInstalled() const { return FTQSLInstalled; }
    QString TQSLPath() const { return FTQSLPath; }
    // Why TQSL is not found and how to get it, for the user; empty when found.
    QString Problem() const { return FProblem; }
    // Shorter forms of Problem, longest first, for a narrow status line.
    QStringList ProblemShortForms() const { return FProblemShortForms; }

    static QString StationDataFile();
    static QStringList ReadStationLocations(const QString& File);

private:
    QStringList FAllStationLocations;
    bool FTQSLInstalled = false;
    QString FTQSLPath;
    QString FProblem;
    QStringList FProblemShortForms;
};
