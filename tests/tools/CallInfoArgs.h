// The command line of mavrotel-callinfo, apart from the tool so that tests
// can check it: [--from LOCATOR] CALL..., or --help.
#pragma once

#include "countrydata/DXCallParser.h"

#include <QCommandLineParser>
#include <QStringList>

namespace callinfo {

inline const char* const kUsage =
    "usage: mavrotel-callinfo [--from LOCATOR] CALL...\n"
    "Resolves each call to its country, zones and continent with the country\n"
    "data the program uses (building the look-up files on first use).\n"
    "  --from LOCATOR  also give bearing and distance from this locator\n"
    "  -h, --help      show this text\n";

struct TArguments {
    bool Help = false;
    QString From;
    QStringList Calls;
    QString Error; // set when the command line is wrong
};

// Arguments without the program's name.
inline TArguments Parse(const QStringList& Arguments)
{
    TArguments out;
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption from(QStringLiteral("from"), QString(), QStringLiteral("LOCATOR"));
    parser.addOption(help);
    parser.addOption(from);
    if (!parser.parse(QStringList{QStringLiteral("mavrotel-callinfo")} + Arguments)) {
        out.Error = parser.errorText();
        return out;
    }
    if (parser.isSet(help)) {
        out.Help = true;
        return out;
    }
    out.From = parser.value(from);
    out.Calls = parser.positionalArguments();
    if (parser.isSet(from) && !IsValidLocator(out.From))
        out.Error = QStringLiteral("not a locator: %1").arg(out.From);
    else if (out.Calls.isEmpty())
        out.Error = QStringLiteral("no call given");
    return out;
}

} // namespace callinfo
