// The tool-window row below the front panel: its widgets side by side in
// their insertion order, left to right, on one row that never wraps (a
// wrapped row would fall out of the panel's sight); the main window puts
// the row in a scroll area, so a row wider than its place scrolls. Hidden
// widgets take no place. Each widget keeps the size it was given: the
// layout only places it.
#pragma once

#include <QLayout>
#include <QList>

class TFlowLayout : public QLayout {
public:
    explicit TFlowLayout(QWidget* parent = nullptr);
    ~TFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(FItems.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    QSize sizeHint() const override { return minimumSize(); }
    // The whole row: the widths side by side, the tallest height.
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

protected:
    // A window that changes its own size makes room for itself.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QLayoutItem*> FItems;
};
