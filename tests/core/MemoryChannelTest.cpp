/*
 * Checks how the engine's memory channel decodes a 24-character record from the radio, builds the
 * same record for writing, and treats a channel number according to where it came from. The
 * fixture collects the sent commands and the two memory events as text, and each test compares
 * these lists and the stored fields. PrepareRX goes before a value that comes from the radio,
 * which is stored and announced. PrepareTX goes before an operator's request, which is sent while
 * connected and stored at once while offline. A report uses up its flag, so PrepareRX is repeated
 * before the next one.
 */
#include "core/FTCATInterface.h"
#include "tests/support/ManualTimers.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// A sample record: channel 1, 7025000 Hz, +100 Hz, RX clarifier on,
// TX off, CW, memory, CTCSS 1, tone 08, shift 0.
const QString kRecord = QStringLiteral("00107025000+010010311080");

class MemoryChannelTest : public ::testing::Test {
protected:
    // The number before the colon tells which of the two handlers ran. Both read the channel at
    // the moment of the event, so an event raised halfway through an update shows the old
    // frequency beside the new channel.
    MemoryChannelTest()
    {
        engine.OnCATCommandTX = [this](const QString& text) { sent << text; };
        engine.OnMemoryChannel = [this](TMemoryChannel& m) {
            events << QStringLiteral("1:%1@%2").arg(m.ChannelNo()).arg(m.Frequency());
        };
        engine.OnMemoryChannel2 = [this](TMemoryChannel& m) {
            events << QStringLiteral("2:%1@%2").arg(m.ChannelNo()).arg(m.Frequency());
        };
    }

    // Drops whatever the state change itself sends, so that tests count just their own commands.
    // The events are kept, and a test that connects late still sees the earlier ones.
    void Connect()
    {
        engine.SetComState(TComState::csConnected);
        sent.clear();
    }

    TMemoryChannel& channel() { return engine.MemoryChannel(); }

    testsupport::ManualTimers timers; // before the engine, which makes timers
    TFTCATInterface engine;
    QStringList sent;
    QStringList events;
};

// The other tests tell an untouched field from a decoded one by these values.
TEST_F(MemoryChannelTest, StartsWithTheCreationValues)
{
    EXPECT_EQ(channel().ChannelNo(), 1);
    EXPECT_EQ(channel().CurrentMemoryChannel(), 1);
    EXPECT_EQ(channel().Frequency(), 0);
    EXPECT_EQ(channel().ClarifierOffset(), 0);
    EXPECT_FALSE(channel().ClarifierRX());
    EXPECT_FALSE(channel().ClarifierTX());
    EXPECT_EQ(channel().Mode(), TMode::mdCW);
    EXPECT_EQ(channel().VFOMemoryMode(), TVFOMemoryMode::vmVFOMode);
    EXPECT_EQ(channel().CTCSS(), 0);
    EXPECT_EQ(channel().ToneNumber(), 0);
    EXPECT_EQ(channel().Shift(), 0);
}

TEST_F(MemoryChannelTest, ReadDecodesEveryFieldAndAnnouncesOnceForTheSameChannel)
{
    engine.PrepareRX();
    // The record splits by position: channel 0-2, frequency 3-10, signed offset 11-15, RX
    // clarifier 16, TX clarifier 17, mode 18, VFO or memory 19, CTCSS 20, tone 21-22 and shift 23.
    channel().Read(kRecord);

    EXPECT_EQ(channel().ChannelNo(), 1);
    EXPECT_EQ(channel().Frequency(), 7025000);
    EXPECT_EQ(channel().ClarifierOffset(), 100);
    EXPECT_TRUE(channel().ClarifierRX());
    EXPECT_FALSE(channel().ClarifierTX());
    EXPECT_EQ(channel().Mode(), TMode::mdCW);
    EXPECT_EQ(channel().VFOMemoryMode(), TVFOMemoryMode::vmMemoryMode);
    EXPECT_EQ(channel().CTCSS(), 1);
    EXPECT_EQ(channel().ToneNumber(), 8);
    EXPECT_EQ(channel().Shift(), 0);
    // The record names the channel already stored, so there is no separate channel event, just one
    // pair for the whole record.
    EXPECT_EQ(events, QStringList({"1:1@7025000", "2:1@7025000"}));
    EXPECT_FALSE(engine.CmdRcvd());
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(MemoryChannelTest, ReadOfAnotherChannelAnnouncesTheChannelFirstThenTheRecord)
{
    engine.PrepareRX();
    channel().Read(QStringLiteral("005") + kRecord.mid(3));

    // The new channel number is announced while the frequency is still 0. Then the complete record
    // goes out through both handlers.
    EXPECT_EQ(events, QStringList({"1:5@0", "1:5@7025000", "2:5@7025000"}));
}

TEST_F(MemoryChannelTest, ReadKeepsModeAndVFOMemoryForCharactersOutsideTheirTables)
{
    engine.PrepareRX();
    // Position 18 holds "Z" and position 19 holds "4". These two fields keep their creation
    // values, while the rest of the record is still taken, unlike a record with a bad digit.
    channel().Read(QStringLiteral("00114250000-005001Z40000"));

    EXPECT_EQ(channel().Frequency(), 14250000);
    EXPECT_EQ(channel().ClarifierOffset(), -50);
    EXPECT_FALSE(channel().ClarifierRX());
    EXPECT_TRUE(channel().ClarifierTX());
    EXPECT_EQ(channel().Mode(), TMode::mdCW);
    EXPECT_EQ(channel().VFOMemoryMode(), TVFOMemoryMode::vmVFOMode);
}

TEST_F(MemoryChannelTest, ReadTakesEveryModeCharacter)
{
    // The index in this string is the ordinal of the mode: "3" stands at index 2, which is mdCW,
    // and "C" at index 11. Reordering TMode would break the decoding of records.
    const QString modes = QStringLiteral("123456789ABC");
    for (int i = 0; i < modes.size(); ++i) {
        engine.PrepareRX();
        channel().Read(kRecord.left(18) + modes[i] + kRecord.mid(19));
        EXPECT_EQ(channel().Mode(), static_cast<TMode>(i)) << modes[i].toLatin1();
    }
}

TEST_F(MemoryChannelTest, UnreadableRecordsChangeNothing)
{
    // The sample record with one character replaced (0-based position).
    const auto garbled = [](int position, char c) {
        QString record = kRecord;
        record[position] = QChar::fromLatin1(c);
        return record;
    };
    const QString records[] = {
        QStringLiteral("001"),        // a bare channel echo
        QStringLiteral("0010702500"), // cut short
        kRecord.left(23),             // one character short
        garbled(1, 'x'),              // channel
        garbled(5, 'O'),              // frequency
        garbled(13, '-'),             // second sign in the offset
        garbled(20, ' '),             // CTCSS
        garbled(22, '?'),             // tone
        garbled(23, '+'),             // shift is a bare sign
        QString(),
    };
    // All rows share one engine, so a change let through by one record would also fail the rows
    // after it.
    for (const QString& record : records) {
        engine.PrepareRX();
        channel().Read(record);
        EXPECT_EQ(channel().Frequency(), 0) << record.toStdString();
        EXPECT_EQ(channel().ChannelNo(), 1) << record.toStdString();
        // The sample record would turn this to memory mode and the RX clarifier on, so both checks
        // reveal a record that was applied in part before the bad character was met.
        EXPECT_EQ(channel().VFOMemoryMode(), TVFOMemoryMode::vmVFOMode) << record.toStdString();
        EXPECT_FALSE(channel().ClarifierRX()) << record.toStdString();
    }
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(MemoryChannelTest, ChannelNumberIsSentUnclampedOnRequestAndStoredClampedOnReport)
{
    Connect();
    engine.PrepareTX();
    channel().SetChannelNo(150);
    EXPECT_EQ(sent, QStringList({"MC150;"}));
    // While connected the request is only sent; the stored number waits for the radio's report.
    EXPECT_EQ(channel().ChannelNo(), 1);
    EXPECT_TRUE(events.isEmpty());

    sent.clear();
    // No second PrepareTX is needed, because sending a request leaves the operator flags in place.
    channel().SetChannelNo(7);
    EXPECT_EQ(sent, QStringList({"MC007;"}));

    sent.clear();
    engine.PrepareRX();
    channel().SetChannelNo(150);
    // A reported number is held to 1 through 117, so 150 becomes 117 and the -4 below becomes 1.
    EXPECT_EQ(channel().ChannelNo(), 117);
    EXPECT_EQ(events, QStringList({"1:117@0"}));
    EXPECT_FALSE(engine.CmdRcvd());

    engine.PrepareRX();
    channel().SetChannelNo(-4);
    EXPECT_EQ(channel().ChannelNo(), 1);
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(MemoryChannelTest, ChannelNumberIsStoredAtOnceWhileOfflineAndEqualValuesDoNothing)
{
    engine.PrepareTX();
    channel().SetChannelNo(42);
    EXPECT_EQ(channel().ChannelNo(), 42);
    EXPECT_EQ(events, QStringList({"1:42@0"}));

    // After the offline store, the same number is neither sent nor announced again, hence still
    // one event.
    Connect();
    engine.PrepareTX();
    channel().SetChannelNo(42);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(events.size(), 1);
}

TEST_F(MemoryChannelTest, RequestsSendWhateverTheFlags)
{
    engine.PrepareRX();
    channel().RequestMemoryChannel(7);
    EXPECT_EQ(channel().CurrentMemoryChannel(), 7);

    Connect();
    engine.PrepareTX();
    // Asks the radio for channel 112 without touching CurrentMemoryChannel or ChannelNo. The
    // stored data changes when the answer is read.
    channel().ReadChannelNo(112);
    EXPECT_EQ(channel().CurrentMemoryChannel(), 7);
    EXPECT_EQ(sent, QStringList({"MR112;"}));
    EXPECT_EQ(channel().ChannelNo(), 1);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(MemoryChannelTest, WriteSendsTheRecordItRead)
{
    engine.PrepareRX();
    channel().Read(kRecord);
    sent.clear();
    // Neither Connect nor PrepareTX comes before this: Write sends in any state. The text is
    // rebuilt from the stored fields, so equality proves that decoding and encoding mirror each
    // other.
    channel().Write();
    EXPECT_EQ(sent, QStringList({"MW" + kRecord + ";"}));
}

TEST_F(MemoryChannelTest, WriteBuildsEachFieldAtItsWidth)
{
    // The first row reads as 042, 14074000, -0020, 1, 0, 2, 0, 0, 00, 0. In these rows vmVFOMode
    // is written as "0" and the three other VFO or memory values as "1", so writing does not keep
    // them apart.
    struct Row {
        int32_t offset;
        TMode mode;
        TVFOMemoryMode vfoMemory;
        int32_t ctcss, tone, shift;
        const char* record;
    } rows[] = {
        {-20, TMode::mdUSB, TVFOMemoryMode::vmVFOMode, 0, 0, 0, "MW04214074000-002010200000;"},
        {0, TMode::mdPKT_U, TVFOMemoryMode::vmMemoryMode, 2, 12, 1, "MW04214074000+000010C12121;"},
        {9999, TMode::mdFM, TVFOMemoryMode::vmQMB, 0, 5, 2, "MW04214074000+999910410052;"},
        // Values beyond their field are held to it, so the record stays 24 wide.
        {-12345, TMode::mdAM, TVFOMemoryMode::vmMemoryTune, 12, 123, 10, "MW04214074000-999910519999;"},
    };
    engine.PrepareRX();
    channel().SetChannelNo(42);
    channel().SetFrequency(14074000);
    channel().SetClarifierRX(true);
    for (const auto& r : rows) {
        channel().SetClarifierOffset(r.offset);
        channel().SetMode(r.mode);
        channel().SetVFOMemoryMode(r.vfoMemory);
        channel().SetCTCSS(r.ctcss);
        channel().SetToneNumber(r.tone);
        channel().SetShift(r.shift);
        sent.clear();
        channel().Write();
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0], QString::fromLatin1(r.record));
    }
}

TEST_F(MemoryChannelTest, RecordArrivesThroughTheAnswerDecoder)
{
    engine.HandleCATCommand("MR" + kRecord + ";");
    EXPECT_EQ(channel().Frequency(), 7025000);
    EXPECT_EQ(channel().ToneNumber(), 8);
    EXPECT_EQ(events, QStringList({"1:1@7025000", "2:1@7025000"}));

    // A bare channel echo is too short for a record, so channel 1 stays and no event is added.
    engine.HandleCATCommand(QStringLiteral("MR005;"));
    EXPECT_EQ(channel().ChannelNo(), 1);
    EXPECT_EQ(events.size(), 2);

    // A garbled record leaves the engine ready to send the operator's request.
    engine.HandleCATCommand(QStringLiteral("MR00107025x00+010010311080;"));
    sent.clear();
    // The test never calls Connect. That the request is sent and not stored shows that the earlier
    // answers have already put the engine in the connected state.
    engine.PrepareTX();
    channel().SetChannelNo(9);
    EXPECT_EQ(sent, QStringList({"MC009;"}));
}

} // namespace
