// The station program's settings dialog: every page in one tree; OK applies
// them in a fixed order, reopens only the devices whose settings changed and
// raises the flags the main window acts on afterwards.
#pragma once

#include "shell/settings/SettingsDialog.h"

#include <memory>

class TQRZInterface;

class TSettingsGeneralFrame;
class TSettingsUserInterfaceFrame;
class TSettingsClientFrame;
class TSettingsAudioClientGeneralFrame;
class TSettingsAudioClientDevicesFrame;
class TSettingsAudioClientCodecsFrame;
class TSettingsDXClusterFrame;
class TSettingsFilterFrame;
class TSettingsDXSpotsFrame;
class TSettingsWantedSpotsFrame;
class TSettingsBandmapFrame;
class TSettingsBandplanFrame;
class TSettingsCWFrame;
class TSettingsSidetoneFrame;
class TSettingsMMTTYFrame;
class TSettingsIPCFrame;
class TSettingsDVKFrame;
class TSettingsCWMessagesFrame;
class TSettingsCWMessages2Frame;
class TSettingsFSKMessagesFrame;
class TSettingsFlexControlFrame;
class TSettingsPlaybackFrame;
class TSettingsRotatorFrame;
class TSettingsLogLoTWFrame;
class TSettingsLogQRZFrame;

class TSettingsDlg : public TSettingsDialogBase {
    Q_OBJECT
public:
    TSettingsDlg(const TSettingsModules& Modules, ISettingsDevices& Devices, QWidget* parent = nullptr);
    ~TSettingsDlg() override;

    void FormCreate();
    void FrameGeneralAppTypeRadioGroupClick();
    void FrameDXClusterDXClustersButtonClick();
    void FrameSidetoneTestButtonClick();
    void QRZTestButtonClick();
    void DoQRZTestResponse(bool Success, const QString& Message);
    // A late lookup answer must never reach a closed dialog.
    void done(int Result) override;

    bool ChangedApplicationType = false;
    bool ChangedSidetone = false;
    bool ChangedDXCluster = false;
    bool ChangedWinKey = false;
    bool ChangedCodec = false;

    TSettingsGeneralFrame* FrameGeneral = nullptr;
    TSettingsUserInterfaceFrame* FrameUserInterface = nullptr;
    TServerSidePages ServerSide;
    TSettingsClientFrame* FrameClient = nullptr;
    TSettingsAudioClientGeneralFrame* FrameAudioClientGeneral = nullptr;
    TSettingsAudioClientDevicesFrame* FrameAudioClientDevices = nullptr;
    TSettingsAudioClientCodecsFrame* FrameAudioClientCodecs = nullptr;
    TSettingsAudioBuffersFrame* FrameAudioClientBuffers = nullptr;
    // Null when this build has not the module the page edits.
    TSettingsDXClusterFrame* FrameDXCluster = nullptr;
    TSettingsFilterFrame* FrameFilter = nullptr;
    TSettingsDXSpotsFrame* FrameDXSpots = nullptr;
    TSettingsWantedSpotsFrame* FrameWantedSpots = nullptr;
    TSettingsBandmapFrame* FrameBandmap = nullptr;
    TSettingsBandplanFrame* FrameBandplan = nullptr;
    TSettingsCWFrame* FrameCW = nullptr;
    TSettingsSidetoneFrame* FrameSidetone = nullptr;
    TSettingsMMTTYFrame* FrameMMTTY = nullptr;
    TSettingsDVKFrame* FrameDVK = nullptr;
    TSettingsCWMessagesFrame* FrameCWMessages1 = nullptr;
    TSettingsCWMessages2Frame* FrameCWMessages2 = nullptr;
    TSettingsFSKMessagesFrame* FrameFSKMessages = nullptr;
    TSettingsFlexControlFrame* FrameFlexControl = nullptr;
    TSettingsPlaybackFrame* FramePlayback = nullptr;
    TSettingsIPCFrame* FrameIPC = nullptr;
    TSettingsRotatorFrame* FrameRotator = nullptr;
    TSettingsLogLoTWFrame* FrameLogLoTW = nullptr;
    TSettingsLogQRZFrame* FrameLogQRZ = nullptr;

protected:
    std::optional<TPageError> CrossCheck() const override;
    void ApplyButtonClick(QStringList& Failures) override;

private:
    void ClearTestListener();
    QStringList FClusterBefore;
    // The login test's own link: it logs in with what is typed, whether
    // or not the service is in use yet, and changes nothing before OK.
    std::unique_ptr<TQRZInterface> FTestQRZ;
};
