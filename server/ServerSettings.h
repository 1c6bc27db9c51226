// The server program's settings dialog: the radio, the two servers, the
// keyer and the devices. It opens nothing; after OK the server window closes,
// writes, re-reads and reopens every device.
#pragma once

#include "shell/settings/SettingsDialog.h"

#include <functional>

class TSettingsServerApplicationFrame;
class TSettingsCWFrame;
class TSettingsMMTTYFrame;
class TSettingsIPCFrame;
class TSettingsDVKFrame;

class TServerSettingsDlg : public TSettingsDialogBase {
    Q_OBJECT
public:
    TServerSettingsDlg(const TSettingsModules& Modules, ISettingsDevices& Devices, QWidget* parent = nullptr);

    void FormCreate();

    bool ChangedWinKey = false;
    bool ChangedCodec = false;

    TSettingsServerApplicationFrame* FrameServerApplication = nullptr;
    TServerSidePages ServerSide;
    // Null when the program has not the module the page edits.
    TSettingsCWFrame* FrameCW = nullptr;
    TSettingsMMTTYFrame* FrameMMTTY = nullptr;
    TSettingsDVKFrame* FrameDVK = nullptr;
    TSettingsIPCFrame* FrameIPC = nullptr;
    // Who is logged in on either server now: OK's restart drops them.
    std::function<QStringList()> LoggedInUsers;

protected:
    std::optional<TPageError> CrossCheck() const override;
    // With clients logged in, says that OK drops them and asks.
    bool ConfirmApply() override;
    void ApplyButtonClick(QStringList& Failures) override;
};
