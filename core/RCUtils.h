// Small text and geometry helpers shared by every subsystem: CAT text
// fields, display texts and the angles of circular controls.
#pragma once

#include "core/FTCATTypes.h"
#include "core/RCTypes.h"

#include <QChar>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <optional>

QChar BoolToCATChar(bool value);
QString BoolToOnOff(bool value);
bool IsOneText(const QString& text);
bool IsOneChar(QChar c);

TMode CATCharToMode(QChar c);
// The mode of a mode character; nullopt for a character that is none.
std::optional<TMode> CATCharToModeIfAny(QChar c);
QChar ModeToCATChar(TMode mode);
QString ModeToText(TMode mode);

// value * 100 / maximum, truncated towards zero.
QString PercentText(int32_t maximum, int32_t value);

// Both give 0 for an empty text or one with a character other than a digit,
// "+" or "-". A text of those characters that is still no number ("1-2",
// "+", beyond 32 bits) is a conversion failure: *ok becomes false and the
// result is 0. The caller decides what a failure means; nothing is thrown.
uint8_t DigitsToByte(const QString& text, bool* ok = nullptr);
int32_t DigitsToInt(const QString& text, bool* ok = nullptr);
// A field the radio fills with a signed decimal: sign and digits only, and a
// number that fits. False for anything else (empty text too), leaving value.
bool ReadSignedDecimal(const QString& text, int32_t& value);

int32_t ClampValue(int32_t value, int32_t lower, int32_t upper);
QString ZeroPad(int32_t width, int32_t value);

// Angle in degrees clockwise from straight up; screen y grows downwards.
QPoint AngleToPoint(TDegree angle, QPoint centre, int32_t radius);
double PointToAngle(QPoint point, QPoint centre);
double PointToAngleReversed(QPoint centre, QPoint point);
uint16_t RadiansToAzimuth(double radians);
// The signed difference a - b taken the short way round the circle.
double AngleDifference(double a, double b);
