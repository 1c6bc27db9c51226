#include "logbook/ADIF.h"

#include "platform/core/TextCodec.h"

#include <QFile>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>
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
        QStringView lengthText = inside.mid(colon + 1);
        const qsizetype typeColon = lengthText.indexOf(u':');
        if (typeColon >= 0)
            lengthText = lengthText.left(typeColon);
        qsizetype length = 0;
        bool digits = !lengthText.isEmpty();
        for (const QChar c : lengthText) {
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

namespace {

// Where each record starts, found by one sequential pass over the tags;
// the records can then be read from those places in any order.
struct TADIFLayout {
    bool LoTW = false;
    std::vector<qsizetype> Starts;
    bool LastUnterminated = false; // the last start has no EOR after it
};

TADIFLayout ScanADIF(QStringView Text, bool ByteCounted)
{
    TADIFLayout layout;
    TADIFReader reader(Text, ByteCounted);
    layout.LoTW = reader.ReadHeader();
    qsizetype start = reader.Position();
    bool fields = false; // since the last EOR
    TADIFTag tag;
    while (reader.Next(tag)) {
        if (IsTag(tag.Name, u"EOR")) {
            layout.Starts.push_back(start);
            start = reader.Position();
            fields = false;
        } else if (tag.HasLength && FieldOf(tag.Name) >= 0) {
            fields = true;
        }
    }
    // A file cut short: its last record is read as far as it goes.
    if (fields) {
        layout.Starts.push_back(start);
        layout.LastUnterminated = true;
    }
    return layout;
}

// Call signs are letters, digits and "/".
bool IsCallText(QStringView call)
{
    return !call.isEmpty() && std::all_of(call.begin(), call.end(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'/';
    });
}

// The record starting at Start, through the record's setters in field order.
TADIFRecordResult ParseRecordAt(QStringView Text, bool ByteCounted, qsizetype Start, TLogRecord& record,
                                const QString& defaultStation)
{
    TADIFReader reader(Text, ByteCounted);
    reader.Seek(Start);
    std::array<QStringView, kFieldCount> values;
    std::array<bool, kFieldCount> present{};
    TADIFTag tag;
    while (reader.Next(tag) && !IsTag(tag.Name, u"EOR")) {
        const int field = tag.HasLength ? FieldOf(tag.Name) : -1;
        if (field >= 0 && !present[field]) {
            present[field] = true;
            values[field] = tag.Value;
        }
    }
    TADIFRecordResult result;
    record.Clear();
    // An empty TIME_ON is no time: the QSO keeps 000000 (with a note below).
    if (present[fdTimeOn] && LogTrim(values[fdTimeOn]).isEmpty())
        present[fdTimeOn] = false;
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
    if (result.Ok && !IsCallText(record.Call())) {
        result.Ok = false;
        result.Why = record.Call().isEmpty() ? QStringLiteral("no CALL")
                                             : QStringLiteral("bad CALL \"%1\"").arg(record.Call());
    }
    if (result.Ok && !record.QSODate().isValid()) {
        result.Ok = false;
        result.Why = present[fdQSODate] ? QStringLiteral("bad QSO_DATE \"%1\"").arg(LogTrim(values[fdQSODate]))
                                        : QStringLiteral("no QSO_DATE");
    }
    if (result.Ok) {
        if (record.StationCallsign().isEmpty() && !defaultStation.isEmpty())
            record.SetStationCallsign(defaultStation);
        if (!present[fdTimeOn])
            result.Note = QStringLiteral("no TIME_ON, taken as 000000");
        result.Line = record.QSOLine();
    }
    return result;
}

} // namespace

bool ReadADIFRecords(QStringView Text, bool ByteCounted,
                     const std::function<void(const TADIFRecordResult&, TLogRecord&)>& Record, bool Parallel,
                     const QString& DefaultStation)
{
    const TADIFLayout layout = ScanADIF(Text, ByteCounted);
    const qsizetype count = qsizetype(layout.Starts.size());
    // Records are read in batches, each batch by several threads; the
    // callback still sees them one by one, in file order, on this thread.
    const qsizetype batch = Parallel ? 4096 : 1;
    std::vector<std::pair<TADIFRecordResult, TLogRecord>> parsed(std::min<qsizetype>(batch, count));
    for (qsizetype first = 0; first < count; first += batch) {
        const qsizetype n = std::min(batch, count - first);
        auto parse = [&](qsizetype k) {
            parsed[k].first =
                ParseRecordAt(Text, ByteCounted, layout.Starts[first + k], parsed[k].second, DefaultStation);
            TADIFRecordResult& r = parsed[k].first;
            r.Number = int(first + k + 1);
            r.LoTW = layout.LoTW;
            if (layout.LastUnterminated && first + k == count - 1) {
                const QString cut = QStringLiteral("no EOR at the end of the file");
                if (r.Ok)
                    r.Note = r.Note.isEmpty() ? cut : cut + QStringLiteral("; ") + r.Note;
                else
                    r.Why = cut + QStringLiteral("; ") + r.Why;
            }
        };
        if (n > 1) {
            const int threads = std::max(1, QThread::idealThreadCount());
            std::vector<std::pair<qsizetype, qsizetype>> ranges;
            const qsizetype step = (n + threads - 1) / threads;
            for (qsizetype b = 0; b < n; b += step)
                ranges.push_back({b, std::min(n, b + step)});
            QtConcurrent::blockingMap(ranges, [&](const std::pair<qsizetype, qsizetype>& r) {
                for (qsizetype k = r.first; k < r.second; ++k)
                    parse(k);
            });
        } else {
            for (qsizetype k = 0; k < n; ++k)
                parse(k);
        }
        for (qsizetype k = 0; k < n; ++k)
            Record(parsed[k].first, parsed[k].second);
    }
    return layout.LoTW;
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

QString ADIFExportHeader(TADIFLengths Lengths)
{
    // The Windows-1252 header stays as it always was: peers compare files.
    return Lengths == TADIFLengths::Utf8Bytes
               ? QStringLiteral("ADIF Export from Mavrotel (UTF-8, field lengths in bytes)\r\n"
                                "<PROGRAMID:8>Mavrotel\r\n<EOH>\r\n")
               : QStringLiteral("ADIF Export from Mavrotel\r\n<PROGRAMID:8>Mavrotel\r\n<EOH>\r\n");
}

// ---------------------------------------------------------------------------
// Record forms

namespace {

qsizetype Utf8Length(QStringView value)
{
    qsizetype bytes = 0;
    for (const QChar c : value)
        bytes += Utf8Size(c);
    return bytes;
}

void Field(QString& out, QStringView tag, const QString& value, TADIFLengths lengths)
{
    out += u'<';
    out += tag;
    out += u':';
    out += QString::number(lengths == TADIFLengths::Utf8Bytes ? Utf8Length(value) : value.size());
    out += u'>';
    out += value;
    out += u' ';
}

} // namespace

QString TLogRecord::GetADIFRecord(QStringView Line, TADIFLengths Lengths)
{
    QString out;
    qsizetype pos = 0;
    for (int i = 0; i < kFieldCount && pos <= Line.size(); ++i) {
        const qsizetype sep = i < kFieldCount - 1 ? Line.indexOf(u';', pos) : -1;
        const qsizetype end = sep < 0 ? Line.size() : sep;
        const QString value = Line.mid(pos, end - pos).toString();
        if (!value.isEmpty())
            Field(out, kFieldNames[i], value, Lengths);
        pos = end + 1;
        if (sep < 0)
            break;
    }
    return out + QStringLiteral("<EOR>");
}

QString TLogRecord::GetLoTWRecord(QStringView Line, TADIFLengths Lengths)
{
    ExplodeQSOLine(Line);
    QString out;
    Field(out, u"CALL", FCall, Lengths);
    Field(out, u"BAND", BandAsString(), Lengths);
    Field(out, u"MODE", ModeAsString(), Lengths);
    Field(out, u"QSO_DATE", QSODateAsString(), Lengths);
    Field(out, u"TIME_ON", TimeOnAsString(), Lengths);
    if (!FSubMode.isEmpty())
        Field(out, u"SUBMODE", FSubMode, Lengths);
    if (FBandRX != TBand::bdAll && FBandRX != FBand)
        Field(out, u"BAND_RX", BandRXAsString(), Lengths);
    if (FFreq > 0)
        Field(out, u"FREQ", FreqAsString(), Lengths);
    if (FPropMode != TPropMode::pmNone) {
        Field(out, u"PROP_MODE", PropModeAsString(), Lengths);
        if (FPropMode == TPropMode::pmSAT && !FSATName.isEmpty())
            Field(out, u"SAT_NAME", FSATName, Lengths);
    }
    return out + QStringLiteral("<EOR>");
}
