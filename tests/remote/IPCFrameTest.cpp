/*
 * Checks how frames are built and read back: a little-endian 32-bit length, one byte of name
 * length, the name, then the payload. What EncodeFrame builds goes through TFrameReader, whose
 * Append takes the bytes in portions and whose Next hands out one frame per call until none is
 * complete. Hand-made bytes show what the reader refuses.
 */
#include "remote/IPCFrame.h"

#include <QList>
#include <gtest/gtest.h>

using ipc::TFrameReader;

namespace {

QByteArray Hex(const char* text) { return QByteArray::fromHex(text); }

TEST(IPCFrame, EncodesLengthNameLengthNameAndPayload)
{
    EXPECT_EQ(ipc::EncodeFrame("IPCConnectResponse").toHex(' '),
              QByteArray("13 00 00 00 12 49 50 43 43 6f 6e 6e 65 63 74 52 65 73 70 6f 6e 73 65"));
    // The length counts what follows it: 1 + 2 + 3 = 6. The literal is split after \x02 because
    // the hex escape would otherwise swallow the A and B.
    EXPECT_EQ(ipc::EncodeFrame("AB", "xyz"), Hex("06000000") + "\x02" "AB" "xyz");
}

TEST(IPCFrame, ReadsFramesSplitAnywhereAndBackToBack)
{
    const QByteArray stream = ipc::EncodeFrame("One", "payload") + ipc::EncodeFrame("Two") + ipc::EncodeFrame("", "p");
    // Both ends count too: cut 0 and cut 29 hand over the whole stream in one piece.
    for (int cut = 0; cut <= stream.size(); ++cut) {
        TFrameReader reader;
        QList<QByteArray> got;
        ipc::TFrame f;
        reader.Append(stream.left(cut));
        while (reader.Next(f) == TFrameReader::TResult::Frame)
            got << f.Name + "/" + f.Payload;
        reader.Append(stream.mid(cut));
        while (reader.Next(f) == TFrameReader::TResult::Frame)
            got << f.Name + "/" + f.Payload;
        EXPECT_EQ(got, QList<QByteArray>({"One/payload", "Two/", "/p"})) << "cut at " << cut;
        EXPECT_EQ(reader.Buffered(), 0);
    }
}

struct BadFrame {
    const char* what;
    QByteArray bytes;
};

class IPCFrameMalformed : public ::testing::TestWithParam<BadFrame> {};

// Each is refused as soon as its header (or name) is in, before the rest arrives.
TEST_P(IPCFrameMalformed, IsRefusedFromItsHead)
{
    TFrameReader reader;
    reader.Append(GetParam().bytes);
    ipc::TFrame f;
    EXPECT_EQ(reader.Next(f), TFrameReader::TResult::Malformed) << GetParam().what;
}

// A length of 3 with a name length of 3 cannot hold, as 1 + 3 = 4 bytes would be needed.
INSTANTIATE_TEST_SUITE_P(
    Cases, IPCFrameMalformed,
    ::testing::Values(BadFrame{"length zero", Hex("0000000000")},
                      BadFrame{"name longer than the frame", Hex("0300000003") + "AB"},
                      // 1 + 1 + 65537: one byte over the cap, only the header sent
                      BadFrame{"payload over 64 KiB", Hex("03000100") + "\x01"},
                      BadFrame{"non-ASCII name", Hex("0400000003") + "A\xc3\xa9"},
                      BadFrame{"control character in the name", Hex("0300000002") + "A\n"}));

TEST(IPCFrame, PayloadOfExactly64KiBIsAccepted)
{
    TFrameReader reader;
    reader.Append(ipc::EncodeFrame("N", QByteArray(ipc::MaxPayload, 'x')));
    ipc::TFrame f;
    ASSERT_EQ(reader.Next(f), TFrameReader::TResult::Frame);
    EXPECT_EQ(f.Payload.size(), ipc::MaxPayload);
}

} // namespace
