// Random and mutated radio text through the receive road, with a fixed
// seed so a failure repeats. Run under AddressSanitizer and
// UndefinedBehaviorSanitizer (-DMAVROTEL_SANITIZE=ON) it also shows reads
// out of range; here it checks that the engine's state stays in range, the
// receive buffer stays bounded and every call ends in operator mode.
#include "tests/core/FTCATInterfaceTestFixture.h"

#include "core/FTCATCommands.h"

#include <random>

using namespace cattest;

namespace {

// Well-formed answers of every row, the start of the mutations.
const char* const kCorpus[] = {
    "AC001;", "AG1120;", "AI0;", "AN021;", "BC11;", "BG123;", "BI1;", "BP00001;", "BP11200;", "BY10;", "CA0001;",
    "CN112;", "CO0002;", "CO1120;", "CO0230;", "CS1;", "CT12;", "DA0512;", "DP3;", "DS1;", "EX1241111111111111;",
    "EX0440250;", "EX0920-05;", "EX1443;", "EX1713;", "EX097011;", "EX1060;", "FA14250000;", "FB07050000;", "FR2;",
    "FS2;", "FT1;", "GT05;", "ID0362;", "ID0310;", "IF00114250000+001010300000;", "IS1-0150;", "KC0311;", "KC01312;",
    "KM2CQ TEST};", "KP12;", "KR1;", "KS025;", "LK5;", "MC005;", "MD12;", "MD01;", "MG050;", "ML0001;", "ML1080;",
    "MR00107025000+010010311080;", "MS1;", "MX1;", "NA01;", "NB12;", "NL0010;", "NR11;",
    "OI00107050000+000000200000;", "OS12;", "PA02;", "PC100;", "PL050;", "PR2;", "PS1;", "PS0;", "RA13;", "RF0A;",
    "RG0200;", "RI21;", "RI71;", "RL010;", "RM1120;", "RM0050;", "RM3080;", "RO1180050;", "RS0;", "RT1;", "SC1;",
    "SD0300;", "SF7;", "SF07;", "SH005;", "SM1100;", "SQ0050;", "TS1;", "TX2;", "UL1;", "VD0500;", "VF011001;",
    "VG050;", "VS1;", "VX1;", "XT1;", "?;", "SV;",
};

// All draws come from one generator, so adding or reordering a Pick changes all later inputs for
// the same seed. The inputs can also differ between standard libraries, since the standard does
// not fix the algorithm of uniform_int_distribution.
class Fuzzer {
public:
    explicit Fuzzer(uint32_t seed) : rng_(seed) {}

    // Gives 0 to n - 1. n must be at least 1, because the distribution needs a lower bound that is
    // not above its upper one.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    QByteArray RandomBytes()
    {
        QByteArray out(Pick(64), '\0');
        for (char& c : out)
            c = char(Pick(256));
        return out;
    }

    // Text that looks nearly like answers: digits, letters, signs, ";".
    QByteArray NearlyText()
    {
        // The semicolon stands twice, which doubles its share and so ends more texts early.
        static const char alphabet[] = "0123456789ABCDEFGHIKLMNOPRSTUVWXYZ+-;; ?}\r\n";
        QByteArray out(Pick(48), '\0');
        // sizeof counts the closing NUL, hence the - 1 that keeps it out of the draw.
        for (char& c : out)
            c = alphabet[Pick(int(sizeof(alphabet) - 1))];
        return out;
    }

    QByteArray Mutated()
    {
        QByteArray text = kCorpus[Pick(int(std::size(kCorpus)))];
        const int edits = 1 + Pick(3);
        // A truncate at 0 or a removal can empty the text; stopping then keeps Pick from being
        // called with 0.
        for (int i = 0; i < edits && !text.isEmpty(); ++i) {
            const int at = Pick(int(text.size()));
            switch (Pick(6)) {
            case 0: text[at] = char(Pick(256)); break;
            case 1: text[at] = char('0' + Pick(10)); break;
            case 2: text.remove(at, 1); break;
            case 3: text.insert(at, char(Pick(2) ? ';' : '0' + Pick(10))); break;
            case 4: text.truncate(at); break;
            // Up to 11 copies of one digit push a number past the width of its field and shift
            // what follows.
            case 5: text.insert(at, QByteArray(Pick(12), char('0' + Pick(10)))); break;
            }
        }
        return text;
    }

    QByteArray Next()
    {
        // Four equal draws, two of which end in default: half the inputs are mutated answers, a
        // quarter random bytes and a quarter near answers.
        switch (Pick(4)) {
        case 0: return RandomBytes();
        case 1: return NearlyText();
        default: return Mutated();
        }
    }

private:
    std::mt19937 rng_;
};

// Takes 0 as the first value of the enum. last has to be its highest value, so an enum that grows
// at the end needs a new limit in ExpectSaneState.
template <typename E>
bool InRange(E value, E last)
{
    return static_cast<int>(value) >= 0 && static_cast<int>(value) <= static_cast<int>(last);
}

// ASSERT leaves only this function, so a caller has to look at HasFatalFailure itself, or it runs
// on with the next input.
void ExpectSaneState(const TFTCATInterface& e)
{
    ASSERT_LE(e.RXCommand().size(), TFTCATInterface::kMaxRXCommand);
    // Both flags follow the connection: connected means UserCommand on and CmdRcvd off, any other
    // state the reverse. A call that ended in report mode while connected would fail here.
    ASSERT_EQ(e.UserCommand(), e.ComState() == TComState::csConnected);
    ASSERT_EQ(e.CmdRcvd(), e.ComState() != TComState::csConnected);
    // The same limits to which the frequency setters clamp, 30 kHz and 60 MHz.
    for (int32_t hz : {e.FrequencyA(), e.FrequencyB()}) {
        ASSERT_GE(hz, 30000);
        ASSERT_LE(hz, 60000000);
    }
    ASSERT_LE(e.TXSet(), 3);
    ASSERT_TRUE(InRange(e.ModeA(), TMode::mdPKT_U));
    ASSERT_TRUE(InRange(e.ModeB(), TMode::mdPKT_U));
    ASSERT_TRUE(InRange(e.FunctionRX(), TFunctionRX::frxAOff_BMute));
    ASSERT_TRUE(InRange(e.MeterSwitch(), TMeterSwitch::mtVDD));
    ASSERT_TRUE(InRange(e.Display(), TDisplay::dpMemoryChannel));
    ASSERT_TRUE(InRange(e.SubDialFunction(), TSubDialFunction::sdfCLAR));
    ASSERT_TRUE(InRange(e.VFOMemoryMode(), TVFOMemoryMode::vmQMBMT));
    ASSERT_TRUE(InRange(e.AntennaA(), TAntenna::ant4));
    ASSERT_TRUE(InRange(e.AntennaB(), TAntenna::ant4));
    ASSERT_TRUE(InRange(e.Transceiver(), TTransceiver::FTDX5000));
    ASSERT_TRUE(InRange(e.RX().AGCA(), TAGC::agcAutoSlow));
    ASSERT_TRUE(InRange(e.RX().RoofingFilterB(), TRoofingFilter::rfltAuto300Hz));
    ASSERT_TRUE(InRange(e.Rotator().RotatorState(), TRotatorState::rcSpeedDown));
    ASSERT_GE(e.MemoryChannel().ChannelNo(), 1);
    ASSERT_LE(e.MemoryChannel().ChannelNo(), 117);
    for (int i = 1; i <= 5; ++i)
        ASSERT_LE(e.Keyer().KeyerMemory(i).size(), TFTCATInterface::kMaxRXCommand);
}

class CATFuzzTest : public EngineTest {
protected:
    FakeComPort Port;

    CATFuzzTest()
    {
        Port.Port = QStringLiteral("/dev/fuzz");
        Port.OnRxChar = [this](int count) { Engine.DoRxChar(count); };
        Engine.SetCOMPort(&Port);
        Engine.SetUsingCOMPort(true);
        Engine.PrepareTX(); // decoding always leaves the engine so
        // Every button report is checked as it is raised.
        Engine.OnDSPButton = [](uint8_t vfo, TDSPButton value, bool, TDSPButton shown) {
            ASSERT_LE(vfo, 1);
            ASSERT_TRUE(InRange(value, TDSPButton::btnDNF));
            ASSERT_TRUE(InRange(shown, TDSPButton::btnDNF));
        };
        // A failed ASSERT ends only this handler; the test loop notices it through HasFatalFailure
        // after the input.
        Engine.OnKeyerMemory = [](uint8_t memory, const QString&) {
            ASSERT_GE(memory, 1);
            ASSERT_LE(memory, 5);
        };
        Engine.OnMenuSettings = [](int32_t menu, const QString&) {
            ASSERT_GE(menu, 1);
            ASSERT_LE(menu, 177);
        };
    }
    // Port belongs to this class and is destroyed before the engine in the base class, which would
    // otherwise be left with a dangling pointer.
    ~CATFuzzTest() override { Engine.SetCOMPort(nullptr); }
};

TEST_F(CATFuzzTest, RandomAndMutatedTextThroughThePort)
{
    ASSERT_TRUE(Engine.Open());
    Fuzzer fuzz(20240611);
    const TTransceiver models[] = {TTransceiver::FT2000, TTransceiver::FT2000D, TTransceiver::FT950,
                                   TTransceiver::FTDX5000};
    for (int i = 0; i < 40000; ++i) {
        // Eight stretches of 5000 inputs visit each of the four models twice. Auto-detect is off
        // when i is a multiple of 10000, so the FT-2000 and FT-950 run with it off and the
        // FT-2000D and FTDX5000 with it on, both times.
        if (i % 5000 == 0) {
            Engine.SetTransceiver(models[(i / 5000) % 4]);
            Engine.SetTransceiverAutoDetect(i % 10000 != 0);
        }
        const QByteArray text = fuzz.Next();
        // Delivered in pieces of random size, as a port would.
        for (qsizetype at = 0; at < text.size();) {
            const int piece = 1 + fuzz.Pick(16);
            Port.Receive(text.mid(at, piece));
            // at may pass the end of the text; mid() returns just what is left for the last piece.
            at += piece;
        }
        // About one input in 50 lets time pass, so timer work also meets a buffer that holds an
        // unfinished answer.
        if (fuzz.Pick(50) == 0)
            Timers.Advance(fuzz.Pick(1000));
        ExpectSaneState(Engine);
        if (HasFatalFailure())
            FAIL() << "after input " << i << ": " << text.toHex().toStdString();
    }
}

TEST_F(CATFuzzTest, WholeTextsThroughTheDecoder)
{
    Fuzzer fuzz(7);
    for (int i = 0; i < 20000; ++i) {
        QByteArray text;
        // Pick(4) gives 0 to 3 and the loop includes 0, so one to four inputs are joined. They
        // skip the port and reach the decoder as one text.
        for (int n = fuzz.Pick(4); n >= 0; --n)
            text += fuzz.Next();
        Engine.HandleCATCommand(QString::fromLatin1(text));
        ExpectSaneState(Engine);
        if (HasFatalFailure())
            FAIL() << "after input " << i << ": " << text.toHex().toStdString();
    }
}

TEST_F(CATFuzzTest, ALongStreamWithoutTerminatorNeverGrowsTheBuffer)
{
    ASSERT_TRUE(Engine.Open());
    Fuzzer fuzz(99);
    for (int i = 0; i < 2000; ++i) {
        QByteArray chunk(1 + fuzz.Pick(200), 'A');
        for (char& c : chunk)
            c = char('A' + fuzz.Pick(26));
        // Only capital letters arrive, so no answer is completed and the limit has to hold after
        // each chunk.
        Port.Receive(chunk);
        ASSERT_LE(Engine.RXCommand().size(), TFTCATInterface::kMaxRXCommand);
    }
    // The leading semicolon closes the junk still in the buffer; otherwise FA14250000; would be
    // its tail and not an answer of its own.
    Port.Receive(";FA14250000;");
    EXPECT_EQ(Engine.FrequencyA(), 14250000);
}

} // namespace
