// The country data files: where they live, where the installed fallback
// lies, and the builder of the four derived look-up files. cty.dat (the
// public country list), dxccentity.dat (one "PFX=Name;number" line per
// DXCC entity) and cty_wt_mod.dat (call areas) are read from the common
// data folder; without cty.dat there, the copy the hamradio-files package
// installs is read, and without dxccentity.dat the entity lines are made
// from that package's cty.csv. The call parser, the downloader and the
// logbook's entity list all go through these functions. Main thread only.
#pragma once

#include <QString>
#include <QStringList>

// The machine-wide folder of the country data; created by nothing here.
QString CommonDataFolder();
// That folder joined with a file name; creates nothing.
QString CommonDataFilePath(const QString& FileName);
// Creates the common data folder with its parents; false when it cannot.
bool MakeCommonDataFolder();

// Where the hamradio-files package puts cty.dat and cty.csv; tests point it
// at a folder of their own.
QString InstalledCountryDataFolder();
void SetInstalledCountryDataFolder(const QString& Folder);

// The cty.dat to read: the common folder's, else the installed one; empty
// when neither exists.
QString CountryListFile();

// The DXCC entity lines "PFX=Name;number" in file order (a line's index is
// the entity's INDEX): the common folder's dxccentity.dat when present,
// else made from the installed cty.csv; empty when neither exists.
QStringList DXCCEntityLines();
// Entity lines from a cty.csv: its first three columns, for every row
// whose prefix carries no "*", in file order.
QStringList EntityLinesFromCtyCsv(const QString& CsvPath);

// What tells one country list from another: size, modification time and a
// checksum of the file; empty when it cannot be read. The look-up files
// record the stamp of the list they were made from (kCountrySourceFile).
QString CountryListStamp(const QString& CtyPath);
inline const char* const kCountrySourceFile = "countrysource.dat";
// The stamp recorded with the look-up files in Folder; empty when none.
QString RecordedCountryListStamp(const QString& Folder);

// The lines of a text file, LF or CRLF; empty when it cannot be read.
QStringList ReadTextLines(const QString& Path);

class TDXDataFiles {
public:
    // country.dat, prefix.dat and call.dat in OutFolder from the given
    // country list and entity lines. Writes nothing and returns false when
    // either is missing, when the list is no country list, or when a file
    // cannot be written (each file is replaced whole or not at all).
    bool CreateDataFiles(const QString& CtyPath, const QStringList& EntityLines, const QString& OutFolder);
    // The same from CountryListFile() and DXCCEntityLines() into the common
    // data folder.
    bool CreateDataFiles();

    // callarea.dat in OutFolder from a cty_wt_mod.dat; false when it is
    // missing or cannot be written.
    bool CreateCallAreaFile(const QString& WtModPath, const QString& OutFolder);
    bool CreateCallAreaFile();
};
