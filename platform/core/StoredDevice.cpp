/*
 * Moves a settings section from a device number to a device name. Read hands over a stored name at
 * once, or keeps a valid number in FNumber until Map gets a device list. Write stores whichever of
 * the two is current, so a save made before the list arrives loses nothing.
 */
#include "platform/core/StoredDevice.h"

#include "platform/core/IniFile.h"
#include "platform/core/MessageText.h"

namespace platform {

namespace {
const QString kDevice = QStringLiteral("Device");

// Written back as a 32-bit integer while it waits, so no larger.
std::optional<uint32_t> ParseNumber(const QString& Stored)
{
    bool ok = false;
    const int number = Stored.trimmed().toInt(&ok);
    if (!ok || number < 0)
        return std::nullopt;
    return uint32_t(number);
}
} // namespace

void TStoredDeviceNumber::Map(const std::optional<QStringList>& Listed,
                              const std::function<void(const QString& Name)>& SetName)
{
    if (!FNumber || !Listed)
        return;
    const uint32_t number = *FNumber;
    // With three devices listed, number 2 gives the last name and 3 gives the empty one. A list
    // that is present but empty therefore settles the number too.
    const QString name = number < uint32_t(Listed->size()) ? Listed->at(qsizetype(number)) : QString();
    SetName(name);
    FNumber.reset();
    if (OnMapped)
        OnMapped(QString::number(number), name);
}

void TStoredDeviceNumber::Read(const TMemIniFile& Ini, const QString& Section, const QString& NumberKey,
                               const std::function<void(const QString& Name)>& SetName)
{
    if (Ini.ValueExists(Section, kDevice)) {
        SetName(Ini.ReadString(Section, kDevice, QString()));
        return;
    }
    if (!Ini.ValueExists(Section, NumberKey))
        return;
    const QString stored = Ini.ReadString(Section, NumberKey, QString());
    if (const std::optional<uint32_t> number = ParseNumber(stored)) {
        SetName(QString()); // clears a number waiting before
        // Set after SetName, so that a setter calling Forget does not drop the number just read.
        FNumber = number;
        return;
    }
    SetName(QString());
    FNumber.reset();
    if (OnMapped)
        OnMapped(stored, QString());
}

void TStoredDeviceNumber::Write(TMemIniFile& Ini, const QString& Section, const QString& NumberKey,
                                const QString& Name) const
{
    if (FNumber) {
        Ini.WriteInteger(Section, NumberKey, int32_t(*FNumber));
        return;
    }
    Ini.WriteString(Section, kDevice, Name);
    // With the old key gone, the name is all the next Read finds.
    Ini.DeleteKey(Section, NumberKey);
}

QString TStoredDeviceNumber::Sentence(const QString& What, const QString& Stored, const QString& Name)
{
    // Parsed again to tell the cases apart: "-1" or "abc" ends here, while "7" with an empty name
    // gets the next sentence. Passing the texts to arg together fills the places in one pass, so a
    // "%2" inside a name stays as it is.
    if (!ParseNumber(Stored))
        return QStringLiteral("%1: the stored device number \"%2\" names no device; the default device is used and saved.")
            .arg(What, Shortened(Stored));
    if (Name.isEmpty())
        return QStringLiteral("%1: the stored device number %2 was taken as the default device (no device had that "
                              "place) and saved so.")
            .arg(What, Shortened(Stored));
    return QStringLiteral("%1: the stored device number %2 was taken as \"%3\" and saved by that name.")
        .arg(What, Shortened(Stored), Shortened(Name));
}

} // namespace platform
