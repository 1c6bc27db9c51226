// Recording stand-ins for the partners of the remote-control lines (server
// and client links, keyer, CW buffer, voice keyer, RTTY engine). Each call
// is logged as one text, "SetSpeed 30", in order, so a test compares what
// the link asked for; the values the login lines read are plain fields a
// test sets.
#pragma once

#include "core/DataModuleNeighbours.h"

#include <QString>
#include <QStringList>

namespace testsupport {

// The getters hand back the plain fields and the setters only append to Calls. Nothing is written
// back: after SetSpeed(30) the log ends with "SetSpeed 30" while Speed() still gives SpeedValue,
// so a test that needs the new value read later sets the field itself.
class RecordingKeyer : public IRemoteKeyer {
public:
    bool ActiveValue = false;
    uint8_t StatusValue = 0; // closed
    // The speed fields start from the shared kDefault constants instead of numbers repeated here,
    // so they follow a change to those.
    uint8_t SynchronizeSpeedValue = kDefaultSynchronizeSpeed;
    uint8_t MinWPMValue = kDefaultMinWPM;
    uint8_t MaxWPMValue = kDefaultMaxWPM;
    uint8_t SpeedValue = kDefaultSpeed;
    uint8_t SpeedPotValue = kDefaultSpeedPot;
    QStringList Calls;

    bool Active() const override { return ActiveValue; }
    uint8_t Status() const override { return StatusValue; }
    uint8_t SynchronizeSpeed() const override { return SynchronizeSpeedValue; }
    uint8_t MinWPM() const override { return MinWPMValue; }
    uint8_t MaxWPM() const override { return MaxWPMValue; }
    uint8_t Speed() const override { return SpeedValue; }
    uint8_t SpeedPot() const override { return SpeedPotValue; }

    // The text follows one space unaltered, so an empty text is logged as "CWSendText " with the
    // space kept.
    void CWSendText(const QString& Text) override { Calls << QStringLiteral("CWSendText ") + Text; }
    void PrepareTX() override { Calls << QStringLiteral("PrepareTX"); }
    void PrepareRX() override { Calls << QStringLiteral("PrepareRX"); }
    void SetSpeed(uint8_t Value) override { Log("SetSpeed", Value); }
    void SetSidetoneSpeed(uint8_t Value) override { Log("SetSidetoneSpeed", Value); }
    // The character itself is logged, not its code: 'A' gives "RemoteEcho A".
    void RemoteEcho(QChar Ch) override { Calls << QStringLiteral("RemoteEcho ") + Ch; }
    void SetRemoteStatus(uint8_t Value) override { Log("SetRemoteStatus", Value); }
    void SetSynchronizeSpeed(uint8_t Value) override { Log("SetSynchronizeSpeed", Value); }
    void SetMinWPM(uint8_t Value) override { Log("SetMinWPM", Value); }
    void SetMaxWPM(uint8_t Value) override { Log("SetMaxWPM", Value); }
    void SetSpeedPot(uint8_t Value) override { Log("SetSpeedPot", Value); }

private:
    // The int parameter widens a uint8_t, so the value is written as a decimal number and not as
    // the character with that code.
    void Log(const char* name, int value) { Calls << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(value); }
};

// A server that keeps every line broadcast to its clients.
class RecordingServer final : public IDMServer {
public:
    // These four do nothing and leave no entry, so Lines holds broadcasts alone.
    void IniRead() override {}
    void IniWrite() override {}
    void Open() override {}
    void Close() override {}
    void ServerBroadcastMessage(const QString& Line) override { Lines << Line; }
    QStringList Lines;
};

// A client link that keeps every line a module sends. Lines sent on the
// client's own road (only while logged in) are marked "(client) ", so a test
// sees which road a line took.
class RecordingClient final : public IDMClient {
public:
    void IniRead() override {}
    void IniWrite() override {}
    void Update() override {}
    void Close() override {}
    // Both roads append to the same list, which keeps the order of lines between them.
    void Send(const QString& Line) override { Lines << Line; }
    void RemoteClientSend(const QString& Line) override { Lines << QStringLiteral("(client) ") + Line; }
    void SetClientConnectActionEnabled(bool) override {}
    // No remote base stands behind this link: the active one is given as -1, and any index yields
    // a value-initialised record.
    int32_t ActiveRemoteBase() const override { return -1; }
    TRemoteBaseParameter GetRemoteBase(int32_t) const override { return {}; }
    QStringList Lines;
};

// Clear has no argument to record, so a count is enough. It shares no log with the keyer, so it
// cannot show whether a clear came before or after a keyer call.
class RecordingCWBuffer : public IRemoteCWBuffer {
public:
    int Clears = 0;
    void Clear() override { ++Clears; }
};

class RecordingVoiceKeyer : public IRemoteVoiceKeyer {
public:
    // Returned exactly as it stands; commands received from the client do not change it.
    QString BankInfos = QStringLiteral("ZA1;ZBDefault;ZD0;");
    QStringList Commands;
    QString GetMessageBankInfosForClient() const override { return BankInfos; }
    void HandleCommandRcvdFromClient(const QString& Command) override { Commands << Command; }
};

// Works like the keyer fake: Open, Close and SetConnected are logged but leave ConnectedValue
// alone, so IsConnected() changes only when a test sets the field. All calls share one list, so a
// test can check that PrepareTX came before SendMessage, for example.
class RecordingRTTY : public IRemoteRTTY {
public:
    bool ConnectedValue = false;
    bool BandPassFilterValue = false;
    bool SquelchValue = false;
    int32_t SquelchLevelValue = 0;
    QStringList Calls;

    bool IsConnected() const override { return ConnectedValue; }
    bool BandPassFilter() const override { return BandPassFilterValue; }
    bool Squelch() const override { return SquelchValue; }
    int32_t SquelchLevel() const override { return SquelchLevelValue; }

    void PrepareTX() override { Calls << QStringLiteral("PrepareTX"); }
    void PrepareRX() override { Calls << QStringLiteral("PrepareRX"); }
    void Open() override { Calls << QStringLiteral("Open"); }
    void Clear() override { Calls << QStringLiteral("Clear"); }
    void SendMessage(const QString& Text) override { Calls << QStringLiteral("SendMessage ") + Text; }
    void Send(const QString& Text) override { Calls << QStringLiteral("Send ") + Text; }
    void TX() override { Calls << QStringLiteral("TX"); }
    void Close() override { Calls << QStringLiteral("Close"); }
    void SetBandPassFilter(bool Value) override { Log("SetBandPassFilter", Value); }
    void SetSquelch(bool Value) override { Log("SetSquelch", Value); }
    void SetSquelchLevel(int32_t Value) override { Log("SetSquelchLevel", Value); }
    void SetSignalLevel(int32_t Value) override { Log("SetSignalLevel", Value); }
    void SetPTT(bool Value) override { Log("SetPTT", Value); }
    void SetConnected(bool Value) override { Log("SetConnected", Value); }
    void RXText(const QString& Text) override { Calls << QStringLiteral("RXText ") + Text; }

private:
    // A bool arrives here as an int, so SetPTT(true) is logged as "SetPTT 1" and SetPTT(false) as
    // "SetPTT 0".
    void Log(const char* name, int value) { Calls << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(value); }
};

} // namespace testsupport
