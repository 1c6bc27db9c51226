// The wire of the remote-control link as pure code, no sockets: the line
// framer, the texts of the login dialogue, a formatter and a parser per line
// type, the order in which the server tries the prefixes, and the client's
// reading of a line that holds several messages. Used by the server
// (DMServer), the client (RemoteClientInterface, DMClient) and the modules
// whose lines ride on the link.
//
// A line is "XX:" + payload; a writer ends it with CR LF, a reader splits on
// LF and drops one CR. Bytes are Latin-1 both ways, so CAT text relayed
// after "A0:" reaches the radio byte for byte; a writer sends a character
// beyond Latin-1 as its Windows-1252 byte where it has one.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

namespace remote {

// --- Framing -------------------------------------------------------------------

// Longest line a reader takes, without its CR LF. Nothing on the link comes
// near it; a peer that never sends LF must not fill memory.
constexpr int kMaxLineLength = 8 * 1024;

// Latin-1, and Windows-1252 for the characters beyond Latin-1 it holds
// ("€", "š"); any other becomes "?".
QByteArray EncodeLine(const QString& Line);
// A text as a peer typed it: the line's bytes read as UTF-8 when they are
// valid UTF-8, else as Windows-1252 (a peer on Windows).
QString DecodeLineText(const QString& Text);

class TLineFramer {
public:
    enum class TResult { None, Line, TooLong };

    void Append(const QByteArray& Bytes);
    // The next complete line; TooLong once for each line over the cap, whose
    // bytes are dropped up to and including its LF.
    TResult Next(QString& Line);
    // Bytes of an incomplete line held.
    int Pending() const { return int(FBuffer.size()); }
    void Clear();

private:
    QByteArray FBuffer;
    bool FDiscarding = false;
};

// --- Login dialogue --------------------------------------------------------------

QString WelcomeLine(const QString& Hostname);
inline const QString kYourCallsign = QStringLiteral("MG:Your Callsign:");
inline const QString kYourPassword = QStringLiteral("MG:Your Password:");
inline const QString kLoginOK = QStringLiteral("MG:Login OK");
inline const QString kUserNotRegistered = QStringLiteral("MG:User not registered. Disconnect.");
inline const QString kWrongLogin = QStringLiteral("MG:Wrong Login. Disconnect.");
QString ShutdownLine(const QString& Hostname);
// Before a restart with new settings: "MG:" + host + " restarts with new
// settings, connect again".
QString RestartLine(const QString& Hostname);
// "MG:" + Text: after login a client shows what is none of the login
// dialogue's and no closing word; a peer that does not know it ignores it.
QString NoticeLine(const QString& Text);
// The station's radio port, as notices: gone (with the reason and how often
// it is tried again) and open again. An older client shows them as text.
QString RadioLostText(const QString& Port, const QString& Reason, int RetrySeconds);
QString RadioBackText(const QString& Port);
struct TRadioNotice {
    bool Lost = false;
    QString Port;
    QString Reason;
    int RetrySeconds = 0;
};
// Nothing when the payload is no radio notice.
std::optional<TRadioNotice> ParseRadioNotice(const QString& Payload);
// Whether an "MG:" payload (prefix and final ";" gone) is one of the
// server's words before it closes the link.
bool IsClosingWord(const QString& Payload);
QString CallsignLine(const QString& Username);
QString PasswordLine(const QString& Password);

// A login answer of a client: the text after "Callsign " or "Password " (of a
// payload that lost "MG:" and one final ";"). Empty when it is neither or the
// text is empty.
enum class TLoginAnswer { None, Callsign, Password };
TLoginAnswer ParseLoginAnswer(const QString& Payload, QString& Text);

// --- Time stamp --------------------------------------------------------------------

// "yyyymmdd-hhnnsszzz", 18 characters, of a local time.
QString FormatStamp(const QDateTime& Local);
// Strict: 18 characters, digits where digits go, a valid date and time.
std::optional<QDateTime> ParseStamp(const QString& Stamp);
QString HeartbeatLine(const QString& Stamp);

// --- State lines -------------------------------------------------------------------

inline QChar BoolChar(bool Value) { return Value ? u'1' : u'0'; }

QString IdentificationLine(const QString& Identification);  // "ID:%s;"
QString MeterSwitchLine(bool On);                           // "SM:1" (a change)
QString MeterSwitchLoginLine(bool On);                      // "SM:1;" (at login)
// Formats a and b: "WS:min|speed|max|pot|open;".
QString SpeedLine(int MinWPM, int Speed, int MaxWPM, int SpeedPot, bool Open);
// Format c: "WT:speed|pot;".
QString SpeedPotLine(int Speed, int SpeedPot);
// Format d: "WR:status|source|min|max|speed|pot;".
QString KeyerStateLine(int Status, int Source, int MinWPM, int MaxWPM, int Speed, int SpeedPot);
QString VoiceKeyerLine(const QString& Payload); // "DV:" + payload
// The RTTY state of the login, four messages on one line.
QString RTTYStateLine(bool Connected, bool BandPassFilter, bool Squelch, int SquelchLevel);
QString CATLine(const QString& CATText); // "A0:" + text

// A number field: decimal digits, optionally after "-"; nothing else.
std::optional<int32_t> ParseNumber(const QString& Text);
// A field the receiver keeps in a byte.
std::optional<uint8_t> ParseByte(const QString& Text);

// --- Server side -------------------------------------------------------------------

// The prefixes in the order the server tries them; the RTTY form (at least
// 3 characters, "R" first, ":" third) comes after all of them.
enum class TServerLineKind { A0, SM, WC, WK, WS, WT, DV, MG, PI, RTTY, Unknown };

struct TServerLine {
    TServerLineKind Kind = TServerLineKind::Unknown;
    // After the prefix. "WK:", "MG:" and RTTY lose one final ";".
    QString Payload;
    // RTTY only: the command letter.
    QChar Letter;
};
TServerLine ParseServerLine(const QString& Line);
bool IsRTTYForm(const QString& Text);

// The meter switch of an "SM:" payload: "0" first is off, anything else on;
// nothing when the payload is empty.
std::optional<bool> ParseMeterSwitch(const QString& Payload);
// The speed a server takes: "WS:" between the first and second "|", "WT:"
// before the first "|".
std::optional<uint8_t> ServerSpeedOfWS(const QString& Payload);
std::optional<uint8_t> ServerSpeedOfWT(const QString& Payload);

// --- Client side ---------------------------------------------------------------------

// Login and heartbeat lines go to the link, not the dispatcher.
bool IsLoginOrHeartbeat(const QString& Line);

enum class TClientMessageKind { A0, ID, SM, WK, WR, WS, WT, DV, RTTY };

struct TClientMessage {
    TClientMessageKind Kind = TClientMessageKind::A0;
    // After the prefix. Messages that end at their ";" carry the text before
    // it; the others carry the rest of the line.
    QString Body;
    QChar Letter; // RTTY only
};

// Takes the messages out of one server line in the order the client reads
// them: while the rest contains "A0:", "ID:", "SM:", "WK:", "WR:", "WS:",
// "WT:", or starts with "DV:" or the RTTY form, the first of those that
// applies is taken. "WR:", "WT:" and RTTY messages end at their first ";";
// the others take the rest of the line. What stood in front of a message
// is read on.
class TClientLineReader {
public:
    explicit TClientLineReader(const QString& Line) : FRest(Line) {}
    bool Next(TClientMessage& Message);

private:
    QString FRest;
};

struct TKeyerStateFields {
    uint8_t Status = 0;
    uint8_t Source = 0;
    uint8_t MinWPM = 0;
    uint8_t MaxWPM = 0;
    uint8_t Speed = 0;
    uint8_t SpeedPot = 0;
};
// A "WR:" body: six fields; status and source are the first character of
// their fields. Nothing when a field does not parse.
std::optional<TKeyerStateFields> ParseKeyerState(const QString& Body);

struct TSpeedFields {
    uint8_t MinWPM = 0;
    uint8_t Speed = 0;
    uint8_t MaxWPM = 0;
    // Absent in the three-field form.
    std::optional<uint8_t> SpeedPot;
};
// A "WS:" body as the client reads it: three fields, or five (the fifth, the
// open flag, is not read).
std::optional<TSpeedFields> ParseClientSpeed(const QString& Body);

struct TSpeedPotFields {
    uint8_t Speed = 0;
    uint8_t SpeedPot = 0;
};
std::optional<TSpeedPotFields> ParseClientSpeedPot(const QString& Body);

} // namespace remote
