// The byte side of a cluster's telnet link, without sockets: the filter
// takes telnet commands out of what arrives (also when a sequence is split
// across reads), refuses every option but the terminal type, which it
// answers with "dumb", and turns bytes from 0x80 up into "?". The line
// splitter cuts the text into lines at CRLF or a bare LF, with caps: a line
// is kept to 1 KiB (the rest of it dropped) and nothing waits beyond that.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

class TTelnetFilter {
public:
    // The text in ABytes; answers to the server's option requests are
    // appended to AReplies.
    QString Feed(const QByteArray& ABytes, QByteArray& AReplies);
    void Reset();

private:
    enum class TState { Data, Command, Option, Sub, SubCommand };
    TState FState = TState::Data;
    uint8_t FVerb = 0;
    QByteArray FSub;
};

class TLineSplitter {
public:
    static constexpr qsizetype kMaxLine = 1024;

    // Appends text and moves each complete line into ALines.
    void Feed(const QString& AText, QStringList& ALines);
    // The start of a line still without its end.
    const QString& Pending() const { return FPending; }
    void DropPending();
    void Clear();

private:
    QString FPending;
    bool FDiscarding = false;
};
