// The "yyyy-mm-dd" field of the export and download dialogs: a masked line
// edit that takes digits only; a text that is no calendar date reads as an
// invalid date, so nothing goes out with it.
#pragma once

#include <QDate>
#include <QLineEdit>
#include <QString>

namespace logdialogs {

inline QLineEdit* MakeDateEdit(QWidget* Parent)
{
    auto* edit = new QLineEdit(Parent);
    edit->setObjectName(QStringLiteral("DateEdit"));
    edit->setInputMask(QStringLiteral("9999-99-99;_"));
    edit->setMaxLength(10);
    return edit;
}

inline void ShowDate(QLineEdit* Edit, const QDate& Date) { Edit->setText(Date.toString(QStringLiteral("yyyy-MM-dd"))); }

// The field holds no digit at all.
inline bool DateFieldEmpty(const QLineEdit* Edit)
{
    for (const QChar c : Edit->text())
        if (c.isDigit())
            return false;
    return true;
}

inline QDate DateOf(const QLineEdit* Edit)
{
    return QDate::fromString(Edit->text(), QStringLiteral("yyyy-MM-dd"));
}

} // namespace logdialogs
