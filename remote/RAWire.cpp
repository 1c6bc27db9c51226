/*
 * Turns text and payload bytes into the link's counted messages and back. The block builders put
 * the prefix in front of their text; EncodeControlBlock only cuts or pads what it is given, and
 * Frame adds the count. Incoming bytes go through TFrameReader, which keeps a partial count or
 * payload between calls and hands whole payloads to OnMessage. A control block among them can then
 * be decoded, classified by its first field and searched for single values.
 */
#include "remote/RAWire.h"

#include <QtEndian>
#include <algorithm>

namespace ra {

QByteArray EncodeControlBlock(const QString& Text)
{
    QByteArray out(ControlBlockBytes, '\0');
    for (int i = 0; i < ControlBlockUnits; ++i) {
        char16_t unit = i < Text.size() ? Text.at(i).unicode() : u' ';
        // Low byte first whatever the host's byte order: "R", U+0052, becomes 52 00.
        out[2 * i] = char(unit & 0xFF);
        out[2 * i + 1] = char(unit >> 8);
    }
    return out;
}

std::optional<QString> DecodeControlBlock(const QByteArray& Payload)
{
    if (Payload.size() != ControlBlockBytes)
        return std::nullopt;
    QString text(ControlBlockUnits, Qt::Uninitialized);
    for (int i = 0; i < ControlBlockUnits; ++i)
        text[i] = QChar(char16_t(uint8_t(Payload[2 * i]) | (uint8_t(Payload[2 * i + 1]) << 8)));
    // Trimming comes before the prefix test, so blanks ahead of the prefix do not make the block
    // foreign.
    qsizetype begin = 0, end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    text = text.mid(begin, end - begin);
    if (!text.startsWith(Prefix))
        return std::nullopt;
    text.remove(Prefix);
    return text;
}

QByteArray Frame(const QByteArray& Payload)
{
    QByteArray out(4, '\0');
    qToBigEndian<qint32>(qint32(Payload.size()), out.data());
    out += Payload;
    return out;
}

std::optional<QString> FieldValue(const QString& Block, QChar Key)
{
    QString key = QString(Key) + QLatin1Char(':');
    qsizetype at = Block.indexOf(key);
    if (at < 0)
        return std::nullopt;
    // In "P:0||D:busy||" the key D is found at 5, so its value starts at 7, ends at 11 and reads
    // "busy".
    qsizetype start = at + 2;
    qsizetype end = Block.indexOf(QLatin1String("||"), start);
    if (end < 0)
        return std::nullopt;
    return Block.mid(start, end - start);
}

TServerBlock ClassifyServerBlock(const QString& Block)
{
    if (Block.startsWith(QLatin1String("P:")))
        return TServerBlock::PTT;
    if (Block.startsWith(QLatin1String("C:")))
        return TServerBlock::CodecRequest;
    return TServerBlock::Login;
}

TClientBlock ClassifyClientBlock(const QString& Block)
{
    if (Block.startsWith(QLatin1String("D:")))
        return TClientBlock::Notice;
    // Only the value 0 is a release; "P:1||" falls through to CodecMessage.
    if (Block.startsWith(QLatin1String("P:0||")))
        return TClientBlock::PTTReleased;
    if (Block.startsWith(QLatin1String("R:")))
        return TClientBlock::ReceiverState;
    return TClientBlock::CodecMessage;
}

QString PTTReleasedBlock(const QString& Reason)
{
    return Prefix + QStringLiteral("P:0||D:") + Reason + QStringLiteral("||");
}

QString ReceiverLostBlock(const QString& Reason)
{
    const QString head = Prefix + QStringLiteral("R:0||D:"), tail = QStringLiteral("||");
    // The head takes 15 units and the tail 2, which leaves 58 of the 75 for the reason.
    return head + Reason.left(ControlBlockUnits - head.size() - tail.size()) + tail;
}

QString ReceiverRunningBlock() { return Prefix + QStringLiteral("R:1||"); }

bool TFrameReader::Feed(const char* Data, qsizetype Size)
{
    qsizetype pos = 0;
    while (!broken_ && pos < Size) {
        if (expected_ < 0) {
            // The count may itself arrive split; headerFill_ keeps the bytes read so far for the
            // next call.
            while (headerFill_ < 4 && pos < Size)
                header_[headerFill_++] = Data[pos++];
            if (headerFill_ < 4)
                break;
            headerFill_ = 0;
            qint32 count = qFromBigEndian<qint32>(header_);
            if (count < 0 || count > MaxMessageBytes) {
                broken_ = true;
                break;
            }
            if (count == 0)
                continue;
            expected_ = count;
            payload_.clear();
            payload_.reserve(count);
        }
        qsizetype take = std::min(Size - pos, expected_ - payload_.size());
        payload_.append(Data + pos, take);
        pos += take;
        if (payload_.size() == expected_) {
            // The reader is waiting for the next count again before OnMessage runs, and the
            // message has left the member that gathers the next payload.
            expected_ = -1;
            QByteArray message = std::move(payload_);
            payload_ = QByteArray();
            if (OnMessage)
                OnMessage(message);
        }
    }
    return !broken_;
}

} // namespace ra
