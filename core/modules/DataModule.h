// The application module: fixes the user data folder and the settings file,
// holds the program's role, and starts, stops and restarts every data module
// in a fixed order. Created after all other data modules and before the main
// window, in both programs; only the station program calls Start, Stop and
// Restart. The role and the dialog memories live in the settings module's
// keys (DMIni().Application); the properties here read and set them.
// Reached through DM(). Main thread only.
#pragma once

#include "core/DataModuleNeighbours.h"
#include "core/RCTypes.h"

#include <QString>
#include <cstdint>

class TDM {
public:
    // Fixes the paths, creates the folder when missing, resets the role and
    // dialog memories, and has the settings module load the file and read
    // its keys (which may set them again). Needs DMIni() to exist.
    TDM();
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    static constexpr const char* kProductFolder = "Mavrotel";
    static constexpr const char* kSettingsFile = "Mavrotel.ini";

    const QString& UserDataFolder() const { return FUserDataFolder; }
    const QString& IniFilename() const { return FIniFilename; }

    TApplicationType ApplicationType() const;
    void SetApplicationType(TApplicationType Value);
    QString LastSetting() const;
    void SetLastSetting(const QString& Value);
    int32_t LastMenuNo() const;
    void SetLastMenuNo(int32_t Value);

    // The neighbouring modules of this program; the remote-control server
    // and client are also handed to the radio module for its relays.
    void SetModules(const TNeighbourModules& Modules);
    const TNeighbourModules& Modules() const { return FModules; }

    // Reads every module's settings, links the modules and opens devices as
    // the role says. A failing step ends start-up there (the modules after it
    // stay closed); it is logged and false comes back.
    bool Start();
    // Closes every module and writes every module's settings, then the file.
    // Every module is closed even when one fails or the file cannot be
    // saved; false then, with the reason.
    bool Stop(QString* error = nullptr);
    // Stop, then Start. False, with the reason, when either failed.
    bool Restart(QString* error = nullptr);

    // The user data folder for the roaming application data folder given:
    // never a folder at the file-system root when that folder is unknown,
    // but one under the home folder, or the temporary folder as a last resort.
    static QString ChooseUserDataFolder(const QString& AppData, const QString& Home, const QString& Temp);

private:
    void InitPaths();
    void CreateUserDataFolder();

    QString FUserDataFolder;
    QString FIniFilename;
    TNeighbourModules FModules;
};

// The program's application module; only valid while one exists.
TDM& DM();
