/*
 * Converts between CAT text fields and values, builds display texts and does the angle arithmetic
 * of circular controls, keeping no state between calls. Number reading runs in two stages:
 * OnlySignsAndDigits screens the characters, then ParseSigned checks the form and the 32-bit
 * range, and the public readers differ in how they report the two kinds of failure. The
 * point-to-angle functions share AngleOfOffset, whose radians RadiansToAzimuth turns into degrees
 * clockwise from the top.
 */
#include "core/RCUtils.h"

#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Mode characters in TMode order.
constexpr std::array<char, 12> kModeChars{'1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C'};

// The angle both point-to-angle readings share, from the offset dx to the
// right and dy upwards.
double AngleOfOffset(int dx, int dy)
{
    double phi = std::numbers::pi / 2;
    if (dx != 0) {
        // atan covers only the right half, so an offset to the left needs half a turn more: dx -1,
        // dy 0 gives phi pi and a result of pi/2, which RadiansToAzimuth makes 270.
        phi = std::atan(double(dy) / dx);
        if (dx < 0)
            phi += std::numbers::pi;
    }
    return 3 * std::numbers::pi / 2 - phi;
}

bool OnlySignsAndDigits(const QString& text)
{
    // isDigit also accepts digits of other scripts, hence the limit on the code point.
    for (QChar c : text)
        if (!(c.isDigit() && c.unicode() < 128) && c != u'+' && c != u'-')
            return false;
    return true;
}

// Whole text as a signed decimal: an optional leading sign, then at least
// one digit and nothing else.
bool ParseSigned(const QString& text, int64_t& value)
{
    int i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i >= text.size())
        return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!c.isDigit() || c.unicode() >= 128)
            return false;
        v = v * 10 + (c.unicode() - u'0');
        // The limit is one above the largest int32_t so that "-2147483648" gets through. Testing
        // in each round also keeps v from overflowing, and the range test at the end rejects the
        // same digits without the minus.
        if (v > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            return false;
    }
    value = negative ? -v : v;
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

void SetOk(bool* ok, bool value)
{
    if (ok)
        *ok = value;
}

} // namespace

QChar BoolToCATChar(bool value) { return value ? u'1' : u'0'; }

QString BoolToOnOff(bool value) { return value ? QStringLiteral("on") : QStringLiteral("off"); }

bool IsOneText(const QString& text) { return !text.isEmpty() && text[0] == u'1'; }

bool IsOneChar(QChar c) { return c == u'1'; }

std::optional<TMode> CATCharToModeIfAny(QChar c)
{
    for (size_t i = 0; i < kModeChars.size(); ++i)
        if (c == QChar::fromLatin1(kModeChars[i]))
            return static_cast<TMode>(i);
    return std::nullopt;
}

TMode CATCharToMode(QChar c) { return CATCharToModeIfAny(c).value_or(TMode::mdCW); }

QChar ModeToCATChar(TMode mode)
{
    const auto i = static_cast<size_t>(mode);
    return i < kModeChars.size() ? QChar::fromLatin1(kModeChars[i]) : QChar(u'3');
}

QString ModeToText(TMode mode)
{
    static const std::array<const char*, 12> names{
        "LSB", "USB", "CW", "FM", "AM", "FSK", "CW reverse", "Packet", "FSK reverse", "Packet FM", "FM narrow", "Packet"};
    const auto i = static_cast<size_t>(mode);
    return QString::fromLatin1(i < names.size() ? names[i] : "CW");
}

QString PercentText(int32_t maximum, int32_t value)
{
    return QString::number(static_cast<int64_t>(std::trunc(double(value) * 100.0 / double(maximum))));
}

uint8_t DigitsToByte(const QString& text, bool* ok)
{
    SetOk(ok, true);
    if (text.isEmpty() || !OnlySignsAndDigits(text))
        return 0;
    int64_t v = 0;
    if (!ParseSigned(text, v)) {
        SetOk(ok, false);
        return 0;
    }
    // 256 or -3 is a valid number outside the byte range: the result is 0, but *ok stays true.
    return (v >= 1 && v <= 255) ? uint8_t(v) : 0;
}

int32_t DigitsToInt(const QString& text, bool* ok)
{
    SetOk(ok, true);
    if (text.isEmpty() || !OnlySignsAndDigits(text))
        return 0;
    int64_t v = 0;
    if (!ParseSigned(text, v)) {
        SetOk(ok, false);
        return 0;
    }
    return int32_t(v);
}

bool ReadSignedDecimal(const QString& text, int32_t& value)
{
    // DigitsToInt reports an empty or foreign text as 0 with ok true, so such text must be turned
    // away here first.
    if (text.isEmpty() || !OnlySignsAndDigits(text))
        return false;
    bool ok = false;
    const int32_t v = DigitsToInt(text, &ok);
    if (!ok)
        return false;
    value = v;
    return true;
}

int32_t ClampValue(int32_t value, int32_t lower, int32_t upper)
{
    if (value < lower)
        return lower;
    if (value > upper)
        return upper;
    return value;
}

QString ZeroPad(int32_t width, int32_t value)
{
    QString s = QString::number(value);
    // The width is a minimum: 7 at width 3 becomes "007", while 1234 stays whole.
    if (s.size() < width)
        s.prepend(QString(width - s.size(), u'0'));
    return s;
}

QPoint AngleToPoint(TDegree angle, QPoint centre, int32_t radius)
{
    const double a = angle;
    // Angle 90 becomes theta 270 degrees, whose sine of -1 puts the point radius pixels to the
    // right of the centre.
    const double theta = (a < 180 ? a + 180 : a - 180) * std::numbers::pi / 180.0;
    // std::nearbyint rounds halves to even, as the placement expects.
    return QPoint(centre.x() - int(std::nearbyint(std::sin(theta) * radius)),
                  centre.y() + int(std::nearbyint(std::cos(theta) * radius)));
}

double PointToAngle(QPoint point, QPoint centre) { return AngleOfOffset(point.x() - centre.x(), centre.y() - point.y()); }

double PointToAngleReversed(QPoint centre, QPoint point)
{
    return AngleOfOffset(centre.x() - point.x(), point.y() - centre.y());
}

uint16_t RadiansToAzimuth(double radians)
{
    const long d = std::lrint(radians * 180.0 / std::numbers::pi);
    // Straight up arrives as pi, so 180 becomes 0; 3 pi/2 is 270 and becomes 90.
    return uint16_t(d < 180 ? d + 180 : d - 180);
}

double AngleDifference(double a, double b)
{
    const long double twoPi = 2.0L * std::numbers::pi_v<long double>;
    const long double d1 = (long double)a - b;
    // With a at 350 and b at 10 degrees, given in radians, d1 is 340 and d2 is -20 degrees, so the
    // result is -20.
    const long double d2 = a > b ? -(twoPi - a + b) : (long double)a - b + twoPi;
    return double(std::fabs(d2) > std::fabs(d1) ? d1 : d2);
}
