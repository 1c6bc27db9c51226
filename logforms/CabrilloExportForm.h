// The Cabrillo export: the file question, the dialog with the header
// values and a fixed-pitch preview, and the file written on Save (also
// without a Preview first). Windows-1252, CR LF, replaced atomically.
#pragma once

#include "logbook/Cabrillo.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TLogInterface;

class TCabrilloExportForm : public QDialog {
public:
    TCabrilloExportForm(TLogInterface& ALogInterface, const QString& AFilename, QWidget* Parent = nullptr);

    // Header values into the controls.
    void Initialize();
    // Builds the text and the preview; the number of QSO lines.
    int PrepareCabrillo();
    // Writes the file and keeps the control values in the header; false
    // (with a message) when the file could not be written.
    bool Save();

    QComboBox *ContestComboBox, *CategoryOperatorEdit, *CategoryTransmitterComboBox, *CategoryAssistedComboBox,
        *CategoryBandComboBox, *CategoryPowerComboBox, *CategoryModeComboBox, *CategoryStationComboBox;
    QLineEdit *CallsignEdit, *ClubEdit, *NameEdit;
    QPlainTextEdit *AddressMemo, *Memo1;
    // What the log left out or cut; hidden when nothing.
    QPlainTextEdit* ProblemsMemo;
    QPushButton *CabrilloButton, *OKButton, *CancelButton;

private:
    TCabrilloHeader Values() const;

    TLogInterface& FLogInterface;
    QString FFilename;
    std::vector<QString> FLogBook;
    QStringList FQSOList;
    QString FProblems;      // the text ProblemsMemo shows
    QString FProblemCounts; // the same in one line, for the status
};

// The whole export, started by the Export Cabrillo action.
void CabrilloExport(TLogInterface& ALogInterface, QWidget* Parent = nullptr);
