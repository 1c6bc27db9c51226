// mavrotel-callinfo [--from LOCATOR] CALL... (or --help): resolves calls with the
// country data as the program does, building the derived files on first
// use, and prints what it finds.
#include "countrydata/DXCallParser.h"
#include "countrydata/DXDataFiles.h"
#include "countrydata/DXSpot.h"
#include "tests/tools/CallInfoArgs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

namespace {

// The enumerator's value is the index, so the table must follow the order of TContinent and cover
// 0 to 7; the range is not checked here.
const char* ContinentName(TContinent c)
{
    static const char* names[] = {"?", "AF", "AS", "EU", "NA", "OC", "SA", "AN"};
    return names[int(c)];
}

void Print(const QString& text) { std::printf("%s\n", text.toLocal8Bit().constData()); }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // mid(1) drops the program's name, since Parse puts one in front itself.
    const callinfo::TArguments args = callinfo::Parse(app.arguments().mid(1));
    if (args.Help) {
        std::fputs(callinfo::kUsage, stdout);
        return 0;
    }
    if (!args.Error.isEmpty()) {
        std::fprintf(stderr, "mavrotel-callinfo: %s\n%s", args.Error.toLocal8Bit().constData(), callinfo::kUsage);
        return 2;
    }
    const QString& from = args.From;

    // Asked before Open, which may build country.dat: afterwards the file would be there either
    // way and a first use could not be told.
    const bool fresh = !QFileInfo::exists(CommonDataFilePath(QStringLiteral("country.dat")));
    TDXCallParser parser;
    parser.Open();
    if (parser.CountryCount() == 0) {
        std::fprintf(stderr, "no country data: put cty.dat into %s or install hamradio-files\n",
                     QDir::toNativeSeparators(CommonDataFolder()).toLocal8Bit().constData());
        return 1;
    }
    if (fresh)
        Print(QStringLiteral("built the look-up files in %1 from %2")
                  .arg(QDir::toNativeSeparators(CommonDataFolder()), QDir::toNativeSeparators(CountryListFile())));
    // Empty without --from; a locator given there has already passed the check in Parse.
    parser.SetMyLocator(from);

    int unknown = 0;
    for (const QString& call : args.Calls) {
        TDXSpot spot;
        spot.SetCall(call.trimmed().toUpper());
        // An unresolved call does not end the run; it is only counted for the exit status.
        if (!parser.FindCountry(spot)) {
            Print(QStringLiteral("%1: no country").arg(spot.Call()));
            ++unknown;
            continue;
        }
        QString line = QStringLiteral("%1: %2").arg(spot.Call(), spot.CountryName);
        if (!spot.CountryRegion.isEmpty())
            line += QStringLiteral(" (%1)").arg(spot.CountryRegion);
        // The four strings go in with one call, so text put in for %1 is not itself searched for
        // %2 to %4; the DXCC number then fills %5.
        line += QStringLiteral(", prefix %1, CQ %2, ITU %3, %4, DXCC %5")
                    .arg(spot.Prefix, spot.CQZone, spot.ITUZone, QLatin1String(ContinentName(spot.Cont)))
                    .arg(spot.DXCCNo);
        // A prefix whose entity the country data do not place has no path:
        // its bearing would be a made-up 0.
        if (!from.isEmpty() && !spot.HasPath)
            line += QStringLiteral(", no bearing: no position is known for it");
        else if (!from.isEmpty())
            line += QStringLiteral(", %1\u00b0 %2 (long path %3\u00b0 %4)")
                        .arg(spot.Bearing(0))
                        .arg(spot.GetDistanceSP(TRangeUnit::ruKM))
                        .arg(spot.Bearing(1))
                        .arg(spot.GetDistanceLP(TRangeUnit::ruKM));
        Print(line);
    }
    // Fails only if no call at all was resolved: one unknown of three gives 0, three of three give
    // 1. Parse refuses an empty list, so 0 == 0 does not arise.
    return unknown == args.Calls.size() ? 1 : 0;
}
