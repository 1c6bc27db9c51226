/*
 * Converts between bytes and text in UTF-8 or Windows-1252, and makes hidden characters visible.
 * DecodeText takes bytes as UTF-8 only if the whole of them passes IsValidUtf8, which steps
 * through them with Utf8SequenceAt; otherwise it falls back to Windows-1252, where every byte has
 * a character. EncodeText goes the other way in the encoding that was reported. Both Windows-1252
 * directions share one table, so decoded bytes encode back to themselves.
 */
#include "platform/core/TextCodec.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// 0x80..0x9F; the unassigned bytes keep their C1 code point.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The code is its own byte outside 0x80..0x9F; within that range the table position gives it.
// U+20AC, the first entry, becomes 0x80, while U+0080 stands in no entry and gives -1.
int ToWindows1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return 0x80 + i;
    return -1;
}

} // namespace

bool IsValidUtf8(const QByteArray& bytes)
{
    // Strict: no overlong forms, no surrogates, nothing above U+10FFFF.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* end = p + bytes.size();
    while (p < end) {
        // Runs of ASCII, eight bytes at a time: most of a logbook or ADIF file.
        while (end - p >= 8) {
            // The mask tests the top bit of all eight bytes at once; memcpy allows the load at an
            // address that is not aligned. On a hit p stays put, and the steps below find the
            // exact byte.
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ull)
                break;
            p += 8;
        }
        if (p == end)
            break;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const int n = Utf8SequenceAt(p, end);
        if (n == 0)
            return false;
        p += n;
    }
    return true;
}

// Returns the length of the multi-byte sequence at p, 2 to 4, or 0 when there is none; a plain
// ASCII byte gives 0 too. The caller must ensure p < end. n counts the bytes after the first, and
// lo and hi narrow the second byte where the general range would let in too much: E0 80 would be
// overlong, ED A0 a surrogate, F4 90 above U+10FFFF.
int Utf8SequenceAt(const unsigned char* p, const unsigned char* end)
{
    const unsigned char c = *p;
    int n = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF)
        n = 1;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 2;
        if (c == 0xE0)
            lo = 0xA0;
        else if (c == 0xED)
            hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 3;
        if (c == 0xF0)
            lo = 0x90;
        else if (c == 0xF4)
            hi = 0x8F;
    } else
        return 0;
    // The length is tested first, so p[1] and the bytes after it are read only when they exist.
    if (end - p <= n || p[1] < lo || p[1] > hi)
        return 0;
    for (int i = 2; i <= n; ++i)
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    return n + 1;
}

QString DecodeWindows1252(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        *out++ = QChar(u >= 0x80 && u < 0xA0 ? kHigh[u - 0x80] : char16_t(u));
    }
    return text;
}

QByteArray EncodeWindows1252(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (const QChar c : text) {
        const int b = ToWindows1252(c.unicode());
        *out++ = char(b < 0 ? '?' : b);
    }
    return bytes;
}

bool CanEncodeWindows1252(QStringView text)
{
    for (const QChar c : text)
        if (ToWindows1252(c.unicode()) < 0)
            return false;
    return true;
}

// Both out parameters may be null. A byte order mark counts only when the rest is valid UTF-8 as
// well; otherwise its three bytes are decoded as Windows-1252 characters and hadBom stays false.
// Empty input counts as UTF-8.
QString DecodeText(const QByteArray& bytes, TTextEncoding* encoding, bool* hadBom)
{
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    if (hadBom)
        *hadBom = false;
    if (IsValidUtf8(bytes)) {
        if (encoding)
            *encoding = TTextEncoding::Utf8;
        if (hadBom)
            *hadBom = bom;
        return QString::fromUtf8(bom ? bytes.mid(3) : bytes);
    }
    if (encoding)
        *encoding = TTextEncoding::Windows1252;
    return DecodeWindows1252(bytes);
}

QByteArray EncodeText(QStringView text, TTextEncoding encoding)
{
    // No byte order mark is added; a caller wanting to keep one has to remember hadBom.
    return encoding == TTextEncoding::Utf8 ? text.toUtf8() : EncodeWindows1252(text);
}

// A backslash in the text is not escaped, so the result is for reading and cannot be reliably
// turned back.
QString VisibleText(QStringView text)
{
    auto shown = [](char16_t c) {
        if (c >= 0x20 && c < 0x7F)
            return true;
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0))
            return false;
        // Bidirectional marks, embeddings, overrides and isolates, and the
        // Unicode line and paragraph separators.
        return c != 0x061C && c != 0x200E && c != 0x200F && !(c >= 0x202A && c <= 0x202E) &&
               !(c >= 0x2066 && c <= 0x2069) && c != 0x2028 && c != 0x2029;
    };
    auto hex = [](unsigned v, int digits) { return QString::number(v, 16).toUpper().rightJustified(digits, u'0'); };
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A complete pair is copied whole, and the extra step of i skips its second half.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            out += text[i];
            out += text[++i];
            continue;
        }
        if (QChar::isSurrogate(c)) {
            out += c >= 0xDC80 && c <= 0xDCFF ? QStringLiteral("\\x") + hex(c - 0xDC00, 2)
                                               : QStringLiteral("\\u") + hex(c, 4);
            continue;
        }
        if (shown(c)) {
            out += QChar(c);
            continue;
        }
        switch (c) {
        case u'\a': out += QStringLiteral("\\a"); break;
        case u'\b': out += QStringLiteral("\\b"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\v': out += QStringLiteral("\\v"); break;
        case u'\f': out += QStringLiteral("\\f"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case 0x1B: out += QStringLiteral("\\e"); break;
        default: out += c < 0x100 ? QStringLiteral("\\x") + hex(c, 2) : QStringLiteral("\\u") + hex(c, 4);
        }
    }
    return out;
}

} // namespace platform
