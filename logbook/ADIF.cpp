#include "logbook/ADIF.h"

#include "platform/core/TextCodec.h"

#include <QFile>
#include <array>
#include <vector>

using namespace logtables;

namespace {

int Utf8Size(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return 1;
    if (u < 0x800)
        return 2;
    if (c.isSurrogate())
        return 2; // half of a four-byte sequence
    return 3;
}

bool IsTag(QStringView name, QStringView tag) { return name.compare(tag, Qt::CaseInsensitive) == 0; }

// Field numbers by name length, so a tag is compared with a few names only.
int FieldOf(QStringView name)
{
    static const auto byLength = [] {
        std::array<std::vector<int>, 20> table;
        for (int i = 0; i < kFieldCount; ++i)
            table[kFieldNames[i].size()].push_back(i);
        return table;
    }();
    if (name.size() >= qsizetype(byLength.size()))
        return -1;
    for (const int i : byLength[name.size()])
        if (IsTag(name, kFieldNames[i]))
            return i;
    return -1;
}

} // namespace

TADIFReader::TADIFReader(QStringView Text, bool ByteCounted) : FText(Text), FByteCounted(ByteCounted) {}

bool TADIFReader::Next(TADIFTag& Tag)
{
    for (;;) {
        const qsizetype lt = FText.indexOf(u'<', FPos);
        if (lt < 0) {
            FPos = FText.size();
            return false;
        }
        const qsizetype gt = FText.indexOf(u'>', lt + 1);
        if (gt < 0) {
            FPos = FText.size();
            return false;
        }
        const QStringView inside = FText.mid(lt + 1, gt - lt - 1);
        // A "<" inside: the first one was text, not a tag.
        if (inside.contains(u'<')) {
            FPos = lt + 1;
            continue;
        }
        const qsizetype colon = inside.indexOf(u':');
        Tag = TADIFTag();
        Tag.Name = colon < 0 ? inside : inside.left(colon);
        FPos = gt + 1;
        if (colon < 0)
            return true;
        QStringView spec = inside.mid(colon + 1);
        const qsizetype typeColon = spec.indexOf(u':');
        if (typeColon >= 0)
            spec = spec.left(typeColon);
        qsizetype length = 0;
        bool digits = !spec.isEmpty();
        for (const QChar c : spec) {
            if (c < u'0' || c > u'9') {
                digits = false;
                break;
            }
            length = std::min<qsizetype>(length * 10 + (c.unicode() - u'0'), FText.size());
        }
        if (!digits)
            return true; // a name with a broken length: no value
        length = std::min(length, FText.size() - FPos);
        if (FByteCounted) {
            // Characters that fill the byte count; shorter when the value
            // holds letters outside ASCII.
            qsizetype chars = 0, bytes = 0;
            while (chars < length && bytes + Utf8Size(FText[FPos + chars]) <= length)
                bytes += Utf8Size(FText[FPos + chars++]);
            if (chars < length && FText.mid(FPos + chars, length - chars).contains(u'<'))
                length = chars;
        }
        Tag.Value = FText.mid(FPos, length);
        Tag.HasLength = true;
        FPos += length;
        return true;
    }
}

bool TADIFReader::ReadHeader()
{
    // A header ends with EOH before any EOR; a text without one (also one
    // starting with "<", as ADIF allows) is all records.
    bool lotw = false;
    TADIFTag tag;
    while (Next(tag)) {
        if (IsTag(tag.Name, u"EOH"))
            return lotw;
        if (IsTag(tag.Name, u"EOR"))
            break;
        if (IsTag(tag.Name, u"PROGRAMID") && tag.Value == u"LoTW")
            lotw = true;
    }
    FPos = 0;
    return false;
}

bool ReadADIFRecords(QStringView Text, bool ByteCounted,
                     const std::function<void(const TADIFRecordResult&, TLogRecord&)>& Record)
{
    TADIFReader reader(Text, ByteCounted);
    const bool lotw = reader.ReadHeader();
    TLogRecord record;
    std::array<QStringView, kFieldCount> values;
    std::array<bool, kFieldCount> present{};
    int number = 0;
    TADIFTag tag;
    while (reader.Next(tag)) {
        if (!IsTag(tag.Name, u"EOR")) {
            const int field = tag.HasLength ? FieldOf(tag.Name) : -1;
            if (field >= 0 && !present[field]) {
                present[field] = true;
                values[field] = tag.Value;
            }
            continue;
        }
        TADIFRecordResult result;
        result.Number = ++number;
        result.LoTW = lotw;
        record.Clear();
        for (int i = 0; i < kFieldCount && result.Ok; ++i) {
            if (!present[i])
                continue;
            const QString text = LogTrim(values[i]).toString();
            if (!record.SetFieldText(i, text)) {
                result.Ok = false;
                result.Why = QStringLiteral("bad %1 \"%2\"").arg(kFieldNames[i], text);
            }
            record.SetChanged(i, true);
        }
        present.fill(false);
        Record(result, record);
    }
    return lotw;
}

bool ReadADIFFile(const QString& Path, QString& Text, bool& ByteCounted)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    platform::TTextEncoding encoding;
    Text = platform::DecodeText(file.readAll(), &encoding);
    ByteCounted = encoding == platform::TTextEncoding::Utf8;
    return true;
}

QString ADIFExportHeader()
{
    return QStringLiteral("ADIF Export from Mavrotel\r\n<PROGRAMID:8>Mavrotel\r\n<EOH>\r\n");
}

// ---------------------------------------------------------------------------
// Record forms

namespace {

void Field(QString& out, QStringView tag, const QString& value)
{
    out += u'<';
    out += tag;
    out += u':';
    out += QString::number(value.size());
    out += u'>';
    out += value;
    out += u' ';
}

} // namespace

QString TLogRecord::GetADIFRecord(QStringView Line)
{
    QString out;
    qsizetype pos = 0;
    for (int i = 0; i < kFieldCount && pos <= Line.size(); ++i) {
        const qsizetype sep = i < kFieldCount - 1 ? Line.indexOf(u';', pos) : -1;
        const qsizetype end = sep < 0 ? Line.size() : sep;
        const QString value = Line.mid(pos, end - pos).toString();
        if (!value.isEmpty())
            Field(out, kFieldNames[i], value);
        pos = end + 1;
        if (sep < 0)
            break;
    }
    return out + QStringLiteral("<EOR>");
}

QString TLogRecord::GetLoTWRecord(QStringView Line)
{
    ExplodeQSOLine(Line);
    QString out;
    Field(out, u"CALL", FCall);
    Field(out, u"BAND", BandAsString());
    Field(out, u"MODE", ModeAsString());
    Field(out, u"QSO_DATE", QSODateAsString());
    Field(out, u"TIME_ON", TimeOnAsString());
    if (!FSubMode.isEmpty())
        Field(out, u"SUBMODE", FSubMode);
    if (FBandRX != TBand::bdAll && FBandRX != FBand)
        Field(out, u"BAND_RX", BandRXAsString());
    if (FFreq > 0)
        Field(out, u"FREQ", FreqAsString());
    if (FPropMode != TPropMode::pmNone) {
        Field(out, u"PROP_MODE", PropModeAsString());
        if (FPropMode == TPropMode::pmSAT && !FSATName.isEmpty())
            Field(out, u"SAT_NAME", FSATName);
    }
    return out + QStringLiteral("<EOR>");
}
