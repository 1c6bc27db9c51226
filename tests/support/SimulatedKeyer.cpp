/*
 * Plays a CW keyer at the byte level, over a pseudo-terminal or a serial device. Incoming bytes
 * pass through Feed to HandleByte, which collects commands with their parameters and queues text.
 * KeyNext and CharacterDone then take turns on one timer to key the queue, with keying_ at 0
 * meaning idle. Answers, echoes and status bytes all leave through Send, where silence and lost
 * bytes are simulated. Text is accepted only after the host has opened the keyer with admin
 * command 0x00 0x02.
 */
#include "tests/support/SimulatedKeyer.h"

#include "platform/serial/SerialComPort.h"
#include "tests/support/Pty.h"

#include <QSocketNotifier>
#include <algorithm>

namespace testsupport {
namespace {

// Parameter bytes after each host command 0x00..0x1F; admin (0x00) takes
// its sub-command and, for the echo test, one more (handled apart).
constexpr int kParams[32] = {1, 1, 1, 1, 2, 3, 1, 0, 0, 1, 0, 1, 1, 1, 1, 15,
                             1, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1, 2, 1, 1, 0, 0};

struct TCode {
    char ch;
    const char* code;
};

// The code of a character, or nullptr for one this keyer does not know.
const char* CodeOf(char ch)
{
    static const TCode codes[] = {{'A', ".-"},    {'B', "-..."},  {'C', "-.-."},  {'D', "-.."},   {'E', "."},     {'F', "..-."},
                 {'G', "--."},   {'H', "...."},  {'I', ".."},    {'J', ".---"},  {'K', "-.-"},   {'L', ".-.."},
                 {'M', "--"},    {'N', "-."},    {'O', "---"},   {'P', ".--."},  {'Q', "--.-"},  {'R', ".-."},
                 {'S', "..."},   {'T', "-"},     {'U', "..-"},   {'V', "...-"},  {'W', ".--"},   {'X', "-..-"},
                 {'Y', "-.--"},  {'Z', "--.."},  {'0', "-----"}, {'1', ".----"}, {'2', "..---"}, {'3', "...--"},
                 {'4', "....-"}, {'5', "....."}, {'6', "-...."}, {'7', "--..."}, {'8', "---.."}, {'9', "----."},
                 {'/', "-..-."}, {'?', "..--.."}, {'=', "-...-"}, {',', "--..--"}, {'.', ".-.-.-"}};
    // An empty code, unlike nullptr, marks a known character without elements, so spaces are still
    // queued when unknown characters are ignored.
    if (ch == ' ')
        return "";
    for (const auto& c : codes)
        if (c.ch == ch)
            return c.code;
    return nullptr;
}

// Element units (dot 1, dash 3, each followed by a one-unit gap) of a
// character; a space, or one without a code, lasts two (with the character
// gap, seven units between words).
int ElementUnits(char ch)
{
    const char* code = CodeOf(ch);
    if (!code || !*code)
        return 2;
    // 'A' (".-") gives 2 + 4 = 6 units.
    int units = 0;
    for (const char* s = code; *s; ++s)
        units += (*s == '-' ? 3 : 1) + 1;
    return units;
}

} // namespace

SimulatedKeyer::SimulatedKeyer(QObject* parent) : QObject(parent), timer_(platform::CreateTimer())
{
    timer_->OnTimer = [this] { CharacterDone(); };
}

SimulatedKeyer::~SimulatedKeyer() { HangUp(); }

int SimulatedKeyer::CharacterMs(char ch) const
{
    // At 20 WPM a dot lasts 60 ms, so 'E' takes (2 + 2) * 60 = 240 ms. The floor of 5 also keeps a
    // speed of 0 from dividing by zero.
    const int dotMs = 1200 / std::max(Speed(), 5);
    return (ElementUnits(ch) + 2) * dotMs; // the last element's gap + 2 = the 3-unit character gap
}

void SimulatedKeyer::Feed(const QByteArray& bytes)
{
    // Recorded before the silence check, so a test can see what was sent to a keyer that does not
    // answer.
    received_ += bytes;
    if (silent_)
        return;
    for (char c : bytes)
        HandleByte(uint8_t(c));
}

void SimulatedKeyer::HandleByte(uint8_t b)
{
    // A command in progress takes every byte, whatever it looks like: after 0x02, the byte 0x1E is
    // speed 30 and not a command.
    if (!command_.isEmpty()) {
        command_.append(char(b));
        const auto cmd = uint8_t(command_[0]);
        int needed = 1 + kParams[cmd];
        if (cmd == 0x00 && command_.size() >= 2 && command_[1] == 0x04)
            needed = 3; // echo test: sub-command and the byte to echo
        if (command_.size() < needed)
            return;
        // Copied and cleared before it is carried out, so the next byte starts afresh even if a
        // callback feeds one.
        const QByteArray c = command_;
        command_.clear();
        const auto p = [&](int i) { return int(uint8_t(c[i])); };
        switch (cmd) {
        case 0x00:
            switch (p(1)) {
            case 0x02:
                host_ = true;
                Send(QByteArray(1, kVersion));
                if (OnHostMode)
                    OnHostMode(true);
                break;
            case 0x03:
                host_ = false;
                // Only waiting text goes; the character on the timer still ends through
                // CharacterDone.
                queue_.clear();
                if (OnHostMode)
                    OnHostMode(false);
                break;
            case 0x04:
                // A wrong echo differs in the lowest bit: 0x55 comes back as 0x54.
                Send(QByteArray(1, char(wrongEcho_ ? p(2) ^ 0x01 : p(2))));
                break;
            default: break; // calibration and the rest change nothing here
            }
            return;
        case 0x02:
            speed_ = p(1);
            if (OnSpeedCommand)
                OnSpeedCommand(speed_);
            return;
        case 0x05:
            min_ = p(1);
            range_ = p(2);
            return;
        case 0x0B: keyDown_ = p(1) != 0; return;
        case 0x0E: mode_ = p(1); return;
        default: return;
        }
    }
    if (b < 0x20) {
        // Until the host opens the keyer, admin is the only command that gets through.
        if (b != 0x00 && !host_)
            return;
        switch (b) {
        case 0x07: // pot value
            // The low six bits hold the pot's distance from the minimum: pot 25 with minimum 10
            // gives 0x8F. Command 0x05 can move the minimum after the pot was set, hence the
            // clamp.
            Send(QByteArray(1, char(0x80 | std::clamp(pot_ - min_, 0, 63))));
            return;
        case 0x0A: // clear the buffer; the character being keyed ends too
            queue_.clear();
            timer_->SetEnabled(false);
            keying_ = 0;
            if (busy_ || xoff_) {
                busy_ = xoff_ = false;
                SendStatus();
            }
            return;
        case 0x15: SendStatus(); return;
        }
        if (kParams[b] > 0)
            command_ = QByteArray(1, char(b));
        return;
    }
    if (!host_ || b > 'Z' || (ignoresUnknown_ && !CodeOf(char(b))))
        return;
    queue_.append(char(b));
    // An idle keyer starts at once. Otherwise the host is told once, when the queue first passes
    // kXOffLevel.
    if (!keying_)
        KeyNext();
    else if (!xoff_ && queue_.size() > kXOffLevel) {
        xoff_ = true;
        SendStatus();
    }
}

// Idle is 0xC0, busy 0xC4, busy with a full buffer 0xC5. The two top bits set it apart from pot
// bytes (0x80 to 0xBF) and echoed text (below 0x80).
void SimulatedKeyer::SendStatus() { Send(QByteArray(1, char(0xC0 | (busy_ ? 0x04 : 0) | (xoff_ ? 0x01 : 0)))); }

void SimulatedKeyer::KeyNext()
{
    if (queue_.isEmpty()) {
        keying_ = 0;
        if (busy_) {
            busy_ = false;
            SendStatus();
        }
        return;
    }
    keying_ = queue_[0];
    queue_.remove(0, 1);
    if (!busy_) {
        busy_ = true;
        SendStatus();
    }
    // Released only below half the level, so the status does not flip with every character near
    // the limit.
    if (xoff_ && queue_.size() < kXOffLevel / 2) {
        xoff_ = false;
        SendStatus();
    }
    timer_->SetEnabled(false);
    timer_->SetInterval(CharacterMs(keying_));
    timer_->SetEnabled(true);
}

void SimulatedKeyer::CharacterDone()
{
    timer_->SetEnabled(false);
    const char ch = keying_;
    keying_ = 0;
    // Nothing is being keyed, as after a clear command.
    if (!ch)
        return;
    keyed_.append(ch);
    if (mode_ & 0x04)
        Send(QByteArray(1, ch));
    if (OnKeyed)
        OnKeyed(ch);
    KeyNext();
}

void SimulatedKeyer::SetPot(int wpm)
{
    // The offset must fit the six bits of a pot byte, so the pot stays within 63 WPM of the
    // minimum.
    pot_ = std::clamp(wpm, min_, min_ + 63);
    if (host_)
        Send(QByteArray(1, char(0x80 | (pot_ - min_))));
}

void SimulatedKeyer::Send(const QByteArray& bytes)
{
    if (silent_ || bytes.isEmpty())
        return;
    // The loss runs on across calls: with 2 to lose, a one-byte answer vanishes and 1 remains.
    // When part of the bytes survive, toLose_ has reached 0, so the inner call sends them.
    if (toLose_ > 0) {
        const int lost = std::min(toLose_, int(bytes.size()));
        toLose_ -= lost;
        if (lost == bytes.size())
            return;
        Send(bytes.mid(lost));
        return;
    }
    if (OnOutput)
        OnOutput(bytes);
    if (pty_ && pty_->IsOpen())
        pty_->Write(bytes);
    if (device_ && device_->Connected())
        device_->Write(bytes);
}

bool SimulatedKeyer::OpenPty(QString* error, const QString& linkPath)
{
    HangUp();
    pty_ = std::make_unique<Pty>();
    if (!pty_->IsOpen()) {
        if (error)
            *error = pty_->Error();
        pty_.reset();
        return false;
    }
    if (!linkPath.isEmpty() && !pty_->LinkAs(linkPath, error)) {
        pty_.reset();
        return false;
    }
    readNotifier_ = new QSocketNotifier(pty_->MasterFd(), QSocketNotifier::Read, this);
    connect(readNotifier_, &QSocketNotifier::activated, this, [this] { Feed(pty_->ReadAvailable()); });
    return true;
}

bool SimulatedKeyer::OpenDevice(const QString& path, QString* error)
{
    HangUp();
    auto port = std::make_unique<platform::TSerialComPort>();
    port->Port = path;
    port->BaudRate = platform::TBaudRate::br1200;
    if (!port->Open(error))
        return false;
    // The callback goes through device_ because the local port is moved from on the next line.
    port->OnRxChar = [this](int) { Feed(device_->Read(device_->InputCount())); };
    device_ = std::move(port);
    return true;
}

QString SimulatedKeyer::PortName() const
{
    if (device_)
        return device_->Port;
    return pty_ ? pty_->PortPath() : QString();
}

void SimulatedKeyer::HangUp()
{
    // The notifier goes before the descriptor it watches is closed. Deleting a null pointer does
    // nothing, so HangUp may be called repeatedly.
    delete readNotifier_;
    readNotifier_ = nullptr;
    if (pty_)
        pty_->HangUp();
    if (device_) {
        // Detached first, since the callback uses device_, which is about to be released.
        device_->OnRxChar = nullptr;
        device_->Close();
        device_.reset();
    }
}

} // namespace testsupport
