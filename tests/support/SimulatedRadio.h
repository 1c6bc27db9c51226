// A transceiver on the far end of the CAT link for tests: FT-2000, FT-2000D,
// FT-950 or FT DX 5000. It keeps the radio's state as the text of each read
// answer, answers read commands in the radio's formats, takes set commands
// silently (echoing what changed while auto-information is on), answers "?;"
// to what the model lacks or cannot parse, and stays silent while switched
// off. Its formats come from its own table, never from the engine's code, so
// one shared mistake cannot pass both.
//
// In memory: Feed() the command bytes, OnOutput receives every chunk sent
// (synchronously, from inside Feed). On a pseudo-terminal: OpenPty(), then
// the code under test opens PortName(); everything runs on the thread's
// event loop.
//
// State keys are the command and its selector as sent in a read: "FA",
// "AG0", "BP01", "KM3", "EX036". Values are the answer's text after the key.
//
// Lock and fast-step codes ("LK", "FS"): a set of 0/1 switches VFO A; VFO B
// is 2 on / 3 off (FT DX 5000: 6 on / 4 off); the answer is always the
// combined code 4 + A + 2*B.
//
// Actions that move state: band keys ("BS", "BU", "BD") go through a band
// stack per VFO; quick split ("QS") puts VFO B 5 kHz above VFO A with its
// mode and transmits on B; a clarifier step ("RU", "RD", "RC") is announced
// as an information record ("IF"). A turning rotator ("RO1", "RO2") moves
// a few degrees after each "RO;" poll, more at a higher speed, and stops at
// 0 or 450 degrees; "RO3"/"RO4" take the speed down or up by 10.
// A mode key ("MK0".."MK6": LSB, USB, CW, AM, FM, RTTY, packet) sets the
// main receiver's mode, announced like any change; the CW, RTTY and packet
// keys pressed again change to CW reverse, RTTY reverse and packet USB.
// Roofing filters are reported by their answer codes: "RF00" (automatic)
// reads back as the automatic 3 kHz choice "RF06", 600 and 300 Hz as 7 and 8.
#pragma once

#include "core/FTCATTypes.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace testsupport {

class Pty;

class SimulatedRadio : public QObject {
    Q_OBJECT
public:
    explicit SimulatedRadio(TTransceiver model = TTransceiver::FT2000, QObject* parent = nullptr);
    ~SimulatedRadio() override;

    TTransceiver Model() const { return model_; }
    // The "ID" answer's parameter of a model ("0251", "0252", "0310", "0362").
    static QByteArray IdentificationOf(TTransceiver model);

    // --- transports
    void Feed(const QByteArray& bytes);
    std::function<void(const QByteArray& chunk)> OnOutput;
    // Every command as it arrives, ";" included.
    std::function<void(const QByteArray& command)> OnReceived;

    // A new pseudo-terminal each time; with a link path, the link leads to
    // it (replacing an older one) and PortName() is the link.
    bool OpenPty(QString* error = nullptr, const QString& linkPath = QString());
    bool PtyOpen() const;
    QString PortName() const;
    // Closes the master: the other side sees the line hang up; the link
    // goes too.
    void HangUp();

    // --- state
    // Every key this model answers to, in table order.
    QList<QByteArray> Keys() const;
    bool Supports(const QByteArray& key) const;
    // The stored answer text of a key; empty when the model lacks it.
    QByteArray Value(const QByteArray& key) const;
    // A change made on the radio's front panel: stored, and announced when
    // auto-information is on. False for an unknown key.
    bool SetValue(const QByteArray& key, const QByteArray& value);
    // The 21 characters after the channel number of a memory record.
    QByteArray MemoryRecord(int channel) const;
    bool PowerOn() const { return powerOn_; }
    void SetPowerOn(bool on) { powerOn_ = on; }
    bool AutoInformation() const { return Value("AI") == "1"; }

    // --- behaviour
    // While off, answer "PS;" with "PS0;" instead of staying silent.
    void SetAnswerPowerQueryWhileOff(bool answer) { answerPsWhileOff_ = answer; }
    // While off, "PS1;" switches on only when the byte before it arrived
    // minMs..maxMs earlier (the radio wakes on a first byte). Off by default.
    void SetWakeUpWindow(int minMs, int maxMs);
    // Answers nothing at all, the line staying up.
    void SetSilent(bool silent) { silent_ = silent; }
    // Sends every answer one byte per chunk (on a pty: one byte per write,
    // a millisecond apart).
    void SetSplitOutput(bool byteByByte) { split_ = byteByByte; }
    // Sends these bytes before every answer.
    void SetGarbageBeforeAnswers(const QByteArray& garbage) { garbage_ = garbage; }
    // Replies to the command text (without ";") with raw instead of the
    // normal answer, state untouched; an empty raw swallows the command.
    void AnswerWith(const QByteArray& command, const QByteArray& raw) { overrides_[command] = raw; }
    void ClearAnswerOverrides() { overrides_.clear(); }
    // Unsolicited text, sent as it is whatever the radio's state.
    void Inject(const QByteArray& raw);
    // Milliseconds of the log's time stamps; a monotonic clock by default.
    void SetClock(std::function<qint64()> clock) { clock_ = std::move(clock); }

    // --- what the radio received
    struct Received {
        qint64 ms;
        QByteArray command; // with its ";"
    };
    const std::vector<Received>& Log() const { return log_; }
    // Every command received, ";" included, in order: "PS;AI;ID;".
    QByteArray ReceivedText() const;
    int CountReceived(const QByteArray& command) const;
    void ClearLog() { log_.clear(); }
    // Runs the event loop until command (with ";") has been received more
    // than `already` times; false after timeoutMs.
    bool WaitForReceived(const QByteArray& command, int already = 0, int timeoutMs = 5000);

    struct Row; // one line of the radio's command table

private:
    const Row* Find(const QByteArray& key) const;
    int SelectorLength(const QByteArray& command) const;
    void HandleByte(char c);
    void HandleCommand(const QByteArray& text);
    void Execute(const QByteArray& command, const QByteArray& p);
    bool ExecuteAction(const QByteArray& command, const QByteArray& p);
    bool SetField(const QByteArray& key, const QByteArray& value);
    bool SetLockCode(const QByteArray& key, char code);
    // Moves a VFO ('A' or 'B') to a band code 0..11 through its band stack.
    void SelectBand(char vfo, int band);
    void TurnRotator();
    void Store(const QByteArray& key, const QByteArray& value);
    QByteArray Answer(const QByteArray& key) const;
    QByteArray InformationRecord(bool opposite) const;
    void Send(const QByteArray& raw);
    void Reply(const QByteArray& raw);
    void AnnounceChanges();
    void WritePending();
    qint64 Now() const { return clock_(); }

    TTransceiver model_;
    unsigned modelBit_;
    QHash<QByteArray, QByteArray> values_;
    QByteArray memories_[118]; // 1..117
    int clarifier_ = 0;
    int bandStack_[2][12]; // per VFO, by band code
    char vfoMemory_ = '0';
    bool powerOn_ = true;
    bool answerPsWhileOff_ = false;
    bool silent_ = false;
    bool split_ = false;
    int wakeMin_ = -1, wakeMax_ = -1;
    QByteArray garbage_;
    QHash<QByteArray, QByteArray> overrides_;
    QList<QByteArray> changed_;

    QByteArray input_;
    bool discarding_ = false;
    qint64 lastByteMs_ = -1;
    qint64 beforeCommandMs_ = -1;
    std::vector<Received> log_;
    std::function<qint64()> clock_;

    std::unique_ptr<Pty> pty_;
    QSocketNotifier* readNotifier_ = nullptr;
    QSocketNotifier* writeNotifier_ = nullptr;
    QTimer* pace_ = nullptr;
    QByteArray pending_;
};

} // namespace testsupport
