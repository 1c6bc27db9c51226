/*
 * Lists serial device paths together with their by-id links, and lets a replaceable function
 * supply the list instead.
 */
#include "platform/serial/SerialPortList.h"

#include <QDir>
#include <QFile>
#include <QSerialPortInfo>

#include <sys/stat.h>

namespace platform {

namespace {
TPortEnumerator& Enumerator()
{
    // Empty until set, which makes EnumerateSerialPorts fall back to the system list.
    static TPortEnumerator enumerator;
    return enumerator;
}
} // namespace

QStringList SystemSerialPorts()
{
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names << info.systemLocation();
    const QDir byId(QStringLiteral("/dev/serial/by-id"));
    // The links lead to device files, which entryList leaves out without QDir::System.
    for (const QString& link : byId.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        names << byId.absoluteFilePath(link);
    names.sort();
    names.removeDuplicates();
    return names;
}

QStringList EnumerateSerialPorts() { return Enumerator() ? Enumerator()() : SystemSerialPorts(); }

void SetPortEnumerator(TPortEnumerator enumerator) { Enumerator() = std::move(enumerator); }

bool IsCharacterDevice(const QString& path)
{
    if (path.isEmpty())
        return false;
    struct stat info {};
    // stat follows links, so a by-id link is judged by its target; a missing path gives false.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISCHR(info.st_mode);
}

} // namespace platform
