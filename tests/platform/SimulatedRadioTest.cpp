/*
 * Pins down how the simulated radio answers, refuses, stores and announces commands, so that tests
 * built on it can rely on its behaviour. Most tests run in memory: a bench feeds command text to a
 * radio and collects what its output callback receives before the feed returns. Tables of commands
 * and exact answers cover the four models, and further tests cover power, timing, framing and
 * deliberately distorted output. The last test opens a pseudo-terminal and talks to the radio
 * through a plain file descriptor, where answers arrive only while the wait loop runs.
 */
#include "tests/support/Pty.h"
#include "tests/support/SimulatedRadio.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

using testsupport::SimulatedRadio;
using testsupport::WaitUntil;

namespace {

// Loops over this list reach every model named here; a model added to it also needs a poll in
// PollOf.
constexpr TTransceiver kModels[] = {TTransceiver::FT2000, TTransceiver::FT2000D, TTransceiver::FT950,
                                    TTransceiver::FTDX5000};

// Turns the bytes into a std::string, which gtest prints as readable text when a comparison fails.
std::string Str(const QByteArray& b) { return b.toStdString(); }

// An in-memory radio and everything it sent.
struct Bench {
    // The callback holds this bench's address, so a bench must stay where it was built and not be
    // copied. It is set in the constructor body, when out and chunks already exist.
    explicit Bench(TTransceiver model = TTransceiver::FT2000) : radio(model)
    {
        radio.OnOutput = [this](const QByteArray& chunk) {
            // The same bytes are kept twice: joined for comparing answers, and piece by piece for
            // checking how the output was cut up.
            out += chunk;
            chunks << chunk;
        };
    }
    // What the radio sends in reply to text.
    QByteArray Ask(const QByteArray& text)
    {
        // Clearing first makes the result the reply to this text alone. Only the collected output
        // is reset; the radio keeps its state and any half-received command.
        out.clear();
        chunks.clear();
        radio.Feed(text);
        return out;
    }
    SimulatedRadio radio;
    QByteArray out;
    QList<QByteArray> chunks;
};

// The engine's poll, as the radio receives it, per model (steps 1..10).
const char* const kPollFT2000[] = {
    "PS;AI;ID;FA;FB;AG0;AG1;", "FR;FT;IF;MD0;MD1;PC;RG0;RG1;IS0;SH0;", "AC;AN0;BC0;BI;BP01;BP00;BY;",
    "CO01;CO00;CS;DA;DS;FS;", "GT0;GT1;KM1;KM2;KM3;KM4;KM5;", "KP;KR;KS;LK;MC;MG;ML1;ML0;MS;MX;NA0;NA1;NB0;NB1;",
    "NL0;NL1;NR0;OI;OS0;OS1;PA0;PC;PL;PR;RA0;RF0;", "RI0;RI1;RI2;RI3;RI4;RA0;RL0;RO;RT;SC;SD;SF;",
    "SQ0;SQ1;TS;TX;VD;VF0;VG;VS;VX;XT;", "EX012;EX036;EX092;EX097;EX100;EX103;EX106;EX124;EX144;"};
// Shorter than the other two polls because this model refuses many queries with selector 1, such
// as AG1 and MD1. Each poll table needs exactly ten entries, as the test that walks them counts to
// ten without looking at the size.
const char* const kPollFT950[] = {
    "PS;AI;ID;FA;FB;AG0;", "FR;FT;IF;MD0;PC;RG0;IS0;SH0;", "AC;AN0;BC0;BI;BP01;BP00;BY;", "CO01;CO00;CS;DA;FS;",
    "GT0;KM1;KM2;KM3;KM4;KM5;", "KP;KR;KS;LK;MC;MG;ML1;ML0;MS;MX;NA0;NB0;", "NL0;NR0;OI;OS0;PA0;PC;PL;PR;RA0;RF0;",
    "RI0;RI1;RI3;RI4;RA0;RL0;RO;RT;SC;SD;SF;", "SQ0;TS;TX;VD;VF0;VG;VS;VX;XT;", "EX011;EX044;EX069;EX090;"};
// Asks for both receivers in many places where the FT2000 poll asks for one, for example SH0 with
// SH1 and RF0 with RF1.
const char* const kPollFTDX5000[] = {
    "PS;AI;ID;FA;FB;AG0;AG1;", "FR;FT;IF;MD0;MD1;PC;RG0;RG1;IS0;IS1;SH0;SH1;",
    "AC;AN0;AN1;BC0;BC1;BI;BP01;BP00;BP11;BP10;BY;", "CA;CO01;CO00;CO11;CO10;CO02;CO12;CS;DA;DS;FS;",
    "GT0;GT1;KM1;KM2;KM3;KM4;KM5;", "KP;KR;KS;LK;MC;MG;ML1;ML0;MS;MX;NA0;NA1;NB0;NB1;",
    "NL0;NL1;NR0;NR1;OI;OS0;OS1;PA0;PA1;PC;PL;PR;RA0;RA1;RF0;RF1;",
    "RI0;RI1;RI2;RI3;RI4;RA0;RA1;RL0;RL1;RO;RT;SC;SD;SF;", "SQ0;SQ1;TS;TX;VD;VF0;VF1;VG;VS;VX;XT;",
    "EX014;EX151;EX171;"};

// FT2000 and FT2000D share a poll. A model not named here would silently get that one too.
const char* const* PollOf(TTransceiver model)
{
    return model == TTransceiver::FT950 ? kPollFT950 : model == TTransceiver::FTDX5000 ? kPollFTDX5000 : kPollFT2000;
}

TEST(SimulatedRadio, IdentifiesAsItsModel)
{
    const std::pair<TTransceiver, const char*> cases[] = {{TTransceiver::FT2000, "ID0251;"},
                                                          {TTransceiver::FT2000D, "ID0252;"},
                                                          {TTransceiver::FT950, "ID0310;"},
                                                          {TTransceiver::FTDX5000, "ID0362;"}};
    for (const auto& [model, answer] : cases) {
        Bench bench(model);
        EXPECT_EQ(Str(bench.Ask("ID;")), answer);
        // With a value behind it the command is a set, and it is refused even on the FTDX5000,
        // whose own number this is.
        EXPECT_EQ(Str(bench.Ask("ID0362;")), "?;"); // read only
    }
}

TEST(SimulatedRadio, AnswersReadsInTheRadiosFormats)
{
    // One radio serves the whole table, which works because a read changes nothing that a later
    // row depends on.
    Bench bench(TTransceiver::FT2000);
    // An answer is the query's key followed by the value, so BP01 with value 010 reads BP01010.
    // The split literals of IF, OI and MR join into one string and only show the fields. The
    // memory channels start 5000 apart from 07000000: channel 117 is 116 steps up, and 116 * 5000
    // = 580000 gives 07580000.
    const std::pair<const char*, const char*> cases[] = {
        {"PS;", "PS1;"},
        {"AI;", "AI0;"},
        {"FA;", "FA14025000;"},
        {"FB;", "FB07050000;"},
        // channel, frequency, clarifier, RX and TX clarifier, mode, VFO/memory, CTCSS, tone, shift
        {"IF;", "IF" "001" "14025000" "+0000" "0" "0" "3" "0" "0" "00" "0" ";"},
        {"OI;", "OI" "001" "07050000" "+0000" "0" "0" "2" "0" "0" "00" "0" ";"},
        {"MD0;", "MD03;"},
        {"MD1;", "MD12;"},
        {"AG0;", "AG0128;"},
        {"AG1;", "AG1128;"},
        {"RG0;", "RG0255;"},
        {"SQ1;", "SQ1000;"},
        {"PC;", "PC100;"},
        {"SH0;", "SH010;"},
        {"IS0;", "IS0+0000;"},
        {"NA1;", "NA10;"},
        {"NB0;", "NB00;"},
        {"NL0;", "NL0005;"},
        {"NR0;", "NR00;"},
        {"RA0;", "RA00;"},
        {"RL0;", "RL008;"},
        {"RM1;", "RM1000;"},
        {"SM0;", "SM0000;"},
        {"BY;", "BY00;"},
        {"FR;", "FR0;"},
        {"FT;", "FT0;"},
        {"LK;", "LK4;"},
        {"FS;", "FS4;"},
        {"MC;", "MC001;"},
        {"MG;", "MG050;"},
        {"ML0;", "ML0000;"},
        {"ML1;", "ML1050;"},
        {"MS;", "MS0;"},
        {"MX;", "MX0;"},
        {"KP;", "KP06;"},
        {"KS;", "KS020;"},
        {"KR;", "KR1;"},
        {"KM1;", "KM1CQ TEST};"},
        {"KM5;", "KM5};"},
        {"TX;", "TX0;"},
        {"VS;", "VS0;"},
        {"VX;", "VX0;"},
        {"XT;", "XT0;"},
        {"RT;", "RT0;"},
        {"AC;", "AC000;"},
        {"AN0;", "AN010;"},
        {"BP00;", "BP00000;"},
        {"BP01;", "BP01010;"},
        {"CO00;", "CO0000;"},
        {"CO01;", "CO0110;"},
        {"DA;", "DA0308;"},
        {"GT0;", "GT04;"},
        {"RI2;", "RI20;"},
        {"RO;", "RO0000050;"},
        {"SD;", "SD0250;"},
        {"SF;", "SF8;"},
        {"VF0;", "VF001000;"},
        {"EX097;", "EX09706;"},
        {"EX124;", "EX1241111111111110;"},
        {"EX144;", "EX1443;"},
        {"EX125;", "EX12505;"}, // equaliser: frequency, gain, Q
        {"EX126;", "EX126+00;"},
        {"EX001;", "EX0010;"},
        {"MR001;", "MR001" "07000000" "+0000" "0" "0" "3" "1" "0" "00" "0" ";"},
        {"MR117;", "MR117" "07580000" "+0000" "0" "0" "3" "1" "0" "00" "0" ";"},
    };
    for (const auto& [query, answer] : cases)
        EXPECT_EQ(Str(bench.Ask(query)), answer) << query;
}

TEST(SimulatedRadio, ModelsDifferWhereTheirFormatsAndMenusDo)
{
    // The same query may differ in width or value, as SF does with 00 and 8, or exist on one model
    // only. EX118 and EX119 mark the end of the FT950 menu: the first is answered, the second
    // refused.
    const struct {
        TTransceiver model;
        const char* query;
        const char* answer;
    } cases[] = {
        {TTransceiver::FTDX5000, "SF;", "SF00;"},
        {TTransceiver::FT950, "SF;", "SF8;"},
        {TTransceiver::FT950, "EX044;", "EX0440250;"},
        {TTransceiver::FT950, "EX090;", "EX0901111111111110;"},
        {TTransceiver::FT950, "EX118;", "EX1180;"},
        {TTransceiver::FT950, "EX119;", "?;"},
        {TTransceiver::FT2000D, "EX036;", "EX03644;"},
        {TTransceiver::FTDX5000, "EX171;", "EX1713;"},
        {TTransceiver::FTDX5000, "EX156;", "EX156+00;"},
        {TTransceiver::FTDX5000, "CO02;", "CO0225;"},
        {TTransceiver::FTDX5000, "VF1;", "VF101000;"},
        {TTransceiver::FTDX5000, "AN1;", "AN120;"},
        {TTransceiver::FTDX5000, "CA;", "CA0000;"},
    };
    for (const auto& c : cases) {
        Bench bench(c.model);
        EXPECT_EQ(Str(bench.Ask(c.query)), c.answer) << c.query << " on " << int(c.model);
    }
}

TEST(SimulatedRadio, EveryItemAnswersItsOwnReadAsValueSays)
{
    for (TTransceiver model : kModels) {
        Bench bench(model);
        const QList<QByteArray> keys = bench.radio.Keys();
        // The loop below tests only the keys the radio lists, so it would pass on an empty list.
        // These names make sure the common ones are there.
        for (const char* key : {"PS", "AI", "ID", "FA", "FB", "IF", "OI", "MD0", "AG0", "RG0", "SQ0", "PC", "SH0",
                                "IS0", "NA0", "NB0", "NL0", "NR0", "RA0", "RL0", "RM1", "SM0", "BY", "FR", "FT",
                                "LK", "MC", "MG", "ML0", "ML1", "MS", "MX", "KP", "KS", "KR", "KM1", "KM5", "TX",
                                "VS", "VX", "XT", "CO00", "CO01"})
            EXPECT_TRUE(keys.contains(key)) << key << " on " << int(model);
        for (const QByteArray& key : keys) {
            const QByteArray answer = bench.Ask(key + ";");
            // The answer on the line and the value read directly must agree, so other tests can
            // use either to look at the state.
            EXPECT_EQ(answer, key + bench.radio.Value(key) + ";") << Str(key) << " on " << int(model);
            EXPECT_FALSE(bench.radio.Value(key).isEmpty()) << Str(key);
        }
    }
}

TEST(SimulatedRadio, EachModelAnswersItsOwnPollOncePerQuery)
{
    for (TTransceiver model : kModels) {
        Bench bench(model);
        for (int step = 0; step < 10; ++step) {
            const QByteArray poll = PollOf(model)[step];
            const QByteArray answers = bench.Ask(poll);
            // Counting semicolons alone is not enough, because a refusal ends in one as well; the
            // next check rules refusals out.
            EXPECT_EQ(answers.count(';'), poll.count(';')) << "step " << step + 1 << " on " << int(model);
            EXPECT_FALSE(answers.contains("?;")) << Str(answers);
        }
    }
}

TEST(SimulatedRadio, RejectsWhatTheModelLacks)
{
    const struct {
        TTransceiver model;
        std::vector<const char*> queries;
    } cases[] = {
        {TTransceiver::FT950,
         {"AG1;", "MD1;", "RG1;", "SH1;", "IS1;", "GT1;", "NA1;", "NB1;", "NL1;", "SQ1;", "VF1;", "RI2;", "DS;", "SM1;",
          "OS1;", "CA;", "CO02;", "BP11;", "BA;"}},
        {TTransceiver::FT2000,
         {"AN1;", "BC1;", "BP11;", "CA;", "CO02;", "CO11;", "IS1;", "SH1;", "NR1;", "PA1;", "RA1;", "RF1;", "RL1;",
          "VF1;", "RI5;", "BA;"}},
        {TTransceiver::FTDX5000, {"EK;", "FK1;"}},
    };
    for (const auto& c : cases) {
        Bench bench(c.model);
        for (const char* query : c.queries) {
            EXPECT_EQ(Str(bench.Ask(query)), "?;") << query << " on " << int(c.model);
            // Dropping the semicolon turns the query into its key, AG1; into AG1. An empty value
            // marks a key the model lacks, since the keys it has are checked above to hold
            // something.
            EXPECT_TRUE(bench.radio.Value(QByteArray(query).chopped(1)).isEmpty()) << query;
        }
    }
    // What the other models' polls ask and this one's does not.
    Bench ft950(TTransceiver::FT950);
    // A refused query does not stop the ones around it: six of the seven are answered in order,
    // and AG1 gets the refusal in its own place.
    const QByteArray answers = ft950.Ask(kPollFT2000[0]);
    EXPECT_EQ(Str(answers), "PS1;AI0;ID0310;FA14025000;FB07050000;AG0128;?;");
}

TEST(SimulatedRadio, TakesSetsSilentlyAndAnswersWithTheNewValue)
{
    const struct {
        TTransceiver model;
        // May hold several commands, applied in order. On the FT2000, LK starts at 4 and its sets
        // add up: LK1 gives 5 and LK2 then gives 7. UP;UP; moves 14025000 by two steps of 10 to
        // 14025020.
        const char* set;
        // Often asks for something other than what was set, to show side effects: SV swaps
        // frequencies and modes, MX1 also changes TX, and MC shows up as the channel inside IF.
        const char* query;
        // Not always the text that was set. VF01+5 switches on and moves 1000 by 5 * 10, which
        // reads 1 and 1050; VF00-200 would go to -1000 and stops at 0000. RO2 replaces only the
        // first digit, and CH1 steps down from channel 001 round to 117.
        const char* answer;
    } cases[] = {
        {TTransceiver::FT2000, "FA14250000;", "FA;", "FA14250000;"},
        {TTransceiver::FT2000, "FB00030000;", "FB;", "FB00030000;"},
        {TTransceiver::FT2000, "MD0C;", "MD0;", "MD0C;"},
        {TTransceiver::FT2000, "AG1200;", "AG1;", "AG1200;"},
        {TTransceiver::FT2000, "IS0-0150;", "IS0;", "IS0-0150;"},
        {TTransceiver::FT2000, "RF0A;", "RF0;", "RF0A;"},
        {TTransceiver::FT2000, "FT3;", "FT;", "FT1;"},
        {TTransceiver::FT2000, "FT2;", "FT;", "FT0;"},
        {TTransceiver::FT2000, "LK1;", "LK;", "LK5;"},
        {TTransceiver::FT2000, "LK1;LK2;", "LK;", "LK7;"},
        {TTransceiver::FT2000, "FS2;FS3;", "FS;", "FS4;"},
        {TTransceiver::FTDX5000, "LK6;", "LK;", "LK6;"},
        {TTransceiver::FTDX5000, "FS6;FS1;FS4;", "FS;", "FS5;"},
        {TTransceiver::FT2000, "KM2HELLO};", "KM2;", "KM2HELLO};"},
        {TTransceiver::FT2000, "EX09711;", "EX097;", "EX09711;"},
        {TTransceiver::FT2000, "AN03;", "AN0;", "AN030;"},
        {TTransceiver::FT2000, "AN05;", "AN0;", "AN011;"},
        {TTransceiver::FT2000, "VF01+5;", "VF0;", "VF011050;"},
        {TTransceiver::FT2000, "VF00-200;", "VF0;", "VF000000;"},
        {TTransceiver::FT2000, "RO2;", "RO;", "RO2000050;"},
        {TTransceiver::FT2000, "CO0002;", "CO00;", "CO0002;"}, // selector "00", value "02"
        {TTransceiver::FT2000, "ML0001;", "ML0;", "ML0001;"},
        {TTransceiver::FT2000, "BP00001;", "BP00;", "BP00001;"},
        {TTransceiver::FT2000, "DA0715;", "DA;", "DA0715;"},
        {TTransceiver::FT2000, "MC005;", "IF;", "IF" "005" "14025000" "+0000" "0" "0" "3" "0" "0" "00" "0" ";"},
        {TTransceiver::FT2000, "RU0100;RT1;", "IF;", "IF" "001" "14025000" "+0100" "1" "0" "3" "0" "0" "00" "0" ";"},
        {TTransceiver::FT2000, "RD0100;RC;", "IF;", "IF" "001" "14025000" "+0000" "0" "0" "3" "0" "0" "00" "0" ";"},
        {TTransceiver::FT2000, "AB;", "FB;", "FB14025000;"},
        {TTransceiver::FT2000, "SV;", "FA;FB;MD0;MD1;", "FA07050000;FB14025000;MD02;MD13;"},
        {TTransceiver::FTDX5000, "BA;", "FA;", "FA07050000;"},
        {TTransceiver::FT2000, "CH1;", "MC;", "MC117;"},
        {TTransceiver::FT2000, "MC002;MA;", "FA;MD0;", "FA07005000;MD02;"},
        {TTransceiver::FT2000, "MW003" "14070000" "+0000" "0" "0" "6" "1" "0" "00" "0;", "MR003;",
         "MR003" "14070000" "+0000" "0" "0" "6" "1" "0" "00" "0;"},
        {TTransceiver::FT2000, "UP;UP;", "FA;", "FA14025020;"},
        {TTransceiver::FT2000, "MX1;", "TX;MX;", "TX2;MX1;"},
        {TTransceiver::FT950, "MX1;MX0;", "TX;MX;", "TX0;MX0;"},
        {TTransceiver::FTDX5000, "MX1;TX0;", "MX;TX;", "MX0;TX0;"},
        {TTransceiver::FT2000, "TX1;", "TX;MX;", "TX1;MX0;"},
    };
    for (const auto& c : cases) {
        Bench bench(c.model);
        // A refused set would show here as "?;", so an empty reply also proves that the command
        // was taken.
        EXPECT_EQ(Str(bench.Ask(c.set)), "") << c.set;
        EXPECT_EQ(Str(bench.Ask(c.query)), c.answer) << c.set;
    }
}

TEST(SimulatedRadio, RefusesMalformedCommandsAndKeepsItsState)
{
    // Many rows sit just past a limit: FA00029999 is one below the 00030000 that the set test
    // accepts for FB, and MC000 and MC118 enclose the channels 001 to 117. LK6 and LK2 are each
    // refused on one model and accepted on the other.
    const struct {
        TTransceiver model;
        const char* command;
        // Where the command has no value of its own, as with XX or EX178, this names another key
        // that a misread command might have touched.
        const char* key; // unchanged afterwards
    } cases[] = {
        {TTransceiver::FT2000, "FA99999999;", "FA"},
        {TTransceiver::FT2000, "FA00029999;", "FA"},
        {TTransceiver::FT2000, "FA1425;", "FA"},
        {TTransceiver::FT2000, "FA1425000X;", "FA"},
        {TTransceiver::FT2000, "AG0999;", "AG0"},
        {TTransceiver::FT2000, "MD0Z;", "MD0"},
        {TTransceiver::FT2000, "IS0+2000;", "IS0"},
        {TTransceiver::FT2000, "IS00150;", "IS0"},
        {TTransceiver::FT2000, "BY11;", "BY"},
        {TTransceiver::FT2000, "SM0120;", "SM0"},
        {TTransceiver::FT2000, "LK6;", "LK"},
        {TTransceiver::FTDX5000, "LK2;", "LK"},
        {TTransceiver::FT2000, "FT4;", "FT"},
        {TTransceiver::FT2000, "MC118;", "MC"},
        {TTransceiver::FT2000, "MC000;", "MC"},
        {TTransceiver::FT2000, "EX178;", "EX177"},
        {TTransceiver::FT2000, "EX09712345678901234;", "EX097"},
        {TTransceiver::FT2000, "CO0012;", "CO00"},
        {TTransceiver::FT2000, "MR118;", "MC"},
        {TTransceiver::FT2000, "MW118" "14070000" "+0000" "0" "0" "6" "1" "0" "00" "0;", "MC"},
        {TTransceiver::FT2000, "VF05;", "VF0"},
        {TTransceiver::FT2000, "RO9;", "RO"},
        {TTransceiver::FT2000, "AN07;", "AN0"},
        {TTransceiver::FT2000, "XX;", "FA"},
        {TTransceiver::FT2000, "fa;", "FA"},
        {TTransceiver::FT2000, "12;", "FA"},
        {TTransceiver::FT2000, "F;", "FA"},
        {TTransceiver::FT2000, "AG;", "AG0"}, // no selector
        {TTransceiver::FT2000, "AB1;", "FB"},
        {TTransceiver::FT2000, "PS7;", "PS"},
    };
    for (const auto& c : cases) {
        Bench bench(c.model);
        const QByteArray before = bench.radio.Value(c.key);
        EXPECT_EQ(Str(bench.Ask(c.command)), "?;") << c.command;
        EXPECT_EQ(bench.radio.Value(c.key), before) << c.command;
        // Matters most for PS7, which must not be taken as a request to switch off.
        EXPECT_TRUE(bench.radio.PowerOn());
    }
}

TEST(SimulatedRadio, EchoesChangesWhileAutoInformationIsOn)
{
    Bench bench;
    // Switching the announcements on is not announced itself.
    EXPECT_EQ(Str(bench.Ask("AI1;")), "");
    EXPECT_EQ(Str(bench.Ask("AI;")), "AI1;");
    EXPECT_EQ(Str(bench.Ask("FA14250000;")), "FA14250000;");
    EXPECT_EQ(Str(bench.Ask("FA14250000;")), ""); // nothing changed
    // Each changed item is reported separately, in the order of the sets.
    EXPECT_EQ(Str(bench.Ask("MD02;AG0010;")), "MD02;AG0010;");
    // The main frequency was 14250000 and the other 07050000, so both are reported. The swapped
    // modes are equal, and an item that keeps its value is not reported.
    EXPECT_EQ(Str(bench.Ask("SV;")), "FA07050000;FB14250000;"); // both modes are USB now
    EXPECT_EQ(Str(bench.Ask("FA;")), "FA07050000;"); // a read is answered once
    EXPECT_EQ(Str(bench.Ask("MX1;")), "MX1;TX2;"); // MOX transmits
    EXPECT_EQ(Str(bench.Ask("MX0;")), "MX0;TX0;");

    // A turn of the radio's own knob.
    bench.out.clear();
    EXPECT_TRUE(bench.radio.SetValue("FB", "14200000"));
    EXPECT_EQ(Str(bench.out), "FB14200000;");
    // A false result means nothing was set: ID is read only and XY does not exist.
    EXPECT_FALSE(bench.radio.SetValue("ID", "0999"));
    EXPECT_FALSE(bench.radio.SetValue("XY", "1"));

    EXPECT_EQ(Str(bench.Ask("AI0;")), "");
    EXPECT_EQ(Str(bench.Ask("FA14000000;")), "");
    // SetValue does not go through Ask, so the output has to be cleared by hand before looking at
    // it.
    bench.out.clear();
    // The radio's own side may change BY, although a BY command over the line is refused.
    EXPECT_TRUE(bench.radio.SetValue("BY", "10"));
    EXPECT_EQ(Str(bench.out), "");
    EXPECT_EQ(Str(bench.Ask("BY;FA;")), "BY10;FA14000000;");
}

TEST(SimulatedRadio, ModeKeysChangeTheMainReceiversModeAndReportIt)
{
    for (TTransceiver model : kModels) {
        SCOPED_TRACE(SimulatedRadio::IdentificationOf(model).toStdString());
        Bench bench(model);
        // With announcements on, the reply to a key press is the mode report, so no separate read
        // is needed.
        bench.Ask("AI1;");
        // Key, then the mode reported; CW, RTTY and packet change side when pressed again.
        const std::pair<const char*, const char*> presses[] = {
            {"MK0;", "MD01;"}, {"MK1;", "MD02;"}, {"MK2;", "MD03;"}, {"MK2;", "MD07;"}, {"MK2;", "MD03;"},
            {"MK3;", "MD05;"}, {"MK4;", "MD04;"}, {"MK5;", "MD06;"}, {"MK5;", "MD09;"}, {"MK6;", "MD08;"},
            {"MK6;", "MD0C;"}, {"MK0;", "MD01;"}};
        // The order of the presses counts, as each starts from the mode the last one left: MK2
        // pressed three times gives 3, 7 and 3 again. The final MK0 leaves mode 1 for the check
        // that follows.
        for (const auto& [key, reported] : presses)
            EXPECT_EQ(Str(bench.Ask(key)), reported) << key;
        EXPECT_EQ(Str(bench.Ask("MK0;")), "") << "the mode it already has";
        EXPECT_EQ(Str(bench.Ask("MK7;")), "?;");
        EXPECT_EQ(Str(bench.Ask("MD0;")), "MD01;");
    }
}

TEST(SimulatedRadio, StaysSilentWhileSwitchedOff)
{
    Bench bench;
    EXPECT_EQ(Str(bench.Ask("PS0;")), "");
    EXPECT_FALSE(bench.radio.PowerOn());
    // Even the unknown XX and the malformed MD0Z draw no refusal while the radio is off.
    EXPECT_EQ(Str(bench.Ask("PS;FA;ID;XX;AI1;FA14250000;MD0Z;")), "");
    bench.radio.SetValue("FB", "14200000"); // no announcement while off
    EXPECT_EQ(Str(bench.out), "");
    // The option covers the power query alone; FA in the same text still gets nothing.
    bench.radio.SetAnswerPowerQueryWhileOff(true);
    EXPECT_EQ(Str(bench.Ask("PS;FA;")), "PS0;");

    EXPECT_EQ(Str(bench.Ask("PS1;")), "");
    EXPECT_TRUE(bench.radio.PowerOn());
    // Sets made while it was off did not reach it.
    EXPECT_EQ(Str(bench.Ask("PS;AI;FA;")), "PS1;AI0;FA14025000;");
    // What arrived while off is in the log all the same.
    EXPECT_EQ(bench.radio.CountReceived("FA14250000;"), 1);
}

TEST(SimulatedRadio, WakesOnlyForAPowerOnInsideTheWakeUpWindow)
{
    // Declared before the bench, so the clock callback can refer to it for as long as the radio
    // lives.
    qint64 now = 0;
    Bench bench;
    bench.radio.SetClock([&] { return now; });
    // A power-on counts only when it comes 500 to 2000 ms after the previous input. The tries
    // below come at 10000, 10300, 12800 and 13300, which makes gaps of 10000, 300, 2500 and 500;
    // only the last one fits.
    bench.radio.SetWakeUpWindow(500, 2000);
    bench.Ask("PS0;");

    now = 10000;
    bench.Ask("PS1;"); // the first byte in ten seconds only wakes the processor
    EXPECT_FALSE(bench.radio.PowerOn());
    now += 300;
    bench.Ask("PS1;"); // too soon
    EXPECT_FALSE(bench.radio.PowerOn());
    now += 2500;
    bench.Ask("PS1;"); // too late
    EXPECT_FALSE(bench.radio.PowerOn());
    // Exactly 500 is enough, so the lower limit belongs to the window. The gap runs from the
    // failed try before it; counted from the first try it would be 3300 and too late.
    now += 500;
    bench.Ask("PS1;");
    EXPECT_TRUE(bench.radio.PowerOn());
}

TEST(SimulatedRadio, FramesCommandsAndLogsThemWithTimes)
{
    qint64 now = 100;
    Bench bench;
    bench.radio.SetClock([&] { return now; });
    // Half a command stays in the radio until its semicolon arrives. It is logged with the time of
    // that last byte, 150, and not with the 100 at which it began.
    bench.radio.Feed("F");
    now = 150;
    EXPECT_EQ(Str(bench.Ask("A;\r\nPS;")), "FA14025000;PS1;");
    now = 200;
    // White space around commands is skipped and does not appear in the log, which holds "ID;"
    // alone.
    bench.Ask(" ID;\n");
    // Stops the test when entries are missing, because the lines below index the log directly.
    ASSERT_EQ(bench.radio.Log().size(), 3u);
    EXPECT_EQ(Str(bench.radio.Log()[0].command), "FA;");
    EXPECT_EQ(bench.radio.Log()[0].ms, 150);
    EXPECT_EQ(bench.radio.Log()[2].ms, 200);
    EXPECT_EQ(Str(bench.radio.ReceivedText()), "FA;PS;ID;");
    EXPECT_EQ(bench.radio.CountReceived("PS;"), 1);

    // Line noise without a ";" is dropped once it is longer than any command.
    EXPECT_EQ(Str(bench.Ask(QByteArray(300, 'Z'))), "");
    // After the noise is dropped, ZZ counts as one ordinary unknown command, and the read behind
    // it is answered as usual.
    EXPECT_EQ(Str(bench.Ask("ZZ;FB;")), "?;FB07050000;");
    bench.radio.ClearLog();
    EXPECT_TRUE(bench.radio.ReceivedText().isEmpty());
}

TEST(SimulatedRadio, DefaultClockIsMonotonic)
{
    Bench bench;
    for (int i = 0; i < 50; ++i)
        bench.radio.Feed("PS;");
    const auto& log = bench.radio.Log();
    ASSERT_EQ(log.size(), 50u);
    // Equal times are allowed, since many commands can arrive within one millisecond.
    for (size_t i = 1; i < log.size(); ++i)
        EXPECT_LE(log[i - 1].ms, log[i].ms);
    EXPECT_GE(log.front().ms, 0);
}

TEST(SimulatedRadio, ShapesItsOutputOnRequest)
{
    Bench bench;
    bench.radio.SetSplitOutput(true);
    EXPECT_EQ(Str(bench.Ask("FA;")), "FA14025000;");
    // One piece per byte: two letters, eight digits and the semicolon make 11.
    EXPECT_EQ(bench.chunks.size(), 11);
    for (const QByteArray& chunk : bench.chunks)
        EXPECT_EQ(chunk.size(), 1);
    bench.radio.SetSplitOutput(false);

    bench.radio.SetGarbageBeforeAnswers("\r\n\xff");
    // The bytes come before every answer, refusals included. A hex escape in a literal takes in
    // all hex digits that follow, so an answer beginning with A to F could not be written directly
    // after \xff here.
    EXPECT_EQ(Str(bench.Ask("PS;XX;")), "\r\n\xffPS1;\r\n\xff?;");
    bench.radio.SetGarbageBeforeAnswers({});

    // The given text is sent as it stands, even if malformed, and an empty text means no answer.
    // The queries after it are still served, so only IF and FA show up.
    bench.radio.AnswerWith("IF", "IF001X;");
    bench.radio.AnswerWith("FB", "");
    EXPECT_EQ(Str(bench.Ask("IF;FB;FA;")), "IF001X;FA14025000;");
    bench.radio.ClearAnswerOverrides();
    EXPECT_EQ(Str(bench.Ask("FB;")), "FB07050000;");

    // Silence holds back refusals as well as answers.
    bench.radio.SetSilent(true);
    EXPECT_EQ(Str(bench.Ask("FA;XX;")), "");
    bench.radio.SetSilent(false);

    bench.Ask("PS0;");
    bench.out.clear();
    // Injected text goes out even with the radio switched off and is not checked as a command.
    bench.radio.Inject("SM0120;RM1050;");
    EXPECT_EQ(Str(bench.out), "SM0120;RM1050;");
}

// The far side of the pty as a plain device, the way a port would open it.
int OpenDevice(const QString& path)
{
    // O_NONBLOCK lets a read return at once when nothing has arrived; a blocking read would hold
    // up the loop in which the radio writes its answer. O_NOCTTY keeps the pty from becoming the
    // test program's controlling terminal.
    return ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
}

QByteArray ReadDevice(int fd, int expected)
{
    QByteArray got;
    // The wait's result is ignored: on a timeout the caller gets the bytes that did come, and its
    // comparison fails and shows them.
    WaitUntil([&] {
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            got.append(buffer, n);
        return got.size() >= expected;
    });
    return got;
}

TEST(SimulatedRadioOnPty, AnswersOverThePseudoTerminalAcrossReopens)
{
    SimulatedRadio radio(TTransceiver::FTDX5000);
    QString error;
    ASSERT_TRUE(radio.OpenPty(&error)) << error.toStdString();
    ASSERT_TRUE(radio.PortName().startsWith("/dev/"));

    // The second round proves that closing the device neither ends the pty nor disturbs the radio.
    for (int round = 0; round < 2; ++round) {
        const int fd = OpenDevice(radio.PortName());
        ASSERT_GE(fd, 0) << std::strerror(errno);
        ASSERT_EQ(::write(fd, "ID;SF;", 6), 6);
        // Seven bytes for ID0362; and five for SF00; make the 12 to wait for.
        EXPECT_EQ(Str(ReadDevice(fd, 12)), "ID0362;SF00;");
        ::close(fd); // the radio keeps the line up for the next open
    }
    EXPECT_EQ(Str(radio.ReceivedText()), "ID;SF;ID;SF;");

    const int fd = OpenDevice(radio.PortName());
    radio.SetSplitOutput(true);
    ASSERT_EQ(::write(fd, "FA;", 3), 3);
    EXPECT_EQ(Str(ReadDevice(fd, 11)), "FA14025000;");
    radio.SetSplitOutput(false);

    // Large answers that do not fit at once still arrive whole.
    QByteArray many;
    for (int i = 0; i < 400; ++i)
        many += "IF;";
    ASSERT_EQ(::write(fd, many.constData(), size_t(many.size())), many.size());
    // An IF answer has 27 bytes: the two letters, 24 characters of fields and the semicolon. The
    // total of 10800 is more than one read of 4096 can take, so the answers must be gathered over
    // several.
    const int expected = 400 * 27;
    EXPECT_EQ(ReadDevice(fd, expected).size(), expected);

    radio.HangUp();
    EXPECT_FALSE(radio.PtyOpen());
    char c;
    ssize_t n = 0;
    WaitUntil([&] {
        n = ::read(fd, &c, 1);
        // EAGAIN only says that nothing is there yet, so the wait goes on until the end of the
        // line shows as 0 bytes or as another error.
        return n == 0 || (n < 0 && errno != EAGAIN);
    });
    // Either ending counts as a hang-up; errno has a meaning only when the read failed.
    EXPECT_TRUE(n == 0 || errno == EIO) << n << " " << std::strerror(errno);
    ::close(fd);
}

} // namespace
