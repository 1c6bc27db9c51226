#include "shell/Playback.h"

#include "widgets/Colors.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>

TPlaybackForm::TPlaybackForm(QAction* PlaybackWindowAction, TPanelPosition& Position, QWidget* parent)
    : QWidget(parent), FPlaybackWindowAction(PlaybackWindowAction), FPosition(Position)
{
    setObjectName(QStringLiteral("PlaybackForm"));
    setWindowTitle(QStringLiteral("Playback"));
    // Set before the first show: new flags on a shown window hide it.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    setFixedSize(115, 126);

    // Small enough for "Playback Channel 5" on a 106 pixel button.
    const QFont font = widgets::MapFontPixels(QStringLiteral("Tahoma"), 10);
    QList<QAction*> placeholders;
    for (int i = 0; i < kChannels; ++i) {
        auto* action = new QAction(QStringLiteral("Playback Channel %1").arg(i + 1), this);
        action->setEnabled(false);
        placeholders << action;

        auto* button = new QToolButton(this);
        button->setGeometry(4, 4 + 24 * i, 106, 22);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setFont(font);
        FButtons << button;
    }
    FPlaceholders = placeholders;
    SetActions(placeholders);
}

void TPlaybackForm::SetActions(const QList<QAction*>& Actions)
{
    // An action left beside the new one gives the button a menu and an
    // arrow over its caption.
    for (int i = 0; i < FButtons.size() && i < Actions.size(); ++i) {
        QToolButton* button = FButtons[i];
        for (QAction* old : button->actions())
            button->removeAction(old);
        button->setDefaultAction(Actions[i]);
    }
}

bool TPlaybackForm::FormCloseQuery()
{
    if (FPlaybackWindowAction)
        FPlaybackWindowAction->setChecked(false);
    FPosition.Visible = false;
    return true;
}

void TPlaybackForm::closeEvent(QCloseEvent* event)
{
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

void TPlaybackForm::showEvent(QShowEvent* event)
{
    // Centred on the screen the first time; later where the user left it.
    if (!FPlaced) {
        FPlaced = true;
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QWidget::showEvent(event);
}
