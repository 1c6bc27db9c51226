// The dispatcher's rules for texts that are not plain answers, what it
// drops as malformed, and the information records "IF" and "OI".
#include "tests/core/FTCATInterfaceTestFixture.h"

#include "core/FTCATCommands.h"

using namespace cattest;

namespace {

class CATDispatcherTest : public EngineTest {};

// The text reaches OnCATCommandRX before anything is decoded, so that event is the first one
// recorded. Blanks and line ends around the answer are cut off beforehand.
TEST_F(CATDispatcherTest, TheMonitorSeesTheTrimmedTextOnce)
{
    Answer(" \r\nFA14250000;\r\n");
    EXPECT_EQ(Rec.Events.first(), Ev("OnCATCommandRX", "FA14250000;"));
    EXPECT_EQ(Rec.Count(Ev("OnCATCommandRX", "FA14250000;")), 1);
    EXPECT_EQ(Engine.FrequencyA(), 14250000);
}

TEST_F(CATDispatcherTest, NonAnswersNeitherDecodeNorConnect)
{
    // The engine begins in csInitializing with VFO A at 7000000 Hz, and both must survive each
    // text. What fails here is the shape, such as lower-case letters, digits where the command
    // letters belong, or a missing closing semicolon.
    for (const char* text : {"?;", "fa14250000;", "12;", "", ";", "FA14250000"}) {
        Answer(QString::fromLatin1(text));
        EXPECT_EQ(Engine.ComState(), TComState::csInitializing) << text;
        EXPECT_EQ(Engine.FrequencyA(), 7000000) << text;
    }
    EXPECT_TRUE(Rec.Sent.isEmpty());
}

TEST_F(CATDispatcherTest, AnswersWithoutParametersOrOfUnknownCommandsOnlyConnect)
{
    // SV; carries no value, yet it is enough to show that a radio answers. Connecting raises
    // events of its own, so the recorder is cleared before the loop.
    Answer("SV;");
    EXPECT_EQ(Engine.ComState(), TComState::csConnected);
    Rec.Clear();
    for (const char* text : {"HX1;", "JA12;", "QS1;", "WX0;", "YZ1;", "ZZ99;", "AB7;", "FA;"}) {
        Answer(QString::fromLatin1(text));
        // The monitor event is expected for each text and is taken out; whatever is left would be
        // an effect of decoding.
        Rec.Events.removeAll(Ev("OnCATCommandRX", text));
    }
    EXPECT_TRUE(Rec.Events.isEmpty()) << Rec.Events.join(' ').toStdString();
    EXPECT_TRUE(Rec.Sent.isEmpty());
}

// One bad or empty answer in a text does not cost the answers behind it.
TEST_F(CATDispatcherTest, DecodingGoesOnAfterAnEmptyOrBadAnswer)
{
    // FB14260000; stands behind "?;" and MD02; behind the empty ZZ;, so a decoder that gave up at
    // the first failure would leave VFO B or the mode of VFO A at its old value.
    Answer("SV;FA14250000;?;FB14260000;ZZ;MD02;");
    EXPECT_EQ(Engine.FrequencyA(), 14250000);
    EXPECT_EQ(Engine.FrequencyB(), 14260000);
    EXPECT_EQ(Engine.ModeA(), TMode::mdUSB);
}

// While a report is decoded the setters store values, as they do after PrepareRX. If a call ended
// without switching back, the operator's next setting would be stored as if the radio had reported
// it, and not sent.
TEST_F(CATDispatcherTest, EveryCallEndsInOperatorMode)
{
    Connect();
    for (const char* text : {"FA14250000;", "?;", "IFgarbage;", "SV;", "KM9XX;", "PS1;", "", "MD0Z;"}) {
        Answer(QString::fromLatin1(text));
        EXPECT_TRUE(InOperatorMode()) << text;
    }
}

// Out-of-range or unreadable values from the radio, a remote client or the
// CAT monitor change nothing and are never used as an index.
TEST_F(CATDispatcherTest, MalformedAnswersAreDroppedWhole)
{
    using M = TTransceiver;
    struct Case {
        M Model;
        const char* Answer;
    };
    // Three kinds of fault are mixed: characters that cannot be read (FA1425x000;), missing
    // parameters (TX;, MC;) and numbers outside the range. EX000 and EX178 lie on either side of
    // menus 1 to 177, KM0 and KM9 outside keyer memories 1 to 5. The model counts as well: SF01;
    // is dropped on the FTDX5000, while SF07; is a sub dial setting there.
    const Case cases[] = {
        {M::FT2000, "FA1425x000;"},   {M::FT2000, "FA-1425000;"},  {M::FT2000, "FB99999999999;"},
        {M::FT2000, "AG0;"},          {M::FT2000, "AG01x0;"},      {M::FT2000, "MD0Z;"},
        {M::FT2000, "MD1;"},          {M::FT2000, "KM0TEXT};"},    {M::FT2000, "KM9TEXT};"},
        {M::FT2000, "KMXTEXT};"},     {M::FTDX5000, "KC01910;"},   {M::FTDX5000, "KC01319;"},
        {M::FTDX5000, "KC013;"},      {M::FT950, "KC09;"},         {M::FT2000, "EX000123;"},
        {M::FT2000, "EX178123;"},     {M::FT2000, "EX9;"},         {M::FT2000, "GT07;"},
        {M::FT2000, "RA04;"},         {M::FT2000, "PA04;"},        {M::FT2000, "NB03;"},
        {M::FT2000, "FR6;"},          {M::FT2000, "DP7;"},         {M::FT2000, "MS6;"},
        {M::FT2000, "FS8;"},          {M::FT2000, "LK9;"},         {M::FT2000, "RI91;"},
        {M::FT2000, "RI0x;"},         {M::FT2000, "RO5180050;"},   {M::FT2000, "RO118005;"},
        {M::FT2000, "AN05;"},         {M::FT2000, "AN02x;"},       {M::FT2000, "BY1;"},
        {M::FT2000, "CO0004;"},       {M::FT2000, "CT03;"},        {M::FT2000, "OS03;"},
        {M::FT2000, "PR3;"},          {M::FT2000, "SC3;"},         {M::FT2000, "SF9;"},
        {M::FTDX5000, "SF01;"},       {M::FT2000, "VF031001;"},    {M::FT2000, "VF01100x;"},
        {M::FT2000, "TX;"},           {M::FT2000, "IS0+01x0;"},    {M::FT2000, "DA05;"},
        {M::FT2000, "PS7;"},          {M::FT2000, "MX2;"},         {M::FT2000, "BP0000;"},
        {M::FT2000, "RM1;"},          {M::FT2000, "SM0;"},         {M::FT2000, "MC;"},
    };
    for (const Case& c : cases) {
        // A fresh engine per row keeps one row from hiding or causing a failure in the next.
        TFTCATInterface engine;
        Recorder rec;
        rec.Bind(engine);
        engine.SetTransceiver(c.Model);
        // Without this the answer itself could connect the engine and raise connection events.
        // Clearing the recorder afterwards removes what the model and state changes announced.
        engine.SetComState(TComState::csConnected);
        rec.Clear();
        engine.HandleCATCommand(QString::fromLatin1(c.Answer));
        rec.Events.removeAll(Ev("OnCATCommandRX", c.Answer));
        EXPECT_TRUE(rec.Events.isEmpty()) << c.Answer << ": " << rec.Events.join(' ').toStdString();
        EXPECT_TRUE(rec.Sent.isEmpty()) << c.Answer << ": " << rec.Sent.join(' ').toStdString();
        EXPECT_TRUE(engine.UserCommand() && !engine.CmdRcvd()) << c.Answer;
    }
}

TEST_F(CATDispatcherTest, ModelDifferencesWithoutEffect)
{
    SetModel(TTransceiver::FT2000);
    Connect();
    Answer("KC0311;");
    // This counts one exact event, so the FT-2000 may still raise other button events for the
    // report.
    EXPECT_EQ(Rec.Count(Ev("OnDSPButton", 0, TDSPButton::btnCONTOUR_APF, true, TDSPButton::btnNone)), 0);
    // The FT-950 reports only buttons 1..5.
    SetModel(TTransceiver::FT950);
    // The second digit names the button, and 0 lies below that range.
    Answer("KC0011;");
    EXPECT_TRUE(Rec.Events.filter("OnDSPButton").isEmpty());
}

TEST_F(CATDispatcherTest, MainSMeterReportMeansTheTransmitMeterWhileTransmitting)
{
    Connect();
    Answer("TX2;");
    // TX2; has put the radio on transmit, so the 050 of the main S-meter is stored as the transmit
    // meter and the receiver's value stays 0.
    Answer("RM0050;");
    EXPECT_EQ(Engine.Meter(), 50);
    EXPECT_EQ(Engine.RX().SMeterA(), 0);
    // No TX report comes in between, yet the FT-950 takes the same kind of report as its S-meter
    // reading.
    SetModel(TTransceiver::FT950);
    Answer("RM0060;");
    EXPECT_EQ(Engine.RX().SMeterA(), 60);
}

TEST_F(CATDispatcherTest, AutoInformationIsKeptOn)
{
    Connect();
    Answer("AI1;");
    EXPECT_TRUE(Engine.AutoInformation());
    EXPECT_TRUE(Rec.Sent.isEmpty());
    // The report is stored as it came and answered at once with a request to switch auto
    // information on again. The property stays false until the radio reports AI1;.
    Answer("AI0;");
    EXPECT_FALSE(Engine.AutoInformation());
    EXPECT_EQ(Rec.Sent, QStringList{"AI1;"});
}

// --- Information records ------------------------------------------------------

TEST(InformationRecord, FieldsAreCutByPosition)
{
    // Cut as 017, 14250000, -0123, 0, 1, B, 4 and a rest that is not checked here: channel,
    // frequency in Hz, clarifier offset with its sign, RX and TX clarifier flags, mode, VFO/memory
    // mode.
    const auto r = cat::ParseInformation(u"01714250000-012301B400000");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->MemoryChannel, 17);
    EXPECT_EQ(r->Frequency, 14250000);
    EXPECT_EQ(r->ClarifierOffset, -123);
    EXPECT_FALSE(r->ClarifierRX);
    EXPECT_TRUE(r->ClarifierTX);
    EXPECT_EQ(r->Mode, TMode::mdFM_N);
    EXPECT_EQ(r->VFOMemoryMode, TVFOMemoryMode::vmQMBMT);

    // Without its twentieth character the VFO/memory mode stays as it is.
    const auto shortRecord = cat::ParseInformation(u"00107000000+0000003");
    // These nineteen characters, ending with the mode, are the least that parses.
    ASSERT_TRUE(shortRecord);
    EXPECT_EQ(shortRecord->VFOMemoryMode, std::nullopt);
    // An unknown twentieth character, here 7, gives no VFO/memory mode either, but the rest of the
    // record stays valid.
    EXPECT_EQ(cat::ParseInformation(u"00107000000+00000037")->VFOMemoryMode, std::nullopt);

    // In turn: one character too short, no sign at the clarifier, a letter in the channel, an RX
    // flag of 2 and a TX flag of Z. One bad field rejects the whole record.
    for (const char16_t* bad : {u"0010700000+0000003", u"00107000000x000000300000",
                                u"0x107000000+000000300000", u"00107000000+000020300000", u"00107000000+00000Z300000"})
        EXPECT_EQ(cat::ParseInformation(bad), std::nullopt) << QString::fromUtf16(bad).toStdString();
}

TEST_F(CATDispatcherTest, InformationAnswerSetsVFOAAndAsksForItsMemoryChannel)
{
    Connect();
    Answer("IF01714250000-012301B100000;");
    EXPECT_EQ(Engine.Information(), "01714250000-012301B100000");
    EXPECT_EQ(Engine.FrequencyA(), 14250000);
    EXPECT_EQ(Engine.ClarifierOffset(), -123);
    EXPECT_FALSE(Engine.ClarifierRX());
    EXPECT_TRUE(Engine.ClarifierTX());
    EXPECT_EQ(Engine.ModeA(), TMode::mdFM_N);
    EXPECT_EQ(Engine.VFOMemoryMode(), TVFOMemoryMode::vmMemoryMode);
    EXPECT_EQ(Engine.MemoryChannel().CurrentMemoryChannel(), 17);
    // Only the first command is compared, because the new mode may cause further requests.
    EXPECT_EQ(Rec.Sent.first(), "MR017;");
    EXPECT_TRUE(Rec.HasInOrder({Ev("OnFrequency", 0, 14250000), Ev("OnClarifierOffset", -123),
                                Ev("OnClarifierTX", true), Ev("OnModeA", TMode::mdFM_N),
                                Ev("OnVFOMemoryMode", TVFOMemoryMode::vmMemoryMode)}));
    EXPECT_TRUE(InOperatorMode());
}

TEST_F(CATDispatcherTest, OppositeInformationSetsOnlyVFOB)
{
    Connect();
    // The record carries clarifier +50 with both flags on, and channel 5. None of these may reach
    // the engine, whose clarifier and memory channel follow the IF record.
    Answer("OI00507050000+005011200000;");
    EXPECT_EQ(Engine.FrequencyB(), 7050000);
    EXPECT_EQ(Engine.ModeB(), TMode::mdUSB);
    EXPECT_EQ(Engine.FrequencyA(), 7000000);
    EXPECT_EQ(Engine.ModeA(), TMode::mdCW);
    EXPECT_EQ(Engine.ClarifierOffset(), 0);
    EXPECT_FALSE(Engine.ClarifierRX());
    EXPECT_EQ(Engine.VFOMemoryMode(), TVFOMemoryMode::vmVFOMode);
    EXPECT_FALSE(Rec.Sent.contains("MR005;"));
}

TEST_F(CATDispatcherTest, RepeatedInformationIsIgnoredUntilTheOppositeRecordComesBetween)
{
    Connect();
    const QString info = "IF00114250000+000000300000;";
    Answer(info);
    EXPECT_EQ(Rec.Sent.count("MR001;"), 1);
    Answer(info);
    EXPECT_EQ(Rec.Sent.count("MR001;"), 1);
    // After an OI record the same IF text counts as new, so its memory channel is requested a
    // second time.
    Answer("OI00107050000+000000200000;");
    Answer(info);
    EXPECT_EQ(Rec.Sent.count("MR001;"), 2);
}

TEST_F(CATDispatcherTest, AMalformedInformationRecordChangesNothing)
{
    Connect();
    Answer("IF00114250000+00001030000;");
    Rec.Clear();
    // The X sits in the frequency field. The record must be checked before it is stored, or
    // Information() would return the bad text.
    Answer("IF0011425X000+000010300000;");
    EXPECT_EQ(Engine.Information(), "00114250000+00001030000");
    EXPECT_TRUE(Rec.Sent.isEmpty());
    EXPECT_EQ(Engine.FrequencyA(), 14250000);
}

} // namespace
