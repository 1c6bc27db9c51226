/*
 * Defines the text of the remote-control link in both directions: builds the outgoing lines, cuts
 * received bytes into lines and takes those lines apart. Bytes go through TLineFramer; a line
 * received by the server then goes to ParseServerLine, one received by the client to
 * TClientLineReader, and the small parsers read numbers from the payloads. Only the framer and the
 * reader keep state between calls, an unfinished buffer and the unread rest of a line. Most
 * parsers answer malformed input with nullopt, so the caller decides what to do with it.
 */
#include "remote/RemoteProtocol.h"

#include "platform/core/TextCodec.h"

#include <QStringList>
#include <array>

namespace remote {

// --- Framing -------------------------------------------------------------------

QByteArray EncodeLine(const QString& Line)
{
    // toLatin1 gives one byte for each QChar, so index i means the same character in Line and in
    // bytes. The loop below relies on that.
    QByteArray bytes = Line.toLatin1();
    // Beyond Latin-1, a peer on Windows reads its ANSI code page (Windows-1252
    // in the West): "€" in a password or a host name goes as that byte, not "?".
    for (qsizetype i = 0; i < Line.size(); ++i)
        if (Line.at(i).unicode() > 0xFF)
            bytes[i] = platform::EncodeWindows1252(QStringView(Line).mid(i, 1)).at(0);
    bytes += "\r\n";
    return bytes;
}

QString DecodeLineText(const QString& Text)
{
    // The framer made each received byte one Latin-1 character, so toLatin1 gives the original
    // bytes back without loss and they can be decoded anew. Text from another source may hold
    // characters that don't survive this step.
    return platform::DecodeText(Text.toLatin1());
}

void TLineFramer::Append(const QByteArray& Bytes)
{
    // Pieces may be cut anywhere, even between CR and LF; Next waits until the LF is there.
    FBuffer += Bytes;
}

void TLineFramer::Clear()
{
    FBuffer.clear();
    // If this flag stayed set, the next connection's first line would be swallowed up to its LF.
    FDiscarding = false;
}

TLineFramer::TResult TLineFramer::Next(QString& Line)
{
    // Callers repeat the call until it gives None. Example: "ab\r\ncd" gives the line "ab", then
    // None, with "cd" kept for the next Append. Line is written only when the result is Line.
    for (;;) {
        const qsizetype lf = FBuffer.indexOf('\n');
        if (FDiscarding) {
            if (lf < 0) {
                FBuffer.clear();
                return TResult::None;
            }
            // The end of an oversized line already reported: its tail goes without a second
            // TooLong, and the same call carries on with the next line.
            FBuffer.remove(0, lf + 1);
            FDiscarding = false;
            continue;
        }
        if (lf < 0) {
            if (FBuffer.size() <= kMaxLineLength)
                return TResult::None;
            // Over the cap without an end: drop it and the rest up to its LF.
            FBuffer.clear();
            FDiscarding = true;
            return TResult::TooLong;
        }
        qsizetype length = lf;
        // The CR is optional, so a bare LF ends a line too.
        if (length > 0 && FBuffer.at(length - 1) == '\r')
            --length;
        // Here the LF has already been found, so the oversized line is removed whole and nothing
        // is left to discard.
        const bool tooLong = length > kMaxLineLength;
        if (!tooLong)
            Line = QString::fromLatin1(FBuffer.constData(), length);
        FBuffer.remove(0, lf + 1);
        return tooLong ? TResult::TooLong : TResult::Line;
    }
}

// --- Login dialogue --------------------------------------------------------------

QString WelcomeLine(const QString& Hostname)
{
    return QStringLiteral("MG:Welcome to ") + Hostname + QStringLiteral(" FT-2000 Remote Base Server");
}

QString ShutdownLine(const QString& Hostname)
{
    // IsClosingWord compares the end of the text, so the host name has to stay in front and
    // nothing may follow the wording.
    return QStringLiteral("MG:") + Hostname + QStringLiteral(" is shutting down");
}

QString RestartLine(const QString& Hostname)
{
    return QStringLiteral("MG:") + Hostname + QStringLiteral(" restarts with new settings, connect again");
}

QString NoticeLine(const QString& Text) { return QStringLiteral("MG:") + Text; }

namespace {
// These pieces serve both the building and the parsing of the radio notices, so the two can't
// drift apart. Their spaces and punctuation are part of what is matched.
const QString kRadioPort = QStringLiteral("Radio port ");
const QString kLost = QStringLiteral(" lost: ");
const QString kRetry = QStringLiteral(". Trying again every ");
const QString kSeconds = QStringLiteral(" s.");
const QString kBack = QStringLiteral(" open again.");
} // namespace

QString RadioLostText(const QString& Port, const QString& Reason, int RetrySeconds)
{
    // Example: "Radio port COM3 lost: busy. Trying again every 5 s." ParseRadioNotice takes this
    // apart again.
    return kRadioPort + Port + kLost + Reason + kRetry + QString::number(RetrySeconds) + kSeconds;
}

QString RadioBackText(const QString& Port) { return kRadioPort + Port + kBack; }

std::optional<TRadioNotice> ParseRadioNotice(const QString& Payload)
{
    if (!Payload.startsWith(kRadioPort))
        return std::nullopt;
    const QString rest = Payload.mid(kRadioPort.size());
    TRadioNotice notice;
    // The test for the lost wording keeps a loss whose reason ends in " open again." from being
    // read as a return.
    if (rest.endsWith(kBack) && !rest.contains(kLost)) {
        notice.Port = rest.chopped(kBack.size());
        return notice.Port.isEmpty() ? std::nullopt : std::optional(notice);
    }
    // For "COM3 lost: busy. Trying again every 5 s." lost is 4 and retry is 15, so the port is the
    // first 4 characters and the reason the 15 - 4 - 7 = 4 from position 11, "busy". The last
    // retry wording is taken, so a reason may contain that wording itself.
    const int lost = rest.indexOf(kLost);
    const int retry = rest.lastIndexOf(kRetry);
    // An index of 0 would mean an empty port and -1 no match. The reason may be empty, but the
    // retry part must not begin before the lost wording ends.
    if (lost <= 0 || retry < lost + kLost.size() || !rest.endsWith(kSeconds))
        return std::nullopt;
    const QString seconds = rest.mid(retry + kRetry.size(), rest.size() - retry - kRetry.size() - kSeconds.size());
    const std::optional<int32_t> n = ParseNumber(seconds);
    if (!n || *n < 0)
        return std::nullopt;
    notice.Lost = true;
    notice.Port = rest.left(lost);
    notice.Reason = rest.mid(lost + kLost.size(), retry - lost - kLost.size());
    notice.RetrySeconds = *n;
    return notice;
}

bool IsClosingWord(const QString& Payload)
{
    // With an empty host name and without "MG:", the two line builders leave just their fixed
    // endings, such as " is shutting down", which fit whatever host name stands in front. The
    // refusal of an unregistered user must match as a whole.
    return Payload.endsWith(ShutdownLine(QString()).mid(3)) || Payload.endsWith(RestartLine(QString()).mid(3)) ||
           Payload == kUserNotRegistered.mid(3);
}

QString CallsignLine(const QString& Username)
{
    return QStringLiteral("MG:Callsign ") + Username;
}

QString PasswordLine(const QString& Password)
{
    return QStringLiteral("MG:Password ") + Password;
}

TLoginAnswer ParseLoginAnswer(const QString& Payload, QString& Text)
{
    static const QString callsign = QStringLiteral("Callsign ");
    static const QString password = QStringLiteral("Password ");
    // Cleared first, so None comes back with an empty Text and not with one of an earlier call.
    Text.clear();
    TLoginAnswer kind = TLoginAnswer::None;
    if (Payload.startsWith(callsign))
        kind = TLoginAnswer::Callsign;
    else if (Payload.startsWith(password))
        kind = TLoginAnswer::Password;
    else
        return TLoginAnswer::None;
    // Both prefixes are 9 characters long, so the size of one serves for either. A new wording of
    // another length would need its own cut.
    Text = Payload.mid(callsign.size());
    return kind;
}

// --- Time stamp --------------------------------------------------------------------

QString FormatStamp(const QDateTime& Local)
{
    // 8 digits, a dash and 9 digits make 18 characters; 14:25:30.123 becomes "142530123" after the
    // dash. The fixed width lets HandleEcho cut the stamp by length and makes text order equal to
    // time order.
    return Local.toString(QStringLiteral("yyyyMMdd-hhmmsszzz"));
}

std::optional<QDateTime> ParseStamp(const QString& Stamp)
{
    // The length is checked first because the fields below are read at fixed positions.
    if (Stamp.size() != 18 || Stamp.at(8) != u'-')
        return std::nullopt;
    // Gives -1 at the first character that isn't 0 to 9, so signs and spaces are refused as well.
    const auto field = [&Stamp](int from, int count) -> int {
        int value = 0;
        for (int i = from; i < from + count; ++i) {
            const QChar c = Stamp.at(i);
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c.unicode() - u'0');
        }
        return value;
    };
    const int year = field(0, 4), month = field(4, 2), day = field(6, 2);
    const int hour = field(9, 2), minute = field(11, 2), second = field(13, 2), ms = field(15, 3);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || ms < 0)
        return std::nullopt;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, ms);
    // The digits alone may still name a month 13 or an hour 25, which this refuses.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // The stamp carries no zone, so it is read in the zone of the machine that parses it.
    return QDateTime(date, time, Qt::LocalTime);
}

QString HeartbeatLine(const QString& Stamp)
{
    return QStringLiteral("PI:") + Stamp + u';';
}

// --- State lines -------------------------------------------------------------------

QString IdentificationLine(const QString& Identification)
{
    return QStringLiteral("ID:") + Identification + u';';
}

QString MeterSwitchLine(bool On)
{
    return QStringLiteral("SM:") + BoolChar(On);
}

QString MeterSwitchLoginLine(bool On)
{
    // ParseMeterSwitch looks at the first character only, so it reads this form and the one
    // without a semicolon alike.
    return MeterSwitchLine(On) + u';';
}

QString SpeedLine(int MinWPM, int Speed, int MaxWPM, int SpeedPot, bool Open)
{
    // The speed stands between its limits here, while KeyerStateLine puts both limits before it.
    // ParseClientSpeed reads the first four fields and ignores the fifth.
    return QStringLiteral("WS:%1|%2|%3|%4|%5;").arg(MinWPM).arg(Speed).arg(MaxWPM).arg(SpeedPot).arg(BoolChar(Open));
}

QString SpeedPotLine(int Speed, int SpeedPot)
{
    return QStringLiteral("WT:%1|%2;").arg(Speed).arg(SpeedPot);
}

QString KeyerStateLine(int Status, int Source, int MinWPM, int MaxWPM, int Speed, int SpeedPot)
{
    // The order is minimum, maximum, speed, pot, and ParseKeyerState depends on it.
    return QStringLiteral("WR:%1|%2|%3|%4|%5|%6;")
        .arg(Status)
        .arg(Source)
        .arg(MinWPM)
        .arg(MaxWPM)
        .arg(Speed)
        .arg(SpeedPot);
}

QString VoiceKeyerLine(const QString& Payload)
{
    return QStringLiteral("DV:") + Payload;
}

QString RTTYStateLine(bool Connected, bool BandPassFilter, bool Squelch, int SquelchLevel)
{
    // Four messages in one line. TClientLineReader cuts them apart at the semicolons and gives the
    // letters S, B, Q and R one after the other.
    return QStringLiteral("RS:%1;RB:%2;RQ:%3;RR:%4;")
        .arg(BoolChar(Connected))
        .arg(BoolChar(BandPassFilter))
        .arg(BoolChar(Squelch))
        .arg(SquelchLevel);
}

QString CATLine(const QString& CATText)
{
    return QStringLiteral("A0:") + CATText;
}

std::optional<int32_t> ParseNumber(const QString& Text)
{
    int i = 0;
    const bool negative = Text.startsWith(u'-');
    if (negative)
        i = 1;
    // A lone "-" or an empty text has no digits. At most 9 digits are taken, so the value stays
    // within 999999999 and can't overflow int32_t; leading zeros count towards the 9.
    if (i >= Text.size() || Text.size() - i > 9)
        return std::nullopt;
    int32_t value = 0;
    for (; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return negative ? -value : value;
}

std::optional<uint8_t> ParseByte(const QString& Text)
{
    const std::optional<int32_t> v = ParseNumber(Text);
    // The range is checked before the cast, or 256 would turn into 0.
    if (!v || *v < 0 || *v > 255)
        return std::nullopt;
    return uint8_t(*v);
}

// --- Server side -------------------------------------------------------------------

namespace {

QString DropFinalSemicolon(const QString& Text)
{
    // Takes off one semicolon at most: "a;;" becomes "a;".
    return Text.endsWith(u';') ? Text.left(Text.size() - 1) : Text;
}

struct TServerPrefix {
    const char* Prefix;
    TServerLineKind Kind;
};
// The order decides: the first prefix the line starts with wins.
constexpr std::array<TServerPrefix, 9> kServerPrefixes{{
    {"A0:", TServerLineKind::A0},
    {"SM:", TServerLineKind::SM},
    {"WC:", TServerLineKind::WC},
    {"WK:", TServerLineKind::WK},
    {"WS:", TServerLineKind::WS},
    {"WT:", TServerLineKind::WT},
    {"DV:", TServerLineKind::DV},
    {"MG:", TServerLineKind::MG},
    {"PI:", TServerLineKind::PI},
}};

} // namespace

bool IsRTTYForm(const QString& Text)
{
    // The length test comes first so that at(2) exists. The middle character may be anything;
    // "WR:" doesn't match because of its first letter.
    return Text.size() >= 3 && Text.at(0) == u'R' && Text.at(2) == u':';
}

TServerLine ParseServerLine(const QString& Line)
{
    TServerLine out;
    for (const TServerPrefix& p : kServerPrefixes) {
        if (!Line.startsWith(QLatin1String(p.Prefix)))
            continue;
        out.Kind = p.Kind;
        // Every prefix in the table is three characters long, and this cut depends on it. Other
        // kinds than WK and MG keep a final semicolon: "WT:25|18;" gives "25|18;".
        out.Payload = Line.mid(3);
        if (p.Kind == TServerLineKind::WK || p.Kind == TServerLineKind::MG)
            out.Payload = DropFinalSemicolon(out.Payload);
        return out;
    }
    // Reached only when no table prefix fits. "RS:1;" gives the letter S and the payload "1"; a
    // line of no known form comes back with the default kind.
    if (IsRTTYForm(Line)) {
        out.Kind = TServerLineKind::RTTY;
        out.Letter = Line.at(1);
        out.Payload = DropFinalSemicolon(Line.mid(3));
    }
    return out;
}

std::optional<bool> ParseMeterSwitch(const QString& Payload)
{
    if (Payload.isEmpty())
        return std::nullopt;
    // Any first character other than "0" means on, and the rest isn't looked at.
    return Payload.at(0) != u'0';
}

std::optional<uint8_t> ServerSpeedOfWS(const QString& Payload)
{
    // The speed is the second field and needs a bar on both sides: in "10|25|40" the bars are at 2
    // and 5, so 2 characters from position 3 give 25.
    const qsizetype first = Payload.indexOf(u'|');
    if (first < 0)
        return std::nullopt;
    const qsizetype second = Payload.indexOf(u'|', first + 1);
    if (second < 0)
        return std::nullopt;
    return ParseByte(Payload.mid(first + 1, second - first - 1));
}

std::optional<uint8_t> ServerSpeedOfWT(const QString& Payload)
{
    // Only the part before the first bar is read, so a final semicolon after the pot value does no
    // harm: "25|18;" gives 25.
    const qsizetype first = Payload.indexOf(u'|');
    if (first < 0)
        return std::nullopt;
    return ParseByte(Payload.left(first));
}

// --- Client side ---------------------------------------------------------------------

bool IsLoginOrHeartbeat(const QString& Line)
{
    // Looks anywhere in the line, as TRemoteClientInterface::HandleLine does when it keeps such
    // lines from OnRXCommand.
    return Line.contains(QLatin1String("MG:")) || Line.contains(QLatin1String("PI:"));
}

namespace {

// EndsAtSemicolon tells whether a message stops at its first semicolon, leaving what follows for
// later calls, or takes the remainder of the line.
struct TClientPrefix {
    const char* Prefix;
    TClientMessageKind Kind;
    bool EndsAtSemicolon;
};
// The order is the priority of the search, not the order within a line: an earlier entry is found
// first even when it stands further right.
constexpr std::array<TClientPrefix, 7> kClientPrefixes{{
    {"A0:", TClientMessageKind::A0, false},
    {"ID:", TClientMessageKind::ID, false},
    {"SM:", TClientMessageKind::SM, false},
    {"WK:", TClientMessageKind::WK, false},
    {"WR:", TClientMessageKind::WR, true},
    {"WS:", TClientMessageKind::WS, false},
    {"WT:", TClientMessageKind::WT, true},
}};

} // namespace

bool TClientLineReader::Next(TClientMessage& Message)
{
    // A message is cut out of the rest; text in front of it stays for the
    // next turn, so a message that precedes one of an earlier kind is read
    // after it rather than lost.
    const auto take = [this](qsizetype at, bool endsAtSemicolon, TClientMessage& m) {
        const qsizetype bodyStart = at + 3;
        const qsizetype semicolon = endsAtSemicolon ? FRest.indexOf(u';', bodyStart) : -1;
        // Without a semicolon, wanted or found, the body runs to the end and only the text in
        // front is left.
        if (semicolon < 0) {
            m.Body = FRest.mid(bodyStart);
            FRest.truncate(at);
            return;
        }
        m.Body = FRest.mid(bodyStart, semicolon - bodyStart);
        // Only the message and its semicolon go; the text before and after it is joined.
        FRest.remove(at, semicolon + 1 - at);
    };
    // Example: "WT:25|18;SM:1" gives SM with "1" first, since SM stands higher in the table, then
    // WT with "25|18", then false. Each message found shortens the rest by at least its prefix, so
    // repeated calls come to an end.
    for (const TClientPrefix& p : kClientPrefixes) {
        const qsizetype at = FRest.indexOf(QLatin1String(p.Prefix));
        if (at < 0)
            continue;
        Message = TClientMessage{};
        Message.Kind = p.Kind;
        take(at, p.EndsAtSemicolon, Message);
        return true;
    }
    // Unlike the table's prefixes this one counts only at the front of the rest, and its body is
    // all that remains.
    if (FRest.startsWith(QLatin1String("DV:"))) {
        Message = TClientMessage{};
        Message.Kind = TClientMessageKind::DV;
        take(0, false, Message);
        return true;
    }
    if (IsRTTYForm(FRest)) {
        Message = TClientMessage{};
        Message.Kind = TClientMessageKind::RTTY;
        Message.Letter = FRest.at(1);
        take(0, true, Message);
        return true;
    }
    // What is left has no known form and is dropped, so the reader is empty once it has returned
    // false. Message is left as it was.
    FRest.clear();
    return false;
}

namespace {

// The fields of a body up to its first ";".
QStringList FieldsOf(const QString& Body)
{
    const qsizetype semicolon = Body.indexOf(u';');
    // Empty fields are kept, so "10||40" still has three and the positions don't shift; ParseByte
    // then refuses the empty one.
    return (semicolon < 0 ? Body : Body.left(semicolon)).split(u'|');
}

std::optional<uint8_t> FirstDigit(const QString& Field)
{
    if (Field.isEmpty() || Field.at(0) < u'0' || Field.at(0) > u'9')
        return std::nullopt;
    // Only the first character counts, so "12" gives 1.
    return uint8_t(Field.at(0).unicode() - u'0');
}

} // namespace

std::optional<TKeyerStateFields> ParseKeyerState(const QString& Body)
{
    const QStringList f = FieldsOf(Body);
    // Further fields are ignored, but one unreadable field among the six refuses the whole body,
    // so no half-filled state gets out.
    if (f.size() < 6)
        return std::nullopt;
    const auto status = FirstDigit(f[0]);
    const auto source = FirstDigit(f[1]);
    const auto min = ParseByte(f[2]);
    const auto max = ParseByte(f[3]);
    const auto speed = ParseByte(f[4]);
    const auto pot = ParseByte(f[5]);
    if (!status || !source || !min || !max || !speed || !pot)
        return std::nullopt;
    return TKeyerStateFields{*status, *source, *min, *max, *speed, *pot};
}

std::optional<TSpeedFields> ParseClientSpeed(const QString& Body)
{
    const QStringList f = FieldsOf(Body);
    if (f.size() < 3)
        return std::nullopt;
    const auto min = ParseByte(f[0]);
    const auto speed = ParseByte(f[1]);
    const auto max = ParseByte(f[2]);
    if (!min || !speed || !max)
        return std::nullopt;
    TSpeedFields out{*min, *speed, *max, std::nullopt};
    // The pot value may be missing, and SpeedPot then stays empty. If the field is there but
    // unreadable, the whole message is refused.
    if (f.size() > 3) {
        const auto pot = ParseByte(f[3]);
        if (!pot)
            return std::nullopt;
        out.SpeedPot = *pot;
    }
    return out;
}

std::optional<TSpeedPotFields> ParseClientSpeedPot(const QString& Body)
{
    const QStringList f = FieldsOf(Body);
    // Both values are required here, unlike in ParseClientSpeed, where the pot may be missing.
    if (f.size() < 2)
        return std::nullopt;
    const auto speed = ParseByte(f[0]);
    const auto pot = ParseByte(f[1]);
    if (!speed || !pot)
        return std::nullopt;
    return TSpeedPotFields{*speed, *pot};
}

} // namespace remote
