// Stands in the tool-window row for a window that a later part of the
// program brings (message, CW, logging, RTTY windows, remote connection
// monitor). It takes that window's place and size and is shown and hidden
// by the same rules, so the row, the view sizes and the toggles behave as
// they will; its text says plainly that the window is not there yet.
#pragma once

#include "widgets/RCPanel.h"

class QLabel;

class TToolWindowNote : public widgets::TRCPanel {
    Q_OBJECT
public:
    // what: the window's name as a sentence starts, e.g. "The CW keyboard".
    TToolWindowNote(const QString& what, QWidget* parent = nullptr);

    QString Text() const;

private:
    QLabel* FLabel = nullptr;
};
