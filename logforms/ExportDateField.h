// The "yyyy-mm-dd" field of the export and download dialogs: a masked line
// edit that takes digits only; a text that is no calendar date reads as an
// invalid date, so nothing goes out with it.
#pragma once

#include "platform/core/Clock.h"

#include <QDate>
#include <QLineEdit>
#include <QRadioButton>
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

// The "all QSOs, or QSOs since" choice both export dialogs offer; the date
// field starts disabled until "since" is chosen.
struct TExportSince {
    QRadioButton* AllRB = nullptr;
    QRadioButton* SinceRB = nullptr;
    QLineEdit* DateEdit = nullptr;
};

inline TExportSince MakeExportSince(QWidget* Parent)
{
    TExportSince out;
    out.AllRB = new QRadioButton(QStringLiteral("export all QSOs"), Parent);
    out.AllRB->setChecked(true);
    out.SinceRB = new QRadioButton(QStringLiteral("or export QSOs since:"), Parent);
    out.DateEdit = MakeDateEdit(Parent);
    out.DateEdit->setEnabled(false);
    return out;
}

// The first day to export as "yyyyMMdd": "19450101" for all QSOs; empty
// when the date typed is no calendar date.
inline QString ExportFrom(const QRadioButton* SinceRB, const QLineEdit* DateEdit)
{
    if (!SinceRB->isChecked())
        return QStringLiteral("19450101");
    const QDate date = DateOf(DateEdit);
    return date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : QString();
}

// Proposes the last export's date, else 1 January of this year.
inline void ProposeDate(QLineEdit* Edit, const QDate& Last)
{
    ShowDate(Edit, Last.isValid() ? Last : QDate(platform::CurrentLocal().date().year(), 1, 1));
}

} // namespace logdialogs
