// The remote-audio server module: its settings, the server with its capture
// and playback, and the PTT serial port whose RTS and DTR lines key the
// transmitter. Logins are checked against the remote-control server's users
// and password, copied at every Open. Called on the main thread only; the
// audio itself runs on the server's threads (RAServer.h).
#pragma once

#include "core/DataModuleNeighbours.h"
#include "platform/core/ComPort.h"
#include "remote/RAAudio.h"
#include "remote/RAServer.h"
#include "remote/RATypes.h"

#include <QString>
#include <memory>

class QAction;
class TDMServer;

namespace platform {
class TTimer;
}

class TDMAudioServer : public IDMAudioServer {
public:
    static constexpr int kPTTRetryMs = 3000;

    // Port: the PTT serial port (a real one when null).
    explicit TDMAudioServer(std::unique_ptr<platform::TComPort> Port = nullptr);
    ~TDMAudioServer() override;
    TDMAudioServer(const TDMAudioServer&) = delete;
    TDMAudioServer& operator=(const TDMAudioServer&) = delete;

    // --- IDMAudioServer --------------------------------------------------
    void IniRead() override;
    void IniWrite() override;
    // Listens only when ActivateServer is set and AudioPort is not 0; opens
    // the PTT port.
    void Open() override;
    void Close() override;
    int32_t ServerPort() const override { return int32_t(FRAServer.AudioPort); }

    // Where the users and password come from.
    void SetControlServer(const TDMServer* Server) { FControlServer = Server; }

    TRAAudio& RAAudioIn() { return FRAAudioIn; }
    TRAAudio& RAAudioOut() { return FRAAudioOut; }
    TRAServer& RAServer() { return FRAServer; }
    QAction* ServerAction() const { return FServerAction.get(); }
    platform::TComPort& PTTComPort() { return *FPTTComPort; }

    bool ActivateServer = false;
    TPinType PinTypeDTR = TPinType::pinAlwaysOff;
    TPinType PinTypeRTS = TPinType::pinAlwaysOff;
    bool PTT() const { return FPTT; }
    TPTTStatus PTTStatus() const { return FPTTStatus; }
    int PTTTimeout() const { return FPTTTimeout; }
    void SetPTTTimeout(int Seconds);

    // Keys or releases the lines whose pin type is pinPTT, RTS first. A
    // line that does not switch leaves the transmitter unkeyed: the PTT
    // stays off, OnPTTError tells why, and the keyer's audio is not played
    // until it releases or keys again.
    void DoPTT(bool Value);
    void OpenPTTPort();
    void ClosePTTPort();

    TPTTStatusEvent OnPTTStatus;
    // A PTT line could not be switched; the text names the port, the line
    // and the reason.
    TExceptionEvent OnPTTError;
    // An old device number of the settings was taken as a device: set, the
    // name goes into the settings (DMIni) in its place at once, and the
    // sentence says which device it was taken to be.
    std::function<void(const QString& Sentence)> OnDeviceMapped;

private:
    void SetPTTStatus(TPTTStatus Value);
    // Sets the lines of the pin types given, RTS first; on the first that
    // fails, false with the text for OnPTTError.
    bool SetLines(TPinType Which, bool Value, QString& Error);
    void PTTFailed(const QString& Error);
    void TimeoutTimerTimer();

    TRAAudio FRAAudioOut;
    TRAAudio FRAAudioIn;
    TRAServer FRAServer;
    std::unique_ptr<QAction> FServerAction;
    std::unique_ptr<platform::TComPort> FPTTComPort;
    std::unique_ptr<platform::TTimer> FPTTTimer;
    std::unique_ptr<platform::TTimer> FTimeoutTimer;
    const TDMServer* FControlServer = nullptr;
    bool FPTT = false;
    TPTTStatus FPTTStatus = TPTTStatus::pttNone;
    int FPTTTimeout = 300;
};
