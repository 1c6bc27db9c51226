/*
 * Checks how logbook QSOs become a Cabrillo contest log, from a single QSO line up to the saved
 * file. The first tests need no window: a helper builds one record and formats it, and
 * cabrillo::PrepareCabrillo puts header, address and end lines around the QSOs that qualify. The
 * later tests work on the export dialog over a logbook, with the modal loop and the save dialog
 * replaced by callbacks. Those callbacks capture locals by reference, so they are taken out again
 * before the test ends.
 */
#include "tests/logbook/LogbookFixture.h"

#include "logforms/CabrilloExportForm.h"
#include "platform/FileDialog.h"
#include "platform/ModalDialog.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using logtest::LogbookTest;
using logtest::QSO;

namespace {

// Everything not passed in is fixed: 12 March 2019 at 14:32:05, both reports 599 and received
// number 057. An empty freq leaves only the band to go by, and an empty result means the QSO has
// no place in the log.
QString Cabrillo(const char* band, const char* mode, const char* freq, const char* call = "XX2BB",
                 const char* stx = "001", const char* own = "XX1AA")
{
    TLogRecord r;
    r.ExplodeQSOLine(QSO(call, "20190312", "143205", band, mode));
    r.SetFreqAsString(freq);
    r.SetRSTSent("599");
    r.SetRSTRcvd("599");
    r.SetSTX(stx);
    r.SetSRX("057");
    return r.GetCabrilloRecord(own);
}

} // namespace

TEST(Cabrillo, QSOLinesAreColumnExact)
{
    EXPECT_EQ(Cabrillo("20m", "CW", "14.025"),
              "QSO: 14025 CW 2019-03-12 1432 XX1AA         599 001    XX2BB         599 057    0");
    struct Case {
        const char* band;
        const char* mode;
        const char* freq;
        const char* columns6to13; // frequency, blank, mode
    };
    const Case cases[] = {
        {"40m", "CW", "", " 7000 CW"},      {"40m", "CW", "7.0255", " 7025 CW"}, {"160m", "SSB", "", " 1800 PH"},
        {"10m", "RTTY", "28.08", "28080 RY"}, {"6m", "FM", "50.5", "   50 FM"},  {"2m", "SSB", "144.3", "  144 PH"},
        {"10m", "CW", "123456.7", "28000 CW"}, // too long for five columns: the band edge
    };
    // mid(5, 8) skips "QSO: ". From 160m to 10m the figure is in kHz and cut, not rounded:
    // "7.0255" gives 7025. On 6m and 2m it is the whole MHz, so "144.3" gives 144.
    for (const Case& c : cases) {
        const QString line = Cabrillo(c.band, c.mode, c.freq);
        EXPECT_EQ(line.size(), 81) << c.band;
        EXPECT_EQ(line.mid(5, 8), c.columns6to13) << c.band << " " << c.freq;
    }
    // One unsuitable part is enough: 60m is refused even with CW, and 20m with FT8.
    for (auto [band, mode] : {std::pair{"60m", "CW"}, {"30m", "CW"}, {"17m", "SSB"}, {"12m", "CW"}, {"4m", "FM"},
                              {"70cm", "FM"}, {"20m", "FT8"}, {"20m", "AM"}, {"20m", "PSK"}})
        EXPECT_TRUE(Cabrillo(band, mode, "").isEmpty()) << band << " " << mode;

    // Overlong texts stop at their columns; the line stays 81 characters.
    const QString longer = Cabrillo("20m", "CW", "14.025", "XX2BBBBBBBBBBBBBBB/P", "1234567890", "XX1AAAAAAAAAAAAAAA/MM");
    // Calls are cut to 13 characters and the sent number to 6, so "1234567890" leaves "123456".
    EXPECT_EQ(longer, "QSO: 14025 CW 2019-03-12 1432 XX1AAAAAAAAAA 599 123456 XX2BBBBBBBBBB 599 057    0");
}

TEST(Cabrillo, HeaderLines)
{
    TCabrilloHeader h;
    h.Contest = "CQ-WW-CW";
    h.Callsign = "XX1AA";
    h.CategoryPower = "LOW";
    h.Address = {"Street 1", "Town", "Region", "Country"};
    std::vector<QString> book = {QSO("XX2BB", "20190312", "143205", "20m", "CW"),
                                 QSO("XX3CC", "20190312", "143305", "20m", "FT8"),
                                 QSO("XX4DD", "20190312", "143405", "20m", "CW", {}, "XX9ZZ")};
    TLogRecord r;
    int qsos = -1;
    const QStringList lines = cabrillo::PrepareCabrillo(h, book, r, &qsos);
    // Only XX2BB counts: the FT8 QSO is left out, and the third one carries XX9ZZ instead of the
    // header's call.
    EXPECT_EQ(qsos, 1);
    // Six header lines, four address lines, one QSO and the end line. NAME is written even when
    // empty, while unset categories are left out.
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines.mid(0, 7), QStringList({"START-OF-LOG: 3.0", "CREATED-BY: Mavrotel", "CONTEST: CQ-WW-CW",
                                           "CALLSIGN: XX1AA", "CATEGORY-POWER: LOW", "NAME: ", "ADDRESS: Street 1"}));
    EXPECT_EQ(lines.mid(9, 1), QStringList({"ADDRESS: Country"}));
    EXPECT_TRUE(lines[10].startsWith("QSO: 14000 CW"));
    EXPECT_EQ(lines.last(), "END-OF-LOG:");
    // No QSO carries this call, so nothing qualifies and not even the header lines are returned.
    h.Callsign = "XX5EE";
    EXPECT_TRUE(cabrillo::PrepareCabrillo(h, book, r, &qsos).isEmpty());
    EXPECT_EQ(cabrillo::ProposedFileName("xx1aa/p"), "XX1AA_P.LOG");
}

TEST_F(LogbookTest, CabrilloExportAsksTheFileAndSavesWithoutPreview)
{
    OpenWith({QSO("XX2BB", "20190312", "143205", "40m", "CW", QString::fromUtf8("é"))});
    log.CabrilloHeader.Callsign = "";
    log.CabrilloHeader.Filepath = folder;
    log.CabrilloHeader.Name = QString::fromUtf8("José");
    platform::TSaveFileRequest asked;
    // The answer ends in .txt, yet the file is read back below as contest.LOG: the export puts its
    // own extension in place.
    platform::SetSaveFileAnswerer([&](const platform::TSaveFileRequest& r) {
        asked = r;
        return QDir(r.Folder).filePath("contest.txt");
    });
    QString preview;
    bool saveEnabled = false;
    platform::SetModalRunner([&](QDialog& d) {
        auto& form = dynamic_cast<TCabrilloExportForm&>(d);
        EXPECT_EQ(form.CallsignEdit->text(), "XX1AA");
        form.ContestComboBox->setEditText("CQ-WW-CW");
        // Saving straight away makes the form build the text itself, so Memo1 is read only after
        // the click.
        form.OKButton->click(); // Save, no Preview first
        preview = form.Memo1->toPlainText();
        saveEnabled = form.OKButton->isEnabled();
        return form.result();
    });
    CabrilloExport(log);
    platform::SetModalRunner({});
    platform::SetSaveFileAnswerer({});

    EXPECT_EQ(asked.ProposedName, "XX1AA.LOG");
    EXPECT_EQ(asked.Folder, folder);
    const QByteArray file = Read("contest.LOG");
    EXPECT_TRUE(file.startsWith("START-OF-LOG: 3.0\r\nCREATED-BY: Mavrotel\r\nCONTEST: CQ-WW-CW\r\n"));
    // The accented letter takes one byte here; UTF-8 would need two.
    EXPECT_TRUE(file.contains("NAME: Jos\xE9\r\n")) << "Windows-1252";
    EXPECT_TRUE(file.contains("QSO:  7000 CW 2019-03-12 1432 XX1AA"));
    EXPECT_TRUE(file.endsWith("END-OF-LOG:\r\n"));
    EXPECT_TRUE(preview.contains("END-OF-LOG:"));
    EXPECT_TRUE(saveEnabled);
    EXPECT_EQ(log.CabrilloHeader.Contest, "CQ-WW-CW");
    EXPECT_EQ(log.CabrilloHeader.Filepath, folder);
    EXPECT_EQ(log.CabrilloFile, QDir(folder).filePath("contest.LOG"));
}

TEST_F(LogbookTest, CabrilloDialogWithoutContestQSOs)
{
    OpenWith({QSO("XX2BB", "20190312", "143205", "20m", "FT8")});
    TCabrilloExportForm form(log, QDir(folder).filePath("x.LOG"));
    log.CabrilloHeader.Callsign = "XX1AA";
    form.Initialize();
    EXPECT_EQ(form.PrepareCabrillo(), 0);
    EXPECT_EQ(form.Memo1->toPlainText(), "No QSOs exported");
    EXPECT_FALSE(form.OKButton->isEnabled());
    EXPECT_FALSE(form.CabrilloButton->isEnabled());
    EXPECT_TRUE(form.CancelButton->isEnabled());
    EXPECT_EQ(form.Memo1->font().family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());

    // An empty logbook is answered with a log event; no modal runner is set here to drive a
    // dialog.
    TLogInterface empty;
    QStringList seen;
    empty.OnLogEvent = [&](const QString& s) { seen << s; };
    CabrilloExport(empty);
    EXPECT_EQ(seen, QStringList({"No QSOs exported, logbook is empty"}));
}
