// The remote-audio link on the wire: every message is a 4-byte big-endian
// signed count and that many payload bytes; a payload of exactly 150 bytes
// is a control block (75 UTF-16LE units, "REMAUD||" and "K:value||"
// fields, blank-padded), any other size is audio.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace ra {

constexpr int ControlBlockBytes = 150;
constexpr int ControlBlockUnits = 75;
// The largest real block (1 s of PCM22 16-bit stereo) is 88,200 bytes.
constexpr int MaxMessageBytes = 256 * 1024;
inline const QString Prefix = QStringLiteral("REMAUD||");

// Text → 150-byte payload: cut after 75 units, padded with blanks.
QByteArray EncodeControlBlock(const QString& Text);
// Payload → the text after trimming (units up to U+0020 at both ends) and
// deleting every prefix; nothing when it is not a control block of ours.
std::optional<QString> DecodeControlBlock(const QByteArray& Payload);

// Count and payload, ready to write.
QByteArray Frame(const QByteArray& Payload);
inline QByteArray FrameControlBlock(const QString& Text) { return Frame(EncodeControlBlock(Text)); }

// Value after the first "Key:" anywhere up to the next "||"; nothing when
// the key is absent or the value is not closed.
std::optional<QString> FieldValue(const QString& Block, QChar Key);

// How the server reads a decoded block (prefix deleted).
enum class TServerBlock { PTT, CodecRequest, Login };
TServerBlock ClassifyServerBlock(const QString& Block);
// How the client reads one. "P:0" from the server says that it released
// the PTT of the connection it goes to, "D:" giving why; a peer that does
// not know it takes it for a codec message without codec fields.
//
// "R:0" says that the station's receiver audio stopped, "D:" giving why,
// "R:1" that it runs again. A peer that does not know it takes it for a
// codec message without codec fields and keeps its codec.
enum class TClientBlock { Notice, PTTReleased, ReceiverState, CodecMessage };
TClientBlock ClassifyClientBlock(const QString& Block);
// That block, prefix included. Reason must hold no "C:", "M:" or "B:".
QString PTTReleasedBlock(const QString& Reason);
// "R:" blocks, prefix included; a reason too long for a block is cut so
// that its fields stay closed.
QString ReceiverLostBlock(const QString& Reason);
QString ReceiverRunningBlock();

// Splits one connection's byte stream into messages, resuming across
// chunks split or joined anywhere. A count below 0 or above MaxMessageBytes
// breaks the stream for good (the caller closes the connection); memory
// stays within one message. A count of 0 is skipped.
class TFrameReader {
public:
    // False once the stream is broken; messages before the fault are delivered.
    bool Feed(const char* Data, qsizetype Size);
    bool Feed(const QByteArray& Data) { return Feed(Data.constData(), Data.size()); }
    bool Broken() const { return broken_; }

    std::function<void(const QByteArray& Payload)> OnMessage;

private:
    char header_[4] = {};
    int headerFill_ = 0;
    QByteArray payload_;
    qsizetype expected_ = -1; // payload bytes of the current message; -1 while reading a count
    bool broken_ = false;
};

} // namespace ra
