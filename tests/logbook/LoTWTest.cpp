/*
 * Drives the LoTW upload and the report download from end to end, with a shell script in TQSL's
 * place and a local web server in LoTW's. An upload test opens a log, writes what the script is to
 * say into files beside it, exports, and lets the event loop turn until a closing text lands in
 * lotwTexts; then it compares that text, the status line, the marks in the log file and the upload
 * file's fate. The script's files must be ready before the export, which starts the program.
 * Download tests set the server's handler first in the same way. The last tests use the web client
 * alone.
 */
#include "tests/logbook/LogbookFixture.h"

#include "platform/net/WebClient.h"
#include "tests/support/FakeWebServer.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/Pty.h"
#include "tests/support/TempFolders.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <numeric>
#include <optional>

using logtest::LogbookTest;
using logtest::QSO;
using testsupport::FakeWebRequest;
using testsupport::FakeWebResponse;
using testsupport::FakeWebServer;
using testsupport::WaitUntil;

namespace {

// A stand-in for tqsl on PATH: records its arguments (and, when the file
// "charmap-wanted" is there, the character set of the locale it runs in),
// prints the lines of the file "say" (TQSL's own, written by each test, each
// line in English and, after a tab, in German; "<file>" becomes the log
// file's path as TQSL prints it, "<n>" the number of records in it and
// "<count>" that number as TQSL words it, "one QSO" or "n QSOs"), waits
// while the test holds the pipe "gate" (an upload takes a while) and ends as
// the file "how" says: an exit code, "crash" or "hang". It speaks as TQSL
// 2.6.5 does with only its German catalogue beside English (measured): the
// language chosen in its own preferences (the file "language"), else the one
// named by the first of LC_ALL, LC_MESSAGES and LANG that names one (empty,
// C, POSIX and C.UTF-8 name none), else the first entry of LANGUAGE that is
// English or has a catalogue; else English. Shell built-ins only: it runs
// a few hundred times, and a program started for each would cost more than
// the rest of its run.
const char* kFakeTQSL = R"SH(#!/bin/sh
dir=${0%/*}
printf '%s\n' "$@" > "$dir/argv.txt"
[ -f "$dir/charmap-wanted" ] && locale charmap > "$dir/charmap.txt" 2>/dev/null
lang=""
[ -f "$dir/language" ] && read -r lang < "$dir/language"
if [ -z "$lang" ]; then
  for value in "$LC_ALL" "$LC_MESSAGES" "$LANG"; do
    case "$value" in
      ""|C|POSIX|C.*) ;;
      *) lang=${value%%[_.@]*}; break ;;
    esac
  done
fi
if [ -z "$lang" ]; then
  IFS=:
  for value in $LANGUAGE; do
    case "${value%%[_.@]*}" in
      en|de) lang=${value%%[_.@]*}; break ;;
    esac
  done
  unset IFS
fi
# $1 with every $2 in it replaced by $3, into $out.
put() {
  rest=$1; out=""
  while case "$rest" in *"$2"*) true ;; *) false ;; esac; do
    out="$out${rest%%"$2"*}$3"
    rest=${rest#*"$2"}
  done
  out="$out$rest"
}
n=0
if [ -r "$8" ]; then
  while IFS= read -r record || [ -n "$record" ]; do
    while case "$record" in *"<"[eE][oO][rR]">"*) true ;; *) false ;; esac; do
      n=$((n + 1))
      record=${record#*"<"[eE][oO][rR]">"}
    done
  done < "$8"
fi
echo "BDB0060 PANIC: fatal region error detected"
echo ""
if [ -f "$dir/say" ]; then
  while IFS='	' read -r english german; do
    line=$english
    [ "$lang" = de ] && [ -n "$german" ] && line=$german
    put "$line" "<file>" "$8"
    put "$out" "<n>" "$n"
    count="$n QSOs"
    [ "$n" = 1 ] && count="one QSO"
    put "$out" "<count>" "$count"
    printf '%s\n' "$out"
  done < "$dir/say"
fi
[ -p "$dir/gate" ] && read -r go < "$dir/gate"
read -r how < "$dir/how"
case "$how" in
  crash) kill -SEGV $$ ;;
  hang) exec sleep 600 ;;
esac
exit "$how"
)SH";

// One line of TQSL's, in English and as its German catalog has it; lines
// TQSL leaves untranslated are the same in both.
struct TQSLLine {
    // The parameter hides the member of the same name, so German is copied through this->English
    // and not from the raw char pointer. The three constructors are not explicit, which lets a
    // plain string literal stand for a whole line in the tables below.
    TQSLLine(const char* English) : English(QString::fromUtf8(English)), German(this->English) {}
    TQSLLine(const QString& English) : English(English), German(English) {}
    TQSLLine(const QString& English, const QString& German) : English(English), German(German) {}
    // English must stay declared before German: members are initialised in this order, and the
    // first constructor copies the finished English into German.
    QString English, German;
};

TQSLLine AlreadyUploaded(const QString& n)
{
    return {"<file>: " + n + " QSO records were already uploaded", "<file>: " + n + " QSOs wurden bereits hochgeladen"};
}

// Its count covers QSOs that are not on LoTW, so a test that expects marks may not use it: 1 out
// of range plus 1 uploaded covers a file of 2 and still marks neither.
TQSLLine OutOfRange(const QString& n)
{
    return {"<file>: " + n + " QSO records were outside the selected date range",
            "<file>: " + n + QString::fromUtf8(" QSOs waren außerhalb des gewählten Zeitraums")};
}

// This line opens the runs made by ExportForUpload, which puts it in front by itself. It holds no
// count and no result, so it may stand before any ending without changing the outcome.
const TQSLLine kSigning = {QStringLiteral("Signing using Callsign XX1AA, DXCC Entity UNITED STATES OF AMERICA"),
                           QStringLiteral("Signierung mit Rufzeichen XX1AA, DXCC UNITED STATES OF AMERICA")};
// For a single record TQSL writes the word "one" and no digit, so a reader of the counts has to
// take this as 1. Next to AlreadyUploaded("1") it makes up a file of 2 QSOs.
const TQSLLine kUploadOne = {QStringLiteral("Attempting to upload one QSO"), QStringLiteral("Versuche ein QSO hochzuladen")};
const TQSLLine kUploadTwo = {QStringLiteral("Attempting to upload 2 QSOs"), QStringLiteral("Versuche 2 QSOs hochzuladen")};
// Beside 8 with every QSO already uploaded this line is harmless; with other endings it counts as
// a reason why nothing was sent. The table kFailureLines marks it so with nothingSigned.
const TQSLLine kNoRecords = {QStringLiteral("No records output"), QStringLiteral("Keine Daten ausgegeben")};
// LoTW took the file: TQSL's words for it (the result from LoTW follows on
// lines of its own).
const TQSLLine kQueued = {QStringLiteral("<file>: Log uploaded successfully with result:"),
                          QStringLiteral("<file>: Log mit diesem Ergebnis erfolgreich hochgeladen:")};
// Built from one string, so both languages hold the same words: the final status is printed in
// English even when the rest of the output is German.
const TQSLLine kSuccess = QStringLiteral("Final Status: Success (0)");

// The name holds quotes, a semicolon and an ampersand, which mean something to a shell or in XML.
// It has to come back unchanged from the station file, where it is written escaped, and reach TQSL
// as one argument.
const QString kLocation = QStringLiteral("Home \"QTH\"; roof & 2 blanks");

class LoTWTest : public LogbookTest {
protected:
    LoTWTest()
    {
        bin = logtest::InstallFakeTQSL(temp.Root(), kFakeTQSL, oldPath);
        QDir().mkpath(temp.Root() + "/tqsl");
        QFile stations(temp.Root() + "/tqsl/station_data");
        stations.open(QIODevice::WriteOnly);
        // Five entries, each testing one rule of the reader: the first name comes back unescaped,
        // "Portable" needs no grid square, "No call" has no CALL and is dropped, "Other" is a
        // different element and is dropped, and "Club" is read but belongs to another call. That
        // leaves three entries in the file and two for XX1AA.
        stations.write(QString("<?xml version=\"1.0\"?>\n<StationDataFile>\n"
                               " <StationData name=\"%1\"><CALL>XX1AA</CALL><GRIDSQUARE>JO62</GRIDSQUARE></StationData>\n"
                               " <StationData name=\"Portable\"><CALL>XX1AA</CALL></StationData>\n"
                               " <StationData name=\"No call\"><GRIDSQUARE>JO62</GRIDSQUARE></StationData>\n"
                               " <Other name=\"x\"><CALL>XX1AA</CALL></Other>\n"
                               " <StationData name=\"Club\"><CALL>XX9ZZ</CALL></StationData>\n"
                               "</StationDataFile>\n")
                           .arg(kLocation.toHtmlEscaped())
                           .toUtf8());
        // Closing writes the buffered text out, so whatever reads the station file from here on
        // finds it whole.
        stations.close();
        log.LoTWInterface().SetTQSLPath({});
        // Setting a different call first makes the next line a real change to XX1AA, whatever call
        // was set before.
        log.SetMyCall("XX1AB");
        log.SetMyCall("XX1AA");
        // Collects the texts in the order they come: the first after an export is normally the
        // count of exported QSOs, the last the result of the upload. Tests read them with value(0)
        // and last().
        log.OnLoTWExport = [this](const QString& t) { lotwTexts << t; };
    }
    ~LoTWTest() override
    {
        logtest::RemoveFakeTQSL(oldPath);
        // A variable that was not set before is removed again, not set to an empty string, so that
        // later tests in this process find the environment just as it was.
        for (const auto& [name, value] : savedLocale)
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
    }

    // TQSL ends with How after printing Say, each line time-stamped.
    void Tell(const QByteArray& how,
              const std::vector<TQSLLine>& say = {kSigning, "Attempting to upload <count>", kQueued, kSuccess})
    {
        // The word goes out without a line end; the script's read still stores it, although it
        // meets the end of the file. Both files here are flushed and closed as their objects go
        // out of scope, which is before the caller can start an export.
        QFile f(bin + "/how");
        f.open(QIODevice::WriteOnly);
        f.write(how);
        QFile lines(bin + "/say");
        lines.open(QIODevice::WriteOnly);
        // Each entry becomes one line with two halves and a tab between them, and both halves
        // carry the clock time. The script splits at the tab and prints the half of its language,
        // so a German run is time-stamped as well.
        for (const TQSLLine& l : say)
            lines.write("06:05:56 PM: " + l.English.toUtf8() + "\t06:05:56 PM: " + l.German.toUtf8() + "\n");
    }

    // TQSL prints Printed as it stands (no time stamps) and ends with How.
    void TellAsIs(const QByteArray& how, const QByteArray& printed)
    {
        QFile say(bin + "/say");
        ASSERT_TRUE(say.open(QIODevice::WriteOnly));
        say.write(printed);
        say.close();
        QFile f(bin + "/how");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(how);
    }

    // Exports the open log for upload to "upload.adi" (into Adi), with TQSL
    // signing, then printing Say and ending with How.
    void ExportForUpload(const QByteArray& how, std::vector<TQSLLine> say, QString& adi)
    {
        // The list is a copy, so adding the signing line leaves the caller's table as it was.
        // Cases therefore list just what follows the signing line.
        say.insert(say.begin(), kSigning);
        // The answer must be on disk before ADIFExport below, because that call starts TQSL with
        // no further step in between.
        Tell(how, say);
        log.LoTWInterface().StationLocation = kLocation;
        adi = QDir(folder).filePath("upload.adi");
        // The start date lies before the date of every QSO in these tests, so the whole log is
        // exported. An ASSERT leaves this function but not the test, which is why callers wrap the
        // call in ASSERT_NO_FATAL_FAILURE; it also needs a void function, hence the path handed
        // back through a reference.
        ASSERT_TRUE(log.ADIFExport(adi, true, "19450101"));
    }

    // The locale the program runs in, as a desktop session sets it.
    static void Locale(const QByteArray& lang, const QByteArray& language = {}, const QByteArray& lcAll = {})
    {
        // Both variables outrank LANG, so they get the same value or are removed together; a
        // leftover from the machine or from the setting before would otherwise decide the
        // language. The change holds for the whole process until the destructor puts the saved
        // values back.
        for (const char* name : {"LC_ALL", "LC_MESSAGES"})
            if (lcAll.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, lcAll);
        qputenv("LANG", lang);
        if (language.isEmpty())
            qunsetenv("LANGUAGE");
        else
            qputenv("LANGUAGE", language);
    }

    // A language chosen in TQSL's own preferences (empty: none chosen).
    void PreferredLanguage(const QByteArray& language)
    {
        // Opening for writing empties the file, so an empty argument clears a language set
        // earlier: the script reads nothing from it and goes on to the locale variables.
        QFile f(bin + "/language");
        f.open(QIODevice::WriteOnly);
        f.write(language);
    }

    // The phrase begins both endings, the plain one and the one "with errors", so this turns true
    // for a failed run too. It tells that a run is over, not how it went.
    bool Finished() const { return !lotwTexts.isEmpty() && lotwTexts.last().contains("TQSL processing finished"); }

    QString bin;
    QByteArray oldPath;
    QStringList lotwTexts;
    // qgetenv gives an empty array both for an unset variable and for an empty one. The optional
    // keeps the two apart, and the destructor needs that to undo the change exactly.
    static std::optional<QByteArray> Saved(const char* name)
    {
        return qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    }
    // Filled as the fixture is built, ahead of the constructor's body and of any call to Locale(),
    // so it holds the values from outside the test.
    const std::vector<std::pair<const char*, std::optional<QByteArray>>> savedLocale = {
        {"LC_ALL", Saved("LC_ALL")}, {"LC_MESSAGES", Saved("LC_MESSAGES")},
        {"LANG", Saved("LANG")},     {"LANGUAGE", Saved("LANGUAGE")}};
};

} // namespace

TEST_F(LoTWTest, FindsTQSLOnThePathAndTheOwnStationLocations)
{
    EXPECT_TRUE(log.LoTWInterface().Active());
    EXPECT_EQ(log.LoTWInterface().TQSLInterface().TQSLPath(), bin + "/tqsl");
    // Only locations with the log's own call are offered, in the order of the station file. "Club"
    // is missing because its call is XX9ZZ.
    EXPECT_EQ(log.LoTWInterface().MyStationLocations(), QStringList({kLocation, "Portable"}));
    // The plain reader does not filter by call: it gives kLocation, "Portable" and "Club". "No
    // call" and "Other" are left out already at this stage.
    EXPECT_EQ(TTQSLInterface::ReadStationLocations(temp.Root() + "/tqsl/station_data").size(), 3);
    TLoTWInterface configured(bin + "/tqsl");
    EXPECT_EQ(configured.TQSLInterface().TQSLPath(), bin + "/tqsl");
}

// A TQSL that cannot be used is named, with the way to one that can; a
// configured one is never swapped for another on the PATH.
TEST_F(LoTWTest, TQSLNotFoundSaysWhichAndHowToGetIt)
{
    // A copy that exists but may not be executed tells the two messages apart: a missing file is
    // "not found", this one "is no program that can be run".
    ASSERT_TRUE(QFile::copy(bin + "/tqsl", temp.Root() + "/not-executable"));
    ASSERT_TRUE(QFile::setPermissions(temp.Root() + "/not-executable", QFile::ReadOwner | QFile::WriteOwner));
    const QString howToGet = "install the trustedqsl package, or name the program with TQSLPath= under [LoTW] in the "
                             "settings file";
    struct Case {
        QString configured;
        QByteArray path;
        QString says;
    };
    const Case cases[] = {
        {temp.Root() + "/opt/tqsl", {}, "TQSL not found at " + temp.Root() + "/opt/tqsl (TQSLPath= under [LoTW] "
                                        "in the settings file)"},
        {temp.Root() + "/not-executable", {}, "TQSL at " + temp.Root() + "/not-executable is no program that can "
                                              "be run (TQSLPath= under [LoTW] in the settings file)"},
        {temp.Root() + "/opt/tqsl", "/nonexistent", "TQSL not found at " + temp.Root() + "/opt/tqsl"},
        {"", "/nonexistent", "TQSL not found: " + howToGet},
    };
    OpenWith({QSO("XX2BB", "20190312", "143205", "20m", "SSB")});
    const QByteArray path = qgetenv("PATH");
    for (const Case& c : cases) {
        if (!c.path.isEmpty())
            qputenv("PATH", c.path);
        log.LoTWInterface().SetTQSLPath(c.configured);
        qputenv("PATH", path);
        EXPECT_FALSE(log.LoTWInterface().Active()) << c.configured.toStdString();
        EXPECT_EQ(log.LoTWInterface().TQSLInterface().TQSLPath(), "") << "no fall-back to " << bin.toStdString();
        lotwTexts.clear();
        log.LoTWInterface().StationLocation = kLocation;
        // The export reports success because the file itself was written; that there is no TQSL
        // shows only in the second text. So two texts are expected, the count of exported QSOs and
        // then the reason.
        EXPECT_TRUE(log.ADIFExport(QDir(folder).filePath("upload.adi"), true, "19450101"));
        ASSERT_EQ(lotwTexts.size(), 2);
        EXPECT_TRUE(lotwTexts[1].startsWith(c.says)) << lotwTexts[1].toStdString();
        EXPECT_TRUE(lotwTexts[1].endsWith(". Upload failed.\r\nTQSL processing finished with errors"))
            << lotwTexts[1].toStdString();
        // Writing argv.txt is the first thing the script does, so a missing file proves that it
        // was not started.
        EXPECT_FALSE(QFile::exists(bin + "/argv.txt")) << "the tqsl on the PATH never runs";
    }
    EXPECT_FALSE(Read().contains(";Y;"));
}

// Runs each case under each language setting and checks the text, the status of the run, the marks
// and the remembered export date together. The exit status alone settles nothing for 0, 8 and 9:
// there the counts, and for 0 and 9 also LoTW's acceptance, must agree before the QSOs are marked.
TEST_F(LoTWTest, ExitStatusAndTQSLsCountsDecideTheTextAndTheMarksInAnyLanguage)
{
    // Holds the timers still until the test moves them on, so the ten-minute limit can be reached
    // at once in the "hang" case. It has to exist before the first export sets such a timer.
    testsupport::ManualTimers timers;
    // TQSL's final words for 8 and 9: its help's status table, and what the
    // installed program prints (in English also when it speaks German).
    const QString help8 = "Final Status: No QSOs were processed since some QSOs were already uploaded or out of "
                          "date range (8)";
    const QString tqsl8 = "Final Status: No QSOs written (8)";
    const QString help9 = "Final Status: Some QSOs were already uploaded or out of date range (9)";
    const QString tqsl9 = "Final Status: Some QSOs suppressed (9)";
    const QString notSent = "Nothing was uploaded; the QSOs stay marked as not sent";
    const QString someNotSent = "Not every QSO was uploaded; the QSOs stay marked as not sent";
    const QString noSum = "TQSL's counts do not add up to the 2 QSOs of the file";
    const QString unread = "No count of the QSOs could be read in TQSL's messages; is a language other than English "
                           "chosen in TQSL's preferences?";
    const TQSLLine noCertificate = {
        QStringLiteral("There are no current callsign certificates for callsign XX1AA. This station location cannot "
                       "be used to sign a log file."),
        QString::fromUtf8("Es sind keine aktuellen Rufzeichen-Zertifikate für Rufzeichen XX1AA vorhanden. Dieser "
                          "Standort kann nicht verwendet werden, um ein Log zu signieren.")};
    const TQSLLine noValidCertificate = {
        QStringLiteral("There is no valid callsign certificate for XX1AA in entity UNITED STATES OF AMERICA "
                       "available. This QSO cannot be signed"),
        QString::fromUtf8("Es ist kein gültiges Rufzeichenzertifikat für XX1AA in entity UNITED STATES OF AMERICA "
                          "verfügbar. Dieses QSO kann nicht signiert werden.")};
    // This line accounts for one signed QSO but says only that a .tq8 file was written. With one
    // QSO already uploaded the sum is 2 and fits the file, so the case built on it fails for want
    // of LoTW's acceptance and not for the counts.
    const TQSLLine wroteOne = {QStringLiteral("<file>: wrote 1 records to <file>.tq8"),
                               QString::fromUtf8("<file>: schrieb 1 Datensätze in <file>.tq8")};
    const TQSLLine unableToUpload = {
        QStringLiteral("<file>: Unable to upload - either your Internet connection is down or LoTW is unreachable."),
        QString::fromUtf8("<file>: Hochladen leider nicht möglich - entweder ist die Internetverbindung ausgefallen "
                          "oder LoTW ist nicht erreichbar.")};
    // success and marked are separate because a run can finish without an error and still mark
    // nothing: with 8 and two QSOs out of range, the text ends in the plain "TQSL processing
    // finished" while the log stays unmarked.
    struct Case {
        QByteArray how;
        std::vector<TQSLLine> say; // after the signing line; the file holds 2 QSOs
        bool success;
        bool marked;
        QString shown; // what the text must say, if anything, when TQSL's lines can be read
    };
    // The large counts are picked so that 32-bit arithmetic would be fooled: 2147483647 +
    // 2147483647 + 4 is 4294967298, which is 2^32 + 2 and would come out as 2, the size of the
    // file. Two lines of one already uploaded QSO each must not pass for 2 either.
    const Case cases[] = {
        {"0", {kUploadTwo, kQueued, "Final Status: Success (0)"}, true, true, ""},
        // Every QSO was on LoTW already: they are sent, not exported again and again.
        {"8", {AlreadyUploaded("2"), kNoRecords, help8}, true, true,
         "All QSOs were already on LoTW; they are marked as sent"},
        {"8", {AlreadyUploaded("2"), kNoRecords, tqsl8}, true, true,
         "All QSOs were already on LoTW; they are marked as sent"},
        // Refused for their date: not on LoTW, whatever the final line says.
        {"8", {OutOfRange("2"), kNoRecords, help8}, true, false,
         "2 QSO records were outside the selected date range\r\n06:05:56 PM: No records output\r\n06:05:56 PM: " +
             help8 + "\r\n" + notSent},
        {"8", {AlreadyUploaded("1"), OutOfRange("1"), help8}, true, false, notSent},
        // The counts leave a QSO unaccounted for, or count one twice.
        {"8", {AlreadyUploaded("1"), help8}, true, false, noSum + "\r\n" + notSent},
        {"8", {AlreadyUploaded("3"), help8}, true, false, noSum + "\r\n" + notSent},
        {"8", {AlreadyUploaded("1"), AlreadyUploaded("1"), help8}, true, false, noSum + "\r\n" + notSent},
        // Counts whose sum wraps around to 2 in 32 bits.
        {"8", {AlreadyUploaded("2147483647"), AlreadyUploaded("2147483647"), AlreadyUploaded("4"), help8}, true, false,
         noSum},
        {"8", {AlreadyUploaded("4294967298"), help8}, true, false, noSum},
        {"9", {AlreadyUploaded("1"), kUploadOne, kUploadOne, kQueued, help9}, true, false, noSum},
        // No count at all: the text says that it found none.
        {"8", {tqsl8}, true, false, unread + "\r\n" + notSent},
        {"8", {"1 of 2 QSOs are already uploaded; aborted", tqsl8}, true, false, unread + "\r\n" + notSent},
        {"8", {noCertificate, AlreadyUploaded("2"), help8}, true, false,
         "TQSL: \"There are no current callsign certificates for callsign XX1AA. This station location cannot be "
         "used to sign a log file.\"; the QSOs stay marked as not sent"},
        // 9: the signed and the already uploaded ones together are all of them.
        {"9", {AlreadyUploaded("1"), kUploadOne, kQueued, help9}, true, true, ""},
        // A signed file written, not handed to LoTW: TQSL never says LoTW took it.
        {"9", {AlreadyUploaded("1"), wroteOne, tqsl9}, true, false,
         "TQSL did not say that LoTW took the file; the QSOs stay marked as not sent"},
        {"9", {OutOfRange("1"), kUploadOne, kQueued, help9}, true, false,
         "1 QSO records were outside the selected date range"},
        {"9", {OutOfRange("1"), kUploadOne, kQueued, help9}, true, false, someNotSent},
        {"9", {tqsl9}, true, false, unread + "\r\n" + someNotSent},
        {"9", {noValidCertificate, AlreadyUploaded("1"), kUploadOne, kQueued, help9}, true, false, someNotSent},
        // Counted whole, but the one signed QSO never reached LoTW.
        {"9", {AlreadyUploaded("1"), kUploadOne, unableToUpload, tqsl9}, true, false,
         "TQSL: \"Unable to upload - either your Internet connection is down or LoTW is unreachable.\"; the QSOs "
         "stay marked as not sent"},
        {"2", {"Final Status: Upload Rejected (2)"}, false, false,
         "Error signing or uploading the log file: Upload Rejected (2)"},
        {"11", {unableToUpload, "Final Status: LoTW Connection Failed (11)"}, false, false,
         "Error signing or uploading the log file: LoTW Connection Failed (11)"},
        // A signal's number is no exit status of TQSL's.
        {"crash", {}, false, false,
         "Error signing or uploading the log file: TQSL crashed\r\nTQSL processing finished with errors"},
        {"hang", {}, false, false,
         "Error signing or uploading the log file: TQSL was stopped after 10 minutes\r\nTQSL processing finished "
         "with errors"},
    };
    // The user's locale, and a language chosen in TQSL's own preferences.
    struct Setting {
        const char* name;
        QByteArray lang, language, preferred, lcAll;
    };
    // Four of the five settings must still give English lines, the German desktops among them,
    // because TQSL is started in a locale that names no language and without the user's LANGUAGE.
    // The fourth shows by hand what passing LANGUAGE on would do, and the fifth cannot be
    // overruled from outside.
    const Setting settings[] = {
        {"English desktop", "en_GB.UTF-8", "", "", ""},
        {"German desktop", "de_DE.UTF-8", "", "", ""},
        {"German desktop with LANGUAGE", "de_DE.UTF-8", "de:en", "", ""},
        // What TQSL's environment would be if LANGUAGE were passed on.
        {"C.UTF-8 everywhere, LANGUAGE German", "C.UTF-8", "de", "", "C.UTF-8"},
        {"German in TQSL's preferences", "en_GB.UTF-8", "", "de", ""},
    };
    for (const Setting& setting : settings) {
        // Locale and preference are set anew for each setting, since both outlast the inner loop:
        // one lives in the environment of the process, the other in a file beside the script.
        Locale(setting.lang, setting.language, setting.lcAll);
        PreferredLanguage(setting.preferred);
        // Only a language TQSL was told to keep leaves its lines unread.
        const bool german = !setting.preferred.isEmpty();
        for (const Case& c : cases) {
            const std::string name =
                std::string(setting.name) + ": " + c.how.toStdString() + " " +
                std::accumulate(c.say.begin(), c.say.end(), std::string(),
                                [](std::string all, const TQSLLine& l) { return all + l.English.toStdString() + " | "; });
            // A fresh log for each case, so that marks made by the case before cannot hide an
            // export or be counted as its result.
            OpenWith(
                {QSO("XX2BB", "20190312", "143205", "20m", "SSB"), QSO("XX3CC", "20190313", "100000", "40m", "CW")});
            lotwTexts.clear();
            QString adi;
            ASSERT_NO_FATAL_FAILURE(ExportForUpload(c.how, c.say, adi));
            EXPECT_EQ(lotwTexts.value(0), "2 QSOs exported to: " + adi);
            // The outcome is handed over on a later turn of the event loop, and the test has not
            // let it turn since the export. A mark found here would have been set before TQSL's
            // answer was known.
            EXPECT_FALSE(Read().contains(";Y;")) << "nothing is marked before TQSL is done";
            // Before time is moved on, the results file must show that the script has started and
            // printed. "Sign" begins the signing line in English and in German alike. Without this
            // wait the run could be stopped before it said anything, and the check below for the
            // signing line would fail.
            if (c.how == "hang") {
                ASSERT_TRUE(WaitUntil([&] {
                    QFile f(QDir(folder).filePath("tqsl2_results.txt"));
                    return f.open(QIODevice::ReadOnly) && f.readAll().contains("Sign");
                }));
                timers.Advance(TLoTWInterface::kTQSLTimeoutMs);
            }
            ASSERT_TRUE(WaitUntil([&] { return Finished(); }, 20000)) << name;
            const QString text = lotwTexts.last();
            // The script prints a database message and an empty line ahead of TQSL's own lines in
            // every run. Neither may reach the user: the first is looked for here, the gap it
            // would leave in the next check.
            EXPECT_FALSE(text.contains("BDB")) << text.toStdString();
            EXPECT_FALSE(text.contains("\r\n\r\n"));
            // Puts back the line that ExportForUpload added, so that the loop compares everything
            // the script was told to say.
            std::vector<TQSLLine> said = c.say;
            said.insert(said.begin(), kSigning);
            for (const TQSLLine& l : said) // TQSL's words are shown as it wrote them
                EXPECT_TRUE(
                    text.contains("06:05:56 PM: " + QString(german ? l.German : l.English).replace("<file>", adi) + "\r\n"))
                    << name << "\n" << text.toStdString();
            // Only English words of TQSL's mark anything, after 0 too.
            const bool countsNeeded = c.how == "0" || c.how == "8" || c.how == "9";
            // With German output the three statuses that depend on counts must all end in the hint
            // about the language. The others (2, 11, a crash, a time-out) are decided by the exit
            // itself and expect the same text in both languages.
            EXPECT_TRUE(text.contains(german && countsNeeded ? unread : c.shown)) << name << "\n" << text.toStdString();
            EXPECT_EQ(text.contains(unread), (german && countsNeeded) || c.shown.contains(unread))
                << name << "\n" << text.toStdString();
            EXPECT_TRUE(text.endsWith(c.success ? "\r\nTQSL processing finished\r\n"
                                                : "\r\nTQSL processing finished with errors\r\n"))
                << text.toStdString();
            if (c.how == "hang") {
                EXPECT_EQ(log.Status(), "LoTW: TQSL stopped after 10 minutes");
            }
            const bool marked = c.marked && !(german && countsNeeded);
            // The pattern matches a record with the sent mark Y and the untouched fields after it.
            // It is either both records or none: an upload that covers only part of its file marks
            // no part of it.
            EXPECT_EQ(Read().count(";Y;N;;;;N;N"), marked ? 2 : 0) << name;
            // The date remembered is that of the newest QSO in the file, 20190313, and it moves
            // only together with the marks. If it moved without them, it would claim an export
            // that LoTW does not have.
            EXPECT_EQ(log.LastLoTWExport, marked ? QString("20190313") : QString()) << name;
            // Emptied for the next case, which would otherwise find the date of an earlier success
            // and take it for its own.
            log.LastLoTWExport.clear();
            QFile::remove(bin + "/argv.txt");
        }
    }
}

// The file holds three QSOs while the script's lines cover two: 2 already uploaded, or 1 + 1, or 2
// signed. Under each of the three statuses that can mark, the missing one must keep the whole file
// unmarked.
TEST_F(LoTWTest, AQSOTQSLCannotCountIsNeverMarkedSent)
{
    // XYABC has no digit: the upload file holds it, TQSL leaves it out of
    // its counts.
    struct Case {
        QByteArray how;
        std::vector<TQSLLine> say;
    };
    const Case cases[] = {
        {"8", {AlreadyUploaded("2"), kNoRecords, "Final Status: No QSOs written (8)"}},
        {"9", {AlreadyUploaded("1"), kUploadOne, kQueued, "Final Status: Some QSOs suppressed (9)"}},
        {"0", {kUploadTwo, kQueued, "Final Status: Success (0)"}},
    };
    for (const Case& c : cases) {
        OpenWith({QSO("XY1QR", "20190312", "143205", "20m", "SSB"), QSO("XY2ST", "20190313", "100000", "40m", "CW"),
                  QSO("XYABC", "20190314", "090000", "15m", "CW")});
        lotwTexts.clear();
        QString adi;
        ASSERT_NO_FATAL_FAILURE(ExportForUpload(c.how, c.say, adi));
        EXPECT_EQ(lotwTexts.value(0), "3 QSOs exported to: " + adi);
        QFile file(adi);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The record must be in the file, or the counts would be compared with the wrong total:
        // the program counts what it wrote, 3, and not what TQSL is able to take.
        EXPECT_TRUE(file.readAll().contains("<CALL:5>XYABC ")) << "TQSL gets all three";
        ASSERT_TRUE(WaitUntil([&] { return Finished(); }, 20000)) << c.how.toStdString();
        const QString text = lotwTexts.last();
        EXPECT_TRUE(text.contains("TQSL's counts do not add up to the 3 QSOs of the file\r\n")) << text.toStdString();
        EXPECT_FALSE(text.contains("marked as sent")) << text.toStdString();
        // The two countable QSOs stay unmarked as well. Nothing in TQSL's lines says which record
        // it left out, so a mark on any of them would be a guess.
        EXPECT_FALSE(Read().contains(";Y;")) << c.how.toStdString();
        EXPECT_TRUE(log.LastLoTWExport.isEmpty());
    }
}

// What TQSL says decides beyond its exit status: counts that were read must
// cover the file also after 0, a failed upload is no upload whatever the
// status, and a line is a line whichever end it has.
TEST_F(LoTWTest, CountsAndUploadLinesOverruleAHopefulExitStatus)
{
    const TQSLLine unable = QStringLiteral("<file>: Unable to upload - either your Internet connection is down or "
                                           "LoTW is unreachable.");
    const TQSLLine connect = QStringLiteral("<file>: Unable to connect to the upload site.");
    // The path stands here twice. Only the one in front, with its colon, is cut from the reason
    // shown; the second belongs to TQSL's sentence and is expected back in the text.
    const TQSLLine rejected =
        QStringLiteral("<file>: <file> upload was rejected with result \"Signature verification failed\"");
    const TQSLLine curl = QStringLiteral("<file>: Couldn't upload the file: CURL returned \"Timeout was reached\" "
                                         "(Operation timed out after 120000 milliseconds with 0 bytes received)");
    const QString success = "Final Status: Success (0)";
    const QString suppressed = "Final Status: Some QSOs suppressed (9)";
    // Why, in TQSL's words ("<file>": the upload file).
    const QString unreachable = "TQSL: \"Unable to upload - either your Internet connection is down or LoTW is "
                                "unreachable.\"; the QSOs stay marked as not sent";
    const QString someNotSent = "Not every QSO was uploaded; the QSOs stay marked as not sent";
    struct Case {
        QByteArray how;
        std::vector<TQSLLine> say; // after the signing line; the file holds 2 QSOs
        bool marked;
        QString shown;
    };
    // Three rows give 0 with counts and no failure line: 1 already uploaded alone is short of 2,
    // and so is 1 signed, while 1 + 1 covers the file and marks it. In the last two rows the
    // strings hold a carriage return inside; the script splits its input at line feeds alone, so
    // it prints them as one piece that the program must take apart.
    const Case cases[] = {
        // 0 after counts that leave a QSO out.
        {"0", {AlreadyUploaded("1"), success}, false,
         "TQSL's counts do not add up to the 2 QSOs of the file\r\n" + someNotSent},
        {"0", {kUploadOne, kQueued, success}, false, "TQSL's counts do not add up to the 2 QSOs of the file"},
        {"0", {AlreadyUploaded("1"), kUploadOne, kQueued, success}, true, "TQSL processing finished"},
        // The counts add up, the upload did not happen.
        {"9", {AlreadyUploaded("1"), kUploadOne, unable, suppressed}, false, unreachable},
        {"9", {AlreadyUploaded("1"), kUploadOne, connect, suppressed}, false,
         "TQSL: \"Unable to connect to the upload site.\"; the QSOs stay marked as not sent"},
        {"0", {kUploadTwo, rejected, success}, false,
         "TQSL: \"<file> upload was rejected with result \"Signature verification failed\"\"; the QSOs stay marked "
         "as not sent"},
        {"9", {AlreadyUploaded("1"), kUploadOne, curl, suppressed}, false,
         "TQSL: \"Couldn't upload the file: CURL returned \"Timeout was reached\" (Operation timed out after 120000 "
         "milliseconds with 0 bytes received)\"; the QSOs stay marked as not sent"},
        // A signature failed: no count line, yet 0.
        {"0", {"Error while accessing certificate store", success}, false,
         "TQSL: \"Error while accessing certificate store\"; the QSOs stay marked as not sent"},
        // Lines that end in a carriage return alone, as a progress line does.
        {"9", {AlreadyUploaded("1") .English + "\r06:05:56 PM: Attempting to upload one QSO\r", kQueued, suppressed},
         true, ": 1 QSO records were already uploaded\r\n06:05:56 PM: Attempting to upload one QSO\r\n"},
        {"0", {"Attempting to upload 2 QSOs\r06:05:56 PM: " + unable.English, success}, false, unreachable},
    };
    for (const Case& c : cases) {
        const std::string name = c.how.toStdString() + " " + c.say.front().English.toStdString();
        OpenWith({QSO("XX2BB", "20190312", "143205", "20m", "SSB"), QSO("XX3CC", "20190313", "100000", "40m", "CW")});
        lotwTexts.clear();
        QString adi;
        ASSERT_NO_FATAL_FAILURE(ExportForUpload(c.how, c.say, adi));
        ASSERT_TRUE(WaitUntil([&] { return Finished(); }, 20000)) << name;
        const QString text = lotwTexts.last();
        // The expected text is copied before the path is filled in, because replace changes the
        // string in place and the table is const.
        EXPECT_TRUE(text.contains(QString(c.shown).replace("<file>", adi))) << name << "\n" << text.toStdString();
        // Checked in both directions: each unmarked case has to tell the user so, and a marked one
        // may not carry that sentence.
        EXPECT_EQ(text.contains("stay marked as not sent"), !c.marked) << name << "\n" << text.toStdString();
        EXPECT_EQ(Read().count(";Y;N;;;;N;N"), c.marked ? 2 : 0) << name;
    }
}

// The file goes only once LoTW has every QSO of it; the status line tells
// the outcome in short.
TEST_F(LoTWTest, TheFileIsDeletedOnlyAfterASuccessfulUpload)
{
    const TQSLLine noCertificate = QStringLiteral(
        "There are no current callsign certificates for callsign XX1AA. This station location cannot be used to "
        "sign a log file.");
    // deleted goes together with the marks: the upload file is the only copy of what was signed
    // for, so it is kept as long as a second try may need it. status is the short form of the same
    // outcome.
    struct Case {
        QByteArray how;
        std::vector<TQSLLine> say;
        bool deleted;
        QString status;
    };
    const Case cases[] = {
        {"0", {kUploadTwo, kQueued, "Final Status: Success (0)"}, true, "LoTW: 2 QSOs marked as sent"},
        {"8", {AlreadyUploaded("2"), kNoRecords, "Final Status: No QSOs written (8)"}, true,
         "LoTW: 2 QSOs marked as sent"},
        {"8", {noCertificate, kNoRecords, "Final Status: No QSOs written (8)"}, false,
         "LoTW: There are no current callsign certificates for callsign XX1AA. This station location cannot be used "
         "to sign a log file."},
        {"8", {OutOfRange("2"), kNoRecords, "Final Status: No QSOs written (8)"}, false, "LoTW: nothing uploaded"},
        {"9", {OutOfRange("1"), kUploadOne, kQueued, "Final Status: Some QSOs suppressed (9)"}, false,
         "LoTW: not all uploaded, none marked"},
        {"11", {"Final Status: LoTW Connection Failed (11)"}, false, "LoTW: LoTW Connection Failed (11)"},
    };
    for (const Case& c : cases) {
        OpenWith({QSO("XX2BB", "20190312", "143205", "20m", "SSB"), QSO("XX3CC", "20190313", "100000", "40m", "CW")});
        lotwTexts.clear();
        // Has to be set before the export, because the running upload keeps the choice it was
        // started with. It stays on after the loop, and the last part of this test relies on that.
        log.LoTWInterface().ADIFDelete = true;
        QString adi;
        ASSERT_NO_FATAL_FAILURE(ExportForUpload(c.how, c.say, adi));
        ASSERT_TRUE(WaitUntil([&] { return Finished(); }, 20000)) << c.how.toStdString();
        // Both the file and the text are checked, so a deletion that is not announced fails here
        // just as an announced one that did not happen.
        EXPECT_EQ(QFile::exists(adi), !c.deleted) << c.how.toStdString() << " " << c.say.front().English.toStdString();
        EXPECT_EQ(lotwTexts.last().contains("ADIF file deleted: " + adi), c.deleted) << lotwTexts.last().toStdString();
        EXPECT_EQ(log.Status(), c.status);
        // The same words must also have been reported as an event, since a window learns of a new
        // status that way and not by asking for it.
        EXPECT_EQ(events.last(), c.status);
        // A failed case keeps its file. Taking it away here means that the next case is judged by
        // a file of its own making.
        QFile::remove(adi);
    }
    // One QSO is one.
    OpenWith({QSO("XX2BB", "20190312", "143205", "20m", "SSB")});
    QString adi;
    // With a single record the wording changes in two places: TQSL writes "one QSO", which must be
    // read as 1, and the status line says "1 QSO" without the plural s.
    ASSERT_NO_FATAL_FAILURE(ExportForUpload("0", {kUploadOne, kQueued, "Final Status: Success (0)"}, adi));
    ASSERT_TRUE(WaitUntil([&] { return Finished(); }, 20000));
    EXPECT_FALSE(QFile::exists(adi));
    EXPECT_EQ(log.Status(), "LoTW: 1 QSO marked as sent");
}

// Why nothing was sent is said in TQSL's own line, the first that gave a
// reason, as TQSL printed it (without its clock time and the file's path
// before it): the first case is TQSL 2.6.5 without a callsign certificate,
// line for line.
TEST_F(LoTWTest, TheReasonShownIsTQSLsOwnLine)
{
    struct Case {
        QByteArray how;
        QStringList printed;
        QString reason;
    };
    // In the first case three lines in a row give a reason: no valid certificate, "Signing
    // aborted." and "No records to upload". The earliest is the cause and the later ones follow
    // from it, so the earliest is expected. Its final line also has no blank before "(8)", which
    // the reader has to accept.
    const Case cases[] = {
        {"8",
         {"TQSL Version 2.6.5 [unknown]",
          "There are no valid callsign certificates for callsign XX1AA in entity -NONE-.", "Signing aborted.",
          "No records to upload", "Final Status: No QSOs written(8)"},
         "There are no valid callsign certificates for callsign XX1AA in entity -NONE-."},
        {"0",
         {"06:05:56 PM: Signing using Callsign XX1AA, DXCC Entity UNITED STATES OF AMERICA",
          "06:05:56 PM: Error while accessing certificate store", "06:05:56 PM: Signing aborted due to errors",
          "06:05:56 PM: Final Status: Success (0)"},
         "Error while accessing certificate store"},
        {"9",
         {"06:05:56 PM: <file>: 1 QSO records were already uploaded", "06:05:56 PM: Attempting to upload one QSO",
          "06:05:56 PM: <file>: Unable to connect to the upload site.",
          "06:05:56 PM: Final Status: Some QSOs suppressed (9)"},
         "Unable to connect to the upload site."},
    };
    for (const Case& c : cases) {
        OpenWith({QSO("XX2BB", "20190312", "143205", "20m", "SSB"), QSO("XX3CC", "20190313", "100000", "40m", "CW")});
        lotwTexts.clear();
        // Written as it stands and not through ExportForUpload, because that would add clock times
        // and a signing line which TQSL does not print in the first case.
        TellAsIs(c.how, c.printed.join("\n").toUtf8() + "\n");
        log.LoTWInterface().StationLocation = kLocation;
        ASSERT_TRUE(log.ADIFExport(QDir(folder).filePath("upload.adi"), true, "19450101"));
        ASSERT_TRUE(WaitUntil([&] { return Finished(); }, 20000)) << c.how.toStdString();
        // Comparing the end of the text proves that the reason comes last, right before the
        // closing line, and not just somewhere among the repeated output.
        EXPECT_TRUE(lotwTexts.last().endsWith("TQSL: \"" + c.reason +
                                              "\"; the QSOs stay marked as not sent\r\nTQSL processing finished\r\n"))
            << lotwTexts.last().toStdString();
        EXPECT_EQ(log.Status(), "LoTW: " + c.reason);
        // No words of ours in place of TQSL's, however narrow the line: with
        // no certificate TQSL signed nothing at all.
        EXPECT_EQ(log.StatusShortForms(), QStringList());
        EXPECT_FALSE(Read().contains(";Y;"));
    }
}

// TQSL's output is read line by line: a line that is no UTF-8 (LoTW's
// answer in a Windows code page) spoils no other, and control characters a
// line holds (terminal colours, a bell, a mark that turns text around) show
// as escapes in the dialog and on the status line, never as themselves.
TEST_F(LoTWTest, TQSLsLinesAreReadOneByOneAndShownWithoutControls)
{
    // The printed lines are raw bytes and not strings, since one of them is deliberately no UTF-8.
    // The shown lines are what the user should read after decoding and escaping.
    struct Case {
        QByteArray how;
        QList<QByteArray> printed;
        QStringList shown; // lines of the dialog's text
        QString status;
    };
    // The bytes 96, FC and DF stand for a dash, ü and ß in the Windows code page and are no valid
    // UTF-8, so that one line is decoded differently while its neighbours, with the ø of the path,
    // stay UTF-8. The literal is broken before the last "e" because e is a hex digit: "\xDFe"
    // would be read as a single, too large escape.
    const Case cases[] = {
        {"0",
         {"06:05:56 PM: Signing using Callsign XX1AA, DXCC Entity UNITED STATES OF AMERICA",
          "06:05:56 PM: Attempting to upload 2 QSOs", "06:05:56 PM: <file>: Log uploaded successfully with result:", "",
          "File queued for processing", "Ihr Log ist angekommen \x96 Gr\xFC\xDF" "e",
          "06:05:56 PM: Final Status: Success (0)"},
         {"06:05:56 PM: " + QDir(folder).filePath("Bjørn's log.adi") + ": Log uploaded successfully with result:",
          "Ihr Log ist angekommen – Grüße", "TQSL processing finished"},
         "LoTW: 2 QSOs marked as sent"},
        {"8",
         {"TQSL Version 2.6.5 [unknown]",
          "There are no valid callsign certificates for callsign \x1b[1mXX1AA\x1b[0m\a in entity \xE2\x80\xAE-NONE-.",
          "Signing aborted.", "No records to upload", "Final Status: No QSOs written(8)"},
         {"There are no valid callsign certificates for callsign \\e[1mXX1AA\\e[0m\\a in entity \\u202E-NONE-.",
          "TQSL: \"There are no valid callsign certificates for callsign \\e[1mXX1AA\\e[0m\\a in entity "
          "\\u202E-NONE-.\"; the QSOs stay marked as not sent"},
         "LoTW: There are no valid callsign certificates for callsign \\e[1mXX1AA\\e[0m\\a in entity \\u202E-NONE-."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status.toStdString());
        OpenWith({QSO("XX2BB", "20190312", "143205", "20m", "SSB"), QSO("XX3CC", "20190313", "100000", "40m", "CW")});
        lotwTexts.clear();
        QByteArray printed;
        for (const QByteArray& line : c.printed)
            printed += line + "\n";
        TellAsIs(c.how, printed);
        log.LoTWInterface().StationLocation = kLocation;
        // The ø in the name makes TQSL print UTF-8 in the same output as the line in the other
        // encoding. Decoding the whole output in one go would damage either the path or the
        // greeting.
        ASSERT_TRUE(log.ADIFExport(QDir(folder).filePath("Bjørn's log.adi"), true, "19450101"));
        ASSERT_TRUE(WaitUntil([&] { return Finished(); }, 20000));
        // Split into lines so that each expected one must match as a whole; searching the full
        // text would also accept a line with something left over at its ends.
        const QStringList lines = lotwTexts.last().split("\r\n");
        for (const QString& l : c.shown)
            EXPECT_TRUE(lines.contains(l)) << l.toStdString() << "\nin\n" << lotwTexts.last().toStdString();
        EXPECT_EQ(log.Status(), c.status);
        // Looks at each line after the split, since the line ends are control characters
        // themselves. Refused are everything below 0x20, the delete character 0x7F, and U+202E,
        // which would show the text after it from right to left.
        for (const QString& l : lines)
            EXPECT_FALSE(std::any_of(l.begin(), l.end(), [](QChar ch) {
                return ch.unicode() < 0x20 || ch.unicode() == 0x7F || ch.unicode() == 0x202E;
            })) << l.toStdString();
    }
}

// While TQSL uploads one export a second is refused before a file is
// written, however it is asked for; the run's result marks the QSOs of the
// file it got, and the outcome reaches the status line with no dialog open.
TEST_F(LoTWTest, ASecondUploadWaitsForNoneAndMarksFollowTheFileEachRunGot)
{
    // Three QSOs before 2024-03-03 and three from then on.
    const QStringList six = {
        QSO("XX2BB", "20240301", "100000", "20m", "SSB"), QSO("XX3CC", "20240302", "100000", "40m", "CW"),
        QSO("XX4DD", "20240302", "110000", "15m", "SSB"), QSO("XX5EE", "20240303", "100000", "20m", "CW"),
        QSO("XX6FF", "20240304", "100000", "40m", "SSB"), QSO("XX7GG", "20240305", "100000", "10m", "CW")};
    // Both lists are in alphabetical order because markedSent sorts what it finds before it is
    // compared.
    const QStringList all = {"XX2BB", "XX3CC", "XX4DD", "XX5EE", "XX6FF", "XX7GG"};
    const QStringList late = {"XX5EE", "XX6FF", "XX7GG"};
    // Reads the marks from the log file and not from memory, and returns calls instead of a
    // number: three marks on the wrong three QSOs would pass a mere count.
    auto markedSent = [this] {
        QStringList calls;
        TLogRecord r;
        for (const QString& line : QString::fromUtf8(Read()).split("\r\n", Qt::SkipEmptyParts))
            if (r.ExplodeQSOLine(line).Ok && r.LoTWQSLSent() == u"Y")
                calls << r.Call();
        calls.sort();
        return calls;
    };
    // The script writes one argument per line, and index 7 is the eighth, the log file's path. If
    // the file is not there the result is empty, which equals none of the paths it is compared
    // with.
    auto tqslGot = [this] {
        QFile argv(bin + "/argv.txt");
        return argv.open(QIODevice::ReadOnly) ? QString::fromUtf8(argv.readAll()).split('\n').value(7) : QString();
    };
    // The start dates decide which QSOs go into each file: from 20240303 the last three, from
    // 19450101 all six. Both orders are tried because a mix-up of the two files would show
    // differently, as three marks too many or three too few.
    struct Order {
        const char* name;
        QString firstFrom, secondFrom;
        QStringList firstMarks;
        int firstQSOs;
    };
    const Order orders[] = {
        {"3 then 6", "20240303", "19450101", late, 3},
        {"6 then 3", "19450101", "20240303", all, 6},
    };
    for (const Order& o : orders) {
        OpenWith(six);
        // "<n>" is filled in with the number of records the script finds in the file it was given,
        // so one text serves both orders and also proves which file was read.
        Tell("0", {kSigning, "Attempting to upload <n> QSOs", kQueued, "Final Status: Success (0)"});
        // Set up before the export: the script stops at the pipe after printing its lines, so the
        // first upload is certain to be running for as long as the test tries to start another.
        logtest::TQSLGate gate(bin);
        lotwTexts.clear();
        events.clear();
        TLoTWInterface& lotw = log.LoTWInterface();
        lotw.StationLocation = kLocation;
        lotw.ADIFDelete = false;
        const QString first = QDir(folder).filePath("first.adi"), second = QDir(folder).filePath("second.adi");
        ASSERT_TRUE(log.ADIFExport(first, true, o.firstFrom)) << o.name;
        ASSERT_TRUE(lotw.Running());

        const QString refusal = QString("TQSL is still uploading %1 (%2 QSOs): nothing was exported; export again "
                                        "once its result is shown")
                                    .arg(first)
                                    .arg(o.firstQSOs);
        // The refusal comes before the file is written. A file without an upload would look like
        // an export that still has to be sent by hand.
        EXPECT_FALSE(log.ADIFExport(second, true, o.secondFrom)) << o.name;
        EXPECT_FALSE(QFile::exists(second)) << "no file for an upload that does not start";
        EXPECT_EQ(lotwTexts.last(), refusal);
        EXPECT_EQ(log.Status(), "LoTW: TQSL still busy, export refused");
        EXPECT_EQ(events.last(), log.Status());
        // Straight to the link, as another window might, with another
        // file and choice of deleting it.
        QFile other(second);
        // A file with one QSO that is not in this log. If its result were mistaken for that of the
        // running upload, the marks and the number in the status would come out wrong.
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("<CALL:5>XX9ZZ <QSO_DATE:8>20240306 <TIME_ON:6>100000 <BAND:3>20M <MODE:2>CW <EOR>\r\n");
        other.close();
        // Changes the link's public settings while TQSL runs. The running upload must go by the
        // values it started with; the checks further down, that the first file was read, marked
        // and kept, depend on it.
        lotw.ADIFFile = second;
        lotw.ADIFDelete = true;
        // The argument is the number of QSOs in the file. Start refuses without touching the run
        // in progress, so Running() is still true afterwards.
        EXPECT_FALSE(lotw.Start(1));
        EXPECT_EQ(lotwTexts.last(), "TQSL is still uploading " + first + "; " + second + " was not handed to it");
        EXPECT_TRUE(lotw.Running());

        // Lets the script go on. Until here it cannot have ended, so the refusals above do not
        // depend on how fast the machine is.
        ASSERT_TRUE(gate.Release()) << o.name;
        ASSERT_TRUE(WaitUntil([&] { return Finished(); }, 20000)) << o.name;
        EXPECT_EQ(tqslGot(), first);
        EXPECT_TRUE(lotwTexts.last().contains(QString("Attempting to upload %1 QSOs").arg(o.firstQSOs)));
        EXPECT_EQ(markedSent(), o.firstMarks) << o.name;
        const QString done = QString("LoTW: %1 QSOs marked as sent").arg(o.firstQSOs);
        EXPECT_EQ(log.Status(), done) << o.name;
        EXPECT_EQ(events.last(), done);
        EXPECT_TRUE(QFile::exists(first)) << "its run was not asked to delete it";
        EXPECT_TRUE(QFile::exists(second));

        // Asked for again once the first is done, the second takes what is left.
        lotwTexts.clear();
        // After "3 then 6" the three older QSOs are still unsent and go out now. After "6 then 3"
        // nothing is left from 20240303 on, so the export returns false and says that there was
        // nothing to export.
        const bool left = o.firstQSOs == 3;
        EXPECT_EQ(log.ADIFExport(second, true, o.secondFrom), left) << o.name;
        if (left) {
            ASSERT_TRUE(WaitUntil([&] { return Finished(); }, 20000)) << o.name;
            EXPECT_TRUE(lotwTexts.last().contains("Attempting to upload 3 QSOs"));
            EXPECT_EQ(log.Status(), "LoTW: 3 QSOs marked as sent");
        } else {
            EXPECT_EQ(lotwTexts, QStringList({"No QSOs exported"}));
        }
        EXPECT_EQ(markedSent(), all) << o.name;
        // Both files are removed so that the next order starts without them; it checks that a
        // refused export leaves no second file.
        QFile::remove(first);
        QFile::remove(second);
    }
}

// The stand-in speaks as TQSL was measured to: LANGUAGE counts once the
// locale variables name no language.
TEST_F(LoTWTest, TheStandInChoosesItsLanguageAsTQSLDoes)
{
    // The exit status plays no part here. The line was chosen for having different words in the
    // two languages, so one look at the output shows which was used.
    Tell("10", {{"The selected station location could not be found",
                 QString::fromUtf8("Der ausgewählte Standort konnte nicht gefunden werden")}});
    struct Case {
        std::vector<std::pair<QString, QString>> env;
        bool german;
    };
    // With "xx:de" the entry without a catalogue is passed over and de is taken; with "en:de" the
    // search stops at English. A LANG of "de_DE.UTF-8" is cut at the underscore to "de" even
    // though LC_ALL is set, because "C.UTF-8" names no language.
    const Case cases[] = {
        {{{"LC_ALL", "C.UTF-8"}, {"LC_MESSAGES", "C.UTF-8"}, {"LANG", "C.UTF-8"}, {"LANGUAGE", "de"}}, true},
        {{{"LC_ALL", "C.UTF-8"}, {"LC_MESSAGES", "C.UTF-8"}, {"LANG", "C.UTF-8"}, {"LANGUAGE", "xx:de"}}, true},
        {{{"LC_ALL", "C.UTF-8"}, {"LC_MESSAGES", "C.UTF-8"}, {"LANG", "C.UTF-8"}, {"LANGUAGE", "en:de"}}, false},
        {{{"LC_ALL", "C.UTF-8"}, {"LC_MESSAGES", "C.UTF-8"}, {"LANG", "C.UTF-8"}, {"LANGUAGE", ""}}, false},
        {{{"LC_ALL", "C.UTF-8"}, {"LC_MESSAGES", "C.UTF-8"}, {"LANG", "C.UTF-8"}}, false},
        {{{"LC_ALL", "C.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, true},
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "de"}}, true},
    };
    for (const Case& c : cases) {
        // Starts out empty, so nothing of the tester's own locale gets in; each case sees just
        // PATH and the variables it lists.
        QProcessEnvironment env;
        env.insert("PATH", "/usr/bin:/bin");
        QString name;
        for (const auto& [key, value] : c.env) {
            env.insert(key, value);
            name += key + "=" + value + " ";
        }
        QProcess tqsl;
        tqsl.setProcessEnvironment(env);
        // Run directly and not through the program, which would replace the locale under test.
        // With four arguments there is no eighth, so the script finds no log file and counts 0
        // records.
        tqsl.start(bin + "/tqsl", {"-x", "-l", "nowhere", QDir(folder).filePath("none.adi")});
        ASSERT_TRUE(tqsl.waitForFinished(10000));
        const QString said = QString::fromUtf8(tqsl.readAllStandardOutput());
        // Both texts are looked for, one expected and one not, so a run that printed nothing at
        // all fails as well.
        EXPECT_EQ(said.contains(QString::fromUtf8("Der ausgewählte Standort")), c.german) << name.toStdString();
        EXPECT_EQ(said.contains("The selected station location"), !c.german) << name.toStdString();
    }
}

TEST_F(LoTWTest, TQSLGetsItsArgumentsWithoutAShellInAUtf8Locale)
{
    // A desktop locale this machine may not even have: TQSL must still read
    // the file name's letters as UTF-8.
    Locale("de_DE.UTF-8", "de");
    OpenWith({QSO("XX2BB", "20190312", "143205", "20m", "SSB")});
    Tell("0");
    // The mere presence of this file makes the script record its character set; opening for
    // writing creates it, and it can stay empty. The other tests do without it and save the cost
    // of starting one more program.
    ASSERT_TRUE(QFile(bin + "/charmap-wanted").open(QIODevice::WriteOnly));
    log.LoTWInterface().StationLocation = kLocation;
    // A blank, a semicolon, a quote and an umlaut in one name: a shell would split or cut it at
    // the first three, and a wrong locale would spoil the last.
    const QString adi = QDir(folder).filePath(QString::fromUtf8("with blank;and\"quote Jürgen.adi"));
    ASSERT_TRUE(log.ADIFExport(adi, true, "19450101"));
    ASSERT_TRUE(WaitUntil([&] { return Finished(); }, 20000));
    QFile argv(bin + "/argv.txt");
    ASSERT_TRUE(argv.open(QIODevice::ReadOnly));
    const QStringList args = QString::fromUtf8(argv.readAll()).split('\n', Qt::SkipEmptyParts);
    // The script writes each argument on a line of its own, so the exact list shows that the
    // location and the path each arrived in one piece, with no quotes added. The last line end
    // leaves an empty piece, which the split drops.
    EXPECT_EQ(args, QStringList({"-d", "-u", "-a", "compliant", "-x", "-l", kLocation, adi}));
    QFile charmap(bin + "/charmap.txt");
    ASSERT_TRUE(charmap.open(QIODevice::ReadOnly));
    // A locale that is not installed makes a program fall back to the plain C one, whose character
    // set is not UTF-8. So this holds only if TQSL gets another locale than the desktop's.
    EXPECT_EQ(QString::fromLatin1(charmap.readAll().trimmed()), "UTF-8");
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath("tqsl2_results.txt")));

    // A second export finds nothing left to upload.
    lotwTexts.clear();
    // The first upload marked the only QSO as sent. An export for upload takes unsent ones, so
    // nothing is left, and the call returns false.
    EXPECT_FALSE(log.ADIFExport(adi, true, "19450101"));
    EXPECT_EQ(lotwTexts, QStringList({"No QSOs exported"}));
}

// A TQSL stopped as the program quits leaves every QSO of its file unsent,
// and the status line counts them.
TEST_F(LoTWTest, AStoppedUploadMarksNothingAndSaysHowManyStayUnsent)
{
    // Singular and plural differ in two places, "QSO stays" and "QSOs stay", so both are tried.
    const std::pair<QStringList, QString> cases[] = {
        {{QSO("XX2BB", "20190312", "143205", "20m", "SSB")}, "1 QSO stays marked as not sent"},
        {{QSO("XX2BB", "20190312", "143205", "20m", "SSB"), QSO("XX3CC", "20190313", "100000", "40m", "CW")},
         "2 QSOs stay marked as not sent"},
    };
    for (const auto& [qsos, stay] : cases) {
        OpenWith(qsos);
        lotwTexts.clear();
        QString adi;
        // The script prints lines of complete success before it hangs. They must count for nothing
        // as long as TQSL has not ended by itself, because the exit status that confirms them is
        // missing.
        ASSERT_NO_FATAL_FAILURE(ExportForUpload("hang", {kUploadTwo, kQueued, kSuccess}, adi));
        ASSERT_TRUE(log.LoTWInterface().Running());
        // Stop does its work before it returns: the checks below follow at once, with no wait and
        // no turn of the event loop. A program that is quitting has no later turn for it.
        log.LoTWInterface().Stop();
        EXPECT_FALSE(log.LoTWInterface().Running());
        EXPECT_EQ(log.Status(), "LoTW: TQSL stopped while uploading " + adi + "; " + stay);
        EXPECT_FALSE(Read().contains(";Y;")) << stay.toStdString();
        EXPECT_TRUE(lotwTexts.last().endsWith("TQSL processing finished with errors\r\n"));
    }
}

TEST_F(LoTWTest, AProgramThatCannotStartIsReported)
{
    log.LoTWInterface().SetMyCall("XX1AA");
    // The link already holds the path, so it still believes that it has a program. The failure can
    // therefore only show when the start is tried.
    ASSERT_TRUE(QFile::remove(bin + "/tqsl")); // found at start-up, gone since
    OpenWith({QSO("XX2BB", "20190312", "143205", "20m", "SSB")});
    log.LoTWInterface().StationLocation = kLocation;
    // The export still returns true, since the file was written and the start was asked for. That
    // the start failed is told in a later text, which the wait below is for.
    ASSERT_TRUE(log.ADIFExport(QDir(folder).filePath("upload.adi"), true, "19450101"));
    ASSERT_TRUE(WaitUntil([&] { return Finished(); }, 20000));
    EXPECT_EQ(lotwTexts.last(), "Could not start TQSL. Upload failed.\r\nTQSL processing finished with errors");
    EXPECT_FALSE(Read().contains(";Y;"));
    EXPECT_FALSE(log.LoTWInterface().Running());
}

TEST_F(LoTWTest, WithoutTQSLTheFileIsWrittenAndTheResultSaysSo)
{
    qputenv("PATH", "/nonexistent");
    // The link keeps the path found earlier, so changing PATH alone would have no effect; this
    // makes it search again and find nothing.
    log.LoTWInterface().SetTQSLPath({});
    OpenWith({QSO("XX2BB", "20190312", "143205", "20m", "SSB")});
    const QString adi = QDir(folder).filePath("upload.adi");
    EXPECT_TRUE(log.ADIFExport(adi, true, "19450101"));
    EXPECT_TRUE(QFile::exists(adi));
    ASSERT_FALSE(lotwTexts.isEmpty());
    // The text is there right after the export and needs no wait: without a program there is no
    // run to wait for.
    EXPECT_TRUE(lotwTexts.last().endsWith("TQSL processing finished with errors")) << lotwTexts.last().toStdString();
    EXPECT_FALSE(Read().contains(";Y;"));
}

TEST_F(LoTWTest, MarksThatCannotBeSavedAreNotKeptInMemoryEither)
{
    OpenWith({QSO("XX2BB", "20190312", "143205", "20m", "SSB")});
    Tell("0");
    log.LoTWInterface().StationLocation = kLocation;
    // A folder where the rewrite's temporary file must go.
    ASSERT_TRUE(QDir(folder).mkpath(".test.log.tmp/in-the-way"));
    ASSERT_TRUE(log.ADIFExport(QDir(folder).filePath("upload.adi"), true, "19450101"));
    // Waits for "not sent" and not for Finished(), because here the last text is the one about the
    // save that failed. last() is allowed on the list, since the export has already put its own
    // text there.
    ASSERT_TRUE(WaitUntil([&] { return lotwTexts.last().contains("not sent"); }, 20000))
        << lotwTexts.join(" | ").toStdString();
    EXPECT_TRUE(lotwTexts.last().startsWith("Logbook not saved: ")) << lotwTexts.last().toStdString();
    EXPECT_EQ(log.Status(), lotwTexts.last());
    EXPECT_FALSE(Read().contains(";Y;"));
    // Compares the log held in memory too. A mark kept there would be written by the next save
    // that works, long after the user was told that the QSOs are not sent.
    EXPECT_FALSE(Book().join("\n").contains(";Y;")) << "memory says what the file says";
    // The export date is held back along with the marks, so the next export offers the same QSOs
    // again.
    EXPECT_TRUE(log.LastLoTWExport.isEmpty());
}

namespace {

// TQSL's own words for an upload or a signature that failed, as its program
// and its library print them (their strings and catalogue, 2.6.5). A line
// that says nothing was signed is right beside 8 when every QSO was on LoTW
// before.
struct FailureLine {
    TQSLLine line;
    // The default lets the table leave this out for plain failures. Where it is true, the line is
    // harmless beside 8 with every QSO uploaded before, and a failure beside 0 and 9.
    bool nothingSigned = false;
};
const FailureLine kFailureLines[] = {
    {QStringLiteral("<file>: Unable to upload - either your Internet connection is down or LoTW is unreachable.")},
    {QStringLiteral("<file>: Unable to upload. The network is down or the LoTW site is too busy.")},
    {QStringLiteral("<file>: Unable to connect to the upload site.")},
    {QStringLiteral("<file>: Upload cancelled")},
    {QStringLiteral("<file>: Log upload was rejected")},
    {QStringLiteral("<file>: Log upload was rejected with result \"Signature verification failed\"")},
    {QStringLiteral("<file>: Couldn't upload the file: CURL returned \"Couldn't resolve host name\" (Could not "
                    "resolve host: lotw.arrl.org)")},
    {QStringLiteral("cURL Error: Timeout was reached (Operation timed out after 120000 milliseconds with 0 bytes "
                    "received)")},
    {QStringLiteral("<file>: Got an unexpected response on Log upload! Maybe the site is down?")},
    {QStringLiteral("Error: Could not upload file (CURL Init error)")},
    {QStringLiteral("Error compressing before upload")},
    {QStringLiteral("Could not spawn upload thread!")},
    {QStringLiteral("Your upload appears to have failed. Should TQSL try again?")},
    {QStringLiteral("Please try uploading the <file> later.")},
    {QStringLiteral("Certificate provider not found")},
    {QStringLiteral("Certificate not initialized for signing")},
    {QStringLiteral("Error while accessing certificate store")},
    {QStringLiteral("No callsign certificate for key")},
    {QStringLiteral("Passphrase not correct")},
    {QStringLiteral("Passphrase error")},
    {QStringLiteral("Password entry cancelled")},
    {QStringLiteral("Operator aborted operation")},
    {QStringLiteral("Signing aborted due to errors")},
    {QStringLiteral("Signing aborted.")},
    {QStringLiteral("Signing aborted")},
    {QStringLiteral("Signing cancelled")},
    {QStringLiteral("Signing abandoned")},
    {QStringLiteral("Errors: 3")},
            {QStringLiteral("This log has too many previously uploaded QSOs. Please only upload new QSOs or break the log "
                    "into smaller pieces (50,000 QSOs or less).")},
    {QStringLiteral("Callsign Certificate does not match QSO details")},
    {QStringLiteral("Station Location does not match QSO details")},
    {QStringLiteral("QSO date is not within the date range specified on your Callsign Certificate")},
    {QStringLiteral("This log has invalid QSO information.")},
    {QStringLiteral("The log being signed has 'BAND' set to value '2190M' which is not valid")},
    {QStringLiteral("Invalid contact - QSO does not specify a band or frequency")},
    {QStringLiteral("The invalid data was ignored.")},
    {QStringLiteral("Station Location data error")},
    {QStringLiteral("Location data error")},
    {QStringLiteral("QSO Data Error")},
    {QStringLiteral("Your QTH Details changed for this QSO.")},
    {QStringLiteral("The private key for callsign XX1AA serial 41234 is not present on this computer; you can "
                    "obtain it by loading a .tbk or .p12 file")},
    {QStringLiteral("Private key not found for callsign QA1MAV")},
    {QStringLiteral("Error: private key not found")},
    {QStringLiteral("No Callsign Certificates")},
    {QStringLiteral("You have no callsign certificates to use to sign a log file.")},
    {QStringLiteral("The selected station location could not be found")},
    {QStringLiteral("The selected callsign could not be found")},
    {QStringLiteral("Data for this DXCC entity could not be found")},
    {QStringLiteral("The TQSL configuration file cannot be parsed")},
    {QStringLiteral("Configuration file cannot be opened")},
    {QStringLiteral("This file can not be processed due to a system error")},
    {QStringLiteral("The format of this file is incorrect.")},
    {QStringLiteral("File syntax error: <file>")},
    {QStringLiteral("System error: <file> : Permission denied")},
    {QStringLiteral("Database error")},
    {QStringLiteral("Database Error: MDB_CORRUPTED: Located page was wrong type")},
    {QStringLiteral("Memory allocation failure")},
    {QStringLiteral("Unable to initialize random number generator")},
    {QStringLiteral("Unable to create files in the TQSL working directory (/home/op/.tqsl): Permission denied")},
    {QStringLiteral("Unable to read - no permission")},
    {QStringLiteral("Unable to open /home/op/upload.tq8 for output")},
    {QStringLiteral("No logfile to sign!")},
    {QStringLiteral("Error opening input file")},
    {QStringLiteral("Error opening output file")},
    {QStringLiteral("TQSL must not be run 'As Administrator'")},
    {QStringLiteral("No records output"), true},
    {QStringLiteral("No records to upload"), true},
    {QStringLiteral("No QSO records"), true},
    {QStringLiteral("All QSOs are already uploaded; aborted"), true},
    {QStringLiteral("1 of 2 QSOs are already uploaded; aborted"), true},
};

// How a TQSL run over a file of 2 QSOs ends, what it printed before, and
// whether (and else with what summary) the QSOs are marked without a line
// of failure. Only TQSL's words of success mark: a count of the QSOs
// signed and LoTW's acceptance, or for 8 every QSO uploaded before.
struct TQSLEnd {
    // The exit status as the script reads it from its file "how"; the test also compares it as
    // text to pick out 0, 8 and 9.
    QByteArray how;
    std::vector<TQSLLine> before;
    QString final;
    bool uploaded;
    // What the link itself reports. Where a logbook stands behind it, the status line shows the
    // number of marked QSOs after a success instead of this general text.
    QString summary;
};
const QString kDone = "LoTW: upload done";
// Entries 1 and 5, counted from 0, are picked by index in a later test, which needs two endings
// that lack nothing but LoTW's acceptance. A new entry belongs behind them, or those indexes have
// to change as well.
const TQSLEnd kEnds[] = {
    {"0", {}, "Final Status: Success (0)", false, "LoTW: counts unreadable, none marked"},
    {"0", {kUploadTwo}, "Final Status: Success (0)", false, "LoTW: no upload reported, none marked"},
    {"0", {kUploadTwo, kQueued, "File queued for processing"}, "Final Status: Success (0)", true, kDone},
    {"8", {AlreadyUploaded("2")}, "Final Status: No QSOs written (8)", true, kDone},
    {"8", {AlreadyUploaded("2"), kNoRecords}, "Final Status: No QSOs written (8)", true, kDone},
    {"9", {AlreadyUploaded("1"), kUploadOne}, "Final Status: Some QSOs suppressed (9)", false,
     "LoTW: no upload reported, none marked"},
    {"9", {AlreadyUploaded("1"), kUploadOne, kQueued, "File queued for processing"},
     "Final Status: Some QSOs suppressed (9)", true, kDone},
    {"1", {kUploadTwo}, "Final Status: User Cancelled (1)", false, "LoTW: User Cancelled (1)"},
    {"2", {kUploadTwo}, "Final Status: Upload Rejected (2)", false, "LoTW: Upload Rejected (2)"},
    {"3", {kUploadTwo}, "Final Status: Unexpected LoTW Response (3)", false, "LoTW: Unexpected LoTW Response (3)"},
    {"4", {kUploadTwo}, "Final Status: TQSL Error (4)", false, "LoTW: TQSL Error (4)"},
    {"5", {kUploadTwo}, "Final Status: TQSLLib Error (5)", false, "LoTW: TQSLLib Error (5)"},
    {"6", {}, "Final Status: Error opening input file (6)", false, "LoTW: Error opening input file (6)"},
    {"7", {}, "Final Status: Error opening output file (7)", false, "LoTW: Error opening output file (7)"},
    {"10", {}, "Final Status: Command Syntax Error (10)", false, "LoTW: Command Syntax Error (10)"},
    {"11", {kUploadTwo}, "Final Status: LoTW Connection Failed (11)", false, "LoTW: LoTW Connection Failed (11)"},
};

// The left list is taken by value, so the right one is added to a copy and neither of the caller's
// lists changes.
std::vector<TQSLLine> operator+(std::vector<TQSLLine> a, const std::vector<TQSLLine>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One link per way TQSL ends, each with a stand-in, an upload file and a
// folder of its own, so the runs of one line go side by side.
class LoTWFailureLinesTest : public ::testing::Test {
protected:
    // end points into the constant table kEnds, which outlives the fixture. outcome is empty until
    // the link reports, and that is how the wait knows which runs are still going.
    struct Run {
        const TQSLEnd* end = nullptr;
        QString bin, adi;
        std::unique_ptr<TLoTWInterface> lotw;
        std::optional<TUploadOutcome> outcome;
        QString text;
    };

    LoTWFailureLinesTest()
    {
        // The number at the end is the count of runs made so far, so the folders are named 0-0,
        // 0-1, 0-2, 8-3 and so on. The status alone would not do, because several endings share 0,
        // 8 or 9.
        for (const TQSLEnd& end : kEnds)
            runs.push_back(Make(&end, temp.Root() + QString("/%1-%2").arg(QString(end.how)).arg(runs.size())));
    }

    Run Make(const TQSLEnd* end, const QString& folder)
    {
        Run r;
        r.end = end;
        r.bin = folder + "/bin";
        r.adi = folder + "/upload.adi";
        QDir().mkpath(r.bin);
        QFile script(r.bin + "/tqsl");
        // EXPECT and not ASSERT, because an ASSERT can only be used in a function that returns
        // nothing.
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(kFakeTQSL);
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The link gets the full path of its own script, so these runs need no PATH, which is one
        // for the whole process and could not differ between links.
        r.lotw = std::make_unique<TLoTWInterface>(r.bin + "/tqsl");
        r.lotw->StationLocation = kLocation;
        return r;
    }

    // Runs TQSL in every link at once, saying Line (if any) after the lines
    // of its end.
    void RunAll(const std::optional<TQSLLine>& line)
    {
        for (Run& r : runs) {
            std::vector<TQSLLine> say = r.end->before;
            // The extra line goes between the ordinary lines and the final status, where a real
            // failure would appear: after the words of success that it has to overrule.
            if (line)
                say.push_back(*line);
            say.push_back(r.end->final);
            QFile lines(r.bin + "/say");
            ASSERT_TRUE(lines.open(QIODevice::WriteOnly));
            for (const TQSLLine& l : std::vector<TQSLLine>{kSigning} + say)
                lines.write("06:05:56 PM: " + l.English.toUtf8() + "\n");
            // Closed by hand because Start runs in this same pass of the loop, before the file
            // objects go out of scope. Otherwise the script could read a file whose text is still
            // in the buffer.
            lines.close();
            QFile how(r.bin + "/how");
            ASSERT_TRUE(how.open(QIODevice::WriteOnly));
            how.write(r.end->how);
            how.close();
            // Written again for each round, since a successful run deletes it. Its two records are
            // the total that the counts in kEnds and the argument of Start(2) refer to.
            QFile adi(r.adi);
            ASSERT_TRUE(adi.open(QIODevice::WriteOnly));
            adi.write("<CALL:5>XX2BB <QSO_DATE:8>20190312 <TIME_ON:6>143205 <BAND:3>20M <MODE:3>SSB <EOR>\r\n"
                      "<CALL:5>XX3CC <QSO_DATE:8>20190313 <TIME_ON:6>100000 <BAND:3>40M <MODE:2>CW <EOR>\r\n");
            adi.close();
            // Without this the wait below would find the outcome of the round before and end at
            // once.
            r.outcome.reset();
            r.text.clear();
            r.lotw->ADIFFile = r.adi;
            r.lotw->ADIFDelete = true;
            // Both callbacks keep a reference to this element of runs, so the vector may not grow
            // or shrink while they can still be called. It is filled before the first RunAll and
            // left alone during it.
            r.lotw->OnLoTWExport = [&r](const QString& t) { r.text += t; };
            r.lotw->OnUploadDone = [&r](const TUploadOutcome& o) { r.outcome = o; };
            ASSERT_TRUE(r.lotw->Start(2)) << r.text.toStdString();
        }
        // One wait for all links together: the round takes about as long as its slowest run and
        // not the sum of them, which matters with this many lines.
        ASSERT_TRUE(WaitUntil(
            [&] { return std::all_of(runs.begin(), runs.end(), [](const Run& r) { return r.outcome.has_value(); }); },
            20000));
    }

    // Declared before runs and so destroyed after it: the links are gone before the folders they
    // work in are removed.
    testsupport::TempFolders temp;
    std::vector<Run> runs;
};

} // namespace

// Whatever TQSL's exit status, and however well its counts add up, a line
// in which it says that an upload or a signature failed marks nothing.
TEST_F(LoTWFailureLinesTest, EveryLineOfFailureMarksNothingWhateverTheExitStatus)
{
    // Without one the runs end as their words of success say.
    ASSERT_NO_FATAL_FAILURE(RunAll(std::nullopt));
    // The round without an extra line sets the measure. If an ending did not come out as its table
    // entry says, the rounds below would prove nothing about the added line.
    for (const Run& r : runs) {
        const std::string name = r.end->how.toStdString() + " after " + std::to_string(r.end->before.size()) + " lines";
        EXPECT_EQ(r.outcome->Uploaded, r.end->uploaded) << name << "\n" << r.text.toStdString();
        EXPECT_EQ(r.outcome->Summary, r.end->summary) << name << "\n" << r.text.toStdString();
        EXPECT_EQ(QFile::exists(r.adi), !r.end->uploaded) << name;
    }
    // Each failure line is tried with each ending, so a line that is overlooked shows as an upload
    // in those endings that would otherwise succeed.
    for (const auto& [line, nothingSigned] : kFailureLines) {
        ASSERT_NO_FATAL_FAILURE(RunAll(line));
        for (const Run& r : runs) {
            const std::string name = r.end->how.toStdString() + " after " +
                                     std::to_string(r.end->before.size()) + " lines: " + line.English.toStdString();
            EXPECT_TRUE(r.text.contains("06:05:56 PM: " + QString(line.English).replace("<file>", r.adi) + "\r\n"))
                << name << "\n" << r.text.toStdString();
            EXPECT_EQ(r.outcome->File, r.adi) << name;
            // With these three statuses TQSL's own line becomes the reason. With the others the
            // status is a failure by itself and its final words are shown, whatever was printed
            // before.
            const bool finished = r.end->how == "0" || r.end->how == "8" || r.end->how == "9";
            // With 8 every QSO was on LoTW before, so a line saying that nothing was signed merely
            // confirms it. The result must be the one without the line, and the checks for a
            // failure below do not apply.
            if (nothingSigned && r.end->how == "8") {
                EXPECT_EQ(r.outcome->Uploaded, r.end->uploaded) << name << "\n" << r.text.toStdString();
                EXPECT_EQ(r.outcome->Summary, r.end->summary) << name;
                continue;
            }
            EXPECT_FALSE(r.outcome->Uploaded) << name << "\n" << r.text.toStdString();
            EXPECT_TRUE(QFile::exists(r.adi)) << name << ": kept for another try";
            if (finished) {
                // The line itself, less the file's name before it, also where
                // the status line is narrow.
                QString said = line.English;
                said.remove(QRegularExpression("^<file>: ")).replace("<file>", r.adi);
                EXPECT_EQ(r.outcome->Summary, "LoTW: " + said) << name;
                EXPECT_EQ(r.outcome->ShortForms, QStringList()) << name;
                EXPECT_TRUE(r.text.endsWith("the QSOs stay marked as not sent\r\nTQSL processing finished\r\n"))
                    << name << "\n" << r.text.toStdString();
            } else {
                // Takes the words behind "Final Status: ", so "Final Status: Upload Rejected (2)"
                // gives "Upload Rejected (2)", in the summary and in the text alike.
                const QString final = r.end->final.mid(QString("Final Status: ").size());
                EXPECT_EQ(r.outcome->Summary, "LoTW: " + final) << name;
                EXPECT_TRUE(r.text.endsWith("Error signing or uploading the log file: " + final +
                                            "\r\nTQSL processing finished with errors\r\n"))
                    << name << "\n" << r.text.toStdString();
            }
        }
    }
}

// TQSL's words that are no failure leave a success as it is: the list of
// failures is no net that catches everything said.
TEST_F(LoTWFailureLinesTest, WordsOfNoFailureLeaveTheOutcomeAsItWas)
{
    // Some of these are close to a failure: "Errors: 0" differs from the listed "Errors: 3" only
    // in the number, and others speak of a certificate or of signing. A search for single words
    // would take them for failures.
    const TQSLLine harmless[] = {
        QStringLiteral("Errors: 0"),
        QStringLiteral("The certificate for XX1AA expires in 9 days."),
        QStringLiteral("Warning: Your custom mode map WSPR conflicts with the standard mode definition for WSPR and "
                       "was deleted."),
        QStringLiteral("TQSL must wait for other running copies of TQSL to exit before signing..."),
        QStringLiteral("After reading this message, you may close this program."),
    };
    for (const TQSLLine& line : harmless) {
        ASSERT_NO_FATAL_FAILURE(RunAll(line));
        for (const Run& r : runs) {
            const std::string name = r.end->how.toStdString() + " after " +
                                     std::to_string(r.end->before.size()) + " lines: " + line.English.toStdString();
            // Compared with the table and not simply with true, so the endings that fail without
            // the line must keep their own reason too.
            EXPECT_EQ(r.outcome->Uploaded, r.end->uploaded) << name << "\n" << r.text.toStdString();
            EXPECT_EQ(r.outcome->Summary, r.end->summary) << name << "\n" << r.text.toStdString();
        }
    }
}

// TQSL prints the file's path in its lines: a folder named like a failure
// is no failure.
TEST_F(LoTWFailureLinesTest, TheFilesOwnPathIsNoLineOfFailure)
{
    // The runs made by the constructor are dropped, because this test is about the folder's name
    // and that is fixed when a run is made.
    runs.clear();
    // The two endings chosen have counts that add up to 2 but no word from LoTW. RunAll(kQueued)
    // adds it, so both must succeed unless something in the path is taken for a failure. The
    // second folder even holds a colon and a blank, as if the path ended there.
    runs.push_back(Make(&kEnds[1], temp.Root() + "/Upload cancelled; Certificate provider not found"));
    runs.push_back(Make(&kEnds[5], temp.Root() + "/x: Unable to upload; Signing aborted due to errors"));
    ASSERT_NO_FATAL_FAILURE(RunAll(kQueued));
    for (const Run& r : runs) {
        EXPECT_TRUE(r.outcome->Uploaded) << r.adi.toStdString() << "\n" << r.text.toStdString();
        EXPECT_EQ(r.outcome->Summary, "LoTW: upload done");
    }
}

namespace {

// The smallest report that is accepted: the heading, the date of the last QSL, the number of
// records and the end mark. The tests expect 1 as the count and 2026-03-01 as the next start date,
// the time of day being dropped.
const QByteArray kReport = "ARRL Logbook of the World Status Report\n<PROGRAMID:4>LoTW\n"
                           "<APP_LoTW_LASTQSL:19>2026-03-01 12:34:56\n<APP_LoTW_NUMREC:1>1\n<eoh>\n"
                           "<CALL:5>XX2BB <BAND:3>20M <MODE:3>SSB <QSO_DATE:8>20190312 <TIME_ON:6>143205 <eor>\n"
                           "<APP_LoTW_EOF>\n";
// The characters & + % ; and the blank have meanings of their own in a query, and é needs two
// bytes in UTF-8. Put in unencoded, this password would arrive cut off or changed.
const QString kPassword = QString::fromUtf8("a&b+c d%;é");

// Sets up a log whose link asks the local server instead of LoTW. A test gives the server a
// handler, calls Download and then looks at the result, the report file and the request that the
// server recorded.
class LoTWDownloadTest : public LogbookTest {
protected:
    LoTWDownloadTest()
    {
        // The server has to be started before its address is asked for below, as the port is known
        // only then.
        EXPECT_TRUE(server.Start());
        // The server's certificate comes from a test authority that no system trusts, so it is
        // added for these tests. The setting is one for the whole process, and the destructor
        // takes it back.
        platform::SetExtraCACertificates(FakeWebServer::TestAuthority());
        reportFolder = temp.Root() + "/reports";
        QDir().mkpath(reportFolder);
        TLoTWInterface& l = log.LoTWInterface();
        l.LoTWReportHost = server.BaseUrl();
        l.LoTWReportPath = reportFolder;
        l.LoTWUsername = "xx1aa";
        l.LoTWPassword = kPassword;
        // Keeps every result and not just the last, so that Download can tell a new one from an
        // old one by the length of the list.
        log.OnLoTWDownload = [this](bool ok, int n) { results.push_back({ok, n}); };
        // From here on Qt's messages are collected instead of printed, and a test can search them
        // for the password. The list outlives a single test and is therefore emptied on the next
        // line.
        qInstallMessageHandler(Capture);
        Messages().clear();
    }
    ~LoTWDownloadTest() override
    {
        platform::SetExtraCACertificates({});
        qInstallMessageHandler(nullptr);
    }

    // The message handler is a plain function and has no access to the fixture, so the list is a
    // static one inside a static function.
    static QStringList& Messages()
    {
        static QStringList m;
        return m;
    }
    static void Capture(QtMsgType, const QMessageLogContext&, const QString& text) { Messages() << text; }

    std::pair<bool, int> Download(const QString& since)
    {
        // The length before the request is the mark to wait for: one result more means that this
        // download has ended, whether well or badly.
        const int before = int(results.size());
        log.LoTWDownloadADIFReport(since);
        // A 33 MiB report over TLS takes many seconds on a busy machine.
        EXPECT_TRUE(WaitUntil([&] { return int(results.size()) > before; }, 120000));
        // The count of -1 stands for no result at all; it cannot be confused with a failed
        // download, which reports false and 0.
        return results.empty() ? std::pair{false, -1} : results.back();
    }

    QUrlQuery LastQuery() const
    {
        // The target is still percent-encoded and so holds plain ASCII, which makes Latin-1 a
        // conversion without loss.
        const QByteArray target = server.Requests.last().Target;
        return QUrlQuery(QString::fromLatin1(target.mid(target.indexOf('?') + 1)));
    }

    QByteArray Report() const
    {
        QFile f(reportFolder + "/lotwreport.adi");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    FakeWebServer server;
    QString reportFolder;
    std::vector<std::pair<bool, int>> results;
};

} // namespace

TEST_F(LoTWDownloadTest, AGoodReportReplacesTheOldOneAndMovesTheStartDate)
{
    // The last value of the response says after how many bytes the body breaks off; -1 sends it
    // whole.
    server.Handler = [](const FakeWebRequest& r) {
        return FakeWebResponse{200, "OK", {{"Content-Type", "application/x-arrl-adif"}}, kReport, -1};
    };
    EXPECT_EQ(Download("2019-05-01"), std::pair(true, 1));
    EXPECT_EQ(Report(), kReport);
    // The start date for the next download comes from the report itself and not from the date
    // asked for, so no QSL that came in between is missed.
    EXPECT_EQ(log.LoTWInterface().LoTWLastQSLAsString(), "2026-03-01");
    const FakeWebRequest& req = server.Requests.last();
    EXPECT_TRUE(req.Target.startsWith("/lotwuser/lotwreport.adi?"));
    EXPECT_EQ(req.Header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)");
    const QUrlQuery q = LastQuery();
    // Fully decoded for the comparison. A password with an unencoded & would end there and bring a
    // further query item, and this would show it.
    EXPECT_EQ(q.queryItemValue("login", QUrl::FullyDecoded), "xx1aa");
    EXPECT_EQ(q.queryItemValue("password", QUrl::FullyDecoded), kPassword);
    EXPECT_EQ(q.queryItemValue("qso_qslsince"), "2019-05-01");
    EXPECT_EQ(q.queryItemValue("qso_query"), "1");
    EXPECT_EQ(q.queryItemValue("qso_qsldetail"), "yes");
    EXPECT_EQ(q.queryItemValue("qso_withown"), "yes");

    // Without a start date the item is left out of the query altogether and not sent empty, which
    // asks for the full report.
    Download("");
    EXPECT_FALSE(LastQuery().hasQueryItem("qso_qslsince"));
}

TEST_F(LoTWDownloadTest, PagesRedirectsCutsAndStrangersFail)
{
    // A good download comes first, so that the failures below have a report and a start date which
    // they could damage.
    server.Handler = [](const FakeWebRequest&) { return FakeWebResponse{200, "OK", {}, kReport, -1}; };
    ASSERT_EQ(Download("2019-05-01"), std::pair(true, 1));
    const QByteArray good = Report();
    const QString start = log.LoTWInterface().LoTWLastQSLAsString();

    struct Case {
        const char* name;
        FakeWebResponse response;
    };
    // The redirect carries a complete report in its body and must still fail, so the status is
    // judged before the content. The cut one breaks off after 40 bytes, and the one called "no
    // report" has records but neither heading nor end mark.
    const Case cases[] = {
        {"login page", {200, "OK", {}, "<html><body><I>USERNAME/PASSWORD INCORRECT</I></body></html>", -1}},
        {"redirect", {302, "Found", {{"Location", "https://127.0.0.1:1/elsewhere"}}, kReport, -1}},
        {"cut off", {200, "OK", {}, kReport, 40}},
        {"no report", {200, "OK", {}, "<eoh>\n<CALL:5>XX2BB <eor>\n", -1}},
        {"server error", {500, "Oops", {}, {}, -1}},
    };
    for (const Case& c : cases) {
        server.Handler = [&c](const FakeWebRequest&) { return c.response; };
        // Asks from another date than the good report gave. After the failure that date must still
        // stand, so that the next try covers the same days again.
        EXPECT_EQ(Download("2020-01-01"), std::pair(false, 0)) << c.name;
        EXPECT_FALSE(log.LoTWInterface().LastDownloadError().isEmpty()) << c.name;
        EXPECT_EQ(Report(), good) << c.name;
        EXPECT_EQ(log.LoTWInterface().LoTWLastQSLAsString(), "2020-01-01") << c.name << ": the asked date stays";
    }
    EXPECT_EQ(start, "2026-03-01");

    // A server whose certificate no trusted authority signed. (A fresh link:
    // a resumed TLS session would skip the check.)
    platform::SetExtraCACertificates({});
    server.Handler = [](const FakeWebRequest&) { return FakeWebResponse{200, "OK", {}, kReport, -1}; };
    TLoTWInterface stranger;
    stranger.LoTWReportHost = server.BaseUrl();
    stranger.LoTWReportPath = reportFolder;
    stranger.LoTWPassword = kPassword;
    std::optional<bool> ok;
    // Unlike Download, this link is not part of the log, so its result is caught here directly.
    // The optional stays empty until the answer comes, which keeps "none yet" apart from "failed".
    stranger.OnLoTWDownload = [&](bool success, int) { ok = success; };
    stranger.DownloadADIFReport();
    ASSERT_TRUE(WaitUntil([&] { return ok.has_value(); }, 20000));
    EXPECT_FALSE(*ok);
    EXPECT_TRUE(stranger.LastDownloadError().startsWith("no secure connection to host 127.0.0.1: "))
        << stranger.LastDownloadError().toStdString();
    EXPECT_TRUE(stranger.LastDownloadError().contains("certificate")) << "the reason follows";
    EXPECT_EQ(Report(), good);

    // The password never shows, plain or encoded.
    const QByteArray encoded = platform::PercentEncode(kPassword);
    // Gathers the places where a request might be quoted: Qt's messages, the logbook's events and
    // the last error of both links. The encoded form is looked for as well, since an address
    // printed whole would hold the password that way.
    for (const QString& m : Messages() + events + QStringList{log.LoTWInterface().LastDownloadError(), stranger.LastDownloadError()}) {
        EXPECT_FALSE(m.contains(kPassword)) << m.toStdString();
        EXPECT_FALSE(m.contains(QString::fromLatin1(encoded))) << m.toStdString();
    }
}

TEST_F(LoTWDownloadTest, AReportLargerThanAnyAnswerKeptInMemoryArrivesWhole)
{
    // A busy station's full report: well over 32 MiB.
    QByteArray big = "ARRL Logbook of the World Status Report\n<PROGRAMID:4>LoTW\n"
                     "<APP_LoTW_LASTQSL:19>2026-03-01 12:34:56\n<APP_LoTW_NUMREC:6>300000\n<eoh>\n";
    const QByteArray record = "<CALL:5>XX2BB <BAND:3>20M <MODE:3>SSB <QSO_DATE:8>20190312 <TIME_ON:6>143205 "
                              "<QSL_RCVD:1>Y <QSLRDATE:8>20190401 <APP_LoTW_MODEGROUP:5>PHONE <eor>\n";
    // 33 MiB are 34603008 bytes, which at 146 bytes a record makes about 237000 records. That puts
    // the body above 32 MiB even before the end mark is added.
    while (big.size() <= 33 * 1024 * 1024)
        big += record;
    big += "<APP_LoTW_EOF>\n";
    server.Handler = [&big](const FakeWebRequest&) { return FakeWebResponse{200, "OK", {}, big, -1}; };
    // The 300000 is the number given in the report's heading, not a count of the records in the
    // body, which are fewer here.
    EXPECT_EQ(Download("2019-05-01"), std::pair(true, 300000)) << log.LoTWInterface().LastDownloadError().toStdString();
    // Compared inside EXPECT_TRUE so that a difference does not print both reports, more than 60
    // MiB, into the test's output.
    EXPECT_TRUE(Report() == big) << "the report file holds every byte";
    EXPECT_EQ(log.LoTWInterface().LoTWLastQSLAsString(), "2026-03-01");

    // The same size without its end mark and count is a broken download:
    // the good report stays, nothing half written is left.
    QByteArray cut = big;
    // Both signs of completeness go: the number of records in the heading and the end mark. What
    // remains still looks like a report and has almost the same size, so size and heading alone
    // must not be enough.
    cut.replace("<APP_LoTW_NUMREC:6>300000\n", "");
    cut.chop(int(strlen("<APP_LoTW_EOF>\n")));
    server.Handler = [&cut](const FakeWebRequest&) { return FakeWebResponse{200, "OK", {}, cut, -1}; };
    EXPECT_EQ(Download("2019-05-01"), std::pair(false, 0));
    EXPECT_EQ(log.LoTWInterface().LastDownloadError(), "the report is incomplete");
    EXPECT_TRUE(Report() == big);
    // Hidden files are listed too, so a partly written download under a temporary name would be
    // found here.
    EXPECT_EQ(QDir(reportFolder).entryList(QDir::Files | QDir::Hidden), QStringList({"lotwreport.adi"}));
}

TEST(WebClient, CredentialsOnlyOverHttpsOrToTheOwnMachine)
{
    // Over plain http only the own machine is allowed; a neighbour in the local network is not,
    // since others could read along there. The ftp address shows that the own machine alone is not
    // enough: the scheme counts as well.
    const std::pair<const char*, bool> urls[] = {
        {"https://lotw.example/x", true}, {"http://127.0.0.1:8080/x", true}, {"http://localhost/x", true},
        {"http://lotw.example/x", false}, {"http://192.168.1.2/x", false}, {"ftp://127.0.0.1/x", false},
    };
    for (auto [url, ok] : urls)
        EXPECT_EQ(platform::MayCarryCredentials(QUrl(url)), ok) << url;

    platform::TWebClient client;
    platform::TWebRequest request;
    request.Url = QUrl("http://lotw.example/x?password=secret");
    request.CarriesCredentials = true;
    std::optional<platform::TWebReply> reply;
    // The refusal calls back from inside Send, so the reply is there with no turn of the event
    // loop. No connection is tried, and the error leaves out the query.
    client.Send(request, [&](const platform::TWebReply& r) { reply = r; });
    ASSERT_TRUE(reply.has_value()) << "refused at once";
    EXPECT_FALSE(reply->Ok);
    EXPECT_FALSE(reply->Error.contains("secret"));
    // Worked through: & becomes %26, + becomes %2B, the blank %20 and not +, % becomes %25, ;
    // becomes %3B, and é its two UTF-8 bytes C3 and A9.
    EXPECT_EQ(platform::PercentEncode(kPassword), "a%26b%2Bc%20d%25%3B%C3%A9");
}

TEST(WebClient, ABodyFileGetsTheAnswerAndNothingIsLeftOfAFailedOne)
{
    testsupport::TempFolders temp;
    FakeWebServer server(FakeWebServer::Scheme::Http);
    ASSERT_TRUE(server.Start());
    // The body is 300003 bytes long: under the first limit of 1048576 and over the second of
    // 100000. The different ending would reveal a file that lost its last part.
    const QByteArray body = QByteArray(300000, 'r') + "end";
    server.Handler = [&](const FakeWebRequest&) { return FakeWebResponse{200, "OK", {}, body, -1}; };
    platform::TWebClient client;
    platform::TWebRequest request;
    request.Url = QUrl(server.BaseUrl() + "/report");
    request.BodyFile = temp.Root() + "/answer.part";
    struct Case {
        const char* name;
        qint64 cap;
        bool ok;
    };
    for (const Case& c : {Case{"fits", 1 << 20, true}, Case{"too large", 100000, false}}) {
        request.MaxBodyBytes = c.cap;
        std::optional<platform::TWebReply> reply;
        client.Send(request, [&](const platform::TWebReply& r) { reply = r; });
        ASSERT_TRUE(WaitUntil([&] { return reply.has_value(); }, 20000)) << c.name;
        EXPECT_EQ(reply->Ok, c.ok) << c.name << ": " << reply->Error.toStdString();
        // With a body file the answer goes to disk only. The reply's own body stays empty in both
        // cases, so a caller has to read the file.
        EXPECT_TRUE(reply->Body.isEmpty()) << c.name;
        QFile f(request.BodyFile);
        if (c.ok) {
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.name;
            EXPECT_TRUE(f.readAll() == body) << c.name;
        } else {
            // Both cases use the same path, and the first left a complete file there. It must be
            // gone as well after the failure, or an old answer could be taken for the new one.
            EXPECT_FALSE(f.exists()) << c.name;
            EXPECT_EQ(reply->Error, "the answer is larger than 100000 bytes");
        }
    }
}

TEST(WebClient, BodyCapAndTimeOut)
{
    FakeWebServer server(FakeWebServer::Scheme::Http);
    ASSERT_TRUE(server.Start());
    server.Handler = [](const FakeWebRequest&) { return FakeWebResponse{200, "OK", {}, QByteArray(5000, 'x'), -1}; };
    platform::TWebClient client;
    platform::TWebRequest request;
    request.Url = QUrl(server.BaseUrl() + "/big");
    // The body of 5000 bytes is five times the limit. The reply must then be a failure with an
    // empty body and not the first 1000 bytes.
    request.MaxBodyBytes = 1000;
    std::optional<platform::TWebReply> reply;
    client.Send(request, [&](const platform::TWebReply& r) { reply = r; });
    ASSERT_TRUE(WaitUntil([&] { return reply.has_value(); }, 20000));
    EXPECT_FALSE(reply->Ok);
    EXPECT_TRUE(reply->Body.isEmpty());

    // A body that breaks off before its announced length.
    server.Handler = [](const FakeWebRequest&) { return FakeWebResponse{200, "OK", {}, QByteArray(500, 'x'), 100}; };
    reply.reset();
    client.Send(request, [&](const platform::TWebReply& r) { reply = r; });
    ASSERT_TRUE(WaitUntil([&] { return reply.has_value(); }, 20000));
    EXPECT_FALSE(reply->Ok);
    // The status line arrived before the connection broke, so the status is 200 although the reply
    // is no success. A caller must therefore go by Ok and not by the status alone.
    EXPECT_EQ(reply->Status, 200);
    EXPECT_FALSE(reply->Error.isEmpty());

    // Made only now, since the requests above run in real time, and before the next Send, whose
    // time limit has to be set on the timers held here.
    testsupport::ManualTimers timers;
    server.Silent = true;
    reply.reset();
    request.MaxBodyBytes = 1 << 20;
    request.TimeoutMs = 30000;
    client.Send(request, [&](const platform::TWebReply& r) { reply = r; });
    // Two requests came before this one, so the third entry shows that it has reached the server.
    // Time is moved on only after that; otherwise the limit might run out while the connection is
    // still being made.
    ASSERT_TRUE(WaitUntil([&] { return server.Requests.size() == 3; }, 20000));
    EXPECT_FALSE(reply.has_value());
    timers.Advance(30000);
    ASSERT_TRUE(WaitUntil([&] { return reply.has_value(); }, 20000));
    EXPECT_EQ(reply->Error, "host 127.0.0.1 gave no answer in time");
    // A request that timed out must be gone from the client's list, or it would count as open for
    // ever.
    EXPECT_EQ(client.Pending(), 0);
}

// A failure names the host and says what happened in words, as the
// operator reads it, and never the path or query that holds the password.
TEST(WebClient, FailuresNameTheHostAndSayWhy)
{
    FakeWebServer server(FakeWebServer::Scheme::Http);
    ASSERT_TRUE(server.Start());
    QTcpServer closed;
    // Port 0 lets the system pick a free port. Closing the server again leaves a port number where
    // nobody listens, so that the connection is refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 refusedPort = closed.serverPort();
    closed.close();
    // Takes the connection and hangs up before any answer.
    QTcpServer rude;
    ASSERT_TRUE(rude.listen(QHostAddress::LocalHost, 0));
    // The loop takes every waiting connection, since one signal may stand for several. The request
    // is read before the hang-up, because closing a socket with unread data can reset the
    // connection, which the client would see as another kind of failure.
    QObject::connect(&rude, &QTcpServer::newConnection, [&rude] {
        while (QTcpSocket* s = rude.nextPendingConnection()) {
            QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
                s->readAll();
                s->close();
                s->deleteLater();
            });
        }
    });

    // Each address carries a password, so each kind of failure has to prove that its text leaves
    // the query out.
    const QString query = "/lotwreport.adi?login=xx1aa&password=secret";
    struct Case {
        const char* name;
        QString url;
        FakeWebResponse answer;
        QString error;
    };
    // Names under .invalid are reserved and do not exist, so the first case needs no network. For
    // 500 and 404 words are added to the number; 418 has none and shows the number alone, and the
    // server's own phrase "Teapot" is not passed on.
    const Case cases[] = {
        {"no such host", "https://lotw.invalid" + query, {}, "host lotw.invalid could not be found"},
        {"refused", QString("http://127.0.0.1:%1").arg(refusedPort) + query, {},
         QString("host 127.0.0.1 refused the connection on port %1").arg(refusedPort)},
        {"hung up", QString("http://127.0.0.1:%1").arg(rude.serverPort()) + query, {},
         "host 127.0.0.1 closed the connection without an answer"},
        {"broken off", server.BaseUrl() + query, {200, "OK", {}, QByteArray(500, 'x'), 100},
         "host 127.0.0.1 closed the connection before the answer was complete"},
        {"server error", server.BaseUrl() + query, {500, "Internal Server Error", {}, "oops", -1},
         "host 127.0.0.1 answered HTTP 500 (server error)"},
        {"not found", server.BaseUrl() + query, {404, "Not Found", {}, "gone", -1},
         "host 127.0.0.1 answered HTTP 404 (not found)"},
        {"odd status", server.BaseUrl() + query, {418, "Teapot", {}, "", -1}, "host 127.0.0.1 answered HTTP 418"},
    };
    platform::TWebClient client;
    for (const Case& c : cases) {
        // Set for each case, though the first three never get as far as this server; their answers
        // are left empty in the table.
        server.Handler = [&c](const FakeWebRequest&) { return c.answer; };
        platform::TWebRequest request;
        request.Url = QUrl(c.url);
        // Allowed for these addresses, as they use https or the own machine. Otherwise Send would
        // refuse at once, and the failure under test would not be reached.
        request.CarriesCredentials = true;
        std::optional<platform::TWebReply> reply;
        client.Send(request, [&](const platform::TWebReply& r) { reply = r; });
        ASSERT_TRUE(WaitUntil([&] { return reply.has_value(); }, 30000)) << c.name;
        EXPECT_FALSE(reply->Ok) << c.name;
        EXPECT_EQ(reply->Error, c.error) << c.name;
        EXPECT_FALSE(reply->Error.contains("secret")) << c.name;
    }
}
