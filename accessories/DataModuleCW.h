// The CW module of both programs: owns the keyer driver with its serial port
// and the sidetone, stores their settings, and is the one entry for sending
// CW. Text is cleaned, expanded by the logbook's message macros and sent to
// the local keyer or, on a remote client, to the server as "WK:" lines. It
// decides what the sidetone plays and turns the keyer's events into the
// keyer lines a server broadcasts and a client sends. One per program,
// created at start-up; main thread only.
#pragma once

#include "accessories/CWSidetone.h"
#include "accessories/WinKeyer.h"
#include "core/DataModuleNeighbours.h"
#include "platform/core/ComPort.h"
#include "platform/core/IniFile.h"

#include <QString>
#include <functional>
#include <memory>

class TDMCW final : public IDMCW, public IRemoteKeyer, public IRemoteCWBuffer {
public:
    // The keyer's port; the real serial port when none is given.
    explicit TDMCW(std::unique_ptr<platform::TComPort> Port = nullptr);
    ~TDMCW() override;
    TDMCW(const TDMCW&) = delete;
    TDMCW& operator=(const TDMCW&) = delete;

    TWinKeyer WinKey;
    TCWSidetone CWSidetone;
    platform::TComPort& WinKeyComPort() { return *FWinKeyComPort; }

    // --- IDMCW; IniRead and IniWrite work on the settings module's file.
    void IniRead() override;
    void IniWrite() override;
    void Open(TApplicationType Role) override;
    bool UseSidetone() const override { return FUseSidetone; }
    void CWSidetoneOpen() override;
    void WinKeyClose() override { Close(); }
    void CWSidetoneClose() override { CWSidetone.Close(); }
    void SetLogInterface(ILogInterface* Value) override { FLogInterface = Value; }
    QString WinKeyPort() const override { return FWinKeyComPort->Port; }
    bool WinKeyActive() const override { return WinKey.Active(); }
    bool WinKeyLost() const override { return WinKey.Lost(); }
    QString WinKeyPortError() const override { return WinKey.PortError(); }

    void IniRead(const platform::TMemIniFile& Ini);
    void IniWrite(platform::TMemIniFile& Ini) const;
    void Close();

    // Sending CW, from the CW window, the message module and (in a server)
    // a client's "WK:" lines.
    void CWSendText(const QString& Text) override;
    void CWSendChar(QChar Ch);
    // Umlauts spelled out, letters in capitals, only 32..90 kept, runs of
    // spaces made one.
    static QString CleanText(const QString& Text);

    // Where the keyer lines go: broadcast by the server, sent by the client.
    void SetRemote(IDMServer* Server, IDMClient* Client);
    // Whether the CAT engine is connected to the radio; while it is not and
    // no keyer reports what it keys, sent characters are shown as keyed.
    // Unset: not connected.
    std::function<bool()> CATConnected;
    // The sidetone's old device number of the settings was taken as a
    // sink: set, the name goes into the settings (DMIni) in its place at
    // once, and the sentence says which.
    std::function<void(const QString& Sentence)> OnDeviceMapped;

    ILogInterface* LogInterface() const { return FLogInterface; }
    int32_t SidetoneEcho() const { return FSidetoneEcho; }
    void SetSidetoneEcho(int32_t Value);
    void SetUseSidetone(bool Value) { FUseSidetone = Value; }

    // The keyer CW goes to is open now, whatever opened it: this program's
    // own, or on a client the server's.
    TNotifyEvent OnKeyerOpen;
    // On a client: the server's keyer, open until now, went away.
    TNotifyEvent OnServerKeyerLost;
    // On a client: the server's keyer is closed (switched off there), or
    // nothing is known of it any more (ForgetServerKeyer).
    TNotifyEvent OnServerKeyerClosed;
    // On a client whose link dropped: the server's keyer is unknown, as
    // before a login; one lost then and still in error at the next login
    // is said lost again.
    void ForgetServerKeyer();

    // --- The remote-control lines' partner.
    // Read for the login lines.
    bool Active() const override { return WinKey.Active(); }
    uint8_t Status() const override { return uint8_t(WinKey.Status()); }
    uint8_t SynchronizeSpeed() const override { return WinKey.SynchronizeSpeed(); }
    uint8_t MinWPM() const override { return WinKey.MinWPM(); }
    uint8_t MaxWPM() const override { return WinKey.MaxWPM(); }
    uint8_t Speed() const override { return WinKey.Speed(); }
    uint8_t SpeedPot() const override { return WinKey.SpeedPot(); }
    // Both sides: PrepareTX before a client's speed at the server (a local
    // change the keyer acts on), PrepareRX before the server's values at a
    // client (shown only). A reported value is spent by the one call it was
    // meant for, so none is left to swallow the next local change.
    void PrepareTX() override { WinKey.PrepareTX(); }
    void PrepareRX() override { WinKey.PrepareRX(); }
    void SetSpeed(uint8_t Value) override;
    // Held to the keyer's range, so a speed the keyer refused is not
    // played either.
    void SetSidetoneSpeed(uint8_t Value) override;
    // Client: mirrors the server's keyer. The speed source and the pot are
    // always the server's values, never sent back.
    void RemoteEcho(QChar Ch) override;
    void SetRemoteStatus(uint8_t Value) override;
    void SetSynchronizeSpeed(uint8_t Value) override;
    void SetMinWPM(uint8_t Value) override { WinKey.SetMinWPM(Value); }
    void SetMaxWPM(uint8_t Value) override { WinKey.SetMaxWPM(Value); }
    void SetSpeedPot(uint8_t Value) override;
    // Server: a client's "WC:;" (until the message module's clear action).
    void Clear() override { WinKey.WKClear(); }

private:
    bool IsServer() const;
    bool IsClient() const;
    // A keyer line to the clients (server roles) or the server (client role).
    void Route(const QString& Line);
    void SendCleaned(const QString& Text);
    // Keyed characters will come back from a keyer: the local one, or on a
    // client the server's as "WK:" lines.
    bool KeyerEchoes() const;
    void DoWinKeyChanged();
    void DoWinKeyCharacterLocal(QChar Ch);
    void DoWinKeyClear();
    void DoWinKeyComPortState(TCOMPortState Value);
    void DoWinKeyEscape();
    void DoWinKeySpeed(uint8_t MinWPM, uint8_t Speed, uint8_t MaxWPM, uint8_t SpeedPot);

    std::unique_ptr<platform::TComPort> FWinKeyComPort;
    ILogInterface* FLogInterface = nullptr;
    int32_t FSidetoneEcho = -1;
    bool FUseSidetone = false;
    IDMServer* FServer = nullptr;
    IDMClient* FClient = nullptr;
    bool FServerKeyerLostBeforeDrop = false;
};
