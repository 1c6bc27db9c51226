// Readable Qt values in test failure messages.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <ostream>

// Kept in the global namespace, that of Qt's own types, because GoogleTest finds PrintTo by
// argument-dependent lookup on the value's type.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join("|").toStdString() << ']'; }
inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << "bytes\"" << b.toStdString() << '"'; }
