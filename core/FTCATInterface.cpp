#include "core/FTCATInterface.h"

#include "core/RCUtils.h"
#include "platform/core/ComPort.h"
#include "platform/core/Timer.h"

TFTCATInterface::TFTCATInterface()
{
    FCTCSS = std::make_unique<TCTCSS>(*this);
    FDimmer = std::make_unique<TDimmer>(*this);
    FGUISettings = std::make_unique<TGUISettings>(*this);
    FKeyer = std::make_unique<TKeyer>(*this);
    FMemoryChannel = std::make_unique<TMemoryChannel>(*this);
    FMenuSettings = std::make_unique<TMenuSettings>(*this);
    FMicrophoneEqualizer = std::make_unique<TMicrophoneEqualizer>(*this);
    FRadioInformation = std::make_unique<TRadioInformation>(*this);
    FTuning = std::make_unique<TTuning>(*this);
    FCOMPortTimer = platform::CreateTimer(kCOMPortRetryInterval, false);
    FCOMPortTimer->OnTimer = [this] { COMPortTimerTimer(); };
    FRequestTimer = platform::CreateTimer(kRequestInterval, false);
    FRequestTimer->OnTimer = [this] { RequestTimerTimer(); };
    FPowerSwitchTimer = platform::CreateTimer(kPowerSwitchInterval, true);
    FPowerSwitchTimer->OnTimer = [this] { PowerSwitchTimerTimer(); };
    FPollRequestTimer = platform::CreateTimer(kPollRequestInterval, false);
    FPollRequestTimer->OnTimer = [this] { PollRequestTimerTimer(); };
    FPresets = std::make_unique<TPresets>(*this);
    FRotator = std::make_unique<TRotator>(*this);
    FRX = std::make_unique<TRX>(*this);
    FTX = std::make_unique<TTX>(*this);
}

TFTCATInterface::~TFTCATInterface()
{
    FCOMPort = nullptr;
    FCOMPortTimer.reset();
    FRequestTimer.reset();
    FPowerSwitchTimer.reset();
    FPollRequestTimer.reset();
    FTuning.reset();
    FTX.reset();
    FRX.reset();
    FRotator.reset();
    FRadioInformation.reset();
    FMenuSettings.reset();
    FMemoryChannel.reset();
    FKeyer.reset();
    FDimmer.reset();
    FCTCSS.reset();
    FGUISettings.reset();
    FPresets.reset();
    FMicrophoneEqualizer.reset();
}

void TFTCATInterface::PrepareTX()
{
    if (FComState == TComState::csConnected) {
        FCmdRcvd = false;
        FUserCommand = true;
    } else {
        FCmdRcvd = true;
        FUserCommand = false;
    }
}

void TFTCATInterface::PrepareRX()
{
    FCmdRcvd = true;
    FUserCommand = false;
}

void TFTCATInterface::SendCATCommand(const QString& command)
{
    QString text = command;
    if (!text.endsWith(u';'))
        text += u';';
    Raise(OnCATCommandTX, text);
}
