// Older logbook files and other stations' files are often in the Windows
// ANSI code page; ours are UTF-8. A file is read as UTF-8 when its bytes are valid
// UTF-8 and as Windows-1252 otherwise. Every byte has a Windows-1252 meaning
// here (the five unassigned ones map to the C1 controls of the same number),
// so decoding and encoding again gives back the same bytes.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace platform {

enum class TTextEncoding { Utf8, Windows1252 };

bool IsValidUtf8(const QByteArray& bytes);
// The length (2 to 4) of the UTF-8 character beyond ASCII at p, by the
// rules of IsValidUtf8; 0 when the bytes there are none.
int Utf8SequenceAt(const unsigned char* p, const unsigned char* end);

QString DecodeWindows1252(const QByteArray& bytes);
// Characters Windows-1252 cannot hold become "?"; ask CanEncode first where
// that matters.
QByteArray EncodeWindows1252(QStringView text);
bool CanEncodeWindows1252(QStringView text);

// UTF-8 when valid (a leading byte order mark is dropped and reported), else
// Windows-1252.
QString DecodeText(const QByteArray& bytes, TTextEncoding* encoding = nullptr, bool* hadBom = nullptr);
QByteArray EncodeText(QStringView text, TTextEncoding encoding);

// Text from outside (a file's value, another program's output) made safe for
// one line of a report or a status line: line breaks, other control
// characters and the marks that reorder text show as escapes ("\r", "\n",
// "\t", "\e", "\a", "\x07", "\u202E"); a byte that was no UTF-8, kept as a
// lone low surrogate (U+DC00 plus the byte), shows as "\xFC".
QString VisibleText(QStringView text);

} // namespace platform
