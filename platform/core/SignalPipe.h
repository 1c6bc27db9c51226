// Turns SIGTERM, SIGHUP and SIGINT into calls on the main thread: the
// handler only writes the signal's number into a pipe, a socket notifier
// reads it in the event loop. One per process; both programs end through
// it the way their window's close does.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

class TSignalPipe : public QObject {
public:
    TSignalPipe();
    ~TSignalPipe() override;
    TSignalPipe(const TSignalPipe&) = delete;
    TSignalPipe& operator=(const TSignalPipe&) = delete;

    bool Installed() const { return FInstalled; }
    std::function<void(int Signal)> OnSignal;

private:
    void Read();

    std::unique_ptr<QSocketNotifier> FNotifier;
    bool FInstalled = false;
};
