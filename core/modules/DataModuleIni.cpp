/*
 * Keeps the program's settings in an ini object in memory and in plain members the windows use.
 * Open loads a file, IniRead copies its values into the members, and IniWrite copies them back and
 * saves through Update. Other modules share the same ini object through DMIni(), so what they want
 * saved must be written before Update runs. Open and Close replace that object, which ends any
 * reference to it taken earlier.
 */
#include "core/modules/DataModuleIni.h"

#include <QtGlobal>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

TDMIni* g_instance = nullptr;

const QString General = QStringLiteral("General");
const QString WinKey = QStringLiteral("WinKey");
const QString RotatorPresetsSection = QStringLiteral("RotatorPresets");
const QString DataFiles = QStringLiteral("DataFiles");

void ReadPosition(const platform::TMemIniFile& ini, const QString& prefix, TPanelPosition& p)
{
    // The prefix and the field name form the key, so "LogWindow" gives "LogWindowVisible". The
    // member's current value is the default and survives a missing key.
    p.Visible = ini.ReadBool(General, prefix + "Visible", p.Visible);
    p.ControlIndex = ini.ReadInteger(General, prefix + "ControlIndex", p.ControlIndex);
    p.Height = ini.ReadInteger(General, prefix + "Height", p.Height);
    p.Width = ini.ReadInteger(General, prefix + "Width", p.Width);
}

void WritePosition(platform::TMemIniFile& ini, const QString& prefix, const TPanelPosition& p)
{
    ini.WriteBool(General, prefix + "Visible", p.Visible);
    ini.WriteInteger(General, prefix + "ControlIndex", p.ControlIndex);
    ini.WriteInteger(General, prefix + "Height", p.Height);
    ini.WriteInteger(General, prefix + "Width", p.Width);
}

// A preset line "name=direction" counts only with both parts present.
bool SplitPreset(const QString& line, QString& name, QString& direction)
{
    // The first equals sign divides the line, so later ones belong to the direction. "Europe =
    // 320" gives "Europe" and "320", while "Europe=" is refused. The output texts may have been
    // changed even when the result is false.
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    name = line.left(eq).trimmed();
    direction = line.mid(eq + 1).trimmed();
    return !name.isEmpty() && !direction.isEmpty();
}

} // namespace

// Starts with an ini object that has no file, so FIni is never null and the module can be used
// before Open.
TDMIni::TDMIni() : FIni(std::make_unique<platform::TMemIniFile>())
{
    g_instance = this;
}

TDMIni::~TDMIni()
{
    if (g_instance == this)
        g_instance = nullptr;
}

TDMIni& DMIni()
{
    if (!g_instance)
        qFatal("The settings module is used before it was created or after it was destroyed");
    return *g_instance;
}

bool TDMIni::Open(const QString& Filename, QString* error)
{
    // Only loads the file; the members keep their values until IniRead is called.
    FIni = std::make_unique<platform::TMemIniFile>(Filename);
    FOpen = true;
    if (!FIni->LoadError().isEmpty()) {
        // The caller may pass null for the error text; the reason is logged in either case.
        if (error)
            *error = FIni->LoadError();
        qWarning("Settings file %s cannot be read: %s", qUtf8Printable(Filename), qUtf8Printable(FIni->LoadError()));
        return false;
    }
    return true;
}

QString TDMIni::EncodingNote() const
{
    const QList<int> lines = FIni->LinesReadAsWindows1252();
    // An empty note means that no line needed the Windows-1252 reading, so there is nothing to
    // tell the user.
    if (lines.isEmpty())
        return QString();
    const QString tail = QStringLiteral(" not UTF-8 and %1 read as Windows-1252 (the encoding of the Windows "
                                        "version); %2 characters are kept and saved as UTF-8.");
    if (lines.size() == 1)
        return QStringLiteral("Settings file: line %1 was").arg(lines.first()) + tail.arg(u"was"_s, u"its"_s);
    // Up to five lines are named in full, as in "3, 7 and 9". With seven lines the first five are
    // named, followed by "and 2 more".
    constexpr qsizetype kNamed = 5;
    QStringList named;
    for (qsizetype i = 0; i < std::min(lines.size(), kNamed); ++i)
        named << QString::number(lines[i]);
    QString list;
    if (lines.size() > kNamed)
        list = named.join(u", "_s) + QStringLiteral(" and %1 more").arg(lines.size() - kNamed);
    else
        list = named.mid(0, named.size() - 1).join(u", "_s) + u" and "_s + named.last();
    return u"Settings file: lines "_s + list + u" were"_s + tail.arg(u"were"_s, u"their"_s);
}

void TDMIni::Close()
{
    // Goes back to an empty ini without a file. Nothing is saved here, so changes not yet passed
    // to Update are dropped; the members keep their values.
    FIni = std::make_unique<platform::TMemIniFile>();
    FOpen = false;
}

// Every value keeps its current one when its key is missing or malformed;
// values a window cannot show (a view mode beyond 2, a width below 1) too.
void TDMIni::IniRead()
{
    const platform::TMemIniFile& ini = *FIni;

    const int32_t role = ini.ReadInteger(General, "ApplicationType", int32_t(Application.ApplicationType));
    // The number is checked before the cast, so a role outside the enum is ignored. The role must
    // be read first because the window settings below depend on it.
    if (role >= int32_t(TApplicationType::isLocal) && role <= int32_t(TApplicationType::isRemoteClient))
        Application.ApplicationType = TApplicationType(role);
    const bool remoteServer = Application.ApplicationType == TApplicationType::isRemoteServer;

    Application.LastSetting = ini.ReadString(General, "LastSetting", Application.LastSetting);
    Application.LastMenuNo = ini.ReadInteger(General, "LastMenuNo", Application.LastMenuNo);
    const int32_t view = ini.ReadInteger(General, "CompactView", CompactView);
    // Checked before narrowing to eight bits: a stored 258 would otherwise turn into 2 and pass
    // for a valid view.
    if (view >= 0 && view <= 2)
        CompactView = uint8_t(view);
    const int32_t width = ini.ReadInteger(General, "NormalWidth", NormalWidth);
    if (width > 0)
        NormalWidth = width;
    RotorPushAndHold = ini.ReadBool(General, "RotorPushAndHold", RotorPushAndHold);
    DataFilesURL = ini.ReadString(DataFiles, "URL", DataFilesURL);

    // The keyer decides whether the CW window exists; a remote-base server
    // shows none of the operating windows.
    PositionCW.Use = ini.ReadBool(WinKey, "UseWinKey", true);
    ReadPosition(ini, "CWWindow", PositionCW);
    // Without the keyer the window is also marked as not visible. On a remote-base server only Use
    // is cleared, so the stored Visible is kept and IniWrite writes it back unchanged.
    if (!PositionCW.Use)
        PositionCW.Visible = false;
    else if (remoteServer)
        PositionCW.Use = false;

    PositionMessages.Use = !remoteServer;
    ReadPosition(ini, "DVKWindow", PositionMessages);
    PositionLog.Use = !remoteServer;
    ReadPosition(ini, "LogWindow", PositionLog);

    ReadPosition(ini, "RCMWindow", PositionRCM);
    ReadPosition(ini, "RTTYWindow", PositionRTTY);
    ReadPosition(ini, "RotatorWindow", PositionRotator);

    // For the playback window the Height and Width members hold its top and left position, as the
    // keys show. IniWrite uses them the same way.
    PositionPlayBack.Visible = ini.ReadBool(General, "PlayBackWindowVisible", PositionPlayBack.Visible);
    PositionPlayBack.Height = ini.ReadInteger(General, "PlayBackWindowTop", PositionPlayBack.Height);
    PositionPlayBack.Width = ini.ReadInteger(General, "PlayBackWindowLeft", PositionPlayBack.Width);

    // The lines are kept as they stand in the file, incomplete ones too; the filtering is done
    // where they are shown or written.
    RotatorPresets = ini.ReadSectionValues(RotatorPresetsSection);
    BuildPresetItems();
}

bool TDMIni::IniWrite(QString* error)
{
    platform::TMemIniFile& ini = *FIni;
    ini.WriteString(General, "LastSetting", Application.LastSetting);
    ini.WriteInteger(General, "LastMenuNo", Application.LastMenuNo);
    // A program saving beside another runs in a role of its own: the
    // stored role is the other program's.
    if (!MergeOnSave)
        ini.WriteInteger(General, "ApplicationType", int32_t(Application.ApplicationType));
    ini.WriteInteger(General, "CompactView", CompactView);
    ini.WriteInteger(General, "NormalWidth", NormalWidth);
    ini.WriteBool(General, "RotorPushAndHold", RotorPushAndHold);
    // No address is no key: a file that never named one stays as it was.
    if (DataFilesURL.isEmpty())
        ini.DeleteKey(DataFiles, "URL");
    else
        ini.WriteString(DataFiles, "URL", DataFilesURL);

    WritePosition(ini, "DVKWindow", PositionMessages);
    // Use is written under the bare window name. IniRead does not read this key back: it works out
    // Use for the CW and log windows from the keyer setting and the role.
    ini.WriteBool(General, "CWWindow", PositionCW.Use);
    WritePosition(ini, "CWWindow", PositionCW);
    ini.WriteBool(General, "LogWindow", PositionLog.Use);
    WritePosition(ini, "LogWindow", PositionLog);
    ini.WriteBool(General, "RCMWindow", PositionRCM.Use);
    WritePosition(ini, "RCMWindow", PositionRCM);
    WritePosition(ini, "RotatorWindow", PositionRotator);
    WritePosition(ini, "RTTYWindow", PositionRTTY);
    ini.WriteBool(General, "PlayBackWindowVisible", PositionPlayBack.Visible);
    ini.WriteInteger(General, "PlayBackWindowTop", PositionPlayBack.Height);
    ini.WriteInteger(General, "PlayBackWindowLeft", PositionPlayBack.Width);

    // The section is emptied first, or presets that were removed or renamed would stay in the
    // file. Lines without a name or a direction are not written.
    ini.EraseSection(RotatorPresetsSection);
    for (const QString& line : RotatorPresets) {
        QString name, direction;
        if (SplitPreset(line, name, direction))
            ini.WriteString(RotatorPresetsSection, name, direction);
    }
    BuildPresetItems();

    return Update(error);
}

bool TDMIni::Update(QString* error)
{
    QString why;
    // With MergeOnSave the file is updated by merging, otherwise by a plain update. A failure is
    // logged and returned, and the values stay in memory, so saving can be tried again.
    if (MergeOnSave ? FIni->UpdateFileMerged(&why) : FIni->UpdateFile(&why))
        return true;
    qWarning("Settings not saved: %s", qUtf8Printable(why));
    if (error)
        *error = why;
    return false;
}

void TDMIni::BuildPresetItems()
{
    // Rebuilds the texts for display: "Europe=320" becomes "Europe (320°)". Incomplete lines are
    // skipped, so an index in this list need not match the one in RotatorPresets.
    RotatorPresetItems.clear();
    for (const QString& line : RotatorPresets) {
        QString name, direction;
        if (SplitPreset(line, name, direction))
            RotatorPresetItems.append(QStringLiteral("%1 (%2\u00B0)").arg(name, direction));
    }
}
