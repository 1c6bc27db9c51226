// The five actions that make the radio play one of its own stored messages:
// a keyer memory while the mode type is CW (echoed on the local sidetone when
// the CW module plays one), a voice memory otherwise. Each channel has a
// caption per mode family, kept in the settings file. Main thread only.
#pragma once

#include "core/DataModuleNeighbours.h"
#include "platform/core/IniFile.h"

#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <memory>

class QAction;
class TFTCATInterface;

// Where a played keyer memory is echoed: the CW module's sidetone.
class IPlaybackSidetone {
public:
    virtual ~IPlaybackSidetone() = default;
    // The CW module plays a sidetone (TDMCW.UseSidetone).
    virtual bool UseSidetone() const = 0;
    virtual void SetSpeed(int32_t Value) = 0;
    virtual void Send(const QString& Text) = 0;
};

class TDMCW;

// The CW module's sidetone, played only while the CW module uses one.
class TCWModuleSidetone final : public IPlaybackSidetone {
public:
    explicit TCWModuleSidetone(TDMCW& CW) : FCW(CW) {}
    bool UseSidetone() const override;
    void SetSpeed(int32_t Value) override;
    void Send(const QString& Text) override;

private:
    TDMCW& FCW;
};

class TDMPlayback final : public IDMPlayback {
public:
    static constexpr int kChannels = 5;

    explicit TDMPlayback(TFTCATInterface& Engine);
    ~TDMPlayback() override;
    TDMPlayback(const TDMPlayback&) = delete;
    TDMPlayback& operator=(const TDMPlayback&) = delete;

    // Playback1Action..Playback5Action, Ctrl+F1..Ctrl+F5.
    QAction* PlaybackAction(int n) const;
    QList<QAction*> Actions() const;

    void IniRead() override;
    void IniWrite() override;
    void IniRead(const platform::TMemIniFile& Ini);
    void IniWrite(platform::TMemIniFile& Ini);

    // Channels 1..5.
    QString GetPlaybackCaptionCW(int n) const;
    QString GetPlaybackCaptionPhone(int n) const;
    void SetPlaybackCaptionCW(int n, const QString& Text);
    void SetPlaybackCaptionPhone(int n, const QString& Text);
    // The playback page's check box; stored, the echo follows the CW module.
    bool UseSidetone() const { return FUseSidetone; }
    void SetUseSidetone(bool Value) { FUseSidetone = Value; }

    // Captions for the engine's current mode type; on every mode-type change.
    void UpdatePlaybackActions();
    void PlaybackActionExecute(int n);

    // The echo's sidetone; null: no echo.
    void SetSidetone(IPlaybackSidetone* Value) { FSidetone = Value; }

private:
    TFTCATInterface& FEngine;
    std::unique_ptr<QObject> FOwner;
    std::array<QAction*, kChannels> FActions{};
    bool FUseSidetone = false;
    std::array<QString, kChannels> FPlaybackCaptionCW;
    std::array<QString, kChannels> FPlaybackCaptionPhone;
    IPlaybackSidetone* FSidetone = nullptr;
};
