// The server program's event log, "server_log.txt" in the user data folder:
// starts, ends, connections and logins, one line each, for the station
// owner to read later. Lines end in CR LF and are UTF-8. A new file starts
// with a header and a line of dashes; an existing one is appended to.
// Every line but an empty one is flushed at once, so a crash loses nothing
// logged before it. A log that cannot be opened stays closed for the run
// (said once on stderr); nothing else reports a failure. At MaxSize the file
// starts afresh and the one before is kept as "server_log.1.txt", so the
// log never takes more than twice MaxSize. Main thread only.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

class TServerLog {
public:
    static constexpr const char* kFileName = "server_log.txt";
    static constexpr const char* kOldFileName = "server_log.1.txt";
    // User names come from the network: longer ones are cut. The program's
    // own events and messages are written whole.
    static constexpr int kMaxText = 64;
    static constexpr qint64 kMaxSize = 10 * 1024 * 1024;

    qint64 MaxSize = kMaxSize;

    TServerLog() = default;
    ~TServerLog();
    TServerLog(const TServerLog&) = delete;
    TServerLog& operator=(const TServerLog&) = delete;

    // Opens "<Folder>/server_log.txt", creating the folder and the file
    // with its header when missing. False (and the log closed) on failure.
    bool Open(const QString& Folder);
    bool IsOpen() const { return FOpen; }
    // One event; a blank event writes an empty line. Nothing while closed.
    void Write(const QString& Event, const QString& User, const QString& Message);
    void Close();
    QString FileName() const { return FFile.fileName(); }

    // The header and dash lines of a new file, CR LF included.
    static QByteArray Header();
    // One event line without its line end, at the local time given.
    static QString FormatLine(const QDateTime& Local, const QString& Event, const QString& User,
                              const QString& Message);
    // Control characters made blanks.
    static QString Clean(const QString& Text);

private:
    bool OpenFile();
    // The file is full: it becomes the old one and a new one starts.
    bool Rotate();
    void WriteBytes(const QByteArray& Bytes, bool Flush);

    QFile FFile;
    bool FOpen = false;
};
