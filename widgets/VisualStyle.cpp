/*
 * Reads a style sheet from disk, applies it to the whole application and copies the resulting
 * palette colours into the active style for controls that paint themselves. The sheet has to be
 * applied before the colours are sampled. A QApplication must already exist, as both the sheet and
 * the probe widget depend on it.
 */
#include "widgets/VisualStyle.h"

#include "widgets/Colors.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QWidget>

Q_LOGGING_CATEGORY(lcStyle, "mavrotel.style", QtInfoMsg)

namespace widgets {

QString StyleFileName(const QString& ProgramFolder, const QString& ProgramName)
{
    return QDir(ProgramFolder).filePath(ProgramName + QStringLiteral(".qss"));
}

bool LoadStyleFile(const QString& FileName)
{
    QFile file(FileName);
    // A missing file is a normal case and returns silently; only a file that exists but cannot be
    // opened is logged.
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcStyle).noquote() << "Style file not read:" << QDir::toNativeSeparators(FileName)
                                     << file.errorString();
        return false;
    }
    const QString sheet = QString::fromUtf8(file.readAll());
    qApp->setStyleSheet(sheet);

    // The owner-drawn controls paint themselves; they read the colours a
    // plain widget gets from the sheet.
    QWidget probe;
    // The probe is never shown, so polishing is forced here; otherwise its palette might not yet
    // reflect the sheet.
    probe.ensurePolished();
    const QPalette pal = probe.palette();
    widgets::TVisualStyle style;
    style.Enabled = true;
    style.PanelEdgeHighlight = pal.color(QPalette::Active, QPalette::Light);
    style.PanelEdgeShadow = pal.color(QPalette::Active, QPalette::Dark);
    style.PanelText = pal.color(QPalette::Active, QPalette::WindowText);
    style.LabelText = pal.color(QPalette::Active, QPalette::WindowText);
    style.LabelTextDisabled = pal.color(QPalette::Disabled, QPalette::WindowText);
    widgets::SetActiveStyle(style);
    return true;
}

} // namespace widgets
