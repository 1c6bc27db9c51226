// The telnet cluster the cluster module connects to, and the picker of
// known clusters read from telnetclusters.dat.
#pragma once

#include "shell/settings/SettingsPage.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace dxclusters {

struct TClusterLine {
    QString Name, Host, Port, Type;
    bool operator==(const TClusterLine&) const = default;
};

// name;address;port;type - the first three cut at ";", an empty port is
// "23", the type is the rest with any ";" it holds.
TClusterLine ParseClusterLine(const QString& Line);
// UTF-8, or Windows-1252 when the bytes are no valid UTF-8.
QString DecodeClusterFile(const QByteArray& Bytes);
// The common data folder's telnetclusters.dat, else the copy installed
// beside the program (or in its share folder).
QString ClusterFilePath();
// Installed copies looked at after the common data folder; tests set it.
void SetInstalledClusterFile(const QString& Path);

} // namespace dxclusters

class TSettingsDXClusterSelectForm : public QDialog {
    Q_OBJECT
public:
    // Current: the cluster the settings name now; its row is chosen at
    // the start, else the first one.
    explicit TSettingsDXClusterSelectForm(QWidget* parent = nullptr, const QString& FilePath = {},
                                          const dxclusters::TClusterLine& Current = {});
    // Fills the grid from the file and chooses a row; the label tells how
    // many or what was missing.
    void FormShow();
    void AutoSizeColumn(int Column);
    // The chosen row, or nothing (also for a row without a name).
    std::optional<dxclusters::TClusterLine> Selected() const;

    QTableWidget* DXCGrid = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    void SelectCurrent();

    QString FFilePath;
    dxclusters::TClusterLine FCurrent;
};

class TSettingsDXClusterFrame : public TSettingsPage {
    Q_OBJECT
public:
    explicit TSettingsDXClusterFrame(QWidget* parent = nullptr);
    void Fill(const TSettingsModules& M) override;
    std::optional<TPageError> Validate() const override;
    void Apply(const TSettingsModules& M) override;
    // Copies a picked cluster into the edits.
    void TakeCluster(const dxclusters::TClusterLine& Line);

    QLineEdit* DXClusterNameEdit = nullptr;
    QLineEdit* DXClusterHostEdit = nullptr;
    QLineEdit* DXClusterPortEdit = nullptr;
    QLineEdit* DXClusterCallEdit = nullptr;
    QLineEdit* DXClusterPasswordEdit = nullptr;
    QPushButton* DXClustersButton = nullptr;
    QCheckBox* DXClusterCheckBox = nullptr;
    QPlainTextEdit* CommandsMemo = nullptr;
    QLineEdit* Command1Edit = nullptr;
    QLineEdit* Command2Edit = nullptr;
    QLineEdit* Command3Edit = nullptr;
    // Where Download Data Files fetches newer country files.
    QLineEdit* DataFilesURLEdit = nullptr;
    // Shown while a cluster is set without a user name.
    QLabel* UserNameNote = nullptr;

private:
    void UpdateUserNameNote();
};
