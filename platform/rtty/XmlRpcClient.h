// A small asynchronous XML-RPC client for a service on this machine: POST
// /RPC2, one call at a time in the order they were made, a time-out per
// call, faults reported as errors.
#pragma once

#include "platform/net/WebClient.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <deque>
#include <functional>
#include <memory>

namespace platform {

// The answer of one call. Value holds an int for <i4>/<int>, a bool for
// <boolean>, a double for <double>, a QByteArray for <base64> and a
// QString for <string>, untyped text or an empty <value></value>.
struct TXmlRpcResult {
    bool Ok = false;
    QVariant Value;
    QString Error;
};

using TXmlRpcHandler = std::function<void(const TXmlRpcResult& Result)>;

class TXmlRpcClient {
public:
    TXmlRpcClient();
    ~TXmlRpcClient();

    // 127.0.0.1 and this port; nothing else is ever contacted.
    void SetPort(uint16_t Port) { FPort = Port; }
    uint16_t Port() const { return FPort; }
    int TimeoutMs = 2000;

    // Params: int, bool, double or QString values.
    void Call(const QString& Method, const QVariantList& Params = {}, TXmlRpcHandler Done = {});
    // Adds Text to the last queued, not yet sent call of Method with one
    // string parameter, or queues a new call.
    void CallJoined(const QString& Method, const QString& Text);
    // Forgets the calls not sent yet; the one in flight still answers.
    void DropQueued();
    int Pending() const { return int(FQueue.size()) + (FBusy ? 1 : 0); }

    static QByteArray EncodeCall(const QString& Method, const QVariantList& Params);
    static TXmlRpcResult DecodeResponse(const QByteArray& Body);

private:
    struct TCall {
        QString Method;
        QVariantList Params;
        TXmlRpcHandler Done;
    };
    void Next();

    TWebClient FWeb;
    uint16_t FPort = 7362;
    std::deque<TCall> FQueue;
    bool FBusy = false;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

} // namespace platform
