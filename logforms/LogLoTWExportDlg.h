// The LoTW export and upload dialog: exports the own QSOs not sent yet into
// the file the opener chose and has TQSL sign and upload it, showing TQSL's
// messages. The wait (hourglass, Export disabled) ends with TQSL's final
// text, which always comes: also without TQSL and on every failure, and at
// once when the logbook refuses a second upload while TQSL still works. The
// binding to the logbook ends when the dialog closes; TQSL's outcome then
// still reaches the logging window's status line through the logbook.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TLogInterface;
namespace platform {
class TBusyCursor;
}

class TLogLoTWExportDlg : public QDialog {
public:
    static constexpr int kWidth = 512;
    static constexpr int kHeight = 370;

    explicit TLogLoTWExportDlg(QWidget* Parent = nullptr);
    ~TLogLoTWExportDlg() override;

    QString FFileName;
    void SetLogInterface(TLogInterface* Value);

    void ExportAllRBClick();
    void ExportButtonClick();
    // Still waiting for TQSL's final text.
    bool Waiting() const { return FBusy != nullptr; }

    void done(int Result) override;

    QPushButton* OKButton = nullptr;
    QGroupBox* TQSLGroupBox = nullptr;
    QLineEdit* CallsignEdit = nullptr;
    QComboBox* MyStationLocationsCB = nullptr;
    QCheckBox* ADIFDeleteCheckBox = nullptr;
    QRadioButton* ExportAllRB = nullptr;
    QRadioButton* ExportSinceRB = nullptr;
    QLineEdit* DateEdit = nullptr;
    QPushButton* ExportButton = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

private:
    void DoLoTWExport(const QString& Text);
    void EndWait();
    void Unbind();

    TLogInterface* FLogInterface = nullptr;
    std::unique_ptr<platform::TBusyCursor> FBusy;
};
