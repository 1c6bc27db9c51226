// The ADIF export dialog: all QSOs of the own call, or those since a date,
// into the file the opener chose. One export per dialog; the logbook's
// export texts show in the status line. The dialog's binding to the
// logbook ends when it closes, so a late text reaches nothing.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TLogInterface;

class TLogADIFExportDlg : public QDialog {
public:
    explicit TLogADIFExportDlg(QWidget* Parent = nullptr);
    ~TLogADIFExportDlg() override;

    QString FFileName;
    void SetLogInterface(TLogInterface* Value);

    void ExportAllRBClick();
    void ExportButtonClick();

    void done(int Result) override;

    QRadioButton* ExportAllRB = nullptr;
    QRadioButton* ExportSinceRB = nullptr;
    QLineEdit* DateEdit = nullptr;
    QPushButton* ExportButton = nullptr;
    QPushButton* OKButton = nullptr;
    QLabel* ExportEventLabel = nullptr;

private:
    void DoExportEvent(const QString& Text);
    void Unbind();

    TLogInterface* FLogInterface = nullptr;
};
