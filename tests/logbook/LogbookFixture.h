// A logbook engine on a logbook file in a temporary folder, with its status
// texts recorded.
#pragma once

#include "logbook/LogInterface.h"
#include "tests/support/Pty.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolders.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace logtest {

// One QSO line of station XX1AA (or own) as the record renders it.
inline QString QSO(const QString& call, const QString& date, const QString& time, const QString& band,
                   const QString& mode, const QString& comment = {}, const QString& own = QStringLiteral("XX1AA"))
{
    TLogRecord r;
    r.SetStationCallsign(own);
    r.SetCall(call);
    r.SetQSODateAsString(date);
    r.SetTimeOnAsString(time);
    r.SetBandAsString(band);
    r.SetModeAsString(mode);
    r.SetComment(comment);
    return r.QSOLine();
}

// Puts Script first on PATH as "tqsl", in Root/bin, with TQSL's own folder
// in Root/tqsl; returns the script's folder. OldPath is for RemoveFakeTQSL.
inline QString InstallFakeTQSL(const QString& Root, const QByteArray& Script, QByteArray& OldPath)
{
    const QString bin = Root + "/bin";
    QDir().mkpath(bin);
    QFile script(bin + "/tqsl");
    script.open(QIODevice::WriteOnly);
    script.write(Script);
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    OldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ":" + OldPath);
    qputenv("TQSLDIR", QFile::encodeName(Root + "/tqsl"));
    return bin;
}

inline void RemoveFakeTQSL(const QByteArray& OldPath)
{
    qputenv("PATH", OldPath);
    qunsetenv("TQSLDIR");
}

// Holds a stand-in TQSL of Folder that looks for the named pipe "gate"
// there: it waits on the pipe until Release, so an upload lasts exactly as
// long as the test needs, however busy the machine.
class TQSLGate {
public:
    explicit TQSLGate(const QString& Folder) : FPath(QFile::encodeName(Folder + "/gate"))
    {
        EXPECT_EQ(::mkfifo(FPath.constData(), 0600), 0) << FPath.constData();
    }
    ~TQSLGate() { ::unlink(FPath.constData()); }
    TQSLGate(const TQSLGate&) = delete;
    TQSLGate& operator=(const TQSLGate&) = delete;

    // Lets the stand-in that waits, or comes to wait, go on; later runs
    // pass straight through. False when none came.
    bool Release()
    {
        int fd = -1;
        // Opening for writing without blocking works once a reader waits.
        const bool waiting = testsupport::WaitUntil(
            [&] { return (fd = ::open(FPath.constData(), O_WRONLY | O_NONBLOCK)) >= 0; }, 20000);
        ::unlink(FPath.constData());
        if (!waiting)
            return false;
        const bool written = ::write(fd, "go\n", 3) == 3;
        ::close(fd);
        return written;
    }

private:
    QByteArray FPath;
};

inline QByteArray Crlf(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& l : lines)
        bytes += l.toUtf8() + "\r\n";
    return bytes;
}

class LogbookTest : public ::testing::Test {
protected:
    LogbookTest()
    {
        folder = temp.Root() + "/logs";
        QDir().mkpath(folder);
        log.LogFolder = folder;
        log.LogFileName = "test.log";
        log.SetMyCall("XX1AA");
        log.OnLogEvent = [this](const QString& s) { events << s; };
    }

    QString Path() const { return QDir(folder).filePath("test.log"); }

    void Write(const QByteArray& bytes, const QString& name = "test.log") const
    {
        QFile f(QDir(folder).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QByteArray Read(const QString& name = "test.log") const
    {
        QFile f(QDir(folder).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Writes a current-layout file of these QSO lines and opens it.
    void OpenWith(const QStringList& lines)
    {
        Write(Crlf(QStringList{TLogRecord::FileHeader()} + lines));
        ASSERT_TRUE(log.Open());
    }

    QStringList Book() const
    {
        QStringList l;
        for (const QString& s : log.LogBook())
            l << s;
        return l;
    }

    testsupport::TempFolders temp;
    QString folder;
    TLogInterface log;
    QStringList events;
};

} // namespace logtest
