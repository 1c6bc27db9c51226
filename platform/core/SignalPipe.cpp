/*
 * Carries signal numbers from the asynchronous handler to the event loop through one pipe, held in
 * globals because a handler receives no object. The constructor opens the pipe before it installs
 * the handler; the destructor restores the default actions before it closes the pipe.
 */
#include "platform/core/SignalPipe.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

void Handler(int sig)
{
    // The interrupted code may still have to look at errno, which write can change.
    const int saved = errno;
    const unsigned char b = static_cast<unsigned char>(sig);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &b, 1);
    errno = saved;
}

} // namespace

TSignalPipe::TSignalPipe()
{
    // A second object finds the pipe open and stays uninstalled, so its destructor leaves the
    // first one's pipe alone.
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::fprintf(stderr, "%s: signals not handled\n", qUtf8Printable(QCoreApplication::applicationName()));
        return;
    }
    FNotifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    connect(FNotifier.get(), &QSocketNotifier::activated, this, [this] { Read(); });
    struct sigaction sa = {};
    sa.sa_handler = Handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : kSignals)
        ::sigaction(sig, &sa, nullptr);
    FInstalled = true;
}

TSignalPipe::~TSignalPipe()
{
    if (!FInstalled)
        return;
    struct sigaction sa = {};
    sa.sa_handler = SIG_DFL;
    for (int sig : kSignals)
        ::sigaction(sig, &sa, nullptr);
    FNotifier.reset();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void TSignalPipe::Read()
{
    unsigned char b = 0;
    // The pipe does not block, so the loop ends once it is drained.
    while (::read(g_pipe[0], &b, 1) == 1)
        if (OnSignal)
            OnSignal(int(b));
}
