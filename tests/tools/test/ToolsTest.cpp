// The stand-in programs for trying the station without its hardware, run
// as a user runs them from the build folder.
#include "tests/support/BuildPaths.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TempFolders.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

struct TRun {
    bool Finished = false;
    int ExitCode = -1;
    QString Out, Err;
};

// Stopped after a few seconds: a tool that takes --help for a start would
// otherwise run on.
TRun RunTool(const QString& Program, const QStringList& Arguments)
{
    QProcess p;
    p.start(testsupport::BuiltProgram(Program), Arguments);
    TRun r;
    if (!p.waitForStarted(10000))
        return r;
    r.Finished = p.waitForFinished(5000);
    if (!r.Finished) {
        p.kill();
        p.waitForFinished(5000);
    }
    r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.Out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.Err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

TEST(StandInTools, HelpPrintsTheUsageAndEndsWell)
{
    const struct {
        const char* program;
        const char* usage;
    } tools[] = {
        {"mavrotel-simradio", "usage: mavrotel-simradio [--log] [--link PATH] [FT2000|FT2000D|FT950|FTDX5000]\n"},
        {"mavrotel-simkeyer", "usage: mavrotel-simkeyer [--ignore-unknown] [--link PATH]\n"},
        {"mavrotel-fakecluster",
         "usage: mavrotel-fakecluster [--port N] [--rate LINES_PER_SECOND] [--around KHZ] [SPOTFILE]\n"},
        {"mavrotel-callinfo", "usage: mavrotel-callinfo [--from LOCATOR] CALL...\n"},
    };
    for (const auto& t : tools) {
        for (const char* option : {"--help", "-h"}) {
            const TRun r = RunTool(t.program, {option});
            const std::string what = std::string(t.program) + " " + option;
            ASSERT_TRUE(r.Finished) << what << " ran on";
            EXPECT_EQ(r.ExitCode, 0) << what << ": " << r.Err.toStdString();
            EXPECT_TRUE(r.Out.startsWith(QLatin1String(t.usage))) << what << ": " << r.Out.toStdString();
            EXPECT_TRUE(r.Out.contains("-h, --help")) << what;
            EXPECT_EQ(r.Err, "") << what;
        }
    }
}

// A mistyped option is refused with the usage, never taken for a model, a
// spot file or nothing at all.
TEST(StandInTools, AWrongArgumentIsRefusedWithTheUsage)
{
    const struct {
        const char* program;
        QStringList args;
        const char* says;
    } cases[] = {
        {"mavrotel-simradio", {"--verbose"}, "mavrotel-simradio: unknown option --verbose"},
        {"mavrotel-simradio", {"FT2000", "FT950"}, "mavrotel-simradio: one model only"},
        {"mavrotel-simkeyer", {"--ignore-unknwon"}, "mavrotel-simkeyer: unknown argument --ignore-unknwon"},
        {"mavrotel-simkeyer", {"--link"}, "mavrotel-simkeyer: --link needs a path"},
        {"mavrotel-fakecluster", {"--prot", "7373"}, "mavrotel-fakecluster: unknown option --prot"},
        {"mavrotel-fakecluster", {"--port"}, "mavrotel-fakecluster: --port needs a value"},
        {"mavrotel-fakecluster", {"--port", "seven"}, "mavrotel-fakecluster: --port needs a port number"},
        {"mavrotel-fakecluster", {"--rate", "0"}, "mavrotel-fakecluster: --rate needs a number of lines above 0"},
        {"mavrotel-fakecluster", {"a.txt", "b.txt"}, "mavrotel-fakecluster: one spot file only"},
    };
    for (const auto& c : cases) {
        const TRun r = RunTool(c.program, c.args);
        const std::string what = std::string(c.program) + " " + c.args.join(' ').toStdString();
        ASSERT_TRUE(r.Finished) << what << " ran on";
        EXPECT_EQ(r.ExitCode, 2) << what;
        EXPECT_TRUE(r.Err.startsWith(QLatin1String(c.says))) << what << ": " << r.Err.toStdString();
        EXPECT_TRUE(r.Err.contains("usage: " + QString(c.program))) << what;
        EXPECT_EQ(r.Out, "") << what;
    }
}

// The call look-up on a country list of two entities, one of them missing
// from the entity list, so its prefix is known but not where it lies.
TEST(CallInfoTool, NoBearingWhereNoPositionIsKnown)
{
    testsupport::TempFolders folders;
    const QString data = folders.DataHome() + "/Mavrotel";
    ASSERT_TRUE(QDir().mkpath(data));
    auto write = [&](const char* name, const QByteArray& text) {
        QFile f(data + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write("cty.dat", "Fed. Rep. of Germany:     14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:\n"
                     "    DA,DB,DC,DD,DE,DF,DG,DH,DI,DJ,DK,DL,DM,DN,DO,DP,DQ,DR;\n"
                     "Nowhere Reef:             40:  90:  AN:   10.00:    10.00:     0.0:  QZ9:\n"
                     "    QZ9;\n");
    write("dxccentity.dat", "DL=Fed. Rep. of Germany;230\n");

    const TRun r = RunTool("mavrotel-callinfo", {"--from", "JO62QM", "DL1ABC", "QZ9AA"});
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    QStringList lines = r.Out.split('\n', Qt::SkipEmptyParts);
    if (!lines.isEmpty() && lines.first().startsWith("built the look-up files"))
        lines.removeFirst();
    ASSERT_EQ(lines.size(), 2) << r.Out.toStdString();
    // Berlin to the middle of Germany: short, and the long way round.
    EXPECT_TRUE(lines[0].startsWith("DL1ABC: Fed. Rep. of Germany, prefix DL, CQ 14, ITU 28, EU, DXCC 230, "))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QRegularExpression(
        QString::fromUtf8("DXCC 230, \\d+\u00b0 \\d+ km \\(long path \\d+\u00b0 \\d+ km\\)$"))))
        << lines[0].toStdString();
    EXPECT_FALSE(lines[1].contains(QString::fromUtf8("\u00b0"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].startsWith("QZ9AA: ")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(", no bearing: no position is known for it")) << lines[1].toStdString();

    // Without an own locator there is no bearing to give, and no reason to repeat.
    const TRun plain = RunTool("mavrotel-callinfo", {"DL1ABC"});
    ASSERT_TRUE(plain.Finished);
    EXPECT_EQ(plain.ExitCode, 0);
    EXPECT_EQ(plain.Out.trimmed(), "DL1ABC: Fed. Rep. of Germany, prefix DL, CQ 14, ITU 28, EU, DXCC 230");
}

} // namespace
