// The small floating window with one button per playback channel of the
// radio's memories. It stays above other windows and lives as long as the
// main window; closing it only hides it. Each button follows its action
// (caption, hint, enabled state); until the playback module gives it real
// ones it holds five disabled placeholders.
#pragma once

#include "core/RCTypes.h"

#include <QList>
#include <QWidget>

class QAction;
class QToolButton;

class TPlaybackForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int kChannels = 5;

    // PlaybackWindowAction is unchecked and Position.Visible cleared when the
    // window is closed; both must outlive the window.
    TPlaybackForm(QAction* PlaybackWindowAction, TPanelPosition& Position, QWidget* parent = nullptr);

    // Binds the buttons to other actions (kChannels of them, in order).
    void SetActions(const QList<QAction*>& Actions);
    QToolButton* Button(int Index) const { return FButtons.value(Index); }
    const QList<QAction*>& Placeholders() const { return FPlaceholders; }

    // Always allows the close.
    bool FormCloseQuery();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QAction* FPlaybackWindowAction;
    TPanelPosition& FPosition;
    QList<QToolButton*> FButtons;
    QList<QAction*> FPlaceholders;
    bool FPlaced = false;
};
