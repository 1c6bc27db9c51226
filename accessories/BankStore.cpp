/*
 * Answers bank queries from an ini file that is read anew on each call, so there is no cache to
 * keep in step.
 */
#include "accessories/BankStore.h"

#include "platform/core/IniFile.h"

#include <QFileInfo>

std::optional<QStringList> TIniBankStore::Banks() const
{
    if (!QFileInfo(FFileName).isFile())
        return std::nullopt;
    const platform::TMemIniFile ini(FFileName);
    return ini.ReadSections();
}

std::optional<QMap<int, QString>> TIniBankStore::MessageNames(const QString& Bank) const
{
    if (!QFileInfo(FFileName).isFile())
        return std::nullopt;
    const platform::TMemIniFile ini(FFileName);
    // A missing section gives no value, while a section without msgName keys gives an empty map.
    if (!ini.SectionExists(Bank))
        return std::nullopt;
    QMap<int, QString> names;
    for (int i = 0; i < 9; ++i) {
        const QString key = QStringLiteral("msgName%1").arg(i);
        if (ini.ValueExists(Bank, key))
            names.insert(i, ini.ReadString(Bank, key, QString()));
    }
    return names;
}
