// Fetches the country list (cty.dat) and the entity list (dxccentity.dat)
// from the download site: a HEAD for each file's size and date, then GETs
// of at most 32768 bytes each with a byte range. A run lives on the main
// thread's event loop; its replies come back through the web client.
//
// What is fetched is checked before it replaces anything: the ranges must
// arrive as asked, the length must match, and the body must look like the
// file it claims to be. Each file is written whole (QSaveFile) or not at
// all, so a broken transfer never leaves a half country list installed.
#pragma once

#include "platform/net/WebClient.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

using TDataFileEvent = std::function<void(bool Success, const QString& Response)>;

class TDXDataFileDownload;

// One run: both files in turn, then one event. Replaces a worker thread;
// dropping it aborts the transfer without calling back.
class TDownloadThread {
public:
    explicit TDownloadThread(TDXDataFileDownload* Owner);
    ~TDownloadThread();
    void Start();
    // No more events or writes from this run.
    void Stop() { FFinished = true; }

private:
    void Head();
    void NextRange();
    void FileDone();
    void Finish(bool Success, const QString& Response);
    QUrl FileUrl() const;

    TDXDataFileDownload* FOwner;
    platform::TWebClient FClient;
    int FFile = 0; // 0 cty.dat, 1 dxccentity.dat
    qint64 FLength = 0;
    QByteArray FBuffer;
    bool FFinished = false;
};

class TDXDataFileDownload {
public:
    static constexpr qint64 kRangeSize = 32768;
    // No country or entity list comes near this; a site announcing more is
    // not believed.
    static constexpr qint64 kMaxFileSize = 20 * 1024 * 1024;
    static QString FileName(int File); // "cty.dat", "dxccentity.dat"

    TDXDataFileDownload();
    ~TDXDataFileDownload();

    // Asks only for the file times; ends in OnCheck.
    void CheckDataFiles();
    // Fetches the files whose request flag is set; ends in OnDownload when
    // one is set, else in OnCheck.
    void DownloadDataFiles();
    // Drops a run under way: no event, nothing more written.
    void Abort();
    bool Running() const { return FThread != nullptr; }

    // True when Bytes may replace the installed file of that name.
    static bool LooksLike(int File, const QByteArray& Bytes);

    // Scheme, host and port of the download site ([DataFiles] URL).
    QString URL;
    int TimeoutMs = 30000;

    bool FDownloadCTY = false, FDownloadDXCC = false;
    // Written by the last run.
    bool FDownloadedCTY = false, FDownloadedDXCC = false;
    QDateTime FLastModifiedCTY, FLastModifiedDXCC;

    TDataFileEvent OnCheck, OnDownload;
    // " ...downloading cty.dat: 32768 of 70000 bytes"
    std::function<void(const QString& Text)> OnProgress;

private:
    friend class TDownloadThread;
    void Run();
    void RunEnded(bool Success, const QString& Response);

    std::unique_ptr<TDownloadThread> FThread;
};
