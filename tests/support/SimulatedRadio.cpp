/*
 * Plays the radio's end of a CAT serial line for tests: bytes are gathered into commands ended by
 * ";", and the answers are built from state kept as text in values_. A command passes from
 * HandleByte through HandleCommand to Execute, which answers a query, performs an action or sets a
 * value. Changes made through Store are noted in changed_, and AnnounceChanges later sends them as
 * unasked reports if auto information is on. SetValue takes the same storing and announcing path
 * from the test's side. Output leaves through Send, which serves the OnOutput callback and the
 * pseudo-terminal alike.
 */
#include "tests/support/SimulatedRadio.h"

#include "tests/support/Pty.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <iterator>

namespace testsupport {

namespace {

// One bit per model, so a table row can serve several models and a single "&" with modelBit_ tells
// whether it applies.
enum : unsigned { k2000 = 1, k2000D = 2, k950 = 4, k5000 = 8, kAll = 15, kNot950 = k2000 | k2000D | k5000 };

// Selects the check FieldAccepts makes on a value the host sets. Answers are not formatted by it,
// as the state is stored in the form it is sent.
enum class Field {
    Digits,   // fixed width, decimal digits
    Signed,   // fixed width, "+" or "-" then digits
    Mode,     // one mode character "1".."9", "A".."C"
    Roofing,  // one roofing-filter character "0".."9", "A"
    Text,     // free text up to the width, no ";"
    Computed, // built from other state, read only
};

// The last model leaves the switch and shares the final return, so the function yields a bit on
// every path.
unsigned ModelBit(TTransceiver model)
{
    switch (model) {
    case TTransceiver::FT2000: return k2000;
    case TTransceiver::FT2000D: return k2000D;
    case TTransceiver::FT950: return k950;
    case TTransceiver::FTDX5000: break;
    }
    return k5000;
}

// The constructor fills the menus up to this number and Supports refuses those beyond it, so the
// two must use the same count.
int MenuCount(unsigned modelBit)
{
    return modelBit == k950 ? 118 : 177;
}

// Empty text is refused, and so are signs and spaces, which toInt() would otherwise let through.
bool AllDigits(const QByteArray& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Pads but does not shorten: 7000000 at width 8 gives "07000000", while a value with too many
// digits would break the fixed-width records. Callers therefore clamp first, and values that may
// be negative go through SignedPadded, since zeros would land before the minus.
QByteArray Padded(long long value, int width)
{
    return QByteArray::number(value).rightJustified(width, '0');
}

// The sign comes on top of the digits: -30 with 4 digits gives "-0030", five characters.
QByteArray SignedPadded(int value, int digits)
{
    return (value < 0 ? "-" : "+") + Padded(std::abs(value), digits);
}

// Menu values the engine reads in its poll or for the TX audio window;
// the rest of the menu reads "0".
struct MenuDefault {
    unsigned models;
    int menu;
    // Stored and sent exactly as written, so leading zeros and signs belong to the value.
    const char* value;
};
// Written over the "0" entries at the end of the constructor. None of these menus lies in its
// model's equaliser block.
constexpr MenuDefault kMenuDefaults[] = {
    {k2000 | k2000D, 12, "0"}, {k2000 | k2000D, 36, "44"}, {k2000 | k2000D, 85, "1"},
    {k2000 | k2000D, 92, "-15"}, {k2000 | k2000D, 97, "06"}, {k2000 | k2000D, 100, "4"},
    {k2000 | k2000D, 103, "4"}, {k2000 | k2000D, 106, "8"}, {k2000 | k2000D, 124, "1111111111110"},
    {k2000 | k2000D, 144, "3"}, {k950, 11, "0"}, {k950, 44, "0250"}, {k950, 64, "1"}, {k950, 69, "-15"},
    {k950, 90, "1111111111110"}, {k5000, 14, "0"}, {k5000, 104, "1"}, {k5000, 151, "1111111111110"},
    {k5000, 171, "3"},
};
// First of the eighteen equaliser menus (frequency, gain, Q per band).
int EqualiserBase(unsigned modelBit)
{
    // The block runs from the base to base + 17: 91 to 108, 152 to 169 or 125 to 142.
    return modelBit == k950 ? 91 : modelBit == k5000 ? 152 : 125;
}

// Commands that only act; a bare "SV;" is the action itself.
struct Action {
    const char* command;
    // On a model without its bit here the command is answered "?;".
    unsigned models;
};
// Execute searches this list before kRows, so a command entered here would hide state rows of the
// same name.
constexpr Action kActions[] = {
    {"AB", kAll}, {"AM", kAll}, {"BA", k5000}, {"BD", kAll}, {"BU", kAll}, {"BS", kAll}, {"CH", kAll},
    {"DN", kAll}, {"UP", kAll}, {"ED", kAll}, {"EU", kAll}, {"EK", k2000 | k2000D | k950},
    {"FK", k2000 | k2000D | k950}, {"KY", kAll}, {"MA", kAll}, {"MK", kAll}, {"MW", kAll}, {"PB", kAll},
    {"QI", kAll}, {"QR", kAll}, {"QS", kAll}, {"RC", kAll}, {"RD", kAll}, {"RU", kAll}, {"SV", kAll},
    {"VM", kAll},
};

// The radio's bands in the order of its band keys: "BS00".."BS10", and
// "BS11" for general coverage. Each band remembers where its VFO last was
// (the band stack); these are the frequencies it starts with.
struct Band {
    // Frequencies in Hz; both limits belong to the band.
    int low, high, stacked;
};
// The index is the band code used by "BS", the band stack and the band stepping, so the order must
// stay as it is.
constexpr Band kBands[] = {
    {1800000, 2000000, 1810000},    {3500000, 4000000, 3510000},    {5250000, 5450000, 5357000},
    {7000000, 7300000, 7010000},    {10100000, 10150000, 10110000}, {14000000, 14350000, 14010000},
    {18068000, 18168000, 18070000}, {21000000, 21450000, 21010000}, {24890000, 24990000, 24900000},
    {28000000, 29700000, 28010000}, {50000000, 54000000, 50100000},
};
// One past the last index of kBands. A band stack therefore needs twelve entries, and adding a
// band means moving this code too.
constexpr int kGeneralBand = 11;
constexpr int kGeneralStacked = 10000000;

// Band code of a frequency; general coverage outside the amateur bands.
int BandOf(long long hz)
{
    // For example 14025000 lies within the sixth row and gives code 5; 10000000 lies in none and
    // gives 11.
    for (int i = 0; i < int(std::size(kBands)); ++i)
        if (hz >= kBands[i].low && hz <= kBands[i].high)
            return i;
    return kGeneralBand;
}

// Degrees a turning rotator moves between two polls at a speed of 0..100.
int RotatorStep(int speed)
{
    // Whole-number division: speed 0 still moves 1 degree, speed 50 moves 6 and speed 100 moves
    // 11.
    return 1 + speed / 10;
}

} // namespace

// One state item as the radio answers it: key = command + selector; every
// key of one command has the same length, so the selector can be cut off a
// command by that length.
struct SimulatedRadio::Row {
    const char* key;
    // One key may have two rows with different limits or widths, as "BP01" and "SF" do. Their
    // model bits must not overlap, because Find takes the first match.
    unsigned models;
    // Characters after the key: the exact size for digits and signed values, sign included, but
    // the upper limit for text.
    int width;
    Field field;
    // Null for computed items, which the constructor then leaves out of values_.
    const char* initial;
    bool readOnly;
    int min = -1; // for Digits: accepted range of a set, when given
    // For signed rows max alone is checked, against the magnitude, so "+1000" and "-1000" both
    // pass a max of 1000.
    int max = -1;
};

namespace {
using Row = SimulatedRadio::Row;
constexpr bool RO = true, RW = false;
// Rows of one command must agree in key length across models too, since SelectorLength reads the
// length from the first one it meets, whatever its model. The initial text must have the row's
// width, because it is sent unchanged.
const SimulatedRadio::Row kRows[] = {
    {"PS", kAll, 1, Field::Digits, "1", RW, 0, 1},
    {"AI", kAll, 1, Field::Digits, "0", RW, 0, 1},
    {"ID", kAll, 4, Field::Computed, nullptr, RO},
    {"IF", kAll, 24, Field::Computed, nullptr, RO},
    {"OI", kAll, 24, Field::Computed, nullptr, RO},
    {"FA", kAll, 8, Field::Digits, "14025000", RW, 30000, 60000000},
    {"FB", kAll, 8, Field::Digits, "07050000", RW, 30000, 60000000},
    {"AC", kAll, 3, Field::Digits, "000", RW, 0, 2},
    {"AG0", kAll, 3, Field::Digits, "128", RW, 0, 255},
    {"AG1", kNot950, 3, Field::Digits, "128", RW, 0, 255},
    {"AN0", kAll, 2, Field::Digits, "10", RW},
    {"AN1", k5000, 2, Field::Digits, "20", RW},
    {"BC0", kAll, 1, Field::Digits, "0", RW, 0, 1},
    {"BC1", k5000, 1, Field::Digits, "0", RW, 0, 1},
    {"BI", kAll, 1, Field::Digits, "0", RW, 0, 1},
    {"BP00", kAll, 3, Field::Digits, "000", RW, 0, 1},
    {"BP01", kNot950, 3, Field::Digits, "010", RW, 1, 400},
    {"BP01", k950, 3, Field::Digits, "010", RW, 1, 300},
    {"BP10", k5000, 3, Field::Digits, "000", RW, 0, 1},
    {"BP11", k5000, 3, Field::Digits, "010", RW, 1, 400},
    {"BY", kAll, 2, Field::Digits, "00", RO},
    {"CA", k5000, 4, Field::Digits, "0000", RW, 0, 1},
    {"CN0", kAll, 2, Field::Digits, "00", RW, 0, 49},
    {"CN1", kNot950, 2, Field::Digits, "00", RW, 0, 49},
    {"CO00", kAll, 2, Field::Digits, "00", RW, 0, 2},
    {"CO01", kAll, 2, Field::Digits, "10", RW, 1, 20},
    {"CO10", k5000, 2, Field::Digits, "00", RW, 0, 2},
    {"CO11", k5000, 2, Field::Digits, "10", RW, 1, 20},
    {"CO02", k5000, 2, Field::Digits, "25", RW, 0, 50},
    {"CO12", k5000, 2, Field::Digits, "25", RW, 0, 50},
    {"CS", kAll, 1, Field::Digits, "0", RW, 0, 1},
    {"CT0", kAll, 1, Field::Digits, "0", RW, 0, 2},
    {"CT1", kNot950, 1, Field::Digits, "0", RW, 0, 2},
    {"DA", kAll, 4, Field::Digits, "0308", RW},
    {"DP", kAll, 1, Field::Digits, "0", RW, 0, 6},
    {"DS", kNot950, 1, Field::Digits, "0", RW, 0, 1},
    {"FR", kAll, 1, Field::Digits, "0", RW, 0, 5},
    {"FS", kAll, 1, Field::Digits, "4", RW},
    {"FT", kAll, 1, Field::Digits, "0", RW},
    {"GT0", kAll, 1, Field::Digits, "4", RW, 0, 6},
    {"GT1", kNot950, 1, Field::Digits, "4", RW, 0, 6},
    {"IS0", kAll, 5, Field::Signed, "+0000", RW, -1000, 1000},
    {"IS1", k5000, 5, Field::Signed, "+0000", RW, -1000, 1000},
    {"KM1", kAll, 51, Field::Text, "CQ TEST}", RW},
    {"KM2", kAll, 51, Field::Text, "}", RW},
    {"KM3", kAll, 51, Field::Text, "}", RW},
    {"KM4", kAll, 51, Field::Text, "}", RW},
    {"KM5", kAll, 51, Field::Text, "}", RW},
    {"KP", kAll, 2, Field::Digits, "06", RW, 0, 75},
    {"KR", kAll, 1, Field::Digits, "1", RW, 0, 1},
    {"KS", kAll, 3, Field::Digits, "020", RW, 4, 60},
    {"LK", kAll, 1, Field::Digits, "4", RW},
    {"MC", kAll, 3, Field::Digits, "001", RW, 1, 117},
    {"MD0", kAll, 1, Field::Mode, "3", RW},
    {"MD1", kNot950, 1, Field::Mode, "2", RW},
    {"MG", kAll, 3, Field::Digits, "050", RW, 0, 100},
    {"ML0", kAll, 3, Field::Digits, "000", RW, 0, 1},
    {"ML1", kAll, 3, Field::Digits, "050", RW, 0, 100},
    {"MS", kAll, 1, Field::Digits, "0", RW, 0, 5},
    {"MX", kAll, 1, Field::Digits, "0", RW, 0, 1},
    {"NA0", kAll, 1, Field::Digits, "0", RW, 0, 1},
    {"NA1", kNot950, 1, Field::Digits, "0", RW, 0, 1},
    {"NB0", kAll, 1, Field::Digits, "0", RW, 0, 2},
    {"NB1", kNot950, 1, Field::Digits, "0", RW, 0, 2},
    {"NL0", kAll, 3, Field::Digits, "005", RW, 0, 15},
    {"NL1", kNot950, 3, Field::Digits, "005", RW, 0, 15},
    {"NR0", kAll, 1, Field::Digits, "0", RW, 0, 1},
    {"NR1", k5000, 1, Field::Digits, "0", RW, 0, 1},
    {"OS0", kAll, 1, Field::Digits, "0", RW, 0, 2},
    {"OS1", kNot950, 1, Field::Digits, "0", RW, 0, 2},
    {"PA0", kAll, 1, Field::Digits, "0", RW, 0, 3},
    {"PA1", k5000, 1, Field::Digits, "0", RW, 0, 3},
    {"PC", kAll, 3, Field::Digits, "100", RW, 5, 200},
    {"PL", kAll, 3, Field::Digits, "050", RW, 0, 100},
    {"PR", kAll, 1, Field::Digits, "0", RW, 0, 2},
    {"RA0", kAll, 1, Field::Digits, "0", RW, 0, 3},
    {"RA1", k5000, 1, Field::Digits, "0", RW, 0, 3},
    {"RF0", kAll, 1, Field::Roofing, "1", RW},
    {"RF1", k5000, 1, Field::Roofing, "1", RW},
    {"RG0", kAll, 3, Field::Digits, "255", RW, 0, 255},
    {"RG1", kNot950, 3, Field::Digits, "255", RW, 0, 255},
    {"RI0", kAll, 1, Field::Digits, "0", RO},
    {"RI1", kAll, 1, Field::Digits, "0", RO},
    {"RI2", kNot950, 1, Field::Digits, "0", RO},
    {"RI3", kAll, 1, Field::Digits, "0", RO},
    {"RI4", kAll, 1, Field::Digits, "0", RO},
    {"RI5", k5000, 1, Field::Digits, "0", RO},
    {"RI6", k5000, 1, Field::Digits, "0", RO},
    {"RI7", k5000, 1, Field::Digits, "0", RO},
    {"RI8", k5000, 1, Field::Digits, "0", RO},
    {"RL0", kAll, 2, Field::Digits, "08", RW, 1, 15},
    {"RL1", k5000, 2, Field::Digits, "08", RW, 1, 15},
    {"RM0", kAll, 3, Field::Digits, "000", RO},
    {"RM1", kAll, 3, Field::Digits, "000", RO},
    {"RM2", kNot950, 3, Field::Digits, "000", RO},
    {"RM3", kAll, 3, Field::Digits, "000", RO},
    {"RM4", kAll, 3, Field::Digits, "000", RO},
    {"RM5", kAll, 3, Field::Digits, "000", RO},
    {"RM6", kAll, 3, Field::Digits, "000", RO},
    {"RO", kAll, 7, Field::Digits, "0000050", RW},
    {"RS", kAll, 1, Field::Digits, "0", RO},
    {"RT", kAll, 1, Field::Digits, "0", RW, 0, 1},
    {"SC", kAll, 1, Field::Digits, "0", RW, 0, 2},
    {"SD", kAll, 4, Field::Digits, "0250", RW, 0, 3000},
    {"SF", k2000 | k2000D | k950, 1, Field::Digits, "8", RW, 0, 8},
    {"SF", k5000, 2, Field::Digits, "00", RW, 0, 8},
    {"SH0", kAll, 2, Field::Digits, "10", RW, 0, 31},
    {"SH1", k5000, 2, Field::Digits, "10", RW, 0, 31},
    {"SM0", kAll, 3, Field::Digits, "000", RO},
    {"SM1", kNot950, 3, Field::Digits, "000", RO},
    {"SQ0", kAll, 3, Field::Digits, "000", RW, 0, 255},
    {"SQ1", kNot950, 3, Field::Digits, "000", RW, 0, 255},
    {"TS", kAll, 1, Field::Digits, "0", RW, 0, 1},
    {"TX", kAll, 1, Field::Digits, "0", RW, 0, 2},
    {"UL", kAll, 1, Field::Digits, "0", RO},
    {"VD", kAll, 4, Field::Digits, "0500", RW, 0, 3000},
    {"VF0", kAll, 5, Field::Digits, "01000", RW},
    {"VF1", k5000, 5, Field::Digits, "01000", RW},
    {"VG", kAll, 3, Field::Digits, "050", RW, 0, 100},
    {"VS", kAll, 1, Field::Digits, "0", RW, 0, 1},
    {"VX", kAll, 1, Field::Digits, "0", RW, 0, 1},
    {"XT", kAll, 1, Field::Digits, "0", RW, 0, 1},
};

// The general check of a set, reached after SetField has dealt with the commands that take another
// form than they answer.
bool FieldAccepts(const Row& row, const QByteArray& value)
{
    switch (row.field) {
    case Field::Digits:
        // The width must match exactly: "FA14025000;" is taken, "FA1402500;" is not.
        if (value.size() != row.width || !AllDigits(value))
            return false;
        // A negative min, the default, means that any digits of the right width will do.
        return row.min < 0 || (value.toLongLong() >= row.min && value.toLongLong() <= row.max);
    case Field::Signed:
        // The size is tested first, so an empty value is refused before its first character is
        // read.
        return value.size() == row.width && (value[0] == '+' || value[0] == '-') && AllDigits(value.mid(1))
            && std::abs(value.toInt()) <= row.max;
    case Field::Mode:
        return value.size() == 1 && ((value[0] >= '1' && value[0] <= '9') || (value[0] >= 'A' && value[0] <= 'C'));
    case Field::Roofing:
        return value.size() == 1 && ((value[0] >= '0' && value[0] <= '9') || value[0] == 'A');
    case Field::Text:
        // Printable ASCII only. A ";" cannot arrive from the host here, as HandleByte ends the
        // command at it.
        return !value.isEmpty() && value.size() <= row.width
            && std::all_of(value.begin(), value.end(), [](char c) { return c >= ' ' && c <= '~'; });
    case Field::Computed:
        break;
    }
    return false;
}

} // namespace

// The state is filled from the general to the particular, with later steps writing over earlier
// ones; the order of the steps matters.
SimulatedRadio::SimulatedRadio(TTransceiver model, QObject* parent)
    : QObject(parent), model_(model), modelBit_(ModelBit(model))
{
    // The model's own rows go in first so that their initial value wins where a key has two rows:
    // "SF" starts as "00" on the model with the two-digit row, and the next loop leaves it alone.
    for (const Row& row : kRows)
        if (row.initial && (row.models & modelBit_))
            values_.insert(row.key, row.initial);
    // Items of the other models keep a value too, so records that carry
    // them (the sub VFO's mode in "OI") stay well formed.
    for (const Row& row : kRows)
        if (row.initial && !values_.contains(row.key))
            values_.insert(row.key, row.initial);

    // Gives every menu of the model an entry, so that a supported "EX" key has something to
    // answer. The two loops below replace some of them.
    for (int menu = 1; menu <= MenuCount(modelBit_); ++menu)
        values_.insert("EX" + Padded(menu, 3), "0");
    const int eq = EqualiserBase(modelBit_);
    static const char* const kEqualiser[] = {"05", "+00", "02"}; // frequency, gain, Q
    // The three values repeat over six bands: with base 125, menu 125 gets "05", 126 "+00", 127
    // "02" and 128 "05" again.
    for (int i = 0; i < 18; ++i)
        values_.insert("EX" + Padded(eq + i, 3), kEqualiser[i % 3]);
    for (const MenuDefault& d : kMenuDefaults)
        if (d.models & modelBit_)
            values_.insert("EX" + Padded(d.menu, 3), d.value);

    // Both VFOs start with the same stacked frequencies but keep separate stacks from then on.
    for (auto& stack : bandStack_) {
        for (int band = 0; band < int(std::size(kBands)); ++band)
            stack[band] = kBands[band].stacked;
        stack[kGeneralBand] = kGeneralStacked;
    }

    // A record is 21 characters: frequency 8, signed offset 5, two flags, then the mode at
    // position 15 and five more. "MA", "AM" and "MW" rely on this layout. Channel 1 holds 07000000
    // in mode 3, channel 2 holds 07005000 in mode 2, and so on in 5 kHz steps.
    for (int channel = 1; channel <= 117; ++channel)
        memories_[channel] = Padded(7000000 + 5000 * (channel - 1), 8) + "+0000" + "00" + (channel % 2 ? "3" : "2")
            + "1" + "0" + "00" + "0";

    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    // Counts milliseconds from construction. The shared pointer keeps the timer alive as long as
    // the clock and lets the lambda be copied.
    clock_ = [started] { return started->elapsed(); };
}

SimulatedRadio::~SimulatedRadio()
{
    // The notifiers watch a descriptor of pty_. Left to QObject they would be deleted only after
    // the members, and so after pty_ itself.
    HangUp();
}

// The four digits that follow "ID" in the answer.
QByteArray SimulatedRadio::IdentificationOf(TTransceiver model)
{
    switch (model) {
    case TTransceiver::FT2000: return "0251";
    case TTransceiver::FT2000D: return "0252";
    case TTransceiver::FT950: return "0310";
    case TTransceiver::FTDX5000: break;
    }
    return "0362";
}

// --- state -----------------------------------------------------------------

const SimulatedRadio::Row* SimulatedRadio::Find(const QByteArray& key) const
{
    // Gives null for keys of other models, and also for "EX" and "MR" keys, which have no rows and
    // must be handled by the caller.
    for (const Row& row : kRows)
        if ((row.models & modelBit_) && key == row.key)
            return &row;
    return nullptr;
}

// The length to cut off after the two command letters: "CO00" gives 2, "FA" gives 0, and a command
// without a row gives -1. It ignores the model, so a row of another model is turned down later, by
// Find.
int SimulatedRadio::SelectorLength(const QByteArray& command) const
{
    for (const Row& row : kRows)
        if (std::strncmp(row.key, command.constData(), 2) == 0)
            return int(std::strlen(row.key)) - 2;
    return -1;
}

// In table order, and without the menus and memory channels, which are not in the table.
QList<QByteArray> SimulatedRadio::Keys() const
{
    QList<QByteArray> keys;
    for (const Row& row : kRows)
        if (row.models & modelBit_)
            keys << row.key;
    return keys;
}

bool SimulatedRadio::Supports(const QByteArray& key) const
{
    if (key.startsWith("EX") || key.startsWith("MR")) {
        const QByteArray number = key.mid(2);
        const int limit = key.startsWith("EX") ? MenuCount(modelBit_) : 117;
        // Exactly three digits are required, so "EX36" is not a key but "EX036" is. The upper
        // limit depends on the model for menus and is 117 for memories.
        return number.size() == 3 && AllDigits(number) && number.toInt() >= 1 && number.toInt() <= limit;
    }
    return Find(key) != nullptr;
}

QByteArray SimulatedRadio::Value(const QByteArray& key) const
{
    if (!Supports(key))
        return {};
    // Memory records live in memories_, not in values_, so Answer could not supply them.
    if (key.startsWith("MR"))
        return key.mid(2) + MemoryRecord(key.mid(2).toInt());
    const QByteArray answer = Answer(key);
    // Takes the key off the front and the ";" off the end: "FA14025000;" is 11 characters, so 11 -
    // 2 - 1 = 8 are kept from position 2.
    return answer.mid(key.size(), answer.size() - key.size() - 1);
}

// Changes state as if at the radio itself. The value is not checked against the row, and read-only
// items such as meters can be set; memory records and computed items are refused.
bool SimulatedRadio::SetValue(const QByteArray& key, const QByteArray& value)
{
    const Row* row = Find(key);
    if (!Supports(key) || key.startsWith("MR") || (row && row->field == Field::Computed))
        return false;
    // powerOn_ is what the command handling looks at, so it has to follow the stored "PS" value.
    if (key == "PS")
        powerOn_ = value == "1";
    Store(key, value);
    if (powerOn_)
        AnnounceChanges();
    // Changes made while the radio is off are dropped here, or they would be announced with the
    // first command after power-on.
    changed_.clear();
    return true;
}

QByteArray SimulatedRadio::MemoryRecord(int channel) const
{
    // An empty result stands for a channel outside 1 to 117.
    return channel >= 1 && channel <= 117 ? memories_[channel] : QByteArray();
}

// The common way to change state: it notes the key for AnnounceChanges, which a direct write to
// values_ does not.
void SimulatedRadio::Store(const QByteArray& key, const QByteArray& value)
{
    // Setting the value already held is no change and causes no announcement.
    if (values_.value(key) == value)
        return;
    values_[key] = value;
    // A key is listed once however often it changes. Its answer is built when announced, so the
    // host gets the last value, in the order of first change.
    if (key != "AI" && key != "PS" && !changed_.contains(key))
        changed_ << key;
}

// Builds the 24 characters that "IF" and "OI" send after the key. The channel, clarifier offset
// and "RT"/"XT" states are common to both; frequency, mode, "CT", "CN" and "OS" come from the
// chosen VFO. The fields have no separators, so one of the wrong width would shift those after it.
QByteArray SimulatedRadio::InformationRecord(bool opposite) const
{
    const char vfo = opposite ? '1' : '0';
    return values_.value("MC") + values_.value(opposite ? "FB" : "FA") + SignedPadded(clarifier_, 4)
        + values_.value("RT") + values_.value("XT") + values_.value(QByteArray("MD") + vfo) + vfoMemory_
        + values_.value(QByteArray("CT") + vfo) + values_.value(QByteArray("CN") + vfo)
        + values_.value(QByteArray("OS") + vfo);
}

// Expects a key that Supports accepts; any other would be sent back with an empty value.
// Identification and information records are put together afresh, as values_ does not hold them.
QByteArray SimulatedRadio::Answer(const QByteArray& key) const
{
    if (key == "ID")
        return "ID" + IdentificationOf(model_) + ";";
    if (key == "IF" || key == "OI")
        return key + InformationRecord(key == "OI") + ";";
    return key + values_.value(key) + ";";
}

// --- input -------------------------------------------------------------------

void SimulatedRadio::Feed(const QByteArray& bytes)
{
    // Chunks may end anywhere, since a half command waits in input_ for the next call.
    for (char c : bytes)
        HandleByte(c);
}

void SimulatedRadio::HandleByte(char c)
{
    const qint64 now = Now();
    if (input_.isEmpty() && !discarding_) {
        if (c == ' ' || c == '\r' || c == '\n' || c == '\t') {
            // White space between commands is dropped, yet it counts as line activity for the
            // wake-up timing.
            lastByteMs_ = now;
            return;
        }
        // Must come before lastByteMs_ is renewed: it keeps the time of the last byte ahead of
        // this command, from which "PS1;" measures its gap.
        beforeCommandMs_ = lastByteMs_;
    }
    lastByteMs_ = now;
    if (c != ';') {
        if (!discarding_)
            input_ += c;
        if (input_.size() > 256) { // no command is this long: line noise up to the next ";"
            input_.clear();
            discarding_ = true;
        }
        return;
    }
    if (discarding_) {
        discarding_ = false;
        // The overlong input gets a single "?;" when its ";" arrives, and it does not reach the
        // log.
        if (powerOn_)
            Reply("?;");
        return;
    }
    // Taken out and cleared first, so bytes fed from a callback during the handling start a fresh
    // command.
    const QByteArray text = input_;
    input_.clear();
    HandleCommand(text);
}

// Both limits count as inside. A negative minMs switches the check off, so that any "PS1;" turns
// the radio on.
void SimulatedRadio::SetWakeUpWindow(int minMs, int maxMs)
{
    wakeMin_ = minMs;
    wakeMax_ = maxMs;
}

void SimulatedRadio::HandleCommand(const QByteArray& text)
{
    // Logged before any check, so commands that are malformed, refused or sent while the radio is
    // off are in the log too. The stored text includes the ";".
    log_.push_back({Now(), text + ";"});
    if (OnReceived)
        OnReceived(log_.back().command);
    // Plain ASCII capitals, so "fa;" is answered "?;".
    const auto isLetter = [](char c) { return c >= 'A' && c <= 'Z'; };
    if (text.size() < 2 || !isLetter(text[0]) || !isLetter(text[1])) {
        if (powerOn_)
            Reply("?;");
        return;
    }
    const QByteArray command = text.left(2);
    const QByteArray p = text.mid(2);

    // Handled ahead of the power test below, because it must work while the radio is off.
    if (command == "PS") {
        if (p.isEmpty()) {
            if (powerOn_ || answerPsWhileOff_)
                Reply(powerOn_ ? "PS1;" : "PS0;");
        } else if (p == "0") {
            powerOn_ = false;
        } else if (p == "1") {
            // With a window of 1000 to 2000 ms, a byte at 500 and then "PS1;" at 2000 make a gap
            // of 1500, and the radio wakes. With no byte before the command there is no gap to
            // measure, and it stays off.
            const qint64 gap = Now() - beforeCommandMs_;
            const bool awake = wakeMin_ < 0 || (beforeCommandMs_ >= 0 && gap >= wakeMin_ && gap <= wakeMax_);
            if (!powerOn_ && awake)
                powerOn_ = true;
        } else if (powerOn_) {
            Reply("?;");
        }
        return;
    }
    if (!powerOn_)
        return;
    // The text is compared whole, parameters included and ";" left out. The override replaces the
    // normal handling, so a set caught here changes no state.
    if (overrides_.contains(text)) {
        Reply(overrides_.value(text));
        return;
    }
    Execute(command, p);
    // Comes after Execute, so a direct answer goes out before the reports of what changed.
    AnnounceChanges();
}

// Expects the radio to be on and two capital letters as the command. A query is answered, a good
// set is silent, and anything refused gives "?;".
void SimulatedRadio::Execute(const QByteArray& command, const QByteArray& p)
{
    if (command == "EX") {
        // "EX03644" splits into the key "EX036" and the value "44"; with nothing after the number
        // it is a query.
        const QByteArray key = "EX" + p.left(3);
        const QByteArray value = p.mid(3);
        if (!Supports(key))
            Reply("?;");
        else if (value.isEmpty())
            Reply(Answer(key));
        else if (value.size() > 13 || value.contains(' '))
            Reply("?;");
        else
            Store(key, value);
        return;
    }
    if (command == "MR") {
        // The whole parameter must be the channel number, so extra characters make the key
        // unsupported.
        if (!Supports("MR" + p))
            Reply("?;");
        else
            Reply("MR" + p + MemoryRecord(p.toInt()) + ";");
        return;
    }
    for (const Action& action : kActions) {
        if (command == action.command) {
            // The model is tested first, so an action the model lacks is not carried out.
            if (!(action.models & modelBit_) || !ExecuteAction(command, p))
                Reply("?;");
            return;
        }
    }
    const int selector = SelectorLength(command);
    // Parameters shorter than the selector cannot name an item.
    if (selector < 0 || p.size() < selector) {
        Reply("?;");
        return;
    }
    // With a selector of two, "CO0125" becomes the key "CO01" and the value "25".
    const QByteArray key = command + p.left(selector);
    const QByteArray value = p.mid(selector);
    const Row* row = Find(key);
    if (!row) {
        Reply("?;");
    } else if (value.isEmpty()) {
        // Answered before the rotator moves, so the host reads the present position and the next
        // poll shows the step.
        Reply(Answer(key));
        if (key == "RO")
            TurnRotator();
    } else if (row->readOnly || !SetField(key, value))
        Reply("?;");
}

// Needs a key that Find knows and a value that is not empty; Execute sees to both. The special
// forms come first and the general check last. False means "?;" to the host and leaves the state
// as it was.
bool SimulatedRadio::SetField(const QByteArray& key, const QByteArray& value)
{
    const Row& row = *Find(key);
    if (key == "LK" || key == "FS")
        return value.size() == 1 && SetLockCode(key, value[0]);
    if (key == "FT") {
        // "FT2"/"FT3" choose the transmitting VFO; the answer says 0 or 1.
        if (value != "0" && value != "1" && value != "2" && value != "3")
            return false;
        // The remainder by two turns "2" into "0" and "3" into "1".
        Store(key, QByteArray(1, char('0' + (value[0] - '0') % 2)));
        return true;
    }
    if (key == "MX" || key == "TX") {
        // MOX keys the transmitter, which the radio reports as its own
        // transmission (TX2); ending the transmission ends MOX.
        if (!FieldAccepts(row, value))
            return false;
        // "MX1" thus leaves "MX" at 1 and "TX" at 2, "MX0" clears both, and "TX0" clears both as
        // well.
        Store(key, value);
        if (key == "MX")
            Store("TX", value == "1" ? "2" : "0");
        else if (value == "0")
            Store("MX", "0");
        return true;
    }
    if (key.startsWith("AN") && value.size() == 1) {
        // The first digit is the antenna, the second the RX antenna. From "10", a "3" gives "30"
        // and a "5" gives "11". A value of two digits skips this block and is stored whole.
        QByteArray current = values_.value(key);
        if (value[0] >= '1' && value[0] <= '4')
            current[0] = value[0];
        else if (value[0] == '5')
            current[1] = current[1] == '1' ? '0' : '1'; // RX antenna toggles
        else
            return false;
        Store(key, current);
        return true;
    }
    if (key == "RO" && value.size() == 1) {
        if (value[0] < '0' || value[0] > '4')
            return false;
        QByteArray current = values_.value(key);
        current[0] = value[0];
        if (value[0] == '3' || value[0] == '4') { // speed down, speed up
            // The speed is the last three digits and moves in tens within 0 to 100: "0000050" with
            // a "4" becomes "4000060".
            const int speed = std::clamp(current.mid(4, 3).toInt() + (value[0] == '4' ? 10 : -10), 0, 100);
            current.replace(4, 3, Padded(speed, 3));
        }
        Store(key, current);
        return true;
    }
    if (key.startsWith("RF") && value.size() == 1 && value[0] >= '0' && value[0] <= '5') {
        // The radio reports roofing filters by other codes than it takes:
        // automatic (0) as the automatic choice of 3 kHz (6), 600 Hz (4)
        // as 7 and 300 Hz (5) as 8.
        static const char kReported[] = "612378";
        // The digit is the index: 0 to 5 are stored as 6, 1, 2, 3, 7 and 8. Other codes fall
        // through to the general check and are stored unchanged.
        Store(key, QByteArray(1, kReported[value[0] - '0']));
        return true;
    }
    if (key.startsWith("VF")) {
        // state, then an optional signed step of the position
        if (value[0] < '0' || value[0] > '2')
            return false;
        QByteArray current = values_.value(key);
        const QByteArray step = value.mid(1);
        if (!step.isEmpty()) {
            if ((step[0] != '+' && step[0] != '-') || !AllDigits(step.mid(1)))
                return false;
            // The position is the middle three digits and stays within 0 to 999, so the width
            // holds. From "01000", "1+20" gives position 120 and state 1, that is "11200"; the
            // last digit is not touched.
            const int position = std::clamp(current.mid(1, 3).toInt() + step.toInt(), 0, 999);
            current.replace(1, 3, Padded(position, 3));
        }
        current[0] = value[0];
        Store(key, current);
        return true;
    }
    if (!FieldAccepts(row, value))
        return false;
    Store(key, value);
    return true;
}

// The stored digit is 4 plus two independent bits, and a code changes one bit while keeping the
// other. From "4", code 1 gives "5"; then code 2, or 6 on the FTDX5000, gives "7".
bool SimulatedRadio::SetLockCode(const QByteArray& key, char code)
{
    const int combined = values_.value(key).toInt() - 4;
    bool a = combined & 1, b = combined & 2;
    const bool dx5000 = modelBit_ == k5000;
    switch (code) {
    case '0': a = false; break;
    case '1': a = true; break;
    case '2': if (dx5000) return false; b = true; break;
    case '3': if (dx5000) return false; b = false; break;
    case '4': if (!dx5000) return false; b = false; break;
    case '6': if (!dx5000) return false; b = true; break;
    default: return false;
    }
    Store(key, QByteArray::number(4 + int(a) + 2 * int(b)));
    return true;
}

// Performs a command that has no value of its own to read back. False means parameters that do not
// fit, which Execute answers with "?;".
bool SimulatedRadio::ExecuteAction(const QByteArray& command, const QByteArray& p)
{
    // Copies frequency and mode, nothing else; 'A' goes with "MD0" and 'B' with "MD1".
    const auto copyVfo = [this](char from, char to) {
        Store(QByteArray("F") + to, values_.value(QByteArray("F") + from));
        Store(QByteArray("MD") + char(to == 'A' ? '0' : '1'), values_.value(QByteArray("MD") + char(from == 'A' ? '0' : '1')));
    };
    const int channel = values_.value("MC").toInt();
    if (command == "AB" || command == "BA") {
        if (!p.isEmpty())
            return false;
        command == "AB" ? copyVfo('A', 'B') : copyVfo('B', 'A');
        return true;
    }
    if (command == "SV") {
        if (!p.isEmpty())
            return false;
        // Saved before copyVfo writes over them, or both VFOs would end up with B's values.
        const QByteArray fa = values_.value("FA"), md0 = values_.value("MD0");
        copyVfo('B', 'A');
        Store("FB", fa);
        Store("MD1", md0);
        return true;
    }
    if (command == "UP" || command == "DN") {
        if (!p.isEmpty())
            return false;
        // Steps of 10 Hz: 14025000 goes to 14025010 or 14024990. The clamp below matches the range
        // of the "FA" row.
        const long long fa = values_.value("FA").toLongLong() + (command == "UP" ? 10 : -10);
        Store("FA", Padded(std::clamp(fa, 30000LL, 60000000LL), 8));
        return true;
    }
    if (command == "CH") {
        if (p != "0" && p != "1")
            return false;
        // Works on channels counted from 0 to wrap round: up from 117 is (116 + 1) % 117 + 1 = 1,
        // and down from 1 is (0 + 116) % 117 + 1 = 117. Adding 116 instead of taking 1 away avoids
        // a negative remainder.
        Store("MC", Padded((channel - 1 + (p == "0" ? 1 : 116)) % 117 + 1, 3));
        return true;
    }
    if (command == "MA" || command == "AM") {
        if (!p.isEmpty())
            return false;
        // A reference, so that storing the VFO changes the memory itself. Frequency and mode are
        // exchanged; the rest of the record stays.
        QByteArray& record = memories_[channel];
        if (command == "MA") {
            Store("FA", record.left(8));
            Store("MD0", record.mid(15, 1));
        } else {
            record.replace(0, 8, values_.value("FA"));
            record.replace(15, 1, values_.value("MD0"));
        }
        return true;
    }
    if (command == "MW") {
        // Three digits of channel and the 21 characters of a record make 24.
        if (p.size() != 24 || !AllDigits(p.left(3)) || p.left(3).toInt() < 1 || p.left(3).toInt() > 117)
            return false;
        memories_[p.left(3).toInt()] = p.mid(3);
        return true;
    }
    if (command == "RC" || command == "RU" || command == "RD") {
        int offset = 0;
        if (command == "RC") {
            if (!p.isEmpty())
                return false;
        } else {
            if (p.size() != 4 || !AllDigits(p))
                return false;
            // The limit keeps the offset to the four digits the information record has room for.
            // From +20, "RD0050" gives -30, sent as "-0030".
            offset = std::clamp(clarifier_ + (command == "RU" ? 1 : -1) * p.toInt(), -9999, 9999);
        }
        // The offset lives only in the information record, which the radio
        // sends on its own when the offset moves.
        if (offset != clarifier_ && !changed_.contains("IF"))
            changed_ << "IF";
        clarifier_ = offset;
        return true;
    }
    if (command == "BS") {
        if (p.size() != 2 || !AllDigits(p) || p.toInt() > kGeneralBand)
            return false;
        SelectBand('A', p.toInt());
        return true;
    }
    if (command == "QS") {
        // Quick split: VFO B takes VFO A's mode 5 kHz up and transmits.
        if (!p.isEmpty())
            return false;
        // The 5 kHz step stops at 60 MHz, the upper limit of the "FB" row.
        Store("FB", Padded(std::min(values_.value("FA").toLongLong() + 5000, 60000000LL), 8));
        Store("MD1", values_.value("MD0"));
        Store("FT", "1");
        return true;
    }
    if (command == "MK") {
        // A mode key sets the main receiver's mode; pressed again, the CW,
        // RTTY and packet keys change to their other side.
        static const char* const kKeyModes[] = {"1", "2", "37", "5", "4", "69", "8C"};
        if (p.size() != 1 || p[0] < '0' || p[0] > '6')
            return false;
        const QByteArray modes = kKeyModes[p[0] - '0'];
        const QByteArray now = values_.value("MD0");
        // A two-character entry is a pair: the third key gives mode 3, pressed again 7, and then 3
        // once more. Coming from another mode it starts with the first of the pair.
        Store("MD0", modes.size() == 2 && now == modes.left(1) ? modes.mid(1) : modes.left(1));
        return true;
    }
    if (command == "BD" || command == "BU") {
        if (p != "0" && p != "1")
            return false;
        // Up and down step through the amateur bands, round the ends.
        const char vfo = p == "0" ? 'A' : 'B';
        const int count = int(std::size(kBands));
        const int band = BandOf(values_.value(QByteArray("F") + vfo).toLongLong());
        // From general coverage the start is chosen so that one step lands on an end of the list:
        // up goes from 10 to (10 + 1) % 11 = 0, down from 0 to (0 + 10) % 11 = 10.
        const int from = band == kGeneralBand ? (command == "BU" ? count - 1 : 0) : band;
        SelectBand(vfo, (from + (command == "BU" ? 1 : count - 1)) % count);
        return true;
    }
    // QI, QR, VM, EK, FK, ED, EU, KY, PB: nothing this radio shows.
    return true;
}

// Changes the band of one VFO. The band must be 0 to 11, which both callers make sure of.
void SimulatedRadio::SelectBand(char vfo, int band)
{
    const QByteArray key = QByteArray("F") + vfo;
    auto& stack = bandStack_[vfo == 'A' ? 0 : 1];
    // The frequency being left is stored under its own band before the new one is read. With A on
    // 14025000, "BS03;" goes to 7010000 on a fresh stack, and "BS05;" then returns to 14025000.
    stack[BandOf(values_.value(key).toLongLong())] = values_.value(key).toInt();
    Store(key, Padded(stack[band], 8));
}

void SimulatedRadio::TurnRotator()
{
    // "RO": state digit, direction and speed of three digits each. The
    // rotator moves between polls; a poll reads where it stands.
    QByteArray ro = values_.value("RO");
    const char state = ro[0];
    int direction = ro.mid(1, 3).toInt();
    if (state != '1' && state != '2')
        return;
    // State 2 counts up and state 1 down: "2100050" moves by 6 degrees and becomes "2106050".
    direction += (state == '2' ? 1 : -1) * RotatorStep(ro.mid(4, 3).toInt());
    if (direction <= 0 || direction >= 450) {
        direction = std::clamp(direction, 0, 450);
        ro[0] = '0'; // at its stop
    }
    ro.replace(1, 3, Padded(direction, 3));
    values_["RO"] = ro; // no announcement: it is the poll that tells
}

// --- output ------------------------------------------------------------------

void SimulatedRadio::AnnounceChanges()
{
    // Taken out and emptied even when auto information is off, so old changes are not reported
    // once it is switched on. Changes noted during the loop go to a new list.
    const QList<QByteArray> changed = std::exchange(changed_, {});
    if (!AutoInformation())
        return;
    // Keys held just to complete the records are skipped, such as "MD1" on an FT-950 after "AB;".
    for (const QByteArray& key : changed)
        if (Supports(key))
            Reply(Answer(key));
}

// The way out for answers and announcements: silence holds them back, and any garbage set goes in
// front of each one.
void SimulatedRadio::Reply(const QByteArray& raw)
{
    if (silent_ || raw.isEmpty())
        return;
    Send(garbage_ + raw);
}

// Passes by the silent and garbage settings, so a test puts exactly these bytes on the line.
void SimulatedRadio::Inject(const QByteArray& raw)
{
    Send(raw);
}

void SimulatedRadio::Send(const QByteArray& raw)
{
    if (raw.isEmpty())
        return;
    if (OnOutput) {
        // Split output comes as chunks of one byte, for testing a reader that must put answers
        // together.
        if (split_)
            for (char c : raw)
                OnOutput(QByteArray(1, c));
        else
            OnOutput(raw);
    }
    if (PtyOpen()) {
        // Joined to what is still waiting, so the bytes keep their order when the line takes them
        // slowly.
        pending_ += raw;
        WritePending();
    }
}

void SimulatedRadio::WritePending()
{
    if (!PtyOpen() || pending_.isEmpty()) {
        if (writeNotifier_)
            writeNotifier_->setEnabled(false);
        return;
    }
    if (split_) {
        // One byte per write, spaced, so the reader sees them one by one.
        if (!pace_->isActive())
            pace_->start();
        return;
    }
    // The line may take fewer bytes than offered; the rest stays in pending_ for the next call.
    const qint64 written = pty_->Write(pending_);
    if (written > 0)
        pending_.remove(0, written);
    // Enabled only while bytes wait, since a writable descriptor would otherwise fire the notifier
    // again and again.
    writeNotifier_->setEnabled(!pending_.isEmpty());
}

// A failure leaves no Pty behind, so PtyOpen() and PortName() then report nothing open. The error
// text is optional.
bool SimulatedRadio::OpenPty(QString* error, const QString& linkPath)
{
    // Ends an earlier session first, as the notifiers and the pace timer are created anew below.
    HangUp();
    pty_ = std::make_unique<Pty>();
    if (!pty_->IsOpen()) {
        if (error)
            *error = pty_->Error();
        pty_.reset();
        return false;
    }
    if (!linkPath.isEmpty() && !pty_->LinkAs(linkPath, error)) {
        pty_.reset();
        return false;
    }
    readNotifier_ = new QSocketNotifier(pty_->MasterFd(), QSocketNotifier::Read, this);
    connect(readNotifier_, &QSocketNotifier::activated, this, [this] { Feed(pty_->ReadAvailable()); });
    writeNotifier_ = new QSocketNotifier(pty_->MasterFd(), QSocketNotifier::Write, this);
    // Qt creates notifiers enabled; this one has to wait until a write leaves bytes over.
    writeNotifier_->setEnabled(false);
    connect(writeNotifier_, &QSocketNotifier::activated, this, &SimulatedRadio::WritePending);
    // Real time on a real device, so not a platform timer: a test's manual
    // clock must not hold the line's bytes back.
    pace_ = new QTimer(this);
    pace_->setInterval(1);
    connect(pace_, &QTimer::timeout, this, [this] {
        if (!PtyOpen() || pending_.isEmpty()) {
            pace_->stop();
            return;
        }
        // The byte is removed only once written, so a write that fails is tried again at the next
        // tick.
        if (pty_->Write(pending_.left(1)) == 1)
            pending_.remove(0, 1);
    });
    return true;
}

bool SimulatedRadio::PtyOpen() const
{
    return pty_ && pty_->IsOpen();
}

QString SimulatedRadio::PortName() const
{
    return pty_ ? pty_->PortPath() : QString();
}

void SimulatedRadio::HangUp()
{
    // Deleting null is harmless and the pointers are cleared afterwards, so this can run before
    // any open and more than once.
    delete readNotifier_;
    delete writeNotifier_;
    delete pace_;
    readNotifier_ = writeNotifier_ = nullptr;
    pace_ = nullptr;
    // Unsent bytes are dropped, so they cannot turn up on the next line opened.
    pending_.clear();
    if (pty_)
        pty_->HangUp();
}

// --- log ---------------------------------------------------------------------

QByteArray SimulatedRadio::ReceivedText() const
{
    QByteArray all;
    for (const Received& r : log_)
        all += r.command;
    return all;
}

// Matches the whole command including its ";": "FA;" counts the queries and not "FA14025000;".
int SimulatedRadio::CountReceived(const QByteArray& command) const
{
    return int(std::count_if(log_.begin(), log_.end(), [&](const Received& r) { return r.command == command; }));
}

// Pass the CountReceived() value from before the step under test as already; an earlier command
// with the same text then does not satisfy the wait.
bool SimulatedRadio::WaitForReceived(const QByteArray& command, int already, int timeoutMs)
{
    return WaitUntil([&] { return CountReceived(command) > already; }, timeoutMs);
}

} // namespace testsupport
