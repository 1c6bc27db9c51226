// What both programs' settings dialogs share: the tree of pages beside the
// page stack, the page shown last, the loading gate, the device lists, and
// OK (check every page, then apply, then write everything and flush once).
#pragma once

#include "shell/settings/SettingsPage.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <vector>

class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The device work applying does, so a dialog never opens or closes a device
// itself: the programs bind it to their modules, tests to a recorder. Every
// open gives back why it failed ("" when it opened or the role does not use
// the device); a failed device keeps its retry timer.
class ISettingsDevices {
public:
    virtual ~ISettingsDevices() = default;
    // Closes the radio's port through the CAT engine and opens it again with
    // the port's new name, rate and RTS.
    virtual QString ReopenRadio() = 0;
    virtual QString ReopenControlServer() = 0;
    virtual void ClosePTT() = 0;
    virtual QString OpenPTT() = 0;
    virtual QString ReopenAudioServer() = 0;
    // The keyer: closed before its settings change, opened after.
    virtual void CloseKeyer() {}
    virtual QString OpenKeyer() { return {}; }
    // The tuning knob: closed, and opened again when in use.
    virtual QString ReopenKnob() { return {}; }
    // The keying router, closed and opened with its new port.
    virtual QString ReopenRouter() { return {}; }
    // The IPC server, when it is enabled.
    virtual void OpenIPC() {}
    // Every module's IniWrite, then one write of the file ("" when written).
    virtual QString WriteAll() = 0;
    // What the dialog's user should read after OK (also the event log's).
    virtual void Report(const QString& Text) { (void)Text; }
};

// One row of a dialog's tree; a null page is a page whose module the dialog
// was not given.
struct TSettingsNode {
    QString Text;
    int Level = 1;
    QWidget* Page = nullptr;
};

class TSettingsDialogBase : public QDialog {
    Q_OBJECT
public:
    TSettingsDialogBase(const TSettingsModules& Modules, ISettingsDevices& Devices, QWidget* parent = nullptr);

    // The text of the node shown last; the owner sets it before FindLastSetting.
    QString LastSetting;
    // Selects the first node (parents first) whose text is LastSetting.
    void FindLastSetting();
    // Shows the selected node's page and remembers its text.
    void TreeView1Change();
    // OK: a refusal shows its page and field and keeps the dialog open; else
    // apply, write, flush, report devices that did not open, and close.
    void OKButtonClick();

    bool SettingsLoading() const { return FSettingsLoading; }

    QTreeWidget* TreeView1 = nullptr;
    QStackedWidget* PageStack = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // Every page in fill/apply order, for the shots tool and tests.
    const std::vector<TSettingsPage*>& Pages() const { return FPages; }
    QWidget* VisiblePage() const;
    QTreeWidgetItem* NodeOf(const QWidget* Page) const;

    // The refusal OK gave last (tests read it).
    std::optional<TPageError> LastRefusal;

    // A device's failure to open as the user reads it.
    static QString DeviceFailure(const QString& Device, const QString& Port, const QString& Reason);

protected:
    void BuildTree(const std::vector<TSettingsNode>& Nodes, const std::vector<TSettingsPage*>& Pages);
    // Pages first, then what no single page can see.
    std::optional<TPageError> ValidateAll() const;
    virtual std::optional<TPageError> CrossCheck() const { return std::nullopt; }
    // Last word before applying valid pages; false keeps the dialog open.
    virtual bool ConfirmApply() { return true; }
    // Applies every page in order; failures collects one line per device
    // that did not open.
    virtual void ApplyButtonClick(QStringList& Failures) = 0;
    // Runs one step; an exception becomes a failure line, never escapes.
    void Step(const QString& What, QStringList& Failures, const std::function<void()>& Fn);
    void BeginLoading() { FSettingsLoading = true; }
    void EndLoading() { FSettingsLoading = false; }

    TSettingsModules M;
    ISettingsDevices& Devices;

private:
    void Refuse(const TPageError& Error);

    bool FSettingsLoading = false;
    std::vector<TSettingsPage*> FPages;
    std::vector<std::pair<QTreeWidgetItem*, QWidget*>> FNodes;
};

namespace settings {

// Why two settings that must differ do not ("" when they do): each entry is
// a page, its field and the serial device or port it names; empty names and
// port 0 never clash.
struct TClaim {
    TSettingsPage* Page = nullptr;
    QWidget* Field = nullptr;
    QString Value;
    QString What;
};
std::optional<TPageError> FirstClash(const std::vector<TClaim>& Claims);

} // namespace settings

class TSettingsCOMPortFrame;
class TSettingsServerFrame;
class TSettingsUsersFrame;
class TSettingsAudioServerPortFrame;
class TSettingsPTTFrame;
class TSettingsAudioBuffersFrame;
class TSettingsAudioServerCodecsFrame;
class TSettingsAudioServerDevicesFrame;

// The radio, control-server and audio-server pages both dialogs hold, with
// their apply steps: each reopens only what changed, and nothing after a role
// change (the restart opens it all).
struct TServerSidePages {
    TSettingsCOMPortFrame* COMPort = nullptr;
    TSettingsServerFrame* Server = nullptr;
    TSettingsUsersFrame* Users = nullptr;
    TSettingsAudioServerPortFrame* AudioServerPort = nullptr;
    TSettingsPTTFrame* PTT = nullptr;
    TSettingsAudioServerDevicesFrame* AudioServerDevices = nullptr;
    TSettingsAudioServerCodecsFrame* AudioServerCodecs = nullptr;
    TSettingsAudioBuffersFrame* AudioServerBuffers = nullptr;

    // Creates them, parented to Parent.
    void Create(QWidget* Parent);
    // Ports and serial devices that must differ in a server role.
    // Devices holds the serial ports of the other pages the role uses.
    std::optional<TPageError> Clash(bool ServerRole, std::vector<settings::TClaim> Devices = {}) const;
    // Step 4 (the radio port): reopened when its name or rate changed.
    void ApplyRadio(const TSettingsModules& M, ISettingsDevices& D, bool Reopen, QStringList& Failures);
    // Steps 5-6.
    void ApplyControlServer(const TSettingsModules& M, ISettingsDevices& D, bool Reopen, QStringList& Failures);
    // Steps 8-12; the PTT port is closed before it changes and opened again.
    void ApplyAudioServer(const TSettingsModules& M, ISettingsDevices& D, bool Reopen, QStringList& Failures);
};

class TDMFT2K;

// The devices of the real modules. The servers and the PTT port open only in
// a server role; WriteAll and Report are the program's.
class TModuleSettingsDevices : public ISettingsDevices {
public:
    TModuleSettingsDevices(TDMFT2K& FT2K, TDMServer* Server, TDMAudioServer* AudioServer);

    std::function<bool()> ServerRole;
    std::function<QString()> OnWriteAll;
    std::function<void(const QString&)> OnReport;

    QString ReopenRadio() override;
    QString ReopenControlServer() override;
    void ClosePTT() override;
    QString OpenPTT() override;
    QString ReopenAudioServer() override;
    void CloseKeyer() override;
    QString OpenKeyer() override;
    void OpenIPC() override;
    QString ReopenRouter() override;
    QString ReopenKnob() override;
    QString WriteAll() override { return OnWriteAll ? OnWriteAll() : QString(); }
    void Report(const QString& Text) override
    {
        if (OnReport)
            OnReport(Text);
    }

    // Why a serial device would not open, as far as the file system tells.
    static QString SerialProblem(const QString& Path);

private:
    bool IsServerRole() const { return ServerRole && ServerRole(); }
public:
    // The keyer module (null: none) and the role it opens in.
    TDMCW* CW = nullptr;
    TDMDVK* DVK = nullptr;
    TDMFlexControl* FlexControl = nullptr;
    std::function<TApplicationType()> Role;

private:
    TDMFT2K& FFT2K;
    TDMServer* FServer;
    TDMAudioServer* FAudioServer;
};
