// The local IPC link's framing, as pure code: every message is
//   u32 little-endian L | u8 n | n ASCII bytes of name | L - 1 - n payload bytes.
// The reader caps what a peer may make us hold, so a broken or hostile peer
// costs at most one frame's worth of memory before it is dropped.
#pragma once

#include <QByteArray>

namespace ipc {

// Largest payload a peer may send; a longer frame drops the peer.
constexpr qsizetype MaxPayload = 64 * 1024;
// Largest amount of unread output a peer may leave with us.
constexpr qsizetype MaxUnsent = 64 * 1024;

QByteArray EncodeFrame(const QByteArray& name, const QByteArray& payload = {});

struct TFrame {
    QByteArray Name;
    QByteArray Payload;
};

class TFrameReader {
public:
    enum class TResult { NeedMore, Frame, Malformed };

    void Append(const QByteArray& bytes) { FBuffer.append(bytes); }
    // Takes the next whole frame off the buffer. Malformed is final: the
    // buffer no longer lines up with frames.
    TResult Next(TFrame& frame);
    qsizetype Buffered() const { return FBuffer.size(); }

private:
    QByteArray FBuffer;
};

} // namespace ipc
