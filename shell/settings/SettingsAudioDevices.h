// The sound devices of the remote-audio client and server. The lists come
// from the modules' device names, so the item index is the DeviceId that
// opens that device; a stored device that is gone stays chosen.
#pragma once

#include "shell/settings/SettingsPage.h"

class QComboBox;

class TSettingsAudioDevicesPage : public TSettingsPage {
    Q_OBJECT
public:
    using TSettingsPage::TSettingsPage;
    QComboBox* InputDevicesComboBox = nullptr;
    QComboBox* OutputDevicesComboBox = nullptr;
    QLabel* SoundServerNote = nullptr;

protected:
    void Build(const QString& InputCaption, const QString& OutputCaption, bool OutputFirst);
};

class TSettingsAudioClientDevicesFrame : public TSettingsAudioDevicesPage {
    Q_OBJECT
public:
    explicit TSettingsAudioClientDevicesFrame(QWidget* parent = nullptr);
    void Fill(const TSettingsModules& M) override;
    void Apply(const TSettingsModules& M) override;
};

class TSettingsAudioServerDevicesFrame : public TSettingsAudioDevicesPage {
    Q_OBJECT
public:
    explicit TSettingsAudioServerDevicesFrame(QWidget* parent = nullptr);
    void Fill(const TSettingsModules& M) override;
    void Apply(const TSettingsModules& M) override;
};
