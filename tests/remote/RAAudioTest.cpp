/*
 * Checks how captured sound is cut into codec blocks and how received blocks are queued, limited,
 * decoded and played. Capture and Playback each tie a TRAAudio to fake devices: bytes fed to a
 * fake input come back through OnAudioData, and blocks given to Play end in a fake output that
 * plays them only when drained. Codec settings go in before Open, because a running stream keeps
 * the ones it started with. A playback open is completed by a queued notification, so tests that
 * look at the component's Active run processEvents first. The last test uses no fakes and points
 * PulseAudio at an address where no server listens.
 */
#include "platform/MessageBox.h"
#include "platform/core/IniFile.h"
#include "remote/CallbackForm.h"
#include "remote/RAAudio.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/FakeWaveDevices.h"
#include "tests/support/ManualTimers.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::FakeWaveDevices;

namespace {

// A data file that cannot be opened fails the test and yields an empty array, and the run goes on.
// EXPECT is used because googletest's ASSERT macros return without a value, which a function
// returning one does not allow.
QByteArray Data(const char* name)
{
    QFile f(testsupport::SourceDir() + "/tests/remote/data/" + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// The factor 7 runs through all byte values before repeating after 256 bytes, and i / 251 shifts
// the pattern so that a later stretch differs from an earlier one. Byte 0 is 0, while byte 256 is
// 1792 + 1, which is 1 as a byte. A block taken from the wrong place therefore fails the
// comparison.
QByteArray Ramp(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char(i * 7 + i / 251);
    return b;
}

// A capturing TRAAudio that collects what it delivers and reports. The devices are the first
// member, so they exist before the audio object and are destroyed after it. The callbacks keep
// this object's address, so a Capture must not be copied or moved.
struct Capture {
    FakeWaveDevices devices;
    TRAAudio audio;
    std::vector<QByteArray> blocks;
    std::vector<QString> errors;
    Capture()
    {
        // The direction is chosen before Prepare, as in the other tests that call it. The codec
        // may still be set afterwards, as long as the stream is closed.
        audio.AudioComponent = TAudioComponentType::actWaveIn;
        audio.Prepare();
        // The bytes are copied into a QByteArray, so a block can still be compared after the call
        // that delivered it has returned.
        audio.OnAudioData = [this](const uint8_t* d, uint32_t n) {
            blocks.emplace_back(reinterpret_cast<const char*>(d), qsizetype(n));
        };
        audio.OnException = [this](const QString& t) { errors.push_back(t); };
    }
    // at() throws when no input device was made, so such a test ends with an exception instead of
    // reading past the list.
    testsupport::FakeWaveIn& Device() { return *devices.Ins.at(0); }
};

// Each case checks the format asked of the device, then feeds three and a half blocks in uneven
// pieces. Exactly three blocks must come out, in order and byte for byte, with the half block held
// back.
TEST(RAAudioCapture, PCMBlocksHaveExactlyTheCodecSizeWhateverTheDeviceDelivers)
{
    struct {
        TCodec codec;
        int bits, channels;
        platform::TWaveFormat device;
        // Bytes in 10 ms, rounded up to whole frames. The last case has 22050 × 4 = 88200 bytes a
        // second, so 882 in 10 ms; that is 220.5 frames of 4 bytes, hence 221 frames or 884 bytes.
        int block;
    } const cases[] = {
        {TCodec::PCM8, 8, 1, {8000, 1, platform::TSampleType::UInt8}, 80},
        {TCodec::PCM11, 8, 2, {11025, 2, platform::TSampleType::UInt8}, 222}, // 220.5 → 221 → whole frames
        {TCodec::PCM22, 16, 2, {22050, 2, platform::TSampleType::Int16}, 884},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CodecToString(c.codec).toStdString());
        Capture cap;
        // Set while the stream is closed; after Open these values would have to wait for Close, as
        // CodecFollowsTheDevice shows.
        cap.audio.Codec().SetCodec(c.codec);
        cap.audio.Codec().SetBitsPerSample(c.bits);
        cap.audio.Codec().SetChannels(c.channels);
        cap.audio.Codec().SetDevice("dev3");
        cap.audio.Open();
        ASSERT_TRUE(cap.audio.Active());
        EXPECT_EQ(cap.Device().Format, c.device);
        EXPECT_EQ(cap.Device().Device, "dev3");
        EXPECT_EQ(cap.audio.WaveIn()->NumBuffers(), 3u);
        // For the 80-byte case this is 240 + 40 = 280 bytes. The pieces run 1, 4, 13, 40, 24, 73
        // and so on, and mid() cuts the last one at the end of the stream.
        QByteArray stream = Ramp(c.block * 3 + c.block / 2);
        // Chunks that never line up with blocks.
        for (qsizetype pos = 0, n = 1; pos < stream.size(); pos += n, n = n * 3 % 97 + 1)
            cap.Device().Feed(stream.mid(pos, n));
        // Ends the test on a wrong count, since the loop below indexes three blocks.
        ASSERT_EQ(cap.blocks.size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(cap.blocks[size_t(i)], stream.mid(i * c.block, c.block)) << i;
    }
}

// GSM has one channel here, so the two channels asked for must not reach the device. A 65-byte
// block codes 320 samples, 40 ms at 8000 Hz; 100 ms are 2.5 of them, rounded up to three, which
// arrive together as one delivery.
TEST(RAAudioCapture, GSMRunsTheDeviceAt16BitMonoAndCodesLikeSox)
{
    Capture cap;
    cap.audio.Codec().SetCodec(TCodec::GSM610_8);
    cap.audio.Codec().SetChannels(2);
    cap.audio.Codec().SetBufferLength(100); // three 65-byte blocks
    cap.audio.Open();
    EXPECT_EQ(cap.Device().Format, (platform::TWaveFormat{8000, 1, platform::TSampleType::Int16}));
    QByteArray source = Data("gsm_source_8k.s16");
    // 202 bytes are 101 samples, while a coded block takes 640 bytes, so the pieces end inside
    // blocks and the capture has to join them.
    for (qsizetype pos = 0; pos < source.size(); pos += 202)
        cap.Device().Feed(source.mid(pos, 202));
    ASSERT_EQ(cap.blocks.size(), 1u);
    // Compared as hex, so a mismatch prints readable bytes.
    EXPECT_EQ(cap.blocks[0].toHex(), Data("gsm_sox.gsm").toHex());
}

// A codec chosen while the stream runs is held back: the message goes on naming PCM8, which is
// what is being sent, and names PCM22 only after Close.
TEST(RAAudioCapture, CodecFollowsTheDevice)
{
    Capture cap;
    cap.audio.Open();
    EXPECT_TRUE(cap.audio.Codec().Active());
    cap.audio.Codec().SetCodec(TCodec::PCM22);
    EXPECT_EQ(cap.audio.Codec().CodecMessage().trimmed(), "REMAUD||C:PCM8||M:1||B:8||");
    cap.audio.Close();
    EXPECT_FALSE(cap.audio.Active());
    EXPECT_FALSE(cap.Device().Active());
    EXPECT_EQ(cap.audio.Codec().CodecMessage().trimmed(), "REMAUD||C:PCM22||M:1||B:8||");
    // Nothing is delivered after closing.
    cap.Device().OpenResult = platform::WaveResult::Ok;
    // 200 bytes would make two full blocks of 80, so a delivery after closing could not go
    // unnoticed.
    cap.Device().Feed(QByteArray(200, 'x'));
    EXPECT_TRUE(cap.blocks.empty());
}

// After a failed open the component, the codec and the device must all be inactive, and exactly
// one error must have been reported: a fixed heading followed by the text for the result.
TEST(RAAudioCapture, FailedOpensReportTheirTextAndNoActiveEvent)
{
    struct {
        const char* name;
        // What the fake answers to an open. In the 12-bit case it would answer Ok, so the refusal
        // there has to come before the device is asked.
        int deviceResult;
        int bits;
        const char* text;
    } const cases[] = {
        {"no device", platform::WaveResult::NoDevice, 8, "The specified resource does not exist."},
        {"format refused", platform::WaveResult::BadFormat, 16, "Unsupported audio format."},
        {"12 bits never reach the device", platform::WaveResult::Ok, 12, "Unsupported audio format."},
        {"unknown code", 99, 8, "Unknown error raised (code #99)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Capture cap;
        cap.Device().OpenResult = c.deviceResult;
        cap.audio.Codec().SetBitsPerSample(c.bits);
        int activeEvents = 0;
        cap.audio.WaveIn()->OnActive = [&](bool) { ++activeEvents; };
        // TRAAudio.Open sets its own OnActive; watch through the component's event instead.
        bool reported = false;
        // Stays false when no event comes and also when an event carries false; only a false
        // report of success turns it true.
        cap.audio.OnActive = [&](bool a) { reported = a; };
        cap.audio.SetActive(true);
        EXPECT_FALSE(cap.audio.Active());
        EXPECT_FALSE(reported);
        EXPECT_FALSE(cap.audio.Codec().Active());
        // Opens counts successful opens; refused ones are counted apart in FailedOpens.
        EXPECT_EQ(cap.Device().Opens, 0);
        ASSERT_EQ(cap.errors.size(), 1u);
        EXPECT_EQ(cap.errors[0], QStringLiteral("Cannot open Audio Input Device!\n\r") + c.text);
    }
}

// Uses plain numbers, so a change of the numbering or of the wording shows here. Codes outside the
// list, 0 among them, get a text that carries the number.
TEST(RAAudio, ErrorTextTable)
{
    struct {
        int code;
        const char* text;
    } const cases[] = {
        {2, "The specified resource does not exist."},
        {4, "The specified resource is already in use."},
        {5, "The specified handle is invalid."},
        {6, "A suitable driver is not available to provide valid format selections."},
        {7, "The system is unable to allocate resources."},
        {10, "At least one flag is invalid."},
        {11, "At least one parameter is invalid."},
        {32, "Unsupported audio format."},
        {35, "The specified device does not support asynchronous operation."},
        {512, "The requested operation cannot be performed."},
        {513, "The conversion stream is already in use."},
        {514, "Cannot perform this action on a header that has not been prepared."},
        {0, "Unknown error raised (code #0)"},
        {99, "Unknown error raised (code #99)"},
        {1003, "Unknown error raised (code #1003)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WaveErrorText(c.code), QString::fromLatin1(c.text)) << c.code;
}

// The playing counterpart of Capture. The defaults give 8 bytes a millisecond, so an 80-byte block
// lasts 10 ms. The stream is left closed, because a test may still set a limit or a device before
// Open.
struct Playback {
    FakeWaveDevices devices;
    TRAAudio audio;
    Playback(TCodec codec = TCodec::PCM8, int bits = 8, int channels = 1)
    {
        audio.AudioComponent = TAudioComponentType::actWaveOut;
        audio.Prepare();
        audio.Codec().SetCodec(codec);
        audio.Codec().SetBitsPerSample(bits);
        audio.Codec().SetChannels(channels);
    }
    testsupport::FakeWaveOut& Device() { return *devices.Outs.at(0); }
    void Play(const QByteArray& b) { audio.Play(reinterpret_cast<const uint8_t*>(b.constData()), uint32_t(b.size())); }
};

// The sound server takes its own share of what waits into the sink as soon
// as it plays, and the next block comes a block's time after the one that
// reached the start level: a stream started two blocks short of what may
// wait kept about 40 ms of the 90 with 8. It starts a block short.
TEST(RAAudioPlayback, TheDeviceHoldsWhatMayWaitAndStartsABlockShortOfIt)
{
    // With a limit, the buffer holds that many waiting blocks and the one playing: 8 gives 9 × 80
    // = 720 bytes. Playing starts one block below that, at 640. With 0 the bound of 150 ms
    // applies: 1200 bytes less a block are 1120, and the start level is again 80 lower.
    struct {
        uint16_t limit;
        int bufferBytes; // PCM8 mono: 8 bytes a millisecond
        int startBytes;
    } const cases[] = {
        {8, 720, 640},     // the client's setting: 90 ms, started at 80
        {0, 1120, 1040},   // 150 ms less a block, started at 130
        {20, 1680, 1600},  // 210 ms, started at 200
        {100, 8080, 8000}, // the page's largest
        {1, 160, 80},      // the smallest: a block waits behind the one playing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        Playback p;
        p.audio.SetLimitOverrun(c.limit);
        p.audio.Open();
        // Open only queues the notification that makes the component active; without this the next
        // check would fail.
        QCoreApplication::processEvents();
        ASSERT_TRUE(p.audio.Active());
        EXPECT_EQ(p.Device().Capacity, c.bufferBytes);
        EXPECT_EQ(p.Device().StartLevel(), c.startBytes);
    }
}

TEST(RAAudioPlayback, LimitOverrunCountsBlocksStillInTheDevice)
{
    Playback p;
    p.audio.SetLimitOverrun(2);
    p.audio.Open();
    QCoreApplication::processEvents();
    EXPECT_TRUE(p.audio.Active());
    // Set after Open, because opening gives the device a capacity of its own. At 100 bytes each
    // Drain plays one block and lets the next one in.
    p.Device().Capacity = 100; // one block fits in the device
    std::vector<QByteArray> blocks = {QByteArray(100, 'a'), QByteArray(100, 'b'), QByteArray(100, 'c'),
                                      QByteArray(100, 'd')};
    for (const auto& b : blocks)
        p.Play(b);
    // Three pending (one in the device, two waiting); the fourth was dropped.
    EXPECT_EQ(p.audio.BufferCount(), 3);
    // One drain more than there are blocks: the last finds nothing, and Played must still end with
    // the third block.
    for (int i = 0; i < 4; ++i)
        p.Device().Drain();
    EXPECT_EQ(p.Device().Played, blocks[0] + blocks[1] + blocks[2]);
    EXPECT_EQ(p.audio.BufferCount(), 0);
    // Room again: the next block is taken.
    p.Play(blocks[3]);
    p.Device().Drain();
    EXPECT_EQ(p.Device().Played.right(100), blocks[3]);
}

// 300 blocks are 3 s of sound, of which 15 × 80 = 1200 bytes are taken. The other 285 are dropped
// on arrival, so the delay cannot grow when the sender is faster than the device.
TEST(RAAudioPlayback, WithoutALimitTheQueueStopsAtTheDelayBound)
{
    Playback p; // PCM8 mono: 8000 bytes a second
    p.audio.Open();
    p.Device().Capacity = 80;
    QByteArray block(80, 'x');
    for (int i = 0; i < 300; ++i)
        p.Play(block);
    // 150 ms: 1200 bytes, what the device holds included.
    EXPECT_EQ(p.audio.BufferCount(), 15);
    EXPECT_EQ(p.audio.WaveOut()->QueuedMilliseconds(), TRAWaveOut::MaxDelayMilliseconds);
    // With a capacity of 80 this plays exactly one block, so of the next two only the first finds
    // room.
    p.Device().Drain();
    EXPECT_EQ(p.audio.BufferCount(), 14);
    // Room for one block again.
    p.Play(block);
    p.Play(block);
    EXPECT_EQ(p.audio.BufferCount(), 15);
}

// A limit replaces the 150 ms bound in both directions, and limit + 1 blocks are taken. A limit of
// 6 keeps 7 blocks of 100 ms, far above the bound; a limit of 1 keeps 2 blocks of 2 ms, far below
// it.
TEST(RAAudioPlayback, ALimitSetByTheUserIsTheBlockCountWhateverTheDelay)
{
    struct {
        uint16_t limit;
        int blockBytes; // PCM8 mono: 8 bytes a millisecond
        int pending;    // blocks taken before the next is dropped
    } const cases[] = {
        {20, 80, 21},   // 210 ms of 10 ms blocks
        {100, 80, 101}, // the page's largest, a second of audio
        {6, 800, 7},    // 700 ms of 100 ms blocks
        {1, 16, 2},     // far under the device buffer
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        Playback p;
        p.audio.SetLimitOverrun(c.limit);
        p.audio.Open();
        QCoreApplication::processEvents();
        // Room for everything at once, so the count comes out right only if blocks already inside
        // the device count as pending.
        p.Device().Capacity = 1 << 20;
        const QByteArray block(c.blockBytes, 'x');
        // Offers five blocks more than may be taken.
        for (int i = 0; i < c.pending + 5; ++i)
            p.Play(block);
        EXPECT_EQ(p.audio.BufferCount(), c.pending);
        // One played to the end makes room for exactly one.
        p.Device().Drain(c.blockBytes);
        p.Play(block);
        p.Play(block);
        EXPECT_EQ(p.audio.BufferCount(), c.pending);
    }
}

// A running stream is opened again on the new device, while a closed one only notes the name for
// its next Open. Each part builds its own fixture, so the counts of opens start at zero.
TEST(RAAudio, ADeviceChangeMovesARunningStreamAndWaitsForAClosedOne)
{
    // Capture: blocks come from the new device after the change.
    {
        Capture cap;
        cap.audio.Codec().SetDevice("dev0");
        cap.audio.Open();
        // 80 bytes are one whole PCM8 block, so nothing is half collected when the device changes.
        cap.Device().Feed(QByteArray(80, 'a'));
        cap.audio.SetDevice("dev2");
        EXPECT_TRUE(cap.audio.Active());
        EXPECT_EQ(cap.Device().Device, "dev2");
        EXPECT_EQ(cap.Device().Opens, 2);
        cap.Device().Feed(QByteArray(80, 'b'));
        ASSERT_EQ(cap.blocks.size(), 2u);
        EXPECT_EQ(cap.blocks[1], QByteArray(80, 'b'));
        EXPECT_EQ(cap.audio.Codec().Device(), "dev2");
        // The same device again changes nothing.
        cap.audio.SetDevice("dev2");
        EXPECT_EQ(cap.Device().Opens, 2);
    }
    // Playback: the blocks after the change play on the new device.
    {
        Playback p;
        p.audio.Open();
        QCoreApplication::processEvents();
        // Still waiting when the device changes, and discarded with the old stream: Played below
        // holds the second block alone.
        p.Play(QByteArray(80, 'a'));
        p.audio.SetDevice("dev1");
        QCoreApplication::processEvents();
        EXPECT_TRUE(p.audio.Active());
        EXPECT_EQ(p.Device().Device, "dev1");
        EXPECT_EQ(p.Device().Opens, 2);
        p.Play(QByteArray(80, 'b'));
        p.Device().Drain();
        EXPECT_EQ(p.Device().Played, QByteArray(80, 'b'));
    }
    // Closed: nothing opens now; the next open is on the new device.
    {
        Playback p;
        p.audio.SetDevice("dev3");
        EXPECT_EQ(p.Device().Opens, 0);
        p.audio.Open();
        EXPECT_EQ(p.Device().Device, "dev3");
        Capture cap;
        cap.audio.SetDevice("dev4");
        EXPECT_EQ(cap.Device().Opens, 0);
        cap.audio.Open();
        EXPECT_EQ(cap.Device().Device, "dev4");
    }
}

// Only whole units are played: single bytes for 8-bit mono, samples for 16-bit mono, frames for
// stereo, 65-byte blocks for GSM. 442 bytes are 221 mono samples but 110.5 stereo frames, so the
// same size passes once and is dropped once. Two GSM blocks decode to 2 × 320 samples of 2 bytes,
// 1280 bytes.
TEST(RAAudioPlayback, BlocksThatDoNotFitTheFormatAreDropped)
{
    struct {
        const char* name;
        TCodec codec;
        int bits, channels;
        int size;
        int played; // device bytes
    } const cases[] = {
        {"empty", TCodec::PCM8, 8, 1, 0, 0},
        {"8-bit any size", TCodec::PCM8, 8, 1, 7, 7},
        {"odd 16-bit", TCodec::PCM22, 16, 1, 441, 0},
        {"even 16-bit", TCodec::PCM22, 16, 1, 442, 442},
        {"16-bit stereo not whole frames", TCodec::PCM22, 16, 2, 442, 0},
        {"GSM not whole blocks", TCodec::GSM610_8, 8, 1, 64, 0},
        {"GSM two blocks", TCodec::GSM610_8, 8, 1, 130, 1280},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Playback p(c.codec, c.bits, c.channels);
        p.audio.Open();
        p.Device().Capacity = 1 << 20;
        p.Play(QByteArray(c.size, '\x10'));
        // Written shows what the device took without waiting for it to be played. One Play call
        // counts as one pending block, even with two GSM blocks in it.
        EXPECT_EQ(p.Device().Written.size(), c.played);
        EXPECT_EQ(p.audio.BufferCount(), c.played ? 1 : 0);
    }
}

// The coded data comes in two calls, cut after the first 65-byte block. GSM 06.10 decoding carries
// state from frame to frame, so the output matches that of sox only if the state survives between
// the calls.
TEST(RAAudioPlayback, GSMDecodesLikeSox)
{
    Playback p(TCodec::GSM610_8);
    p.audio.Open();
    EXPECT_EQ(p.Device().Format, (platform::TWaveFormat{8000, 1, platform::TSampleType::Int16}));
    p.Device().Capacity = 1 << 20;
    QByteArray gsm = Data("gsm_sox.gsm");
    p.Play(gsm.left(65));
    p.Play(gsm.mid(65));
    p.Device().Drain();
    EXPECT_EQ(p.Device().Played.toHex(), Data("gsm_sox_decoded.s16").toHex());
}

// While the output is down each block asks for a new Open, so tries and messages both need a
// brake: one try in five seconds and one box for a run of failures. A successful open ends the
// run, and a failure after it is told again at once.
TEST(RAAudioPlayback, FailedOpenTellsOncePerEpisodeAndRetriesAtMostEveryFiveSeconds)
{
    // Stands before the playback, so the clock is in the test's hands when the playback is built
    // and outlives it.
    testsupport::ManualTimers timers;
    std::vector<QString> boxes;
    // Answers OK in place of the user and keeps the text. It refers to the local boxes, which is
    // why it is taken out again at the end.
    platform::SetMessageAnswerer([&](const platform::MessageRequest& r) {
        boxes.push_back(r.text);
        return platform::mbOK;
    });
    Playback p;
    p.Device().OpenResult = platform::WaveResult::NoDevice;
    QByteArray block(80, 'x');
    // Asks the device and not the component, which becomes active only with the notification;
    // going by the component would open a device that already runs.
    auto playLikeTheServer = [&] {
        if (!p.audio.WaveOut()->Active())
            p.audio.Open();
        p.Play(block);
    };
    // Fifty blocks with no time passing: the first one tries the device, the others are dropped
    // without a try.
    for (int i = 0; i < 50; ++i)
        playLikeTheServer();
    QCoreApplication::processEvents();
    EXPECT_EQ(p.Device().FailedOpens, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Cannot open Audio Output Device!\n\rThe specified resource does not exist.");
    // With the step of 1 ms further down this checks both sides of the five-second border.
    timers.Advance(4999);
    playLikeTheServer();
    EXPECT_EQ(p.Device().FailedOpens, 1);
    timers.Advance(1);
    playLikeTheServer();
    EXPECT_EQ(p.Device().FailedOpens, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.size(), 1u) << "the same episode";
    // It comes back, then fails again: a new episode, a new box.
    timers.Advance(5000);
    p.Device().OpenResult = platform::WaveResult::Ok;
    playLikeTheServer();
    EXPECT_TRUE(p.audio.WaveOut()->Active());
    // Only the block that opened the device again is there; the 52 offered while it was down were
    // not kept.
    EXPECT_EQ(p.Device().Written, block);
    p.audio.Close();
    // No time passes before this failure. The open in between ended the first episode, so the
    // device is tried at once and a second box appears.
    p.Device().OpenResult = platform::WaveResult::Allocated;
    playLikeTheServer();
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.size(), 2u);
    platform::SetMessageAnswerer({});
}

// Opening has two stages, the device at once and the component with the queued notification.
// Closing has one: the event with false is there before Close returns.
TEST(RAAudioPlayback, ActiveAfterTheOpenNotificationAndInactiveAfterClose)
{
    Playback p;
    std::vector<bool> events;
    p.audio.Open();
    // Hooked after Open and still in time, since the notification waits for processEvents.
    p.audio.WaveOut()->OnActive = [&](bool a) { events.push_back(a); };
    EXPECT_TRUE(p.audio.WaveOut()->Active()) << "the device runs at once";
    EXPECT_FALSE(p.audio.Active()) << "the component waits for the notification";
    QCoreApplication::processEvents();
    EXPECT_EQ(events, (std::vector<bool>{true}));
    p.audio.WaveOut()->Close();
    EXPECT_EQ(events, (std::vector<bool>{true, false}));
    EXPECT_FALSE(p.audio.WaveOut()->Active());
    // Reopening at once works: nothing is left closing.
    p.audio.Open();
    EXPECT_TRUE(p.audio.WaveOut()->Active());
}

// Four hex digits are one 16-bit sample. With one side chosen, its sample overwrites the other one
// in each frame: 1101 2202 becomes 1101 1101 for left. With neither chosen the right side is
// taken; with both, with mono and with GSM the data stays as it is. The ragged case has 6 bytes,
// one 4-byte frame and half of another, and the half is not touched.
TEST(RAAudio, ChannelMixerTable)
{
    struct {
        const char* name;
        TCodec codec;
        int bits, channels;
        bool left, right;
        QByteArray in, out;
    } const cases[] = {
        {"16-bit left", TCodec::PCM22, 16, 2, true, false, QByteArray::fromHex("1101 2202 3303 4404"),
         QByteArray::fromHex("1101 1101 3303 3303")},
        {"16-bit right", TCodec::PCM22, 16, 2, false, true, QByteArray::fromHex("1101 2202 3303 4404"),
         QByteArray::fromHex("2202 2202 4404 4404")},
        {"16-bit neither takes right", TCodec::PCM11, 16, 2, false, false, QByteArray::fromHex("1101 2202"),
         QByteArray::fromHex("2202 2202")},
        {"16-bit both unchanged", TCodec::PCM22, 16, 2, true, true, QByteArray::fromHex("1101 2202"),
         QByteArray::fromHex("1101 2202")},
        {"8-bit left", TCodec::PCM8, 8, 2, true, false, QByteArray::fromHex("10203040"), QByteArray::fromHex("10103030")},
        {"8-bit right", TCodec::PCM8, 8, 2, false, true, QByteArray::fromHex("10203040"), QByteArray::fromHex("20204040")},
        {"mono unchanged", TCodec::PCM8, 8, 1, true, false, QByteArray::fromHex("10203040"), QByteArray::fromHex("10203040")},
        {"GSM unchanged", TCodec::GSM610_8, 16, 2, true, false, QByteArray::fromHex("1101 2202"),
         QByteArray::fromHex("1101 2202")},
        {"a ragged tail is left alone", TCodec::PCM22, 16, 2, true, false, QByteArray::fromHex("1101 2202 3303"),
         QByteArray::fromHex("1101 1101 3303")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Neither a direction nor Prepare is needed: the mixer works on the buffer with the
        // codec's settings alone.
        TRAAudio audio;
        audio.Codec().SetCodec(c.codec);
        audio.Codec().SetBitsPerSample(c.bits);
        audio.Codec().SetChannels(c.channels);
        // One guard byte behind Size must survive.
        QByteArray data = c.in + QByteArray(1, '\x5a');
        // The size given leaves out the guard byte, so a write past the end would change it.
        audio.ChannelMixer(reinterpret_cast<uint8_t*>(data.data()), uint32_t(c.in.size()), c.left, c.right);
        EXPECT_EQ(data.left(c.in.size()).toHex(), c.out.toHex());
        EXPECT_EQ(data.back(), '\x5a');
    }
}

// Four audio objects share one router, whose role decides which pair may deliver events. An object
// can keep its link to the router from an earlier role, so a local router has to ignore the event
// itself.
TEST(RAAudio, RouterFollowsTheRole)
{
    FakeWaveDevices devices;
    TRAAudio serverIn, serverOut, clientIn, clientOut;
    for (auto* a : {&serverIn, &clientIn})
        a->AudioComponent = TAudioComponentType::actWaveIn;
    for (auto* a : {&serverOut, &clientOut})
        a->AudioComponent = TAudioComponentType::actWaveOut;
    // The order here fixes the indexes in the fake lists: input 0 is the server's and input 1 the
    // client's.
    for (auto* a : {&serverIn, &serverOut, &clientIn, &clientOut})
        a->Prepare();
    TCallbackForm router;
    router.SetServerAudio(&serverIn, &serverOut);
    router.SetClientAudio(&clientIn, &clientOut);

    // The client's devices carry the router from an earlier role; the role is now local.
    router.SetApplicationType(TApplicationType::isRemoteClient);
    EXPECT_EQ(clientIn.WindowHandle, &router);
    EXPECT_EQ(serverIn.WindowHandle, nullptr);
    router.SetApplicationType(TApplicationType::isLocal);
    int clientBlocks = 0;
    clientIn.OnAudioData = [&](const uint8_t*, uint32_t) { ++clientBlocks; };
    clientIn.Open();
    clientOut.Open();
    devices.Ins.at(1)->Feed(QByteArray(160, 'x'));
    QCoreApplication::processEvents();
    EXPECT_EQ(clientBlocks, 0) << "a local station ignores device events";
    EXPECT_FALSE(clientOut.Active()) << "the open notification was ignored";

    // Both server roles use the same objects, so each round closes what it opened.
    for (auto role : {TApplicationType::isLocalAndRemoteServer, TApplicationType::isRemoteServer}) {
        router.SetApplicationType(role);
        EXPECT_EQ(serverIn.WindowHandle, &router);
        int serverBlocks = 0;
        // Adds up bytes, not blocks: 160 bytes are two blocks of 80. The handler refers to this
        // round's counter and is replaced in the next round before the device opens again.
        serverIn.OnAudioData = [&](const uint8_t*, uint32_t n) { serverBlocks += int(n); };
        serverIn.Open();
        devices.Ins.at(0)->Feed(QByteArray(160, 'x'));
        EXPECT_EQ(serverBlocks, 160);
        serverIn.Close();
        serverOut.Open();
        QCoreApplication::processEvents();
        EXPECT_TRUE(serverOut.Active());
        serverOut.Close();
        EXPECT_FALSE(serverOut.Active());
        EXPECT_FALSE(serverOut.WaveOut()->Active());
    }
}

} // namespace

// Without a sound server a device number of an older settings file cannot be
// mapped to a name: it is kept and written back as it was (the next start
// maps it), until a device is chosen meanwhile.
TEST(RAAudio, AStoredNumberWaitsForASoundServerAndIsWrittenBackAsItWas)
{
    // The directory is new and empty, so the socket path made from it leads to no server.
    QTemporaryDir dir;
    // qgetenv gives an empty array for an unset variable and for an empty one, so whether it was
    // set is kept apart for the restoring at the end.
    const bool hadServer = qEnvironmentVariableIsSet("PULSE_SERVER");
    const QByteArray oldServer = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:" + dir.path().toUtf8() + "/nobody-listens");
    platform::SetWaveDeviceFactories({}, {});
    {
        // An inner block, so the audio object is gone before the environment is put back.
        platform::TMemIniFile ini;
        ini.WriteInteger("RemAudClientInput", "DeviceId", 2);
        TRAAudio audio;
        audio.AudioComponent = TAudioComponentType::actWaveIn;
        audio.Prepare();
        // The settings hold a number only. It goes to StoredNumber, and the device name stays
        // empty.
        ReadStoredDevice(ini, "RemAudClientInput", audio);
        EXPECT_EQ(audio.StoredNumber(), std::optional<uint32_t>(2));
        EXPECT_EQ(audio.Codec().Device(), "");
        // Opening without a sound server does not map it either.
        audio.Open();
        EXPECT_EQ(audio.StoredNumber(), std::optional<uint32_t>(2));
        WriteStoredDevice(ini, "RemAudClientInput", audio);
        // The default of -1 would show if the key were gone. The number must come back unchanged,
        // with no name beside it.
        EXPECT_EQ(ini.ReadInteger("RemAudClientInput", "DeviceId", -1), 2);
        EXPECT_FALSE(ini.ValueExists("RemAudClientInput", "Device"));

        // Choosing a device ends the waiting: the number is dropped, and writing puts the name in
        // place of the old key, so the settings hold one or the other but not both.
        audio.SetDevice("usb_headset");
        EXPECT_EQ(audio.StoredNumber(), std::nullopt);
        WriteStoredDevice(ini, "RemAudClientInput", audio);
        EXPECT_EQ(ini.ReadString("RemAudClientInput", "Device", "?"), "usb_headset");
        EXPECT_FALSE(ini.ValueExists("RemAudClientInput", "DeviceId"));
    }
    if (hadServer)
        qputenv("PULSE_SERVER", oldServer);
    else
        qunsetenv("PULSE_SERVER");
}
