/*
 * Places its items in one row from left to right, each at its own size, and never wraps.
 * minimumSize and setGeometry walk the items alike, with the same gap, the same SizeOf and the
 * same skipping of empty items; change one without the other and the row no longer fits its
 * contents.
 */
#include "shell/FlowLayout.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

TFlowLayout::TFlowLayout(QWidget* parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    // The row's widget is always exactly the row: what scrolls it needs its
    // true width.
    setSizeConstraint(QLayout::SetFixedSize);
}

TFlowLayout::~TFlowLayout()
{
    // takeAt returns null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void TFlowLayout::addItem(QLayoutItem* item)
{
    FItems.append(item);
    if (QWidget* w = item->widget())
        w->installEventFilter(this);
}

bool TFlowLayout::eventFilter(QObject* watched, QEvent* event)
{
    // The row is measured from the widgets' actual sizes, so a resized widget makes the cached
    // layout out of date.
    if (event->type() == QEvent::Resize)
        invalidate();
    return QLayout::eventFilter(watched, event);
}

QLayoutItem* TFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < FItems.size() ? FItems[index] : nullptr;
}

QLayoutItem* TFlowLayout::takeAt(int index)
{
    return index >= 0 && index < FItems.size() ? FItems.takeAt(index) : nullptr;
}

namespace {

// A tool window keeps the size it was given; the layout only places it.
QSize SizeOf(const QLayoutItem* item)
{
    if (const QWidget* w = item->widget())
        return w->size();
    return item->sizeHint();
}

} // namespace

QSize TFlowLayout::minimumSize() const
{
    const int gap = std::max(spacing(), 0);
    QSize size(0, 0);
    int shown = 0;
    for (const QLayoutItem* item : FItems) {
        // Hidden widgets count as empty and take neither width nor a gap.
        if (item->isEmpty())
            continue;
        const QSize one = SizeOf(item);
        size.rwidth() += one.width();
        size.setHeight(std::max(size.height(), one.height()));
        ++shown;
    }
    // Gaps lie only between shown items: widths 100 and 60 with a gap of 4 give 164. The max keeps
    // an empty row from going negative.
    size.rwidth() += gap * std::max(shown - 1, 0);
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void TFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = std::max(spacing(), 0);
    int x = area.x();
    for (QLayoutItem* item : FItems) {
        if (item->isEmpty())
            continue;
        const QSize size = SizeOf(item);
        // A widget gets back the size it already has, so it only moves and sends no new Resize to
        // eventFilter.
        item->setGeometry(QRect(QPoint(x, area.y()), size));
        x += size.width() + gap;
    }
}
