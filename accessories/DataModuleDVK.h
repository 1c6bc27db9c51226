// The voice-keyer module of both programs: owns the router link with its
// serial port, the voice-keyer settings, and the wiring from the link to the
// server's broadcast, the client's send and the phone-message captions. On a
// remote client it can also play the message files locally. One per
// program, created at start-up; main thread only.
#pragma once

#include "accessories/BankStore.h"
#include "accessories/MicroHamInterface.h"
#include "core/DataModuleNeighbours.h"
#include "platform/audio/SoundPlayer.h"
#include "platform/core/ComPort.h"
#include "platform/core/IniFile.h"

#include <QString>
#include <functional>
#include <memory>

class TDMDVK final : public IDMDVK, public IRemoteVoiceKeyer {
public:
    // Null parts get the real serial port, no bank names and the real player.
    explicit TDMDVK(std::unique_ptr<platform::TComPort> Port = nullptr, std::unique_ptr<IBankStore> Banks = nullptr,
                    std::unique_ptr<platform::TSoundPlayer> Player = nullptr);
    ~TDMDVK() override;
    TDMDVK(const TDMDVK&) = delete;
    TDMDVK& operator=(const TDMDVK&) = delete;

    TMicroHamInterface MicroHamInterface;
    platform::TComPort& ComPort() { return *FComPort; }

    // --- IDMDVK; IniRead and IniWrite work on the settings module's file.
    void IniRead() override;
    void IniWrite() override;
    // Opens the router when the message window's place is in use (always so
    // once the settings were read), whatever UseDVK says.
    void Open(TApplicationType Role) override;
    void MicroHamInterfaceClose() override { Close(); }
    bool UseDVK() const override { return FUseDVK; }
    bool MicroHamInterfaceOpen(TApplicationType Role) override;
    QString RouterPort() const override { return FComPort->Port; }
    bool RouterLost() const override { return MicroHamInterface.Lost(); }
    QString RouterPortError() const override { return MicroHamInterface.PortError(); }

    void IniRead(const platform::TMemIniFile& Ini);
    void IniWrite(platform::TMemIniFile& Ini) const;
    void Open(TApplicationType Role, bool MessagesInUse);
    // A port already gone raises no close of its own: its loss ends here.
    void Close();

    void SetUseDVK(bool Value) { FUseDVK = Value; }
    bool PlayMessages() const { return FPlayMessages; }
    void SetPlayMessages(bool Value) { FPlayMessages = Value; }
    QString PlayMessagesFolder() const { return FPlayMessagesFolder; }
    void SetPlayMessagesFolder(const QString& Value);

    // Where the link's lines go: broadcast by the server, sent by the client.
    void SetRemote(IDMServer* Server, IDMClient* Client);

    // A remote client's own copy of message n, when it plays them locally.
    // False when nothing plays.
    bool PlayLocalMessage(int32_t Number);
    void StopLocalMessage()
    {
        if (FPlayer)
            FPlayer->Stop();
    }

    // Why the last local message file did not play (the sound server does
    // not answer ...); empty once one plays.
    std::function<void(const QString& Trouble)> OnPlayerTrouble;

    // The router port's state (also raised as OnRouterPortState).
    TCOMPortEvent DVKComPortEvent;
    // On a client: the station's router, as the server tells it, went
    // away (false) or is back (true).
    TSwitchEvent OnServerRouter;
    // On a client whose link dropped: the station's router is unknown, as
    // before a login (no event).
    void ForgetServerRouter();
    // The caption of phone message n, for the message module.
    TMessageNameEvent OnPhoneCaption;

    // --- The remote-control lines' partner.
    QString GetMessageBankInfosForClient() const override { return MicroHamInterface.GetMessageBankInfosForClient(); }
    void HandleCommandRcvdFromClient(const QString& Command) override
    {
        MicroHamInterface.HandleCommandRcvdFromClient(Command);
    }

private:
    void DoPortState(TCOMPortState Value);
    void WirePlayer();

    std::unique_ptr<platform::TComPort> FComPort;
    std::unique_ptr<IBankStore> FBanks;
    std::unique_ptr<platform::TSoundPlayer> FPlayer;
    bool FUseDVK = false;
    bool FPlayMessages = false;
    QString FPlayMessagesFolder;
    IDMServer* FServer = nullptr;
    IDMClient* FClient = nullptr;
};
