/*
 * Checks the line protocol between the remote station and its clients at the level of bytes and
 * strings, without a socket. Received chunks go through the framer, which yields whole lines;
 * these are then split into a kind and a payload, and the payload into numbers or text. In the
 * other direction, format functions build a line and EncodeLine turns it into bytes with its line
 * end. The expected strings are the wire format itself, so changing one means changing what a peer
 * must understand. Malformed input has to come back as an empty optional, Unknown or None.
 */
#include "remote/RemoteProtocol.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <optional>
#include <random>

using namespace remote;

namespace {

// Everything a framer gives back for the chunks, lines as they are and each
// over-long line as "<too long>".
QStringList Frame(const QList<QByteArray>& chunks)
{
    // One framer serves all the chunks, so the start of a line left over from one chunk is
    // completed by the next.
    TLineFramer framer;
    QStringList out;
    for (const QByteArray& chunk : chunks) {
        framer.Append(chunk);
        QString line;
        // A chunk may complete several lines or none, so the framer is drained until None before
        // the next chunk goes in.
        for (;;) {
            const TLineFramer::TResult r = framer.Next(line);
            if (r == TLineFramer::TResult::None)
                break;
            out << (r == TLineFramer::TResult::Line ? line : QStringLiteral("<too long>"));
        }
    }
    return out;
}

} // namespace

TEST(LineFramer, SplitAndCoalescedChunksGiveTheSameLines)
{
    // The empty entry stands for the bare CR LF in the middle: an empty line is passed on, not
    // swallowed. The line before it ends in LF alone, which is enough.
    const QStringList expected{"MG:Callsign DL1ABC", "A0:FA00014250000;", "", "PI:20240101-120000123;"};
    const QByteArray wire = "MG:Callsign DL1ABC\r\nA0:FA00014250000;\n\r\nPI:20240101-120000123;\r\n";
    EXPECT_EQ(Frame({wire}), expected);
    QList<QByteArray> bytes;
    // One byte at a time puts a cut at every possible place, so the framer cannot rely on a line
    // end arriving whole.
    for (char c : wire)
        bytes << QByteArray(1, c);
    EXPECT_EQ(Frame(bytes), expected);
    // A cut between CR and LF, and one inside a prefix.
    EXPECT_EQ(Frame({wire.left(19), wire.mid(19, 21), wire.mid(40)}), expected);
}

TEST(LineFramer, OnlyOneCrBeforeTheLfIsDropped)
{
    // The first line loses one of its two CRs. The CR between B and C is not at the end and stays
    // as text.
    EXPECT_EQ(Frame({"A\r\r\nB\rC\n"}), (QStringList{"A\r", "B\rC"}));
}

TEST(LineFramer, BytesAreLatin1BothWays)
{
    // The length is given as 9 (three bytes of prefix, three of data, the semicolon, CR and LF),
    // so the array does not depend on reading the literal as text.
    const QByteArray raw("A0:\xE4\xFF\x01;\r\n", 9);
    const QStringList lines = Frame({raw});
    ASSERT_EQ(lines.size(), 1);
    // EncodeLine puts back the CR LF that the framer took off, so the bytes match from end to end.
    EXPECT_EQ(EncodeLine(lines[0]), raw);
}

// Beyond Latin-1 a line goes as a peer on Windows reads it: "€" and "š" as
// their Windows-1252 bytes, not "?"; what has no byte there stays "?". A
// password read off the wire is taken as UTF-8 when its bytes are UTF-8,
// else as Windows-1252.
TEST(LineFramer, BeyondLatin1TextGoesAsWindows1252)
{
    // The literal is split after \xDF because a hex escape takes in every hex digit that follows,
    // and the "e" of "e-" is one. The same goes for \x9A before "an".
    EXPECT_EQ(EncodeLine(QStringLiteral(u"MG:Password Grüße-€")), QByteArray("MG:Password Gr\xFC\xDF" "e-\x80\r\n"));
    // The check mark has no Windows-1252 byte and becomes "?", while the text around it is
    // unharmed.
    EXPECT_EQ(EncodeLine(QStringLiteral(u"MG:Welcome to Dušan \u2713")), QByteArray("MG:Welcome to Du\x9A" "an ?\r\n"));
    const struct {
        QByteArray wire;
        QString typed;
    } cases[] = {
        {"Gr\xFC\xDF" "e-\x80", QStringLiteral(u"Grüße-€")},
        {"Gr\xC3\xBC\xC3\x9F" "e-\xE2\x82\xAC", QStringLiteral(u"Grüße-€")},
        {"a-long-password", QStringLiteral(u"a-long-password")},
    };
    for (const auto& c : cases) {
        // Both wire forms of the same password pass through the framer first, which keeps each
        // byte as one character, so the decoder can still examine the original bytes.
        const QStringList lines = Frame({"MG:Password " + c.wire + "\r\n"});
        ASSERT_EQ(lines.size(), 1);
        // mid(12) skips "MG:Password ", which is 3 + 8 + 1 characters. FC DF is not valid UTF-8
        // and is read as Windows-1252, while C3 BC C3 9F is valid and gives the same two letters.
        EXPECT_EQ(DecodeLineText(lines[0].mid(12)), c.typed) << c.wire.toStdString();
    }
}

TEST(LineFramer, OverLongLinesAreDroppedUpToTheirLf)
{
    // The limit counts the text without its line end: kMaxLineLength characters followed by CR LF
    // still pass.
    const QByteArray atCap(kMaxLineLength, 'x');
    const QByteArray overCap(kMaxLineLength + 1, 'y');
    // At the cap the line passes; over it with its LF in the same chunk, or
    // arriving in pieces without an end for a while, it is reported once.
    EXPECT_EQ(Frame({atCap + "\r\nok\n"}), (QStringList{QString::fromLatin1(atCap), "ok"}));
    EXPECT_EQ(Frame({overCap + "\nok\n"}), (QStringList{"<too long>", "ok"}));
    // The report comes with the first piece. The second piece and "tail" belong to the same line
    // and are skipped in silence, and reading resumes after the LF.
    EXPECT_EQ(Frame({overCap, overCap, "tail\nok\n"}), (QStringList{"<too long>", "ok"}));

    TLineFramer framer;
    // No LF has arrived yet, so the framer must report the line on its length alone instead of
    // waiting for an end that may not come.
    framer.Append(overCap);
    QString line;
    EXPECT_EQ(framer.Next(line), TLineFramer::TResult::TooLong);
    framer.Append(QByteArray(100000, 'z'));
    // Still the same line, already reported, so a further 100000 bytes yield nothing.
    EXPECT_EQ(framer.Next(line), TLineFramer::TResult::None);
    EXPECT_EQ(framer.Pending(), 0) << "a discarded line is not held in memory";
}

TEST(RemoteFormats, EveryLineTypeAsItGoesOnTheWire)
{
    // None of these strings carries a line end; EncodeLine adds that. The final semicolon differs
    // by type and must stay so: the meter switch goes without one, its login form with one.
    const std::pair<QString, QString> cases[] = {
        {WelcomeLine("Station1"), "MG:Welcome to Station1 FT-2000 Remote Base Server"},
        {ShutdownLine("Station1"), "MG:Station1 is shutting down"},
        {RestartLine("Station1"), "MG:Station1 restarts with new settings, connect again"},
        {CallsignLine("DL1ABC"), "MG:Callsign DL1ABC"},
        {PasswordLine("secret"), "MG:Password secret"},
        {IdentificationLine("0251"), "ID:0251;"},
        {MeterSwitchLine(true), "SM:1"},
        {MeterSwitchLine(false), "SM:0"},
        {MeterSwitchLoginLine(true), "SM:1;"},
        {SpeedLine(10, 26, 40, 26, false), "WS:10|26|40|26|0;"},
        {SpeedLine(5, 99, 99, 7, true), "WS:5|99|99|7|1;"},
        {SpeedPotLine(30, 28), "WT:30|28;"},
        {KeyerStateLine(2, 1, 10, 40, 26, 26), "WR:2|1|10|40|26|26;"},
        {VoiceKeyerLine("ZA0;"), "DV:ZA0;"},
        {RTTYStateLine(true, false, true, 42), "RS:1;RB:0;RQ:1;RR:42;"},
        {CATLine("FA00014250000;"), "A0:FA00014250000;"},
        {HeartbeatLine("20240229-235959999"), "PI:20240229-235959999;"},
    };
    for (const auto& [got, want] : cases)
        EXPECT_EQ(got, want);
}

TEST(RemoteFormats, StampRoundTripsAndRejectsMalformedText)
{
    // The values are chosen for their edges: a leap day, and 7 ms, which must be padded to 007.
    const QDateTime t(QDate(2024, 2, 29), QTime(23, 59, 58, 7), Qt::LocalTime);
    const QString stamp = FormatStamp(t);
    EXPECT_EQ(stamp, "20240229-235958007");
    // Eight digits of date, a dash, six of time and three of milliseconds: 8 + 1 + 9 = 18.
    EXPECT_EQ(stamp.size(), 18);
    ASSERT_TRUE(ParseStamp(stamp).has_value());
    EXPECT_EQ(*ParseStamp(stamp), t);
    // In turn: one digit short, one too many, a wrong separator, 29 February in a year without
    // one, hour 24, a letter among the digits, and nothing at all. Having 18 characters is
    // therefore not enough; the date and time must exist.
    for (const char* bad : {"20240229-23595800", "20240229-2359580070", "20240229x235958007", "20230229-235958007",
                            "20240229-245958007", "2024022a-235958007", ""})
        EXPECT_FALSE(ParseStamp(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(RemoteFormats, NumberFields)
{
    EXPECT_EQ(ParseNumber("0"), 0);
    EXPECT_EQ(ParseNumber("42"), 42);
    EXPECT_EQ(ParseNumber("-5"), -5);
    // Stricter than the usual conversions: blanks, a plus sign, hex and fractions are refused. So
    // is 1234567890, although it would fit in 32 bits, because ten digits are too many.
    for (const char* bad : {"", "-", "4 2", " 42", "0x10", "+1", "1234567890", "4.2"})
        EXPECT_FALSE(ParseNumber(QString::fromLatin1(bad)).has_value()) << bad;
    // 255 is the top of the range. 256 and -1 are good numbers but no bytes, and are refused
    // instead of wrapping round.
    EXPECT_EQ(ParseByte("255"), 255);
    EXPECT_FALSE(ParseByte("256").has_value());
    EXPECT_FALSE(ParseByte("-1").has_value());
}

TEST(ServerLines, PrefixOrderPayloadsAndTheirFinalSemicolon)
{
    // A letter of 0 means that the case makes no statement about Letter; it is compared for the
    // RTTY lines alone.
    struct Case {
        const char* line;
        TServerLineKind kind;
        const char* payload;
        char letter;
    };
    // WK, MG and the RTTY lines lose one final semicolon, so "A;;" keeps one. A0, WC, WS, WT, DV
    // and PI keep theirs. "R:" lacks the letter that an RTTY prefix needs. Prefixes count only at
    // the very start and in capitals, and an unknown line gives an empty payload.
    const Case cases[] = {
        {"A0:FA00014250000;", TServerLineKind::A0, "FA00014250000;", 0},
        {"A0:PS1;", TServerLineKind::A0, "PS1;", 0},
        {"SM:0", TServerLineKind::SM, "0", 0},
        {"WC:;", TServerLineKind::WC, ";", 0},
        {"WK:CQ TEST;", TServerLineKind::WK, "CQ TEST", 0},
        {"WK:A;;", TServerLineKind::WK, "A;", 0},
        {"WS:10|30|40|26|1;", TServerLineKind::WS, "10|30|40|26|1;", 0},
        {"WT:30|26;", TServerLineKind::WT, "30|26;", 0},
        {"DV:MP1;MA;", TServerLineKind::DV, "MP1;MA;", 0},
        {"MG:Password pw;", TServerLineKind::MG, "Password pw", 0},
        {"MG:Password pw;;", TServerLineKind::MG, "Password pw;", 0},
        {"PI:20240101-120000000;", TServerLineKind::PI, "20240101-120000000;", 0},
        // An inner ";" reaches the engine; only the final one goes.
        {"RS:CQ;CQ;", TServerLineKind::RTTY, "CQ;CQ", 'S'},
        {"RM:de DL1ABC; k;", TServerLineKind::RTTY, "de DL1ABC; k", 'M'},
        {"RA:;", TServerLineKind::RTTY, "", 'A'},
        {"RR:7", TServerLineKind::RTTY, "7", 'R'},
        {"R:", TServerLineKind::Unknown, "", 0},
        {"ID:0251;", TServerLineKind::Unknown, "", 0},
        {"a0:FA;", TServerLineKind::Unknown, "", 0},
        {" A0:FA;", TServerLineKind::Unknown, "", 0},
    };
    for (const Case& c : cases) {
        const TServerLine l = ParseServerLine(QString::fromLatin1(c.line));
        EXPECT_EQ(l.Kind, c.kind) << c.line;
        EXPECT_EQ(l.Payload, QString::fromLatin1(c.payload)) << c.line;
        if (c.letter) {
            EXPECT_EQ(l.Letter, QChar(c.letter)) << c.line;
        }
    }
}

TEST(ServerLines, MeterSwitchVariants)
{
    // Only "0", with or without its semicolon, switches off. Any other text tried here, even a
    // lone ";", switches on, and an empty payload gives no answer, which is different from false.
    EXPECT_EQ(ParseMeterSwitch("0"), false);
    EXPECT_EQ(ParseMeterSwitch("0;"), false);
    EXPECT_EQ(ParseMeterSwitch("1"), true);
    EXPECT_EQ(ParseMeterSwitch("1;"), true);
    EXPECT_EQ(ParseMeterSwitch("x"), true);
    EXPECT_EQ(ParseMeterSwitch(";"), true);
    EXPECT_FALSE(ParseMeterSwitch("").has_value());
}

TEST(ServerLines, SpeedFieldsOfTheTwoSpeedLines)
{
    // The speed is the second field of a WS line but the first of a WT line, hence two functions.
    // Both need the remaining fields to be present, so a cut-off line gives no speed even when the
    // speed itself is readable.
    EXPECT_EQ(ServerSpeedOfWS("10|33|40|26|1;"), 33);
    EXPECT_EQ(ServerSpeedOfWT("33|26;"), 33);
    EXPECT_FALSE(ServerSpeedOfWS("10|33").has_value());
    EXPECT_FALSE(ServerSpeedOfWS("10|x|40|26|1;").has_value());
    EXPECT_FALSE(ServerSpeedOfWT("33;").has_value());
    EXPECT_FALSE(ServerSpeedOfWT("|26;").has_value());
}

TEST(ServerLines, LoginAnswers)
{
    // Shared by the calls on purpose: it still holds "se cret" when "Callsign " is parsed, so the
    // empty result shows that the parser overwrites it.
    QString text;
    EXPECT_EQ(ParseLoginAnswer("Callsign DL1ABC", text), TLoginAnswer::Callsign);
    EXPECT_EQ(text, "DL1ABC");
    // Everything after the one separating space belongs to the answer, further spaces included, so
    // a password may contain them.
    EXPECT_EQ(ParseLoginAnswer("Password se cret", text), TLoginAnswer::Password);
    EXPECT_EQ(text, "se cret");
    EXPECT_EQ(ParseLoginAnswer("Callsign ", text), TLoginAnswer::Callsign);
    EXPECT_TRUE(text.isEmpty());
    // The space is part of the keyword. Without it this is no answer at all, whereas "Callsign "
    // is an answer that is empty.
    EXPECT_EQ(ParseLoginAnswer("Callsign", text), TLoginAnswer::None);
    EXPECT_EQ(ParseLoginAnswer("callsign X", text), TLoginAnswer::None);
}

namespace {

QStringList Read(const QString& line)
{
    // Indexed by the number of the message kind, so the order must match TClientMessageKind. A
    // kind added in the middle of the enum needs its name at the same place here.
    static const char* names[] = {"A0", "ID", "SM", "WK", "WR", "WS", "WT", "DV", "R"};
    QStringList out;
    TClientLineReader reader(line);
    TClientMessage m;
    // One line may hold several messages. Each call takes one out and leaves the rest for the
    // next, until nothing known remains.
    while (reader.Next(m)) {
        QString name = QLatin1String(names[int(m.Kind)]);
        // All RTTY messages share one kind and are told apart by their letter, so "R" becomes
        // "RS", "RB" and so on.
        if (m.Kind == TClientMessageKind::RTTY)
            name += m.Letter;
        out << name + u'=' + m.Body;
    }
    return out;
}

} // namespace

TEST(ClientLines, MessagesOfOneLineInReadingOrder)
{
    // WR, WT and the RTTY messages end at their semicolon and come back without it, or run to the
    // end of the line if there is none, as in "RM:66". The others take the rest of the line and
    // keep it. Text without a known prefix gives no message, not an error.
    const std::pair<const char*, QStringList> cases[] = {
        {"A0:FA00014250000;", {"A0=FA00014250000;"}},
        // "A0:" and the others take the rest of the line, ";" and all.
        {"A0:FA00014250000;FB00007000000;", {"A0=FA00014250000;FB00007000000;"}},
        {"ID:0251;", {"ID=0251;"}},
        {"SM:0", {"SM=0"}},
        {"WK:AB;", {"WK=AB;"}},
        // The login's RTTY line: four messages, each ending at its ";".
        {"RS:1;RB:0;RQ:1;RR:42;", {"RS=1", "RB=0", "RQ=1", "RR=42"}},
        // "WR:" is tried before "WT:"; what stood in front is read next.
        {"WT:30|28;WR:1|2|10|40|30|28;", {"WR=1|2|10|40|30|28", "WT=30|28"}},
        // "WR:" is tried before "WS:", whatever stands first.
        {"WS:10|26|40|26|0;WR:1|1|10|40|26|26;", {"WR=1|1|10|40|26|26", "WS=10|26|40|26|0;"}},
        {"DV:ZA1;ZBDefault;", {"DV=ZA1;ZBDefault;"}},
        // "DV:" counts only at the start.
        {"xDV:ZA1;", {}},
        {"RM:65;RM:66", {"RM=65", "RM=66"}},
        {"R:", {}},
        {"hello", {}},
        {"", {}},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(Read(QString::fromLatin1(line)), expected) << line;
}

TEST(ClientLines, KeyerFieldTables)
{
    // The body stands here as the reader hands it over, already without its semicolon. All six
    // fields must be there and be numbers; one bad field rejects the whole state.
    const auto wr = ParseKeyerState("1|2|10|40|30|28");
    ASSERT_TRUE(wr.has_value());
    EXPECT_EQ(wr->Status, 1);
    EXPECT_EQ(wr->Source, 2);
    EXPECT_EQ(wr->MinWPM, 10);
    EXPECT_EQ(wr->MaxWPM, 40);
    EXPECT_EQ(wr->Speed, 30);
    EXPECT_EQ(wr->SpeedPot, 28);
    EXPECT_FALSE(ParseKeyerState("1|2|10|40|30").has_value());
    EXPECT_FALSE(ParseKeyerState("1|2|10|x|30|28").has_value());
    EXPECT_FALSE(ParseKeyerState("x|2|10|40|30|28").has_value());

    // The maximum is the third field and the speed stands between the limits, unlike in the WR
    // line, where both limits come before the speed. The semicolon is still attached, as the
    // reader leaves it.
    const auto three = ParseClientSpeed("10|26|40;");
    ASSERT_TRUE(three.has_value());
    EXPECT_EQ(three->MinWPM, 10);
    EXPECT_EQ(three->Speed, 26);
    EXPECT_EQ(three->MaxWPM, 40);
    // The short form has no pot field, and that must remain distinguishable from a pot value of 0.
    EXPECT_FALSE(three->SpeedPot.has_value());
    // Fields four and five are added behind the first three, so the order of those stays the same
    // in both forms.
    const auto five = ParseClientSpeed("12|30|45|28|1;");
    ASSERT_TRUE(five.has_value());
    EXPECT_EQ(five->MaxWPM, 45);
    EXPECT_EQ(five->SpeedPot, 28);
    EXPECT_FALSE(ParseClientSpeed("12|30;").has_value());
    EXPECT_FALSE(ParseClientSpeed("12|3x|45|28|1;").has_value());

    const auto wt = ParseClientSpeedPot("30|28");
    ASSERT_TRUE(wt.has_value());
    EXPECT_EQ(wt->Speed, 30);
    EXPECT_EQ(wt->SpeedPot, 28);
    EXPECT_FALSE(ParseClientSpeedPot("30").has_value());
}

TEST(ClientLines, LoginAndHeartbeatAreRecognisedAnywhereInTheLine)
{
    EXPECT_TRUE(IsLoginOrHeartbeat("MG:Login OK"));
    EXPECT_TRUE(IsLoginOrHeartbeat("PI:20240101-120000000;"));
    // The mark is searched for in the whole line, so even a CAT line that happens to contain "MG:"
    // counts.
    EXPECT_TRUE(IsLoginOrHeartbeat("A0:xxMG:"));
    EXPECT_FALSE(IsLoginOrHeartbeat("A0:FA00014250000;"));
}

// The station's radio port as its clients read it: the texts an older
// client shows as they are, read back into their parts.
TEST(RemoteFormats, RadioPortNoticesReadBackIntoTheirParts)
{
    // The text is compared in full because it is both shown to people and parsed back; a change of
    // wording here would break the reading below.
    EXPECT_EQ(RadioLostText("/dev/ttyUSB0", "No such file or directory", 3),
              "Radio port /dev/ttyUSB0 lost: No such file or directory. Trying again every 3 s.");
    EXPECT_EQ(RadioBackText("/dev/ttyUSB0"), "Radio port /dev/ttyUSB0 open again.");

    // When read is false the other fields are placeholders that are not compared. The refused
    // texts lack a port, a usable number of seconds or the retry sentence, differ in their first
    // capital, or are other messages.
    const struct {
        const char* payload;
        bool read, lost;
        const char* port;
        const char* reason;
        int seconds;
    } cases[] = {
        {"Radio port /dev/ttyUSB0 lost: No such file or directory. Trying again every 3 s.", true, true,
         "/dev/ttyUSB0", "No such file or directory", 3},
        // A reason with a sentence and a colon of its own.
        {"Radio port COM 3 lost: read failed: I/O error. Again. Trying again every 10 s.", true, true, "COM 3",
         "read failed: I/O error. Again", 10},
        {"Radio port /dev/ttyUSB0 open again.", true, false, "/dev/ttyUSB0", "", 0},
        {"Radio port  open again.", false, false, "", "", 0},
        {"Radio port /dev/ttyUSB0 lost: gone. Trying again every x s.", false, false, "", "", 0},
        {"Radio port /dev/ttyUSB0 lost: gone.", false, false, "", "", 0},
        {"Radio port lost: gone. Trying again every 3 s.", false, false, "", "", 0},
        {"Station maintenance at 18 UTC", false, false, "", "", 0},
        {"radio port /dev/ttyUSB0 open again.", false, false, "", "", 0},
    };
    for (const auto& c : cases) {
        // Adds the payload to the failure messages of this round, since the checks below do not
        // name their case.
        SCOPED_TRACE(c.payload);
        const std::optional<TRadioNotice> notice = ParseRadioNotice(c.payload);
        // Fatal on a mismatch, so the code below never reads a notice that is not there.
        ASSERT_EQ(notice.has_value(), c.read);
        if (!notice)
            continue;
        EXPECT_EQ(notice->Lost, c.lost);
        EXPECT_EQ(notice->Port, c.port);
        EXPECT_EQ(notice->Reason, c.reason);
        EXPECT_EQ(notice->RetrySeconds, c.seconds);
    }
}

// Reasons come from the system and may hold any words, the notice's own
// among them: whatever they hold, the text reads back into the same parts.
TEST(RemoteFormats, RadioPortNoticesReadBackWhateverTheReasonHolds)
{
    // Includes the notice's own separators. With the reason "a lost: a" the text has " lost: "
    // twice, and the port must end at the first; with ". Trying again every " in the reason, the
    // last one must start the retry part.
    const QStringList pieces{"a",     " ",        ".",   ":",     "lost: ", " lost: ", ". Trying again every ",
                             " s.",   "open again.", "3", "Radio port ", "\u00e9", ";", "|"};
    // None of the ports contains " lost: ", which is what makes the first one a reliable end of
    // the port. Spaces as in "COM 3" are allowed.
    const QStringList ports{"/dev/ttyUSB0", "COM 3", "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0", "x"};
    // Fixed seeds, and the plain remainder instead of a library distribution, give the same
    // sequence on every platform, so a failure can be repeated.
    for (const uint32_t seed : {1u, 77u, 4242u, 20261214u}) {
        std::mt19937 random(seed);
        for (int n = 0; n < 20000; ++n) {
            QString reason;
            // Zero to eleven pieces. With none the reason is empty, and the text must still be
            // read, with an empty reason.
            const int parts = int(random() % 12);
            for (int i = 0; i < parts; ++i)
                reason += pieces[int(random() % pieces.size())];
            const QString port = ports[int(random() % ports.size())];
            const int seconds = int(random() % 1000);
            const std::optional<TRadioNotice> notice = ParseRadioNotice(RadioLostText(port, reason, seconds));
            // Seed and round are printed so that a failing text can be found again. The checks are
            // fatal, so one failure ends the test instead of repeating up to 80000 times.
            ASSERT_TRUE(notice.has_value()) << seed << " " << n << " " << reason.toStdString();
            ASSERT_TRUE(notice->Lost);
            ASSERT_EQ(notice->Port, port) << reason.toStdString();
            ASSERT_EQ(notice->Reason, reason);
            ASSERT_EQ(notice->RetrySeconds, seconds);
            // The second form of notice holds nothing but the port, so it is checked against the
            // same random choice.
            const std::optional<TRadioNotice> back = ParseRadioNotice(RadioBackText(port));
            ASSERT_TRUE(back.has_value() && !back->Lost && back->Port == port);
        }
    }
}
