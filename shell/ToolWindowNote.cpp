/*
 * Builds a lowered, captionless panel around one centred, word-wrapped label, whose sentence is
 * put together once from the given name; Text() reads it back from the label, which is the only
 * place the wording is kept.
 */
#include "shell/ToolWindowNote.h"

#include "widgets/Colors.h"

#include <QLabel>
#include <QVBoxLayout>

TToolWindowNote::TToolWindowNote(const QString& what, QWidget* parent) : widgets::TRCPanel(parent)
{
    SetShowCaption(false);
    SetBevelOuter(widgets::TBevelCut::bvLowered);
    SetColor(widgets::FromBGR(0x414141));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    FLabel = new QLabel(QStringLiteral("%1 is not available yet.").arg(what), this);
    FLabel->setWordWrap(true);
    FLabel->setAlignment(Qt::AlignCenter);
    QPalette pal = FLabel->palette();
    pal.setColor(QPalette::WindowText, widgets::FromBGR(widgets::clSilver));
    FLabel->setPalette(pal);
    layout->addWidget(FLabel);
}

QString TToolWindowNote::Text() const { return FLabel->text(); }
