/*
 * Turns the public country list and the call area list into sorted "key=value" look-up files. The
 * country builder indexes the entity lines by prefix, then walks the list once, carrying the
 * current primary prefix from a header line to the alias lines below it. Results gather in sets,
 * which drop duplicates, and reach the disk through one save step. The stamp of the source list is
 * saved in the same step as the look-ups made from it. The call area builder works the same way,
 * but carries an area name as well and writes its single file without a stamp.
 */
#include "countrydata/DXDataFiles.h"

#include "core/AppFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <memory>

Q_LOGGING_CATEGORY(lcCountryData, "mavrotel.countrydata")

namespace {

// Returns a reference to a function-local static, so the setter changes the path simply by
// assigning to the result; the default is built on first use.
QString& InstalledFolder()
{
    static QString folder = QStringLiteral("/usr/share/hamradio-files");
    return folder;
}

// Sorted without regard to case by code point (no locale), each identical
// line once; lines equal but for case keep a fixed order.
QStringList SortedUnique(const QSet<QString>& lines)
{
    QStringList out(lines.begin(), lines.end());
    // A QSet hands its lines over in arbitrary order, so the case-sensitive second comparison is
    // what makes two builds from the same input give identical files.
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return out;
}

// Opens every target first and commits only when all were written, so a
// failure leaves the old files as they were.
bool SaveAll(const QString& folder, const QList<std::pair<QString, QStringList>>& files)
{
    if (!QDir().mkpath(folder)) {
        qCWarning(lcCountryData).noquote() << "Cannot create" << QDir::toNativeSeparators(folder);
        return false;
    }
    // The open save files are held here until the last one is written. Destroying a QSaveFile that
    // was not committed discards its temporary file, so an early return in the loop below touches
    // no target.
    std::vector<std::unique_ptr<QSaveFile>> saves;
    for (const auto& [name, lines] : files) {
        auto save = std::make_unique<QSaveFile>(QDir(folder).filePath(name));
        if (!save->open(QIODevice::WriteOnly)) {
            qCWarning(lcCountryData).noquote() << "Cannot write" << save->fileName() << save->errorString();
            return false;
        }
        QByteArray bytes;
        for (const QString& line : lines) {
            bytes += line.toUtf8();
            bytes += '\n';
        }
        if (save->write(bytes) != bytes.size()) {
            qCWarning(lcCountryData).noquote() << "Cannot write" << save->fileName() << save->errorString();
            return false;
        }
        saves.push_back(std::move(save));
    }
    // Commits run in the order of the list given and stop at the first failure. A file that
    // vouches for the others, such as the stamp, therefore belongs at the end.
    for (auto& save : saves)
        if (!save->commit()) {
            qCWarning(lcCountryData).noquote() << "Cannot replace" << save->fileName() << save->errorString();
            return false;
        }
    return true;
}

// The entity a "*" primary prefix belongs to; empty for one not listed.
QString EntityKey(const QString& primary)
{
    // A prefix without a star is its own key. "*IT9" gives "I", so it takes the DXCC number and
    // index of that entity while the caller still stores it under "*IT9".
    if (!primary.startsWith(u'*'))
        return primary;
    static const QHash<QString, QString> parents{
        {QStringLiteral("*4U1V"), QStringLiteral("OE")}, {QStringLiteral("*GM/S"), QStringLiteral("GM")},
        {QStringLiteral("*IG9"), QStringLiteral("I")},   {QStringLiteral("*IT9"), QStringLiteral("I")},
        {QStringLiteral("*JW/B"), QStringLiteral("JW")}, {QStringLiteral("*TA1"), QStringLiteral("TA")},
        {QStringLiteral("*Z6"), QStringLiteral("YU")},
    };
    // An unlisted key yields an empty string, which the caller takes as "no entity" and skips.
    return parents.value(primary);
}

// The "(n)" and "[n]" overrides of a token, as written; other signs
// ({continent}, ~offset~) are not ours to keep.
QString ZoneOverrides(const QString& rest)
{
    QString out;
    // Round brackets are searched first, so the output order is fixed whatever the input order:
    // "[28](15)" becomes "(15)[28]". Only the first group of each kind is kept, and one without
    // its closing bracket is passed over.
    for (const auto& [open, close] : {std::pair{u'(', u')'}, std::pair{u'[', u']'}}) {
        const qsizetype a = rest.indexOf(open);
        if (a < 0)
            continue;
        const qsizetype b = rest.indexOf(close, a + 1);
        if (b < 0)
            continue;
        out += rest.mid(a, b - a + 1);
    }
    return out;
}

// Files one alias under its primary prefix. With primary K, "=W1AW/4(5)[8]" loses its "=", is cut
// at the first sign into key "W1AW/4" and rest "(5)[8]", and goes into the calls as
// "W1AW/4=K(5)[8]". Without the "=" it would go into the prefixes.
void StoreToken(QString token, const QString& primary, QSet<QString>& prefixes, QSet<QString>& calls)
{
    // Text from "<" on is dropped before anything else is read, so a zone override counts only
    // when it stands in front of it.
    const qsizetype lt = token.indexOf(u'<');
    if (lt >= 0)
        token.truncate(lt);
    token = token.trimmed();
    const bool exact = token.startsWith(u'=');
    if (exact)
        token.remove(0, 1);
    // Starts at the full length, so a token without signs is all key. The lowest position found
    // wins, which lets the signs come in any order.
    qsizetype cut = token.size();
    for (QChar sign : {u'(', u'[', u'{', u'~'}) {
        const qsizetype at = token.indexOf(sign);
        if (at >= 0 && at < cut)
            cut = at;
    }
    const QString key = token.left(cut);
    // A trailing comma in an alias line produces such an empty token.
    if (key.isEmpty())
        return;
    const QString line = key + u'=' + primary + ZoneOverrides(token.mid(cut));
    (exact ? calls : prefixes).insert(line);
}

// "5" becomes "05"; an empty zone stays empty, so its field in the area line stays empty too.
QString TwoDigits(const QString& zone) { return zone.size() == 1 ? u'0' + zone : zone; }

} // namespace

QString CommonDataFolder() { return CommonAppDataPath(QStringLiteral("Mavrotel")); }

QString CommonDataFilePath(const QString& FileName) { return QDir(CommonDataFolder()).filePath(FileName); }

bool MakeCommonDataFolder() { return QDir().mkpath(CommonDataFolder()); }

QString InstalledCountryDataFolder() { return InstalledFolder(); }

void SetInstalledCountryDataFolder(const QString& Folder) { InstalledFolder() = Folder; }

QString CountryListFile()
{
    const QString own = CommonDataFilePath(QStringLiteral("cty.dat"));
    if (QFileInfo::exists(own))
        return own;
    const QString installed = QDir(InstalledFolder()).filePath(QStringLiteral("cty.dat"));
    return QFileInfo::exists(installed) ? installed : QString();
}

QStringList ReadTextLines(const QString& Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Splitting the raw bytes before decoding is sound because a line feed byte never occurs
    // inside a multi-byte UTF-8 character. Blank lines are kept, which matters where a line's
    // position is its index, but a final line feed adds no extra line.
    const QByteArray bytes = file.readAll();
    QStringList lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        qsizetype stop = end;
        // The test against start keeps an empty line from looking at the byte before it.
        if (stop > start && bytes.at(stop - 1) == '\r')
            --stop;
        lines.append(QString::fromUtf8(bytes.constData() + start, stop - start));
        start = end + 1;
    }
    return lines;
}

QStringList EntityLinesFromCtyCsv(const QString& CsvPath)
{
    QStringList out;
    for (const QString& row : ReadTextLines(CsvPath)) {
        const QStringList cols = row.split(u',');
        // Short rows, rows without a prefix and starred prefixes are left out. A row
        // "3A,Monaco,260,EU" becomes "3A=Monaco;260".
        if (cols.size() < 3 || cols[0].isEmpty() || cols[0].contains(u'*'))
            continue;
        out.append(cols[0] + u'=' + cols[1] + u';' + cols[2]);
    }
    return out;
}

QStringList DXCCEntityLines()
{
    const QString own = CommonDataFilePath(QStringLiteral("dxccentity.dat"));
    if (QFileInfo::exists(own))
        return ReadTextLines(own);
    return EntityLinesFromCtyCsv(QDir(InstalledFolder()).filePath(QStringLiteral("cty.csv")));
}

QString CountryListStamp(const QString& CtyPath)
{
    QFile file(CtyPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The hash reads from the open file to its end, and a failed read gives the same empty stamp
    // as a file that cannot be opened. Because the modification time is part of the stamp, the
    // same content saved again counts as a different list.
    QCryptographicHash sha1(QCryptographicHash::Sha1);
    if (!sha1.addData(&file))
        return {};
    return QStringLiteral("%1 %2 %3")
        .arg(file.size())
        .arg(QFileInfo(file).lastModified().toMSecsSinceEpoch())
        .arg(QString::fromLatin1(sha1.result().toHex()));
}

QString RecordedCountryListStamp(const QString& Folder)
{
    const QStringList lines = ReadTextLines(QDir(Folder).filePath(QLatin1String(kCountrySourceFile)));
    // value(0) gives an empty string for a missing or empty file, where indexing would go out of
    // range.
    return lines.value(0);
}

bool TDXDataFiles::CreateDataFiles(const QString& CtyPath, const QStringList& EntityLines, const QString& OutFolder)
{
    if (CtyPath.isEmpty() || !QFileInfo::exists(CtyPath) || EntityLines.isEmpty())
        return false;
    const QStringList cty = ReadTextLines(CtyPath);
    if (!cty.isEmpty()) {
        // A "=" this early in the first line marks a "PFX=Name" style file, such as the entity
        // lines or a derived look-up, rather than a country list. "3A=Monaco;260" has it at
        // position 2 and is refused before anything is written.
        const qsizetype eq = cty.first().indexOf(u'=');
        if (eq >= 1 && eq <= 8) {
            qCWarning(lcCountryData).noquote() << QDir::toNativeSeparators(CtyPath) << "is no country list";
            return false;
        }
    }

    // Value is the text after "=", name and number together; Index is the line's position in
    // EntityLines. Lines without "=" are skipped but still counted, so the index stays the true
    // line number.
    struct Entity {
        QString Value;
        int Index = 0;
    };
    QHash<QString, Entity> entities;
    for (int i = 0; i < EntityLines.size(); ++i) {
        const QString& line = EntityLines[i];
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString name = line.left(eq).toUpper();
        // The first line of a name wins; a later duplicate changes neither value nor index.
        if (!entities.contains(name))
            entities.insert(name, Entity{line.mid(eq + 1), i});
    }

    QSet<QString> countries, prefixes, calls;
    QString primary;
    for (const QString& line : cty) {
        if (line.isEmpty() || line.startsWith(QLatin1String("# ADIF ")))
            continue;
        const QChar first = line.at(0);
        // A header starts in the first column and has a colon after at least one character;
        // indented lines carry the aliases of the header above.
        if (first != u' ' && first != u'\t' && line.indexOf(u':') >= 1) {
            const qsizetype colon = line.indexOf(u':');
            const QString name = line.left(colon);
            QString rest = line.mid(colon + 1).trimmed();
            // The last word is the primary prefix with its colon. From "Monaco: 14: 27: EU: 43.73:
            // -7.40: -1.0: 3A:" come the name "Monaco", the primary "3A" and the rest
            // "14:27:EU:43.73:-7.40:-1.0:" once blanks and tabs are gone.
            const qsizetype blank = rest.lastIndexOf(u' ');
            const QString word = rest.mid(blank + 1);
            primary = word.left(word.size() - 1).toUpper();
            rest.truncate(blank + 1);
            rest.remove(u' ');
            rest.remove(u'\t');
            const QString key = EntityKey(primary);
            const auto entity = key.isEmpty() ? entities.constEnd() : entities.constFind(key.toUpper());
            if (entity == entities.constEnd())
                continue;
            // The number is the second field of the entity value: "Monaco;260" gives 260. Without
            // a readable number no country line is made.
            const QString number = entity->Value.section(u';', 1, 1).trimmed();
            bool ok = false;
            const int dxcc = number.toInt(&ok);
            if (!ok) {
                qCWarning(lcCountryData).noquote() << "Entity" << key << "has no DXCC number:" << entity->Value;
                continue;
            }
            // No separator stands between %3 and %4 because the rest already ends in a colon. The
            // Monaco header with entity index 0 gives
            // "3A=Monaco:14:27:EU:43.73:-7.40:-1.0:260:0:".
            countries.insert(QStringLiteral("%1=%2:%3%4:%5:").arg(primary, name, rest).arg(dxcc).arg(entity->Index));
            // The primary prefix is entered as a prefix of itself, so it can be found even when
            // the alias lines do not repeat it.
            prefixes.insert(primary + u'=' + primary);
        } else if (first == u' ' || first == u'\t') {
            if (primary.isEmpty())
                continue;
            const QString aliases = line.trimmed();
            for (QString token : aliases.split(u',')) {
                // The semicolon ends an entity's alias list; it and anything after it in the token
                // are dropped.
                const qsizetype semi = token.indexOf(u';');
                if (semi >= 0)
                    token.truncate(semi);
                StoreToken(token, primary, prefixes, calls);
            }
        }
    }

    // The stamp comes last on purpose: should replacing one of the look-ups fail, the new stamp is
    // not recorded.
    return SaveAll(OutFolder, {{QStringLiteral("country.dat"), SortedUnique(countries)},
                               {QStringLiteral("prefix.dat"), SortedUnique(prefixes)},
                               {QStringLiteral("call.dat"), SortedUnique(calls)},
                               {QLatin1String(kCountrySourceFile), {CountryListStamp(CtyPath)}}});
}

bool TDXDataFiles::CreateDataFiles()
{
    return CreateDataFiles(CountryListFile(), DXCCEntityLines(), CommonDataFolder());
}

bool TDXDataFiles::CreateCallAreaFile(const QString& WtModPath, const QString& OutFolder)
{
    if (!QFileInfo::exists(WtModPath))
        return false;
    QSet<QString> areas;
    QString primary, area;
    for (const QString& line : ReadTextLines(WtModPath)) {
        if (line.isEmpty() || line.startsWith(QLatin1String("# ADIF ")))
            continue;
        const QString trimmed = line.trimmed();
        // A header needs a colon and a blank inside the line, since its last word is taken as the
        // primary prefix. Lines starting with "# " are excluded below because an area name may
        // hold a colon too.
        const bool header = line.at(0) != u' ' && line.indexOf(u':') >= 1 && trimmed.lastIndexOf(u' ') > 0;
        if (header && !line.startsWith(QLatin1String("# "))) {
            const QString word = trimmed.mid(trimmed.lastIndexOf(u' ') + 1);
            primary = word.left(word.size() - 1).toUpper();
        } else if (line.startsWith(QLatin1String("# "))) {
            area = line.mid(2).trimmed();
        } else if (line.contains(u'<')) {
            QString rest = trimmed;
            // Offsets between tildes are removed from the whole line first, so they cannot end up
            // in a call. A tilde without a partner ends the loop, which would otherwise find it
            // forever.
            for (qsizetype a = rest.indexOf(u'~'); a >= 0; a = rest.indexOf(u'~')) {
                const qsizetype b = rest.indexOf(u'~', a + 1);
                if (b < 0)
                    break;
                rest.remove(a, b - a + 1);
            }
            QString cq, itu;
            // One entry is used up per pass. For primary K and area "New England",
            // "W1(5)[8]<42.0/71.5>" gives "W1=K;New England;05;08;42.0;71.5;". The pass removes at
            // least the "<" it found, so the loop ends even on a broken entry.
            while (rest.contains(u'<')) {
                if (rest.startsWith(u','))
                    rest.remove(0, 1);
                if (rest.startsWith(u'='))
                    rest.remove(0, 1);
                // Zone groups count only inside this entry, before its position.
                const qsizetype lt = rest.indexOf(u'<');
                for (auto [open, close, zone] : {std::tuple{u'(', u')', &cq}, std::tuple{u'[', u']', &itu}}) {
                    const qsizetype a = rest.indexOf(open);
                    const qsizetype b = rest.indexOf(close, a + 1);
                    // The "<" is searched again for the closing bracket because removing the first
                    // group shifts the text left, which makes lt too large for the second.
                    if (a >= 0 && a < lt && b > a && b < rest.indexOf(u'<')) {
                        *zone = TwoDigits(rest.mid(a + 1, b - a - 1).trimmed());
                        rest.remove(a, b - a + 1);
                    }
                }
                const qsizetype open = rest.indexOf(u'<');
                const QString callPart = rest.left(open).trimmed();
                rest.remove(0, open + 1);
                const qsizetype slash = rest.indexOf(u'/');
                // Without a slash the latitude is empty and the next line removes nothing, since
                // slash + 1 is then 0; the missing ">" below is handled alike.
                const QString lat = rest.left(slash < 0 ? 0 : slash).trimmed();
                rest.remove(0, slash + 1);
                const qsizetype close = rest.indexOf(u'>');
                const QString lon = rest.left(close < 0 ? 0 : close).trimmed();
                rest.remove(0, close + 1);
                if (!callPart.isEmpty())
                    areas.insert(QStringLiteral("%1=%2;%3;%4;%5;%6;%7;").arg(callPart, primary, area, cq, itu, lat, lon));
            }
        }
    }
    return SaveAll(OutFolder, {{QStringLiteral("callarea.dat"), SortedUnique(areas)}});
}

bool TDXDataFiles::CreateCallAreaFile()
{
    return CreateCallAreaFile(CommonDataFilePath(QStringLiteral("cty_wt_mod.dat")), CommonDataFolder());
}
