/*
 * Translates between the engine's numbered messages and fldigi's XML-RPC calls. Start() probes for
 * a running fldigi and launches one when nothing answers; Connect() then selects the RTTY modem
 * and starts the polling. Poll() gathers one round of answers and reports the differences, while
 * Post() carries commands the other way and ignores them unless connected. FState decides which
 * step may run. Drop() ends a link and raises FSession, by which callbacks recognise answers that
 * belong to an earlier one.
 */
#include "platform/rtty/FldigiChannel.h"

#include "platform/core/MessageText.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The small numbers come in through Post(); those from 0x8002 up go out through Report().
constexpr uint32_t kEnd = 2;
constexpr uint32_t kTransmit = 3;
constexpr uint32_t kCharacter = 4;
constexpr uint32_t kSwitches = 11;
constexpr uint32_t kSquelchLevel = 15;
constexpr uint32_t kStarted = 0x8002;
constexpr uint32_t kCharacterReport = 0x8003;
constexpr uint32_t kPTTReport = 0x8004;
constexpr uint32_t kSwitchReport = 0x8009;
constexpr uint32_t kLevelReport = 0x800B;
// The same bit carries the squelch switch in both directions; other bits of kSwitches are ignored.
constexpr int32_t kSquelchBit = 0x80;

// The answers of one poll, shared by its five callbacks. A single failed call clears Ok, and then
// nothing of the round is reported.
struct TRound {
    bool Ok = true;
    QString Trx;
    bool Squelch = false;
    double SquelchPercent = 0;
    double Quality = 0;
    QByteArray Text;
};

} // namespace

// Both timers are created stopped: Connect() starts the polling, and a successful launch starts
// the probing.
TFldigiChannel::TFldigiChannel()
    : FPollTimer(CreateTimer(kPollMs)), FProbeTimer(CreateTimer(kProbeMs))
{
    FPollTimer->OnTimer = [this] { Poll(); };
    FProbeTimer->OnTimer = [this] { Probe(false); };
    Launch = [](const QString& Program, const QStringList& Arguments) {
        // A detached process keeps running when this program ends; true means just that it was
        // started, not that it answers yet.
        return QProcess::startDetached(Program, Arguments);
    };
}

// Callbacks test whether FAlive still exists, not its value. As the last member it is destroyed
// first, so it has already expired when FRpc goes.
TFldigiChannel::~TFldigiChannel() { *FAlive = false; }

double TFldigiChannel::LevelToPercent(int32_t Level)
{
    // 512 gives 50.0; values outside the range are clamped first, so 2000 gives 100.0.
    return std::clamp(Level, 0, 1024) * 100.0 / 1024.0;
}

int32_t TFldigiChannel::PercentToLevel(double Percent)
{
    // NaN and infinity have no meaningful rounding and become 0. Otherwise 25 gives 256, 33.3
    // gives 341 (from 340.99), and 150 is clamped to 1024.
    if (!std::isfinite(Percent))
        return 0;
    return std::clamp(int32_t(std::lround(Percent * 1024.0 / 100.0)), 0, 1024);
}

QStringList TFldigiChannel::Arguments(uint16_t Port, const TRttyEngineStartOptions& Options)
{
    QStringList args{QStringLiteral("--xmlrpc-server-address"), QStringLiteral("127.0.0.1"),
                     QStringLiteral("--xmlrpc-server-port"), QString::number(Port)};
    if (Options.Hidden)
        args << QStringLiteral("-iconic");
    // Wanting either the menus or the buttons is enough to keep the full window.
    if (!Options.ControlMenues && !Options.ControlButtons)
        args << QStringLiteral("--wfall-only");
    return args;
}

void TFldigiChannel::Start(const QString& Program, const TRttyEngineStartOptions& Options)
{
    // While a start is under way or a link is up, the call changes nothing, not even the stored
    // program and options.
    if (FState != TState::Idle)
        return;
    FProgram = Program;
    FOptions = Options;
    FState = TState::Checking;
    Probe(true);
}

// Asks fldigi who it is. The first probe of a start launches fldigi when
// nothing answers; later ones wait for a launched fldigi to come up.
void TFldigiChannel::Probe(bool LaunchWhenSilent)
{
    // A tick that finds a probe still unanswered returns before the countdown, so it uses up no
    // attempt.
    if (FProbeInFlight)
        return;
    // With 300 attempts the countdown reaches 0 on the 300th probe, which is still sent; the next
    // tick gives -1 and ends the start.
    if (!LaunchWhenSilent && --FProbesLeft < 0) {
        FProbeTimer->SetEnabled(false);
        FState = TState::Idle;
        Status(QStringLiteral("fldigi did not answer on port %1").arg(Port()));
        return;
    }
    FProbeInFlight = true;
    const int session = FSession;
    std::weak_ptr<bool> alive = FAlive;
    FRpc.Call(QStringLiteral("fldigi.name_version"), {}, [this, alive, session, LaunchWhenSilent](const TXmlRpcResult& r) {
        if (alive.expired())
            return;
        FProbeInFlight = false;
        if (session != FSession || (FState != TState::Checking && FState != TState::Probing))
            return;
        if (r.Ok) {
            FProbeTimer->SetEnabled(false);
            Status(QStringLiteral("fldigi answers: %1").arg(r.Value.toString()));
            Connect();
            return;
        }
        // fldigi is still coming up; the probe timer tries again on its next tick.
        if (!LaunchWhenSilent)
            return;
        // PATH is searched only when no program was given. A given one must be an existing file,
        // so a bare name is not looked up on PATH.
        QString program = FProgram;
        if (program.isEmpty()) {
            program = QStandardPaths::findExecutable(QStringLiteral("fldigi"));
            if (program.isEmpty()) {
                FState = TState::Idle;
                Status(QStringLiteral("fldigi was not found on PATH"));
                return;
            }
        } else if (!QFileInfo(program).isFile()) {
            FState = TState::Idle;
            Status(QStringLiteral("the RTTY program %1 does not exist").arg(Shortened(program)));
            return;
        }
        if (!Launch || !Launch(program, Arguments(Port(), FOptions))) {
            FState = TState::Idle;
            Status(QStringLiteral("%1 could not be started").arg(Shortened(program)));
            return;
        }
        // Decides whether kEnd also terminates fldigi. Drop() leaves it set, so an fldigi of ours
        // that is found again after a lost link still counts as ours.
        FStartedByUs = true;
        FState = TState::Probing;
        FProbesLeft = kProbeRounds;
        FProbeTimer->SetEnabled(true);
        Status(QStringLiteral("fldigi started, waiting for it (its set-up wizard may be open)"));
    });
}

void TFldigiChannel::Connect()
{
    FState = TState::Connecting;
    const int session = FSession;
    std::weak_ptr<bool> alive = FAlive;
    FRpc.Call(QStringLiteral("modem.set_by_name"), {QStringLiteral("RTTY")}, [this, alive, session](const TXmlRpcResult& r) {
        if (alive.expired() || session != FSession)
            return;
        if (!r.Ok) {
            Drop(true);
            Status(QStringLiteral("fldigi refused the RTTY modem: %1").arg(r.Error));
            return;
        }
        // The state changes before kStarted is reported, because Post() discards commands in any
        // other state and the listener may answer at once.
        FState = TState::Connected;
        FFailedRounds = 0;
        FDropFirstText = true;
        FLastWasCR = false;
        FPollTimer->SetEnabled(true);
        Report(kStarted, 0);
    });
}

void TFldigiChannel::Poll()
{
    // Ticks during an unfinished round are skipped, so a slow fldigi is polled less often and
    // calls do not pile up.
    if (FState != TState::Connected || FRoundInFlight)
        return;
    FRoundInFlight = true;
    auto round = std::make_shared<TRound>();
    const int session = FSession;
    std::weak_ptr<bool> alive = FAlive;
    // Wraps a callback that stores one value. It touches only the shared round, never this, and so
    // needs no check of FAlive or the session.
    auto step = [round](std::function<void(const QVariant&)> take) {
        return [round, take](const TXmlRpcResult& r) {
            if (!r.Ok)
                round->Ok = false;
            else
                take(r.Value);
        };
    };
    FRpc.Call(QStringLiteral("main.get_trx_status"), {}, step([round](const QVariant& v) { round->Trx = v.toString(); }));
    FRpc.Call(QStringLiteral("main.get_squelch"), {}, step([round](const QVariant& v) {
        // The answer is accepted as text, where "1" means on, or as a number or boolean.
        round->Squelch = v.typeId() == QMetaType::QString ? v.toString().trimmed() == u"1" : v.toInt() != 0;
    }));
    FRpc.Call(QStringLiteral("main.get_squelch_level"), {}, step([round](const QVariant& v) { round->SquelchPercent = v.toDouble(); }));
    FRpc.Call(QStringLiteral("modem.get_quality"), {}, step([round](const QVariant& v) { round->Quality = v.toDouble(); }));
    // This call must stay last: its callback evaluates the round and relies on the four answers
    // before it being stored already.
    FRpc.Call(QStringLiteral("rx.get_data"), {}, [this, alive, session, round](const TXmlRpcResult& r) {
        if (alive.expired() || session != FSession)
            return;
        FRoundInFlight = false;
        if (!r.Ok)
            round->Ok = false;
        else
            round->Text = r.Value.typeId() == QMetaType::QByteArray ? r.Value.toByteArray() : r.Value.toString().toLatin1();
        if (!round->Ok) {
            RoundDone(false);
            return;
        }
        const bool ptt = round->Trx == u"tx" || round->Trx == u"tune";
        // After Drop() the remembered values are empty and differ from any answer, so the first
        // good round of a link reports them all.
        if (FPTT != ptt) {
            FPTT = ptt;
            Report(kPTTReport, ptt ? 1 : 0);
        }
        if (FSquelch != round->Squelch) {
            FSquelch = round->Squelch;
            Report(kSwitchReport, round->Squelch ? kSquelchBit : 0);
        }
        const int32_t signal = PercentToLevel(round->Quality);
        const int32_t level = PercentToLevel(round->SquelchPercent);
        if (FSignal != signal || FSquelchLevel != level) {
            FSignal = signal;
            FSquelchLevel = level;
            // The squelch level sits in the upper 16 bits and the signal in the lower; neither
            // exceeds 1024, so they cannot overlap. Squelch 50 % and quality 25 % give 512 and
            // 256, packed as 0x02000100.
            Report(kLevelReport, (level << 16) | signal);
        }
        if (FDropFirstText)
            FDropFirstText = false; // what fldigi decoded before we came
        else
            ReportText(round->Text);
        RoundDone(true);
    });
}

void TFldigiChannel::RoundDone(bool Ok)
{
    if (Ok) {
        FFailedRounds = 0;
        return;
    }
    // The first two failures in a row pass silently and the third ends the link; a good round in
    // between starts the count again.
    if (++FFailedRounds < kLostAfterRounds)
        return;
    // Dropping first means that whatever Lost() sets off finds the state Idle, where Start() is
    // accepted.
    Drop(true);
    Status(QStringLiteral("fldigi stopped answering"));
    Lost();
}

void TFldigiChannel::Drop(bool DropQueued)
{
    // Poll answers of the old session return before clearing FRoundInFlight, so the flag is reset
    // below; left set, it would stop the polling of the next link.
    ++FSession;
    FState = TState::Idle;
    FPollTimer->SetEnabled(false);
    FProbeTimer->SetEnabled(false);
    FRoundInFlight = false;
    FProbeInFlight = false;
    FFailedRounds = 0;
    FPTT.reset();
    FSquelch.reset();
    FSignal.reset();
    FSquelchLevel.reset();
    // kEnd passes false, so that commands posted just before it still go out.
    if (DropQueued)
        FRpc.DropQueued();
}

void TFldigiChannel::ReportText(const QByteArray& Bytes)
{
    // CR, LF and CR LF each become a single 13: "a\r\nb\n" is reported as 65, 13, 66, 13.
    // FLastWasCR is a member because a CR LF pair may be split between two rounds.
    for (const char c : Bytes) {
        const uint8_t b = uint8_t(c);
        if (b == '\n') {
            if (!FLastWasCR)
                Report(kCharacterReport, 13);
            FLastWasCR = false;
            continue;
        }
        FLastWasCR = b == '\r';
        // RTTY has no lower case; fldigi prints it when asked to.
        Report(kCharacterReport, b >= 'a' && b <= 'z' ? b - ('a' - 'A') : b);
    }
}

void TFldigiChannel::Post(uint32_t WParam, int32_t LParam)
{
    if (FState != TState::Connected)
        return;
    // A handler keeps a call from being joined with the characters around it.
    const TXmlRpcHandler alone = [](const TXmlRpcResult&) {};
    switch (WParam) {
    case kEnd: {
        // Drop() runs first and keeps the queue, so terminate is queued behind the commands
        // already waiting. An fldigi that was running before is left open.
        const bool ours = FStartedByUs;
        Drop(false);
        FStartedByUs = false;
        if (ours)
            FRpc.Call(QStringLiteral("fldigi.terminate"), {0}, alone);
        break;
    }
    case kTransmit:
        // 0 returns to receive at once, while 1 appends "^r", at which fldigi goes back to receive
        // after sending the text before it.
        switch (LParam) {
        case 2: FRpc.Call(QStringLiteral("main.tx"), {}, alone); break;
        case 0: FRpc.Call(QStringLiteral("main.rx"), {}, alone); break;
        case 1: FRpc.Call(QStringLiteral("text.add_tx"), {QStringLiteral("^r")}, alone); break;
        case 4: FRpc.Call(QStringLiteral("text.clear_tx"), {}, alone); break;
        default: break;
        }
        break;
    case kCharacter:
        // fldigi reads "^" as the start of a control code such as "^r", so it is dropped from
        // typed text, as is anything outside printable ASCII except 13.
        if (LParam == 13)
            FRpc.CallJoined(QStringLiteral("text.add_tx"), QStringLiteral("\n"));
        else if (LParam >= 32 && LParam < 127 && LParam != '^')
            FRpc.CallJoined(QStringLiteral("text.add_tx"), QString(QChar(char16_t(LParam))));
        break;
    case kSwitches:
        FRpc.Call(QStringLiteral("main.set_squelch"), {(LParam & kSquelchBit) != 0}, alone);
        break;
    case kSquelchLevel:
        FRpc.Call(QStringLiteral("main.set_squelch_level"), {LevelToPercent(LParam)}, alone);
        break;
    default:
        break; // no counterpart in fldigi
    }
}

} // namespace platform
