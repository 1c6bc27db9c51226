// Finds texts a user cannot read whole in a laid-out window: a label,
// button, check box or group-box title whose text is wider or taller than
// the room its widget gives it, text cut off by a parent, and two texts
// drawn over each other. Works on what the window shows now (hidden tabs
// and windows are skipped); show the window and let its layouts run first.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

class QComboBox;
class QLabel;
class QWidget;

namespace testsupport {

struct TUnreadableText {
    QString where; // object names from the window down, or class names
    QString text;
    QString why;
};

std::vector<TUnreadableText> UnreadableTexts(QWidget& window);

// A text the widget draws itself, aligned in its own rect (a bar's
// caption under its buttons): unreadable where it is wider than the widget
// or a shown child covers it or comes nearer than a small gap.
std::vector<TUnreadableText> TextUnderChildren(QWidget& owner, const QString& text, Qt::Alignment alignment);

// The closed drop-down lists (not the editable ones) whose shown text is
// wider than the room beside the arrow, cut off by a parent, or covered by
// a widget painted over it. Kept apart
// from UnreadableTexts: the windows that have not been checked for it yet
// would start failing there.
std::vector<TUnreadableText> UnreadableComboTexts(QWidget& window);
// The text a closed drop-down list paints.
QString ShownComboText(const QComboBox& box);

// Where a label shows the longest of a text's forms that its font lets it
// hold whole, each form between Prefix and Suffix: empty when it does,
// else what it shows instead and why. The forms are the test's own words,
// measured in the label's font.
QString NotLongestFormThatFits(const QLabel& label, const QStringList& forms, const QString& prefix = QString(),
                               const QString& suffix = QString());

// One line per finding, for a failure message, after a line naming the
// font set the texts were measured in.
QString Describe(const std::vector<TUnreadableText>& found);

// The font set the tests run under ("noto: Noto Sans Mono, Noto Sans"), or
// the machine's own fonts when the run did not choose one (see
// tests/fonts). The checks above fail a case that the run gives one font
// set alone: each is to run under every set.
QString FontSet();

} // namespace testsupport
