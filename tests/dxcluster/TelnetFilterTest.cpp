/*
 * Runs telnet bytes through a filter and text through a line splitter, and checks the text, the
 * answers for the server and the finished lines. The filter takes commands out of the stream and
 * adds its answers to the caller's buffer. Both objects keep unfinished input between calls, so
 * the same data must give the same result wherever a read happens to end.
 */
#include "dxcluster/TelnetFilter.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {
// Builds the bytes one at a time, because a plain string literal would end at the first zero byte.
QByteArray B(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (int b : bytes)
        out.append(char(b));
    return out;
}
constexpr int IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
} // namespace

TEST(TelnetFilter, OptionsAreRefusedButTheTerminalType)
{
    struct Row {
        QByteArray in;
        QString text;
        QByteArray replies;
    } rows[] = {
        {"login: ", "login: ", {}},
        {B({IAC, DO, 1}) + "x", "x", B({IAC, WONT, 1})},                      // echo refused
        {B({IAC, WILL, 3}), "", B({IAC, DONT, 3})},                           // suppress go-ahead refused
        {B({IAC, DO, 24}), "", B({IAC, WILL, 24})},                           // terminal type offered
        {B({IAC, SB, 24, 1, IAC, SE}), "", B({IAC, SB, 24, 0}) + "dumb" + B({IAC, SE})},
        {B({IAC, WONT, 1, IAC, DONT, 1}), "", {}},                            // nothing to answer
        {"a" + B({IAC, IAC}) + "b", "a?b", {}},                               // 0xFF as data
        {B({IAC, 241}) + "ok", "ok", {}},                                     // NOP
        {B({'A', 0xE9, 0x80, 0, 'B'}), "A??B", {}},                           // high bytes, NUL
        {B({IAC, SB, 31, 0, 80, 0, 24, IAC, SE}) + "go", "go", {}},           // other subnegotiation
    };
    for (const Row& row : rows) {
        TTelnetFilter filter;
        QByteArray replies;
        EXPECT_EQ(filter.Feed(row.in, replies), row.text) << row.in.toHex().toStdString();
        EXPECT_EQ(replies, row.replies) << row.in.toHex().toStdString();
    }
}

TEST(TelnetFilter, SequencesSplitAcrossReads)
{
    const QByteArray all = "Hel" + B({IAC, DO, 24, IAC, SB, 24, 1, IAC, SE, IAC, WILL, 1}) + "lo" + B({IAC, IAC});
    // Cuts at every position, both ends included, so a read may stop after IAC, between verb and
    // option, or inside the subnegotiation.
    for (int cut = 0; cut <= all.size(); ++cut) {
        TTelnetFilter filter;
        QByteArray replies;
        QString text = filter.Feed(all.left(cut), replies);
        // The same buffer is passed twice: answers are appended, so those from the first read must
        // still be there.
        text += filter.Feed(all.mid(cut), replies);
        EXPECT_EQ(text, "Hello?") << cut;
        EXPECT_EQ(replies, B({IAC, WILL, 24, IAC, SB, 24, 0}) + "dumb" + B({IAC, SE, IAC, DONT, 1})) << cut;
    }
    // Byte by byte, too.
    TTelnetFilter filter;
    QByteArray replies;
    QString text;
    for (char c : all)
        text += filter.Feed(QByteArray(1, c), replies);
    EXPECT_EQ(text, "Hello?");
}

TEST(LineSplitter, LineEndsAndCaps)
{
    // The chunks of a row go to one splitter in order. Only LF ends a line, and a CR just before
    // it is dropped even when it came in the previous chunk. Empty lines count, and text without
    // an LF stays pending.
    struct Row {
        QStringList chunks;
        QStringList lines;
        QString pending;
    } rows[] = {
        {{"a\r\nb\r\n"}, {"a", "b"}, ""},
        {{"a\nb\n"}, {"a", "b"}, ""},                 // a server with bare LF
        {{"a\r", "\nb"}, {"a"}, "b"},                 // CRLF split across reads
        {{"x\ry\r\n"}, {"x\ry"}, ""},                 // a bare CR is no line end
        {{"", "\r\n", "\n"}, {"", ""}, ""},
        {{"hal", "f"}, {}, "half"},
    };
    for (const Row& row : rows) {
        TLineSplitter s;
        QStringList lines;
        for (const QString& c : row.chunks)
            s.Feed(c, lines);
        EXPECT_EQ(lines, row.lines);
        EXPECT_EQ(s.Pending(), row.pending);
    }

    // A 100 KiB line is cut to 1 KiB without losing the next line, whether
    // it comes in one read or in many.
    const QString longLine(100 * 1024, u'x');
    // The first size delivers the long line and its line end in one read; the others spread it
    // over many. What exceeds the cap is thrown away up to the LF, so "next" still starts cleanly.
    for (int piece : {int(longLine.size()) + 2, 1000, 7}) {
        TLineSplitter s;
        QStringList lines;
        const QString all = longLine + "\r\nnext\r\n";
        for (qsizetype at = 0; at < all.size(); at += piece)
            s.Feed(all.mid(at, piece), lines);
        ASSERT_EQ(lines.size(), 2) << piece;
        EXPECT_EQ(lines[0], QString(TLineSplitter::kMaxLine, u'x'));
        EXPECT_EQ(lines[1], "next");
        EXPECT_LE(s.Pending().size(), TLineSplitter::kMaxLine);
    }
}
