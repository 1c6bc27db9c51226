// The radio's data module: owns the radio's serial port, the CAT engine,
// the local IPC server and the radio's keyboard actions. It feeds the port's
// input to the engine, passes the engine's outgoing commands on to its owner
// (FT2KCATCommandTXEvent: the main window writes them to the port or the
// remote link) and its answers to the CAT monitor, relays answers and the
// meter switch to remote clients in the server roles, mirrors the radio's
// state into the IPC server, and reads and writes its settings sections.
// One instance per program, created before the application module, reached
// through DMFT2K(). Main thread only.
#pragma once

#include "core/DataModuleNeighbours.h"
#include "core/FTCATInterface.h"
#include "platform/core/ComPort.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class QAction;
class QActionGroup;

class TDMFT2K {
public:
    // The port defaults to the real serial port; tests may hand in their own.
    explicit TDMFT2K(std::unique_ptr<platform::TComPort> Port = nullptr);
    ~TDMFT2K();
    TDMFT2K(const TDMFT2K&) = delete;
    TDMFT2K& operator=(const TDMFT2K&) = delete;

    platform::TComPort& RadioComPort() { return *FRadioComPort; }
    const platform::TComPort& RadioComPort() const { return *FRadioComPort; }
    TFTCATInterface& FTCATInterface() { return *FFTCATInterface; }
    const TFTCATInterface& FTCATInterface() const { return *FFTCATInterface; }

    // The IPC server comes with remote operation; null until then.
    IIPCServer* IPCServer() const { return FIPCServer.get(); }
    // Takes the server over, names its session and applies the stored
    // Enabled setting.
    void SetIPCServer(std::unique_ptr<IIPCServer> Server);
    // The remote-control modules the relays go to; null ones are skipped.
    void SetRemoteModules(IDMServer* Server, IDMClient* Client);

    // Reads and writes the sections COMPort, General (the radio's keys),
    // Presets, CATInterface and IPCServer of the settings file.
    void IniRead();
    void IniWrite();

    // --- Events -------------------------------------------------------------
    TCOMPortEvent RadioComPortEvent;     // comOpen, comClosed
    TStringEvent FT2KCATCommandRXEvent;  // every text the engine decoded
    TStringEvent FT2KCATCommandTXEvent;  // every command, ";" included

    // --- Engine event handlers ----------------------------------------------
    void DoFTCATCommandTX(const QString& Value);
    void DoFTCATCommandRX(const QString& Value);
    void DoFTCATShowMeter(bool Value);
    void DoFTCATDigitalMeterChange(bool Value);
    void DoFTCATIPCInformation(TIPCInformation Value);

    // --- Port event handlers ------------------------------------------------
    void RadioComPortAfterOpen();
    void RadioComPortAfterClose();
    void RadioComPortRxChar(int32_t Count);
    void RadioComPortError(const QString& Message);

    // --- Settings texts -------------------------------------------------------
    // Rate texts as stored; an unknown text gives 9600 baud.
    static platform::TBaudRate StrToBaudRate(const QString& Text);
    static QString BaudRateToStr(platform::TBaudRate Rate);
    // "1", "1.5", "2"; an unknown text gives one stop bit.
    static platform::TStopBits StrToStopBits(const QString& Text);
    static QString StopBitsToStr(platform::TStopBits Bits);

    // --- Keyboard actions (ActionList1) ---------------------------------------
    // Every action carries its category in the property "category" and its
    // tag in data(); all have an application-wide shortcut context.
    QList<QAction*> Actions() const;
    QAction* LoadPresetAction(TPresetMode Mode) const;
    QAction* SavePresetAction(TPresetMode Mode) const;

    QAction* LoadPresetsCWAction = nullptr;
    QAction* LoadPresetsSSBAction = nullptr;
    QAction* LoadPresetsRTTYAction = nullptr;
    QAction* LoadPresetsJT65Action = nullptr;
    QAction* SavePresetsCWAction = nullptr;
    QAction* SavePresetsSSBAction = nullptr;
    QAction* SavePresetsRTTYAction = nullptr;
    QAction* SavePresetsJT65Action = nullptr;
    QAction* ShowMeterAction = nullptr;
    QAction* MeterDigitalAction = nullptr;
    QAction* MeterAnalogAction = nullptr;
    QAction* Band60mAction = nullptr;
    QAction* BandDownAction = nullptr;
    QAction* BandUpAction = nullptr;
    QAction* ClarifierClearAction = nullptr;
    QAction* ClarifierDownAction = nullptr;
    QAction* ClarifierUpAction = nullptr;
    QAction* ClarifierRXAction = nullptr;
    QAction* ClarifierTXAction = nullptr;
    QAction* FrequencyAToBAction = nullptr;
    QAction* FrequencyBToAAction = nullptr;
    QAction* StepSizeDownAAction = nullptr;
    QAction* StepSizeUpAAction = nullptr;
    QAction* ResolutionA1Action = nullptr;
    QAction* ResolutionA2Action = nullptr;
    QAction* ResolutionA3Action = nullptr;
    QAction* ResolutionA4Action = nullptr;
    QAction* ResolutionA5Action = nullptr;
    QAction* StepSizeDownBAction = nullptr;
    QAction* StepSizeUpBAction = nullptr;
    QAction* ResolutionB1Action = nullptr;
    QAction* ResolutionB2Action = nullptr;
    QAction* ResolutionB3Action = nullptr;
    QAction* ResolutionB4Action = nullptr;
    QAction* ResolutionB5Action = nullptr;
    QAction* SplitAction = nullptr;
    QAction* SubRXAction = nullptr;
    QAction* SwapVFOAction = nullptr;
    QAction* TransmitAction = nullptr;
    QAction* TuneADownAction = nullptr;
    QAction* TuneAUpAction = nullptr;
    QAction* TuneBDownAction = nullptr;
    QAction* TuneBUpAction = nullptr;
    QAction* VFOAToBAction = nullptr;
    QAction* VFOBToAAction = nullptr;
    QAction* FT2000Action = nullptr;
    QAction* FT950Action = nullptr;
    QAction* FTDX5000Action = nullptr;

    void LoadPresetsActionExecute(QAction* Sender);
    void SavePresetsActionExecute(QAction* Sender);
    void ResolutionAActionExecute(QAction* Sender);
    void ResolutionBActionExecute(QAction* Sender);
    // The receiver step of Ctrl+F9 (after PrepareTX).
    void SubRXActionExecute();

private:
    void CreateActions();
    bool ServerRole() const;

    std::unique_ptr<TFTCATInterface> FFTCATInterface;
    std::unique_ptr<platform::TComPort> FRadioComPort;
    std::unique_ptr<IIPCServer> FIPCServer;
    // The stored Enabled of the IPC server, kept while there is none.
    bool FIPCServerEnabled = false;
    IDMServer* FServer = nullptr;
    IDMClient* FClient = nullptr;
    // Parent of every action (the action list).
    std::unique_ptr<QObject> FActionList;
};

// The program's radio module; only valid while one exists.
TDMFT2K& DMFT2K();
