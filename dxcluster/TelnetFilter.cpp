/*
 * Two stages that do no input or output themselves: the filter turns raw bytes into text and
 * collects the replies its caller has to send, and the splitter turns text of any length into
 * lines. Both carry unfinished input in their members from one Feed to the next, so the chunk
 * borders do not matter. Reset and Clear drop that state, which is needed before bytes of another
 * connection are fed.
 */
#include "dxcluster/TelnetFilter.h"

namespace {
constexpr uint8_t IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
constexpr uint8_t TTYPE = 24, TTYPE_IS = 0, TTYPE_SEND = 1;
// Limits what a server can make the filter store; payload bytes beyond it are dropped, but the end
// of the subnegotiation is still looked for.
constexpr qsizetype kMaxSub = 256;
} // namespace

void TTelnetFilter::Reset()
{
    FState = TState::Data;
    FVerb = 0;
    FSub.clear();
}

QString TTelnetFilter::Feed(const QByteArray& ABytes, QByteArray& AReplies)
{
    QString text;
    // Each byte adds at most one character, so this size is enough.
    text.reserve(ABytes.size());
    for (const char ch : ABytes) {
        const uint8_t b = static_cast<uint8_t>(ch);
        switch (FState) {
        case TState::Data:
            if (b == IAC)
                FState = TState::Command;
            else if (b != 0)
                text += b >= 0x80 ? QChar(u'?') : QChar(char16_t(b));
            break;
        case TState::Command:
            if (b == IAC) {
                text += QChar(u'?'); // a data byte 0xFF
                FState = TState::Data;
            } else if (b == DO || b == DONT || b == WILL || b == WONT) {
                FVerb = b;
                FState = TState::Option;
            } else if (b == SB) {
                FSub.clear();
                FState = TState::Sub;
            } else {
                FState = TState::Data; // NOP, GA and the like carry nothing
            }
            break;
        case TState::Option:
            // Only DO and WILL are answered; DONT and WONT pass silently. For example 255 253 1
            // (DO 1) gets 255 252 1 (WONT 1).
            if (FVerb == DO && b == TTYPE)
                AReplies.append(char(IAC)).append(char(WILL)).append(char(TTYPE));
            else if (FVerb == DO)
                AReplies.append(char(IAC)).append(char(WONT)).append(char(b));
            else if (FVerb == WILL)
                AReplies.append(char(IAC)).append(char(DONT)).append(char(b));
            FState = TState::Data;
            break;
        case TState::Sub:
            if (b == IAC)
                FState = TState::SubCommand;
            else if (FSub.size() < kMaxSub)
                FSub.append(char(b));
            break;
        case TState::SubCommand:
            if (b == SE) {
                // The bytes 255 250 24 1 255 240 leave 24 1 in FSub and so trigger the terminal
                // type reply.
                if (FSub.size() >= 2 && uint8_t(FSub[0]) == TTYPE && uint8_t(FSub[1]) == TTYPE_SEND)
                    AReplies.append(char(IAC)).append(char(SB)).append(char(TTYPE)).append(char(TTYPE_IS))
                        .append("dumb").append(char(IAC)).append(char(SE));
                FSub.clear();
                FState = TState::Data;
            } else {
                // A doubled IAC stands for one payload byte 255. Another command byte here is
                // ignored and the subnegotiation goes on.
                if (b == IAC && FSub.size() < kMaxSub)
                    FSub.append(char(b));
                FState = TState::Sub;
            }
            break;
        }
    }
    return text;
}

void TLineSplitter::Feed(const QString& AText, QStringList& ALines)
{
    qsizetype start = 0;
    while (start < AText.size()) {
        const qsizetype lf = AText.indexOf(u'\n', start);
        const qsizetype end = lf < 0 ? AText.size() : lf;
        if (!FDiscarding) {
            FPending += QStringView(AText).mid(start, end - start);
            // 1500 characters without a line feed leave 1024 pending and set FDiscarding; later
            // text is skipped up to the next line feed, which then delivers those 1024. If the
            // line feed is already in this text, the cut is complete and nothing remains to be
            // skipped.
            if (FPending.size() > kMaxLine) {
                FPending.truncate(kMaxLine);
                FDiscarding = lf < 0; // drop the rest of this line
            }
        }
        if (lf < 0)
            break;
        // The CR is taken off only when the line is complete, so "abc\r" followed by "\n" in the
        // next call still gives "abc".
        if (FPending.endsWith(u'\r'))
            FPending.chop(1);
        ALines.append(FPending);
        FPending.clear();
        FDiscarding = false;
        start = lf + 1;
    }
}

// FDiscarding stays as it is: if an overlong line was being cut, its remainder is still skipped
// and its line feed yields an empty line.
void TLineSplitter::DropPending()
{
    FPending.clear();
}

void TLineSplitter::Clear()
{
    FPending.clear();
    FDiscarding = false;
}
