// The codec pages of the remote-audio client and server: one base maps the
// four groups to a codec, its bits and channels and back.
#pragma once

#include "remote/RATypes.h"
#include "shell/settings/SettingsPage.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class TRACodec;

class TSettingsAudioCodecsPage : public TSettingsPage {
    Q_OBJECT
public:
    explicit TSettingsAudioCodecsPage(const QString& Title, QWidget* parent = nullptr);

    // Shows a codec; bits other than 8 and 16 leave the bits group as it is.
    void ShowCodec(TCodec Codec, int Bits, int Channels);
    TCodec ChosenCodec() const;
    int ChosenBits() const;
    // GSM is mono whatever the disabled group shows.
    int ChosenChannels() const;

    // Also updates TransferRateLabel before the listener runs.
    std::function<void()> OnCodecChange;

    QButtonGroup* CodecRadioGroup = nullptr;
    QButtonGroup* SampleRateRadioGroup = nullptr;
    QButtonGroup* BPSRadioGroup = nullptr;
    QButtonGroup* ChannelsRadioGroup = nullptr;
    QGroupBox* BPSBox = nullptr;
    QGroupBox* ChannelsBox = nullptr;
    QLabel* TransferRateLabel = nullptr;

    void CodecRadioGroupClick();
    void CodecChanged();

protected:
    void ShowFrom(const TRACodec& Codec);
    void ApplyTo(TRACodec& Main, TRACodec& Partner) const;
};

class TSettingsAudioClientCodecsFrame : public TSettingsAudioCodecsPage {
    Q_OBJECT
public:
    explicit TSettingsAudioClientCodecsFrame(QWidget* parent = nullptr);
    void Fill(const TSettingsModules& M) override;
    void Apply(const TSettingsModules& M) override;
};

class TSettingsAudioServerCodecsFrame : public TSettingsAudioCodecsPage {
    Q_OBJECT
public:
    explicit TSettingsAudioServerCodecsFrame(QWidget* parent = nullptr);
    void Fill(const TSettingsModules& M) override;
    void Apply(const TSettingsModules& M) override;

    QCheckBox* UserChosenCodecCheckBox = nullptr;
};
