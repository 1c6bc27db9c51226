// Text outside ASCII through ADIF export, import and merge. The export files
// are checked byte by byte with a reader of their own here, not with the
// logbook's.
#include "tests/logbook/LogbookFixture.h"

#include "logbook/LogTables.h"

#include <QStringDecoder>

using logtest::LogbookTest;
using logtest::QSO;

namespace {

struct ADIFField {
    QByteArray Tag, Value;
};
using ADIFRecord = std::vector<ADIFField>;

// Reads an export the way a byte-oriented peer does: the header lines up to
// "<EOH>", then per line one record of "<TAG:n>" + n bytes + " ", closed by
// "<EOR>". Any departure fails the test with the byte position.
std::vector<ADIFRecord> ParseExport(const QByteArray& bytes, const QByteArray& expectedHeader)
{
    std::vector<ADIFRecord> records;
    EXPECT_TRUE(bytes.startsWith(expectedHeader)) << bytes.left(80).toStdString();
    qsizetype pos = expectedHeader.size();
    while (pos < bytes.size()) {
        ADIFRecord record;
        for (;;) {
            if (bytes.mid(pos, 7) == "<EOR>\r\n") {
                pos += 7;
                break;
            }
            if (bytes[pos] != '<') {
                ADD_FAILURE() << "no tag at byte " << pos;
                return records;
            }
            const qsizetype colon = bytes.indexOf(':', pos);
            const qsizetype close = bytes.indexOf('>', pos);
            if (colon < 0 || close < colon) {
                ADD_FAILURE() << "no length at byte " << pos;
                return records;
            }
            bool number = false;
            const int length = bytes.mid(colon + 1, close - colon - 1).toInt(&number);
            if (!number || close + 1 + length >= bytes.size()) {
                ADD_FAILURE() << "bad length at byte " << pos;
                return records;
            }
            record.push_back({bytes.mid(pos + 1, colon - pos - 1), bytes.mid(close + 1, length)});
            pos = close + 1 + length;
            if (bytes[pos] != ' ') {
                ADD_FAILURE() << "the value of " << record.back().Tag.toStdString() << " does not end at its length";
                return records;
            }
            ++pos;
        }
        records.push_back(record);
    }
    return records;
}

// The fields a logbook line must give in its ADIF record, in line order.
std::vector<std::pair<QString, QString>> ExpectedFields(const QString& line)
{
    std::vector<std::pair<QString, QString>> fields;
    const QStringList parts = line.split(u';');
    for (int i = 0; i < logtables::kFieldCount; ++i) {
        const QString value = i < logtables::kFieldCount - 1 ? parts.value(i) : parts.mid(i).join(u';');
        if (!value.isEmpty())
            fields.push_back({logtables::kFieldNames[i].toString(), value});
    }
    return fields;
}

QString Line(const QString& call, const QString& name, const QString& qth, const QString& comment)
{
    TLogRecord r;
    r.ExplodeQSOLine(QSO(call, "20190312", "143205", "20m", "SSB"));
    r.SetName(name);
    r.SetQTH(qth);
    r.SetComment(comment);
    return r.QSOLine();
}

class ADIFTextTest : public LogbookTest {
protected:
    // Another logbook file in the same folder, opened (it need not exist).
    void OpenLog(TLogInterface& other, const QString& name)
    {
        other.SetMyCall("XX1AA");
        other.LogFolder = folder;
        other.LogFileName = name;
        ASSERT_TRUE(other.Open());
    }
};

} // namespace

TEST_F(ADIFTextTest, ExportImportAndMergeKeepEveryText)
{
    struct Case {
        const char* what;
        QString name, qth, comment;
        bool utf8;
    };
    const Case cases[] = {
        {"Windows-1252 only", "José", "Ærøskøbing", "€ 5 – ok", false},
        {"Cyrillic", "Дмитрий", "Москва", "спасибо", true},
        {"CJK", "山田太郎", "東京", "ありがとう", true},
        {"emoji", "Zoë", "Köln", "73 😀 cu", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList lines = {Line("XX2BB", c.name, c.qth, c.comment), Line("XX3CC", "Bob", "Springfield", "")};
        OpenWith(lines);
        const QByteArray logBefore = Read();
        QStringList texts;
        log.OnLoTWExport = [&](const QString& t) { texts << t; };
        const QString adi = QDir(folder).filePath("out.adi");
        ASSERT_TRUE(log.ADIFExport(adi, false, "19450101"));
        log.OnLoTWExport = nullptr;
        ASSERT_EQ(texts.size(), 1);
        EXPECT_EQ(texts[0].contains("UTF-8"), c.utf8) << texts[0].toStdString();
        EXPECT_EQ(events.last(), c.utf8 ? "2 QSOs exported as UTF-8" : "2 QSOs exported");

        // The bytes: header, one record per line, every length in bytes of
        // the stated encoding, every value the line's field.
        const QByteArray bytes = Read("out.adi");
        const QByteArray header = c.utf8 ? "ADIF Export from Mavrotel (UTF-8, field lengths in bytes)\r\n"
                                           "<PROGRAMID:8>Mavrotel\r\n<EOH>\r\n"
                                         : "ADIF Export from Mavrotel\r\n<PROGRAMID:8>Mavrotel\r\n<EOH>\r\n";
        const std::vector<ADIFRecord> records = ParseExport(bytes, header);
        ASSERT_EQ(records.size(), 2u);
        for (size_t r = 0; r < records.size(); ++r) {
            const auto expected = ExpectedFields(log.LogBook()[r]);
            ASSERT_EQ(records[r].size(), expected.size());
            for (size_t f = 0; f < expected.size(); ++f) {
                auto decode = QStringDecoder(c.utf8 ? QStringDecoder::Utf8 : QStringDecoder::Latin1);
                if (!c.utf8)
                    decode = QStringDecoder("windows-1252");
                const QString value = decode(records[r][f].Value);
                EXPECT_FALSE(decode.hasError());
                EXPECT_EQ(QString::fromLatin1(records[r][f].Tag), expected[f].first);
                EXPECT_EQ(value, expected[f].second);
            }
        }

        // Into a new log and back from its file: the same lines.
        TLogInterface other, reread;
        OpenLog(other, "other.log");
        other.ADIFImport(adi);
        EXPECT_EQ(other.LogBook(), log.LogBook());
        OpenLog(reread, "other.log");
        EXPECT_EQ(reread.LogBook(), log.LogBook());

        // Merged back into the log it came from: nothing changes.
        log.ADIFImport(adi);
        EXPECT_EQ(Read(), logBefore);
        QFile::remove(QDir(folder).filePath("other.log"));
    }
}

TEST_F(ADIFTextTest, LoTWUploadFileKeepsTheText)
{
    TLogRecord r;
    r.ExplodeQSOLine(QSO("XX2BB", "20190312", "143205", "2m", "FM"));
    r.SetPropModeAsString("SAT");
    r.SetSATName("Лира-1");
    const QString sat = r.QSOLine();
    OpenWith({sat, Line("XX3CC", "Дмитрий", "", "")});
    const QString adi = QDir(folder).filePath("upload.adi");
    // No station location: the file is written, TQSL is not started.
    log.ADIFExport(adi, true, "19450101");
    const std::vector<ADIFRecord> records =
        ParseExport(Read("upload.adi"), "ADIF Export from Mavrotel (UTF-8, field lengths in bytes)\r\n"
                                        "<PROGRAMID:8>Mavrotel\r\n<EOH>\r\n");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(QString::fromUtf8(records[0].back().Value), "Лира-1");
    EXPECT_EQ(records[0].back().Tag, "SAT_NAME");

    // A name is not in the upload: an upload of plain calls stays Windows-1252.
    OpenWith({Line("XX3CC", "Дмитрий", "", "")});
    log.ADIFExport(adi, true, "19450101");
    EXPECT_EQ(ParseExport(Read("upload.adi"), "ADIF Export from Mavrotel\r\n<PROGRAMID:8>Mavrotel\r\n<EOH>\r\n").size(),
              1u);
}

TEST_F(ADIFTextTest, MergeNeverTakesALossyCopyOfTheLogsText)
{
    const QString stored = Line("XX2BB", "Дмитрий", "東京", "73 😀 cu");
    OpenWith({stored});
    const QByteArray before = Read();
    struct Case {
        const char* what;
        QByteArray record;
        bool changes;
    };
    const QByteArray rec = "<CALL:5>XX2BB <QSO_DATE:8>20190312 <TIME_ON:6>143205 <BAND:3>20m <MODE:3>SSB ";
    const Case cases[] = {
        {"one ? per UTF-16 unit", rec + "<NAME:7>??????? <QTH:2>?? <COMMENT:8>73 ?? cu <EOR>", false},
        {"one ? per character", rec + "<NAME:7>??????? <QTH:2>?? <COMMENT:7>73 ? cu <EOR>", false},
        {"a real change", rec + "<NAME:6>Dmitry <EOR>", true},
        {"a ? that stands for an ASCII letter", rec + "<QTH:2>?? <COMMENT:8>?3 ?? cu <EOR>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenWith({stored});
        Write("<EOH>\r\n" + c.record + "\r\n", "lossy.adi");
        log.ADIFImport(QDir(folder).filePath("lossy.adi"));
        EXPECT_EQ(Read() != before, c.changes);
        if (!c.changes) {
            EXPECT_EQ(log.LogBook(), std::vector<QString>({stored}));
        }
    }
}
