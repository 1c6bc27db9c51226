#pragma once

#include <QString>

// Where this checkout and its build lie. CMake writes them into one small
// source of its own, so every other compiler line is the same in any folder
// and one compiler cache serves every checkout.
namespace testsupport {

QString SourceDir();
QString BinaryDir();   // the programs, and the build's copies of shipped files

// The shared test fixtures' folder.
inline QString FixtureDir() { return SourceDir() + QStringLiteral("/tests/support/data"); }

// A program of the build, beside the station program.
inline QString BuiltProgram(const QString& name) { return BinaryDir() + QLatin1Char('/') + name; }

} // namespace testsupport
