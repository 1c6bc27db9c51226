// The station program's settings dialog: every page in one tree; OK applies
// them in a fixed order, reopens only the devices whose settings changed and
// raises the flags the main window acts on afterwards.
#pragma once

#include "shell/settings/SettingsDialog.h"

class TSettingsGeneralFrame;
class TSettingsUserInterfaceFrame;
class TSettingsClientFrame;
class TSettingsAudioClientGeneralFrame;
class TSettingsAudioClientDevicesFrame;
class TSettingsAudioClientCodecsFrame;

class TSettingsDlg : public TSettingsDialogBase {
    Q_OBJECT
public:
    TSettingsDlg(const TSettingsModules& Modules, ISettingsDevices& Devices, QWidget* parent = nullptr);

    void FormCreate();
    void FrameGeneralAppTypeRadioGroupClick();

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

protected:
    std::optional<TPageError> CrossCheck() const override;
    void ApplyButtonClick(QStringList& Failures) override;
};
