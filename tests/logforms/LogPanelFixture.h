// A logging panel on a logbook in a temporary folder, with manual timers and
// a fixed UTC clock; the panel's own window is shown offscreen.
#pragma once

#include "logforms/LogPanel.h"
#include "widgets/RCLabel.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolders.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace logpaneltest {

// Base for the panel's test cases: each gets its own logbook folder, four entity lines and an
// opened panel. Time moves only when a test calls Advance on clock or timers, so dates in logged
// lines can be compared literally.
class LogPanelTest : public ::testing::Test {
protected:
    LogPanelTest()
    {
        folder = temp.Root() + "/logs";
        QDir().mkpath(folder);
        log.LogFolder = folder;
        log.LogFileName = "station.log";
        log.SetMyCall("XX1AA");
        log.LoadDXCCEntityLines({"K=United States;291", "KL=Alaska;6", "KH6=Hawaii;110", "DL=Fed. Rep. of Germany;230"});
        panel = std::make_unique<TLogPanel>();
        panel->SetLogInterface(&log);
        panel->SetLogQSOAction(&logQSO);
        panel->Open();
        panel->show();
        panel->OnFrequencyA = [this](int32_t f) { tuned << f; };
    }

    QString Path() const { return QDir(folder).filePath("station.log"); }
    // Reads the logbook from disk, not from the log's memory, so it shows what was really written.
    // A missing file and one holding only the header both give an empty list.
    QStringList FileLines() const
    {
        QFile f(Path());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
        if (!lines.isEmpty())
            lines.removeFirst(); // header
        return lines;
    }

    // Focus leaves a field as when the operator tabs away.
    static void Leave(QWidget* w)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w, &out);
    }
    static void Enter(QWidget* w)
    {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(w, &in);
    }
    void Type(QLineEdit* e, const QString& text) { QTest::keyClicks(e, text); }
    // Setting an index from code does not emit QComboBox's activated signal, so the change handler
    // is called directly afterwards. An unknown text gives index -1, which deselects.
    void SelectMode(const QString& mode)
    {
        panel->ModeEdit->setCurrentIndex(panel->ModeEdit->findText(mode));
        panel->ModeEditChange();
    }
    void SelectBand(const QString& band)
    {
        panel->BandEdit->setCurrentIndex(panel->BandEdit->findText(band));
        panel->BandEditChange();
    }

    testsupport::TempFolders temp;
    testsupport::ManualTimers timers;
    // The 37 seconds matter: regular logging writes 142500, contest logging keeps 14:25:37.
    testsupport::ManualClock clock{QDateTime(QDate(2026, 12, 12), QTime(14, 25, 37), Qt::UTC)};
    QString folder;
    TLogInterface log;
    QAction logQSO{"Log QSO"};
    // Declared after log and logQSO, so it is destroyed before the two objects whose addresses it
    // was given.
    std::unique_ptr<TLogPanel> panel;
    QList<int32_t> tuned;
};

} // namespace logpaneltest
