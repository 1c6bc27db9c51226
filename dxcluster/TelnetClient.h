// A telnet client for one DX cluster over QTcpSocket on the main thread:
// connects without blocking and gives up after a time-out, runs received
// bytes through the telnet filter, and sends lines with CRLF. Reports by
// events; the DX cluster module is its one user.
#pragma once

#include "core/RCTypes.h"
#include "dxcluster/TelnetFilter.h"
#include "platform/core/Timer.h"

#include <QString>
#include <functional>
#include <memory>

class QTcpSocket;

class TTelnetClient {
public:
    // Bytes read from the socket at a time; a read never brings more.
    static constexpr qint64 kReadChunk = 64 * 1024;

    TTelnetClient();
    ~TTelnetClient();
    TTelnetClient(const TTelnetClient&) = delete;
    TTelnetClient& operator=(const TTelnetClient&) = delete;

    QString Host;
    uint16_t Port = 0;
    int ConnectTimeout = 10000; // ms

    // Starts connecting; the outcome comes as OnConnected or OnError.
    void Connect();
    // Closes the link; OnDisconnected follows when it was up.
    void Disconnect();
    bool Connected() const;
    bool Connecting() const;
    // Sends the text and CRLF; false when not connected.
    bool SendLine(const QString& AText);

    TNotifyEvent OnConnected;
    TNotifyEvent OnDisconnected;
    // Connecting failed (refused, unknown host, time-out), with the reason.
    TStringEvent OnError;
    // Text received, telnet commands taken out.
    TStringEvent OnText;

private:
    void ReadAll();
    void Fail(const QString& AReason);
    void Retire();

    std::unique_ptr<QTcpSocket> FSocket;
    std::unique_ptr<platform::TTimer> FTimeout;
    TTelnetFilter FFilter;
    bool FUp = false;
};
