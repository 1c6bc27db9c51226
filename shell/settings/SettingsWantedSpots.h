// The wanted calls and their bands, kept in the cluster module's wanted.dat.
#pragma once

#include "shell/settings/CheckStringGrid.h"
#include "shell/settings/SettingsPage.h"

class QPushButton;

class TSettingsWantedSpotsFrame : public TSettingsPage {
    Q_OBJECT
public:
    explicit TSettingsWantedSpotsFrame(QWidget* parent = nullptr);
    void Fill(const TSettingsModules& M) override;
    // Saves the grid and has the engine read it again; a file that was not
    // read whole is left alone unless the grid was edited.
    void Apply(const TSettingsModules& M) override;

    bool Edited() const { return FEdited; }

    QLabel* Label1 = nullptr;
    QLabel* ProblemLabel = nullptr;
    TCheckStringGrid* WantedStringGrid = nullptr;
    QPushButton* ClearListButton = nullptr;
    QPushButton* AddRowsButton = nullptr;
    QPushButton* DeleteRowButton = nullptr;

private:
    bool FEdited = false;
    bool FLoadedWhole = true;
    bool FFilling = false;
};
