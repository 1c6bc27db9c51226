// The dialog that compares the installed country files with the offered
// ones and fetches newer ones. Closing it during a run drops the run:
// nothing more is written.
#pragma once

#include "dxcluster/DXDataFileDownload.h"

#include <QDate>
#include <QDialog>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class TDXSpots;

class TDownloadDataFilesDlg : public QDialog {
public:
    explicit TDownloadDataFilesDlg(QWidget* Parent = nullptr);
    ~TDownloadDataFilesDlg() override;

    // Stores the engine and shows the installed file dates.
    void SetDXSpots(TDXSpots* Value);
    TDXSpots* DXSpots() const { return FDXSpots; }

    void CheckButtonClick();
    void DownloadButtonClick();

    TDXDataFileDownload DXDataFileDownload;

    QGroupBox* GroupBox1 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
    QLabel *LabelCTYLocal = nullptr, *LabelCTYServer = nullptr, *LabelDXCCLocal = nullptr, *LabelDXCCServer = nullptr;
    QLabel* MessagePanel = nullptr;
    QFrame *ShapeCTY = nullptr, *ShapeDXCC = nullptr;
    QPushButton *CheckButton = nullptr, *DownloadButton = nullptr, *OKButton = nullptr;

    // The indicator's colour name: "grey", "red" or "green".
    static QString ShapeColor(const QFrame* Shape);

protected:
    void done(int Result) override;

private:
    void DoDXDataFileDownloadCheck(bool Success, const QString& Response);
    void DoDXDataFileDownloadDownload(bool Success, const QString& Response);
    void Paint(QFrame* Shape, const QString& Color);
    void Message(const QString& Text);
    void WaitCursor(bool On);

    TDXSpots* FDXSpots = nullptr;
    // Installed file times; invalid for a missing file.
    QDateTime FInstalledCTY, FInstalledDXCC;
    bool FWaiting = false;
};
