// The CAT traffic monitor of the main window's "CAT Monitor" tab: a log of
// the commands written to the radio and the answers received, with filters
// for the noisy command classes, Start/Stop, Clear, Save, and an edit line
// whose command is sent to the radio and fed to the answer decoder at once.
//
// The panel binds no engine event: the main window owns OnCATCommandTX and
// OnCATCommandRX and hands each text to DoCATCommand while its monitor
// action is checked. The log keeps the newest 2000 lines. Main thread only.
#pragma once

#include "widgets/RCPanel.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class TFTCATInterface;

namespace widgets {
class TRCLabel;
class TRCSpeedButton;
} // namespace widgets

namespace panels {

// What the save dialog is asked to show.
struct TSaveDialogRequest {
    QString InitialDir;
    QString FileName;
    QString Filter;     // "Description (*.ext)"
    QString DefaultExt; // appended when the chosen name has none
    bool OverwritePrompt = true;
    bool PathMustExist = true;
};

// Returns the chosen file, or nothing when the user cancelled.
using TSaveDialog = std::function<std::optional<QString>(const TSaveDialogRequest&, QWidget* parent)>;

// Replaces the monitor's save dialog (tests); an empty one restores the
// real dialog.
void SetCATMonitorSaveDialog(TSaveDialog dialog);

class TCATMonitorPanel : public widgets::TRCPanel {
    Q_OBJECT
public:
    static constexpr int kMaxLines = 2000;
    static constexpr int kStartStopGroup = 477;

    explicit TCATMonitorPanel(QWidget* parent = nullptr);
    ~TCATMonitorPanel() override;

    // Logs one sent command (TX) or received answer, unless the filters,
    // Stop or an engine still initialising hold it back.
    void DoCATCommand(bool TX, const QString& Command);

    // Not owned; whoever frees the engine clears it here first.
    TFTCATInterface* FTCATInterface() const { return FFTCATInterface; }
    void SetFTCATInterface(TFTCATInterface* value);

    // The log as shown, one entry per line.
    QStringList Lines() const;

    // Sends the edit line's text as a command; what Enter does.
    void SendTypedCommand();
    // Asks for a file (documents folder, "cat_protocol.txt") and saves.
    void SaveSpeedButtonClick();
    // Writes the log to fileName atomically; on failure the old file stays,
    // the user is warned and false is returned.
    bool SaveToFile(const QString& fileName);

    bool AddLines() const { return bAddLines; }

    widgets::TRCLabel* CATMonitorLabel1 = nullptr;
    QLineEdit* CATMonitorEdit = nullptr;
    QPlainTextEdit* CATMonitorMemo = nullptr;
    QGroupBox* CATMonitorGroupBox = nullptr;
    QCheckBox* CATMonitorCB1 = nullptr; // TX commands
    QCheckBox* CATMonitorCB2 = nullptr; // RX/TX markers
    QCheckBox* CATMonitorCB3 = nullptr; // Frequency (FA, FB)
    QCheckBox* CATMonitorCB4 = nullptr; // Bargraph (BG)
    QCheckBox* CATMonitorCB5 = nullptr; // Meter (RM, SM)
    QCheckBox* CATMonitorCB6 = nullptr; // Power Switch
    widgets::TRCSpeedButton* StartSpeedButton = nullptr;
    widgets::TRCSpeedButton* StopSpeedButton = nullptr;
    widgets::TRCSpeedButton* ClearSpeedButton = nullptr;
    widgets::TRCSpeedButton* SaveSpeedButton = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void StartStopClick();
    void CATMonitorEditChanged(const QString& text);
    // True when the command's class is switched off.
    bool Filtered(const QString& Command) const;

    bool bAddLines = true;
    TFTCATInterface* FFTCATInterface = nullptr;
};

} // namespace panels
