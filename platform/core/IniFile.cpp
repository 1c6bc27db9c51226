/*
 * Keeps an INI file in memory as ordered sections of lines, so comments, bare lines and their
 * order survive a rewrite. Loading decodes the bytes into lines, and SetStrings sorts these into
 * the sections that the readers search without regard to case. WriteString, DeleteKey and
 * EraseSection change the memory and also record what they changed. UpdateFile then saves the
 * memory whole, while UpdateFileMerged replays the records onto a fresh read of the file. Both
 * save through WriteLines, which refuses while a load error stands, so a file that could not be
 * read is not overwritten.
 */
#include "platform/core/IniFile.h"

#include "platform/core/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <iterator>

namespace platform {

namespace {

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool Same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A line break inside a stored text would split it into lines of its own
// (and could forge keys), so it becomes a blank.
QString OneLine(const QString& text)
{
    if (!text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString s = text;
    // The pair goes first so that it becomes one blank: "a\r\nb" gives "a b", not two blanks.
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    return s;
}

// Each line in the encoding it is in: the old Windows version wrote
// Windows-1252, and a hand edit may leave one such line in a UTF-8 file.
// Deciding for the whole file would turn every other line's characters into
// mojibake. Every byte has a Windows-1252 meaning here (the five undefined
// ones keep their C1 code point), so no line loses a character.
QStringList DecodeLines(QByteArray bytes, QList<int>& windows1252)
{
    windows1252.clear();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // When the whole text is valid UTF-8, no line needs a test of its own and windows1252 stays
    // empty. A carriage return before the line feed is left on the line; SetStrings trims it off.
    if (IsValidUtf8(bytes))
        return QString::fromUtf8(bytes).split(u'\n');
    QStringList lines;
    int number = 0;
    // Splitting the raw bytes cannot cut a character, since the line feed byte does not occur
    // inside a UTF-8 sequence. The line numbers collected count from 1.
    for (const QByteArray& raw : bytes.split('\n')) {
        ++number;
        if (IsValidUtf8(raw)) {
            lines.append(QString::fromUtf8(raw));
        } else {
            lines.append(DecodeWindows1252(raw));
            windows1252.append(number);
        }
    }
    return lines;
}

} // namespace

// Takes an optional sign, then decimal digits, or hex digits after "$" or "0x". Blanks, an empty
// text or a sign alone give false, and value is then left as it was.
bool TryStrToInt(const QString& text, int32_t& value)
{
    int i = 0;
    const int n = int(text.size());
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && text[i] == u'$') {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    if (i >= n)
        return false;

    uint64_t magnitude = 0;
    for (; i < n; ++i) {
        // isDigit also accepts the digits of other scripts, so the test against 128 keeps to 0 to
        // 9.
        const int d = hex ? HexDigit(text[i]) : (text[i].isDigit() && text[i].unicode() < 128 ? text[i].unicode() - u'0' : -1);
        if (d < 0)
            return false;
        magnitude = magnitude * (hex ? 16 : 10) + uint64_t(d);
        // Checked after each digit, so the next step starts from 32 bits at most and cannot
        // overflow the 64-bit magnitude, however long the text is.
        if (magnitude > 0xFFFFFFFFull)
            return false;
    }
    // Hex stands for a bit pattern, so all 32 bits are allowed: "$FFFFFFFF" gives -1, and so does
    // "-$1".
    if (hex) {
        const uint32_t bits = uint32_t(magnitude);
        value = negative ? int32_t(0u - bits) : int32_t(bits);
        return true;
    }
    // The negative range reaches one further: "-2147483648" passes, "2147483648" does not. The
    // negation below is done in 64 bits because 2147483648 has no int32_t form.
    if (negative ? magnitude > 0x80000000ull : magnitude > 0x7FFFFFFFull)
        return false;
    value = negative ? int32_t(-int64_t(magnitude)) : int32_t(magnitude);
    return true;
}

TMemIniFile::TMemIniFile(const QString& fileName) : fileName_(fileName)
{
    if (!fileName_.isEmpty())
        LoadFromDisk();
}

// A file that does not exist counts as a successful load of nothing. A file that exists but cannot
// be read leaves its reason in loadError_, which blocks later saves.
bool TMemIniFile::LoadFromDisk()
{
    QFile file(fileName_);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        loadError_ = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        loadError_ = file.errorString();
        return false;
    }
    SetStrings(DecodeLines(bytes, windows1252Lines_));
    // Must follow SetStrings, whose Clear marks everything as replaced; memory and file agree now,
    // so nothing is pending.
    ForgetChanges();
    return true;
}

void TMemIniFile::SetStrings(const QStringList& lines)
{
    Clear();
    Section* current = nullptr;
    for (const QString& raw : lines) {
        const QString s = raw.trimmed();
        if (s.isEmpty())
            continue;
        if (s.startsWith(u'[') && s.endsWith(u']') && s.size() >= 2) {
            const QString name = s.mid(1, s.size() - 2).trimmed();
            // A section header that appears twice continues the first one, so a name has one
            // section here. The push_back may move the sections, which is why current is set again
            // right after it.
            current = Find(name);
            if (!current) {
                sections_.push_back(Section{name, {}});
                current = &sections_.back();
            }
            continue;
        }
        // Lines before the first header are kept for the rewrite, but the readers do not find keys
        // among them.
        if (!current) {
            preamble_.append(s);
            continue;
        }
        if (s.startsWith(u';')) {
            current->lines.push_back(Line{Kind::Comment, s, {}});
            continue;
        }
        // The first "=" divides the line, so "Path = a=b" gives the name "Path" and the value
        // "a=b".
        const qsizetype eq = s.indexOf(u'=');
        if (eq < 0)
            current->lines.push_back(Line{Kind::Bare, s, {}});
        else
            current->lines.push_back(Line{Kind::Value, s.left(eq).trimmed(), s.mid(eq + 1).trimmed()});
    }
}

QStringList TMemIniFile::GetStrings() const
{
    QStringList out = preamble_;
    for (const Section& section : sections_) {
        out.append(u'[' + section.name + u']');
        // Comments and bare lines hold their whole text in name. The blank line added after each
        // section is skipped by SetStrings, so blanks do not pile up over repeated saves.
        for (const Line& line : section.lines)
            out.append(line.kind == Kind::Value ? line.name + u'=' + line.value : line.name);
        out.append(QString());
    }
    return out;
}

void TMemIniFile::Clear()
{
    preamble_.clear();
    sections_.clear();
    changes_.clear();
    replacedAll_ = true;
}

const TMemIniFile::Section* TMemIniFile::Find(const QString& section) const
{
    for (const Section& s : sections_)
        if (Same(s.name, section))
            return &s;
    return nullptr;
}

TMemIniFile::Section* TMemIniFile::Find(const QString& section)
{
    return const_cast<Section*>(std::as_const(*this).Find(section));
}

// The first match wins when a file gives a key twice; WriteString changes that same one and drops
// the rest.
const TMemIniFile::Line* TMemIniFile::FindKey(const Section& s, const QString& ident) const
{
    for (const Line& line : s.lines)
        if (line.kind == Kind::Value && Same(line.name, ident))
            return &line;
    return nullptr;
}

QString TMemIniFile::ReadString(const QString& section, const QString& ident, const QString& def) const
{
    const Section* s = Find(section);
    const Line* line = s ? FindKey(*s, ident) : nullptr;
    return line ? line->value : def;
}

int32_t TMemIniFile::ReadInteger(const QString& section, const QString& ident, int32_t def) const
{
    const Section* s = Find(section);
    const Line* line = s ? FindKey(*s, ident) : nullptr;
    int32_t value = 0;
    return line && TryStrToInt(line->value, value) ? value : def;
}

bool TMemIniFile::ReadBool(const QString& section, const QString& ident, bool def) const
{
    // Any number but 0 is true; a text that is no number, such as "yes", gives def.
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TMemIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    // Cleaned before the search, so that the lookup, the stored name and the record all use the
    // same text.
    const QString sectionName = OneLine(section);
    Section* s = Find(sectionName);
    if (!s) {
        sections_.push_back(Section{sectionName, {}});
        s = &sections_.back();
    }
    const QString name = OneLine(ident);
    Record(Change::Write, sectionName, name);
    const auto same = [&](const Line& line) { return line.kind == Kind::Value && Same(line.name, name); };
    const auto first = std::find_if(s->lines.begin(), s->lines.end(), same);
    if (first == s->lines.end()) {
        s->lines.push_back(Line{Kind::Value, name, OneLine(value)});
        return;
    }
    first->name = name;
    first->value = OneLine(value);
    // A key given twice is one key: no stale copy stays behind to be read.
    s->lines.erase(std::remove_if(std::next(first), s->lines.end(), same), s->lines.end());
}

void TMemIniFile::WriteInteger(const QString& section, const QString& ident, int32_t value)
{
    WriteString(section, ident, QString::number(value));
}

void TMemIniFile::WriteBool(const QString& section, const QString& ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList TMemIniFile::ReadSection(const QString& section) const
{
    QStringList out;
    if (const Section* s = Find(section))
        for (const Line& line : s->lines)
            if (line.kind == Kind::Value)
                out.append(line.name);
    return out;
}

QStringList TMemIniFile::ReadSections() const
{
    QStringList out;
    for (const Section& s : sections_)
        out.append(s.name);
    return out;
}

QStringList TMemIniFile::ReadSectionValues(const QString& section) const
{
    QStringList out;
    if (const Section* s = Find(section))
        for (const Line& line : s->lines) {
            if (line.kind == Kind::Value)
                out.append(line.name + u'=' + line.value);
            else if (line.kind == Kind::Bare)
                out.append(line.name);
        }
    return out;
}

bool TMemIniFile::SectionExists(const QString& section) const
{
    return Find(section) != nullptr;
}

bool TMemIniFile::ValueExists(const QString& section, const QString& ident) const
{
    const Section* s = Find(section);
    return s && FindKey(*s, ident);
}

void TMemIniFile::DeleteKey(const QString& section, const QString& ident)
{
    // Recorded even when the key is not in memory, since the file may have gained it after it was
    // loaded here.
    Record(Change::Delete, section, ident);
    Section* s = Find(section);
    if (!s)
        return;
    std::erase_if(s->lines, [&](const Line& line) { return line.kind == Kind::Value && Same(line.name, ident); });
}

void TMemIniFile::EraseSection(const QString& section)
{
    Record(Change::Erase, section);
    // Stopping at the first match is enough, because SetStrings and WriteString do not add a
    // second section of the same name.
    for (auto it = sections_.begin(); it != sections_.end(); ++it)
        if (Same(it->name, section)) {
            sections_.erase(it);
            return;
        }
}

bool TMemIniFile::UpdateFile(QString* error)
{
    if (!WriteLines(GetStrings(), error))
        return false;
    ForgetChanges();
    return true;
}

// Leaves the records of changes alone; the callers clear them after success, so a failed save can
// be tried again.
bool TMemIniFile::WriteLines(const QStringList& lines, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (fileName_.isEmpty())
        return fail(QStringLiteral("The settings have no file name"));
    if (!loadError_.isEmpty())
        return fail(QStringLiteral("%1 was not overwritten because it could not be read: %2")
                        .arg(QDir::toNativeSeparators(fileName_), loadError_));

    const QFileInfo info(fileName_);
    if (!QDir().mkpath(info.absolutePath()))
        return fail(QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(info.absolutePath())));

    // QSaveFile collects the bytes in a temporary file and replaces the target in commit, so a
    // failure before that leaves the old file in place. The permissions are set before the first
    // byte is written.
    QSaveFile file(fileName_);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(fileName_), file.errorString()));
    // The file holds passwords: owner-only on every save, also when it was
    // made readable to others by hand or by an older version.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return fail(QStringLiteral("Cannot make %1 private: %2").arg(QDir::toNativeSeparators(fileName_), file.errorString()));
    }

    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += '\n';
    }
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(fileName_), why));
    }
    if (!file.commit())
        return fail(QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(fileName_), file.errorString()));
    return true;
}

// The list is replayed in order by UpdateFileMerged. Writing a key, deleting it and writing it
// again leaves two records, the delete and then the write.
void TMemIniFile::Record(Change change, const QString& section, const QString& ident)
{
    // A later delete or erase makes the earlier records of what it removes
    // pointless; a repeated write adds nothing.
    const auto sameKey = [&](const ChangeRecord& r) {
        // An Erase concerns the whole section, so deleting or rewriting one key must not remove
        // it.
        return r.change != Change::Erase && Same(r.section, section) && Same(r.ident, ident);
    };
    switch (change) {
    case Change::Write:
        // An earlier Write can stand for this one: a delete or erase in between would have removed
        // it, and the replay takes the value from memory, not from the record.
        for (const ChangeRecord& r : changes_)
            if (r.change == Change::Write && sameKey(r))
                return;
        break;
    case Change::Delete:
        std::erase_if(changes_, sameKey);
        break;
    case Change::Erase:
        std::erase_if(changes_, [&](const ChangeRecord& r) { return Same(r.section, section); });
        break;
    }
    changes_.push_back(ChangeRecord{change, section, ident});
}

void TMemIniFile::ForgetChanges()
{
    changes_.clear();
    replacedAll_ = false;
}

// Keeps what others changed in the file since it was loaded. If this program wrote A=1 and someone
// else set B=5 on disk, the saved file has both; for a key changed on both sides, the value from
// here wins.
bool TMemIniFile::UpdateFileMerged(QString* error)
{
    // After Clear or SetStrings the records do not describe the whole difference from the file, so
    // the memory is written as it stands.
    if (replacedAll_) {
        if (!WriteLines(GetStrings(), error))
            return false;
        ForgetChanges();
        return true;
    }
    // The empty list does not reach the file, since WriteLines returns on the load error first.
    if (!loadError_.isEmpty())
        return WriteLines({}, error); // refused with the reason
    TMemIniFile disk(fileName_);
    if (!disk.LoadError().isEmpty()) {
        if (error)
            *error = QStringLiteral("%1 was not written because it could not be read again: %2")
                         .arg(QDir::toNativeSeparators(fileName_), disk.LoadError());
        return false;
    }
    for (const ChangeRecord& r : changes_) {
        switch (r.change) {
        case Change::Write:
            // Written and deleted again since: the delete follows.
            if (const Section* s = Find(r.section))
                if (const Line* line = FindKey(*s, r.ident))
                    disk.WriteString(s->name, line->name, line->value);
            break;
        case Change::Delete: disk.DeleteKey(r.section, r.ident); break;
        case Change::Erase: disk.EraseSection(r.section); break;
        }
    }
    // Written through this object, not through disk. Memory takes over the merged content only
    // after success, so a failed save leaves both the values and the records as they were.
    if (!WriteLines(disk.GetStrings(), error))
        return false;
    preamble_ = disk.preamble_;
    sections_ = std::move(disk.sections_);
    ForgetChanges();
    return true;
}

} // namespace platform
