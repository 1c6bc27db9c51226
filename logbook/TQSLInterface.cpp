/*
 * Locates the TQSL program once, at construction, and lists the station locations set up in it.
 * Each way of not finding it leaves the path empty and fills the problem texts instead. The
 * installed flag is derived from the path, and the station file is read only when a program was
 * found.
 */
#include "logbook/TQSLInterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QXmlStreamReader>

TTQSLInterface::TTQSLInterface(const QString& ConfiguredPath)
{
    const QString setting = QStringLiteral("TQSLPath= under [LoTW] in the settings file");
    const QFileInfo configured(ConfiguredPath);
    if (ConfiguredPath.isEmpty()) {
        FTQSLPath = QStandardPaths::findExecutable(QStringLiteral("tqsl"));
        if (FTQSLPath.isEmpty()) {
            FProblem = QStringLiteral("TQSL not found: install the trustedqsl package, or name the program with %1")
                           .arg(setting);
            FProblemShortForms = {QStringLiteral("LoTW: TQSL not found, install trustedqsl"),
                                  QStringLiteral("LoTW: TQSL not found")};
        }
    } else if (!configured.exists()) {
        FProblem = QStringLiteral("TQSL not found at %1 (%2)").arg(ConfiguredPath, setting);
        FProblemShortForms = {QStringLiteral("TQSL not found at %1").arg(ConfiguredPath),
                              QStringLiteral("LoTW: TQSL not found at the path set"),
                              QStringLiteral("LoTW: TQSL not found")};
    } else if (!configured.isFile() || !configured.isExecutable()) {
        FProblem = QStringLiteral("TQSL at %1 is no program that can be run (%2)").arg(ConfiguredPath, setting);
        FProblemShortForms = {QStringLiteral("TQSL at %1 cannot be run").arg(ConfiguredPath),
                              QStringLiteral("LoTW: TQSL at the path set cannot be run"),
                              QStringLiteral("LoTW: TQSL cannot be run")};
    } else {
        FTQSLPath = configured.absoluteFilePath();
    }
    FTQSLInstalled = !FTQSLPath.isEmpty();
    if (FTQSLInstalled)
        FAllStationLocations = ReadStationLocations(StationDataFile());
}

QString TTQSLInterface::StationDataFile()
{
    const QString dir = qEnvironmentVariable("TQSLDIR");
    if (!dir.isEmpty())
        return QDir(dir).filePath(QStringLiteral("station_data"));
    return QDir(QDir::homePath()).filePath(QStringLiteral(".tqsl/station_data"));
}

// A file that is missing or has another root element gives an empty list. Damaged XML ends the
// loops early, and what was gathered until then is returned.
QStringList TTQSLInterface::ReadStationLocations(const QString& File)
{
    QStringList locations;
    QFile file(File);
    if (!file.open(QIODevice::ReadOnly))
        return locations;
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != u"StationDataFile")
        return locations;
    while (xml.readNextStartElement()) {
        if (xml.name() != u"StationData") {
            xml.skipCurrentElement();
            continue;
        }
        // Read before the loop below moves the reader on to the child elements, where these
        // attributes are no longer at hand.
        const QString name = xml.attributes().value(QStringLiteral("name")).toString();
        QString call;
        while (xml.readNextStartElement()) {
            if (xml.name() == u"CALL")
                call = xml.readElementText().trimmed();
            else
                xml.skipCurrentElement();
        }
        if (!name.isEmpty() && !call.isEmpty())
            locations << QStringLiteral("%1=%2").arg(call, name);
    }
    return locations;
}
