// The LoTW report dialog: downloads the QSL report, lists the confirmed
// QSOs it holds and merges it into every logbook file of the log folder.
// One download and one update per dialog; the buttons stay disabled after
// use. Every binding to the logbook ends when the dialog closes.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>

class QLineEdit;
class QPushButton;
class QTableWidget;
class TLogInterface;
namespace platform {
class TBusyCursor;
}
namespace widgets {
class TRCLabel;
class TRCPanel;
}

class TLoTWDownloadDlg : public QDialog {
public:
    static constexpr int kClientWidth = 614;
    static constexpr int kClientHeight = 308;
    static constexpr int kMinHeight = 335;
    static constexpr int kRowHeight = 14;

    explicit TLoTWDownloadDlg(QWidget* Parent = nullptr);
    ~TLoTWDownloadDlg() override;

    void SetLogInterface(TLogInterface* Value);
    void DownloadButtonClick();
    void UpdateButtonClick();
    // Full paths of the log files found, sorted.
    const QStringList& Logs() const { return FLogs; }
    QString ReportFile() const;
    QString Status() const;
    bool Waiting() const { return FBusy != nullptr; }

    void done(int Result) override;

    QTableWidget* StringGrid1 = nullptr;
    QTableWidget* StringGrid2 = nullptr;
    QLineEdit* DateEdit = nullptr;
    QPushButton* DownloadButton = nullptr;
    QPushButton* UpdateButton = nullptr;
    QPushButton* OKButton = nullptr;
    widgets::TRCPanel* RCPanel1 = nullptr;
    widgets::TRCLabel* RCLabel1 = nullptr;

private:
    void UseReportFolder();
    void DoLoTWDownload(bool Success, int QSOs);
    void DoLoTWLog(bool Success, int QSOs);
    void DoLogImport(const QString& LogFilename, bool Success, int QSOs, int Updated);
    void Unbind();

    TLogInterface* FLogInterface = nullptr;
    QStringList FLogs;
    int FLogsDone = 0;
    std::unique_ptr<platform::TBusyCursor> FBusy;
};
