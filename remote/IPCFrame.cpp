/*
 * Builds and parses length-prefixed frames. EncodeFrame puts the header before name and payload;
 * Next checks the header at the front of FBuffer, waits for the whole frame, then hands out copies
 * and removes it.
 */
#include "remote/IPCFrame.h"

#include <QtEndian>

namespace ipc {

namespace {

constexpr qsizetype HeaderSize = 5; // length and name length

bool IsAsciiName(const char* data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c < 0x20 || c > 0x7e)
            return false;
    }
    return true;
}

} // namespace

QByteArray EncodeFrame(const QByteArray& name, const QByteArray& payload)
{
    Q_ASSERT(name.size() <= 255);
    // The length counts the name-length byte but not its own four: a 17-byte name with 8 bytes of
    // payload gives 26, and the frame is 30 bytes.
    const quint32 length = static_cast<quint32>(1 + name.size() + payload.size());
    QByteArray frame(4, '\0');
    qToLittleEndian(length, frame.data());
    frame.append(static_cast<char>(name.size()));
    frame.append(name);
    frame.append(payload);
    return frame;
}

TFrameReader::TResult TFrameReader::Next(TFrame& frame)
{
    if (FBuffer.size() < HeaderSize)
        return TResult::NeedMore;
    // A zero length must be refused before length - 1 is used, as the unsigned subtraction would
    // wrap.
    const quint32 length = qFromLittleEndian<quint32>(FBuffer.constData());
    const auto nameSize = static_cast<quint32>(static_cast<unsigned char>(FBuffer.at(4)));
    // Judged from the header alone, before any of the body is held.
    if (length < 1 || nameSize > length - 1 || length - 1 - nameSize > static_cast<quint32>(MaxPayload))
        return TResult::Malformed;
    // The name is checked once it has arrived, without waiting for the payload.
    if (FBuffer.size() >= HeaderSize + static_cast<qsizetype>(nameSize)
        && !IsAsciiName(FBuffer.constData() + HeaderSize, nameSize))
        return TResult::Malformed;
    const qsizetype total = 4 + static_cast<qsizetype>(length);
    if (FBuffer.size() < total)
        return TResult::NeedMore;
    frame.Name = FBuffer.mid(HeaderSize, nameSize);
    frame.Payload = FBuffer.mid(HeaderSize + nameSize, total - HeaderSize - nameSize);
    FBuffer.remove(0, total);
    return TResult::Frame;
}

} // namespace ipc
