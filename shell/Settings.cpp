/*
 * Builds the settings dialog's pages, fills them from the modules and writes them back. A page
 * whose module is missing stays null, and its callbacks and apply steps are left out. The
 * constructor creates pages, tree and callbacks and then runs FormCreate, which fills the pages
 * inside a loading bracket so that the change flags ignore it. CrossCheck looks for serial ports
 * claimed twice; ApplyButtonClick applies the pages in a fixed order, gathers failures in a list,
 * and reopens devices unless the role changed.
 */
#include "shell/Settings.h"

#include "accessories/DataModuleCW.h"
#include "accessories/DataModuleDVK.h"
#include "accessories/DataModuleFlexControl.h"
#include "accessories/DataModuleMessages.h"
#include "core/modules/DataModuleFT2K.h"
#include "core/modules/DataModuleIni.h"
#include "logbook/QRZInterface.h"
#include "shell/settings/SettingsAudioBuffers.h"
#include "shell/settings/SettingsAudioClientGeneral.h"
#include "shell/settings/SettingsAudioCodecs.h"
#include "shell/settings/SettingsAudioDevices.h"
#include "shell/settings/SettingsAudioServerPort.h"
#include "shell/settings/SettingsBandplan.h"
#include "shell/settings/SettingsCOMPort.h"
#include "shell/settings/SettingsClient.h"
#include "shell/settings/SettingsDVK.h"
#include "shell/settings/SettingsDXCluster.h"
#include "shell/settings/SettingsDevices.h"
#include "shell/settings/SettingsFilter.h"
#include "shell/settings/SettingsGeneral.h"
#include "shell/settings/SettingsKeyer.h"
#include "shell/settings/SettingsKnobAndPlayback.h"
#include "shell/settings/SettingsMessages.h"
#include "shell/settings/SettingsLogServices.h"
#include "shell/settings/SettingsPTT.h"
#include "shell/settings/SettingsRTTY.h"
#include "shell/settings/SettingsServer.h"
#include "shell/settings/SettingsUserInterface.h"
#include "shell/settings/SettingsUsers.h"
#include "shell/settings/SettingsWantedSpots.h"
#include "widgets/COMPortComboBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Callers pass a module pointer, which converts to bool, so a null module gives a null page. A
// page that is made belongs to its Qt parent, so nothing here deletes it.
template <typename Page>
Page* Make(bool Present, QWidget* Parent)
{
    return Present ? new Page(Parent) : nullptr;
}
} // namespace

// M.FT2K and M.Ini have to be given: the constructor asks the radio module for its IPC server
// without a null test, and CrossCheck reads the running role from M.Ini the same way.
TSettingsDlg::TSettingsDlg(const TSettingsModules& Modules, ISettingsDevices& Devices, QWidget* parent)
    : TSettingsDialogBase(Modules, Devices, parent)
{
    FrameGeneral = new TSettingsGeneralFrame(this);
    FrameUserInterface = new TSettingsUserInterfaceFrame(this);
    ServerSide.Create(this);
    FrameClient = new TSettingsClientFrame(this);
    FrameAudioClientGeneral = new TSettingsAudioClientGeneralFrame(this);
    FrameAudioClientDevices = new TSettingsAudioClientDevicesFrame(this);
    FrameAudioClientCodecs = new TSettingsAudioClientCodecsFrame(this);
    FrameAudioClientBuffers = new TSettingsAudioBuffersFrame(TSettingsAudioBuffersFrame::TSide::Client, this);
    FrameAudioClientBuffers->setObjectName(QStringLiteral("FrameAudioClientBuffers"));
    FrameDXCluster = Make<TSettingsDXClusterFrame>(M.DX, this);
    FrameFilter = Make<TSettingsFilterFrame>(M.Spots, this);
    FrameDXSpots = Make<TSettingsDXSpotsFrame>(M.Spots, this);
    FrameWantedSpots = Make<TSettingsWantedSpotsFrame>(M.DX, this);
    FrameBandmap = Make<TSettingsBandmapFrame>(M.Spots, this);
    FrameBandplan = Make<TSettingsBandplanFrame>(M.Spots, this);
    FrameCW = Make<TSettingsCWFrame>(M.CW, this);
    FrameSidetone = Make<TSettingsSidetoneFrame>(M.CW, this);
    FrameMMTTY = Make<TSettingsMMTTYFrame>(M.RTTY, this);
    FrameDVK = Make<TSettingsDVKFrame>(M.DVK, this);
    FrameCWMessages1 = Make<TSettingsCWMessagesFrame>(M.Messages, this);
    FrameCWMessages2 = Make<TSettingsCWMessages2Frame>(M.Messages, this);
    FrameFSKMessages = Make<TSettingsFSKMessagesFrame>(M.Messages, this);
    FrameFlexControl = Make<TSettingsFlexControlFrame>(M.FlexControl, this);
    FramePlayback = Make<TSettingsPlaybackFrame>(M.Playback, this);
    FrameIPC = Make<TSettingsIPCFrame>(M.FT2K->IPCServer(), this);
    FrameRotator = new TSettingsRotatorFrame(this);
    FrameLogLoTW = Make<TSettingsLogLoTWFrame>(M.LoTW, this);
    FrameLogQRZ = Make<TSettingsLogQRZFrame>(M.QRZ, this);
    // In the tree below the number is the depth, and a node lies under the nearest one above it
    // with a smaller number: "Client Codecs" (3) under "Remote Audio Client" (2) under "Client"
    // (1). A heading shares the page of its first child, so both lead to the same page.
    const TServerSidePages& s = ServerSide;

    // A page whose module the dialog was not given leaves its node out.
    const std::vector<TSettingsNode> tree{
        {"General", 1, FrameGeneral},
        {"User Interface", 1, FrameUserInterface},
        {"Radio COM Port", 1, s.COMPort},
        {"DX Cluster", 1, FrameDXCluster},
        {"DX Cluster", 2, FrameDXCluster},
        {"DX Cluster Options", 2, FrameFilter},
        {"DX Spots Options", 2, FrameDXSpots},
        {"Wanted DX Spots", 2, FrameWantedSpots},
        {"Band Map", 2, FrameBandmap},
        {"Band Plan", 2, FrameBandplan},
        {"CW", 1, FrameCW},
        {"WinKeyer", 2, FrameCW},
        {"CW Sidetone", 2, FrameSidetone},
        {"CW Messages I", 2, FrameCWMessages1},
        {"CW Messages II", 2, FrameCWMessages2},
        {"RTTY", 1, FrameMMTTY},
        {"fldigi Engine", 2, FrameMMTTY},
        {"RTTY Messages", 2, FrameFSKMessages},
        {"Log Book", 1, FrameLogLoTW},
        {"LoTW", 2, FrameLogLoTW},
        {"QRZ.com", 2, FrameLogQRZ},
        {"Devices", 1, FrameDVK},
        {"microHAM DVK", 2, FrameDVK},
        {"FlexControl", 2, FrameFlexControl},
        {"IPC", 2, FrameIPC},
        {"Rotator Presets", 2, FrameRotator},
        {"Playback Channels", 1, FramePlayback},
        {"Client", 1, FrameClient},
        {"Remote Connections", 2, FrameClient},
        {"Remote Audio Client", 2, FrameAudioClientGeneral},
        {"Client General", 3, FrameAudioClientGeneral},
        {"Client Devices", 3, FrameAudioClientDevices},
        {"Client Codecs", 3, FrameAudioClientCodecs},
        {"Client Audio Buffers", 3, FrameAudioClientBuffers},
        {"Server", 1, s.Server},
        {"Port", 2, s.Server},
        {"Users", 2, s.Users},
        {"Remote Audio Server", 2, s.AudioServerPort},
        {"Server Port", 3, s.AudioServerPort},
        {"Server PTT", 3, s.PTT},
        {"Server Devices", 3, s.AudioServerDevices},
        {"Server Codecs", 3, s.AudioServerCodecs},
        {"Server Audio Buffers", 3, s.AudioServerBuffers},
    };
    // Fill order; the apply steps follow it.
    std::vector<TSettingsPage*> pages{FrameGeneral,
                                      FrameUserInterface,
                                      s.COMPort,
                                      s.Server,
                                      s.Users,
                                      FrameClient,
                                      s.AudioServerPort,
                                      s.PTT,
                                      s.AudioServerDevices,
                                      s.AudioServerCodecs,
                                      s.AudioServerBuffers,
                                      FrameAudioClientGeneral,
                                      FrameAudioClientDevices,
                                      FrameAudioClientCodecs,
                                      FrameAudioClientBuffers};
    // Null pages stay out, because FormCreate's fill loop calls Fill on the entries without
    // testing them.
    for (TSettingsPage* p : std::initializer_list<TSettingsPage*>{
             FrameDXCluster, FrameFilter, FrameDXSpots, FrameWantedSpots, FrameBandmap, FrameBandplan, FrameCW,
             FrameCWMessages1, FrameCWMessages2, FrameSidetone, FrameMMTTY, FrameFSKMessages, FrameFlexControl,
             FrameDVK, FrameIPC, FrameRotator, FramePlayback, FrameLogLoTW, FrameLogQRZ})
        if (p)
            pages.push_back(p);
    BuildTree(tree, pages);

    if (FrameCW)
        FrameCW->OnChange = [this] {
            // Filling the page can raise this callback too. Only a change after loading counts, as
            // the flag makes Apply close the keyer and open it again.
            if (!SettingsLoading())
                ChangedWinKey = true;
        };
    if (FrameSidetone) {
        FrameSidetone->OnChange = [this] {
            if (!SettingsLoading())
                ChangedSidetone = true;
        };
        FrameSidetone->OnTest = [this] { FrameSidetoneTestButtonClick(); };
    }
    if (FrameLogQRZ)
        FrameLogQRZ->OnTest = [this] { QRZTestButtonClick(); };
    if (FrameDXCluster) {
        // The page runs the picker on click; what it changed tells whether
        // a cluster was picked.
        connect(FrameDXCluster->DXClustersButton, &QPushButton::pressed, this, [this] {
            // A button emits pressed before clicked, so this copy holds the three fields as they
            // were before the picker could touch them.
            FClusterBefore = {FrameDXCluster->DXClusterNameEdit->text(), FrameDXCluster->DXClusterHostEdit->text(),
                              FrameDXCluster->DXClusterPortEdit->text()};
        });
        // Relies on the page having connected its own click handler earlier: Qt calls slots in the
        // order of connection, so the picker has finished when this one runs.
        connect(FrameDXCluster->DXClustersButton, &QPushButton::clicked, this,
                [this] { FrameDXClusterDXClustersButtonClick(); });
    }
    // Comes last, since the fill needs the page list from BuildTree and the callbacks set above.
    FormCreate();
}

TSettingsDlg::~TSettingsDlg() { ClearTestListener(); }

// Runs from the destructor, from done and at the end of an apply; a repeated call finds nothing
// left to do.
void TSettingsDlg::ClearTestListener()
{
    // M.QRZ is not the dialog's own, so its callback is cleared by hand; the test interface takes
    // its callback along when it is destroyed.
    if (M.QRZ)
        M.QRZ->OnTestButton = nullptr;
    FTestQRZ.reset();
}

// Accepting and rejecting a QDialog both end in done, so a QRZ answer still under way is cut off
// whichever way the dialog closes.
void TSettingsDlg::done(int Result)
{
    ClearTestListener();
    TSettingsDialogBase::done(Result);
}

void TSettingsDlg::FormCreate()
{
    // From here to EndLoading the change callbacks see SettingsLoading() and leave their flags
    // alone.
    BeginLoading();
    FrameAudioClientCodecs->OnCodecChange = [this] {
        if (!SettingsLoading())
            ChangedCodec = true;
    };
    for (TSettingsPage* p : Pages())
        p->Fill(M);
    // These handlers run once by hand after the fill, so they act on the loaded values and not on
    // the pages' initial ones.
    if (FrameSidetone)
        FrameSidetone->UseSidetoneCheckBoxClick();
    if (FrameFlexControl)
        FrameFlexControl->FlexControlCheckBoxClick();
    if (FrameDVK) {
        FrameDVK->UseDVKCheckBoxClick();
        FrameDVK->PlayMessagesCheckBoxClick();
    }
    // Reset after the fill: whatever a page or handler raised in the meantime was not the user's
    // change.
    ChangedApplicationType = ChangedSidetone = ChangedDXCluster = ChangedWinKey = ChangedCodec = false;
    // Still inside the loading bracket, as enabling or disabling the keyer's inputs must not count
    // as an edit.
    FrameGeneralAppTypeRadioGroupClick();
    EndLoading();
}

// Role indexes 0 and 1 leave the keyer's inputs enabled, 2 and above disable them. CrossCheck uses
// the same limit when it counts the keyer's port.
void TSettingsDlg::FrameGeneralAppTypeRadioGroupClick()
{
    FrameGeneral->AppTypeRadioGroupClick();
    // Only at creation: a role chosen later keeps the opening role's enabling.
    if (FrameCW)
        FrameCW->SetInputsEnabled(FrameGeneral->RoleIndex() < 2);
}

// Compares the fields with the copy taken on press. A cancelled pick leaves them equal and does
// nothing, and so does picking the cluster already shown; an empty name is not taken as a pick
// either.
void TSettingsDlg::FrameDXClusterDXClustersButtonClick()
{
    const QStringList now{FrameDXCluster->DXClusterNameEdit->text(), FrameDXCluster->DXClusterHostEdit->text(),
                          FrameDXCluster->DXClusterPortEdit->text()};
    if (now != FClusterBefore && !now[0].isEmpty()) {
        ChangedDXCluster = true;
        // The user name is what the list cannot fill in.
        QLineEdit* user = FrameDXCluster->DXClusterCallEdit;
        (user->text().trimmed().isEmpty() ? user : FrameDXCluster->DXClusterNameEdit)->setFocus();
    }
}

// Plays through the CW module's own sidetone with the values now on the page, applied or not.
void TSettingsDlg::FrameSidetoneTestButtonClick()
{
    TCWSidetone& tone = M.CW->CWSidetone;
    const QString device = settings::ChosenDeviceName(FrameSidetone->OutputDevicesComboBox);
    // Closed only for a different device, and before the name changes; the Active() test below
    // then opens it again. With the same device an open tone is kept and just gets the new pitch
    // and volume.
    if (tone.Device() != device) {
        tone.Close();
        tone.SetDevice(device);
    }
    tone.SetPitch(FrameSidetone->PitchEdit->value());
    tone.SetVolume(FrameSidetone->VolumeBar->value());
    if (!tone.Active())
        tone.Open();
    tone.Send(QStringLiteral("TEST"));
}

// Tries the typed name and password on a separate interface, so the program's own QRZ interface
// keeps its login.
void TSettingsDlg::QRZTestButtonClick()
{
    // Emptied first, because DoQRZTestResponse appends to the text already shown.
    FrameLogQRZ->ResponseLabel2->clear();
    FrameLogQRZ->RCPanel1->show();
    // Replaces the interface of an earlier press, which ends that test.
    FTestQRZ = std::make_unique<TQRZInterface>();
    // Takes the host of the real interface, so the test asks the same service.
    FTestQRZ->XMLHost = M.QRZ->XMLHost;
    FTestQRZ->MyUsername = FrameLogQRZ->QRZUsernameEdit->text();
    FTestQRZ->MyPassword = FrameLogQRZ->QRZPasswordEdit->text();
    FTestQRZ->SetUseQRZ(true);
    // Set before Open so that no answer can come ahead of it.
    FTestQRZ->OnTestButton = [this](bool Success, const QString& Message) { DoQRZTestResponse(Success, Message); };
    FTestQRZ->Open();
}

// Messages of one test pile up on separate lines: "A" followed by "B" leaves "A" with "B" under
// it. The success flag makes no difference to the text.
void TSettingsDlg::DoQRZTestResponse(bool, const QString& Message)
{
    const QString shown = FrameLogQRZ->ResponseLabel2->text();
    FrameLogQRZ->ShowResponse(shown.isEmpty() ? Message : shown + u'\n' + Message);
}

// Gathers the ports claimed outside the server pages and has ServerSide check them against its
// own. The keyer and the router count only for role indexes 0 and 1, the knob for any role while
// its box is ticked. With index 2, a knob on port 4 is still checked but a keyer on port 4 is not.
std::optional<TPageError> TSettingsDlg::CrossCheck() const
{
    // The role chosen on the general page: 1 is "Local and as Remote Server";
    // a program in the server role shows 0 and stays there.
    const int role = FrameGeneral->RoleIndex();
    const bool server = role == 1 || (role == 0 && M.Ini->Application.ApplicationType == TApplicationType::isRemoteServer);
    std::vector<settings::TClaim> others;
    if (FrameCW && role < 2)
        others.push_back({FrameCW, FrameCW->COMPortComboBox, FrameCW->COMPortComboBox->COMPort(),
                          QStringLiteral("The keyer's port")});
    if (FrameFlexControl && FrameFlexControl->FlexControlCheckBox->isChecked())
        others.push_back({FrameFlexControl, FrameFlexControl->FlexControlCombo, FrameFlexControl->FlexControlCombo->COMPort(),
                          QStringLiteral("The tuning knob's port")});
    if (FrameDVK && role < 2 && FrameDVK->UseDVKCheckBox->isChecked())
        others.push_back({FrameDVK, FrameDVK->ComPortComboBox, FrameDVK->ComPortComboBox->COMPort(),
                          QStringLiteral("The router's port")});
    return ServerSide.Clash(server, others);
}

// Pages are applied whether or not they changed, except the keyer's. Devices are handled with more
// care: the knob and the router are reopened only when their own use or port changed, so an
// unrelated edit does not interrupt them.
void TSettingsDlg::ApplyButtonClick(QStringList& Failures)
{
    // Goes first, since RoleChanged decides for the later steps whether devices are reopened.
    FrameGeneral->Apply(M);
    ChangedApplicationType = FrameGeneral->RoleChanged();
    // After a role change the restart opens what the new role uses.
    const bool reopen = !ChangedApplicationType;
    // Skips a page that was never made and hands Step the page's title along with the failure
    // list.
    const auto step = [&](TSettingsPage* Page) {
        if (Page)
            Step(Page->Title(), Failures, [&] { Page->Apply(M); });
    };
    step(FrameUserInterface);
    Step(QStringLiteral("Radio COM Port"), Failures, [&] { ServerSide.ApplyRadio(M, Devices, reopen, Failures); });
    Step(QStringLiteral("Remote Server"), Failures,
         [&] { ServerSide.ApplyControlServer(M, Devices, reopen, Failures); });
    step(FrameClient);
    Step(QStringLiteral("Remote Audio Server"), Failures,
         [&] { ServerSide.ApplyAudioServer(M, Devices, reopen, Failures); });
    step(FrameAudioClientGeneral);
    step(FrameAudioClientDevices);
    step(FrameAudioClientCodecs);
    step(FrameAudioClientBuffers);
    step(FrameDXCluster);
    step(FrameFilter);
    step(FrameDXSpots);
    step(FrameWantedSpots);
    step(FrameBandmap);
    step(FrameBandplan);
    if (FrameCW && ChangedWinKey) {
        Step(FrameCW->Title(), Failures, [&] {
            // The keyer is closed before its port setting can change, and stays closed here when
            // the role changed.
            Devices.CloseKeyer();
            FrameCW->Apply(M);
            // OpenKeyer answers with a reason; an empty text means there is nothing to report.
            if (reopen)
                if (const QString why = Devices.OpenKeyer(); !why.isEmpty())
                    Failures << DeviceFailure(QStringLiteral("The keyer"), M.CW->WinKeyPort(), why);
        });
    }
    step(FrameCWMessages1);
    step(FrameCWMessages2);
    // One update after both CW pages, so it works on the messages of both.
    if (M.Messages && (FrameCWMessages1 || FrameCWMessages2))
        Step(QStringLiteral("CW Messages"), Failures, [&] { M.Messages->Update(); });
    step(FrameSidetone);
    step(FrameMMTTY);
    step(FrameFSKMessages);
    if (M.Messages && FrameFSKMessages)
        Step(FrameFSKMessages->Title(), Failures, [&] { M.Messages->Update(); });
    if (FrameFlexControl) {
        // std::pair copies both values, so "before" keeps the state from ahead of the page's
        // Apply. Going from on with port 3 to on with port 5 differs and reopens the knob; leaving
        // both alone does not.
        const auto knob = [&] { return std::pair(M.FlexControl->UseFlexControl(), M.FlexControl->Port()); };
        const auto before = knob();
        step(FrameFlexControl);
        if (reopen && knob() != before)
            Step(FrameFlexControl->Title(), Failures, [&] {
                if (const QString why = Devices.ReopenKnob(); !why.isEmpty())
                    Failures << DeviceFailure(QStringLiteral("The tuning knob"), M.FlexControl->Port(), why);
            });
    }
    if (FrameDVK) {
        // The same comparison for the router: other edits on its page are applied without
        // reopening the link.
        const auto router = [&] { return std::pair(M.DVK->UseDVK(), M.DVK->ComPort().Port); };
        const auto before = router();
        step(FrameDVK);
        if (reopen && router() != before)
            Step(FrameDVK->Title(), Failures, [&] {
                if (const QString why = Devices.ReopenRouter(); !why.isEmpty())
                    Failures << DeviceFailure(QStringLiteral("The router"), M.DVK->ComPort().Port, why);
            });
    }
    if (FrameIPC) {
        step(FrameIPC);
        // Nothing is compared here: with an unchanged role, IPC is opened again on each apply.
        if (reopen)
            Step(FrameIPC->Title(), Failures, [&] { Devices.OpenIPC(); });
    }
    step(FrameRotator);
    step(FramePlayback);
    step(FrameLogLoTW);
    step(FrameLogQRZ);
    // A QRZ test still running ends here, after the page's own values have been applied.
    ClearTestListener();
}
