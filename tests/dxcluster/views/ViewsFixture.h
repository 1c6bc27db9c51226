// What the tests of the band map, the spot grid and the console share: a
// spot engine on the fixture's country data, manual timers and clock, spot
// lines in the cluster's columns, and a CAT engine on the in-memory radio.
#pragma once

#include "core/FTCATInterface.h"
#include "countrydata/DXDataFiles.h"
#include "dxcluster/DXSpots.h"
#include "tests/support/CountryDataFixture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SimulatedRadio.h"
#include "tests/support/TempFolders.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QMenu>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

// The window system's road for mouse events, the one QTest takes: Qt makes
// the double click, the enter and the leave from them as from a real mouse.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace viewstest {

// A spot line: spotter from 7, frequency right-aligned in 15-26, call
// 27-39, comment 40-70, time 71-75.
inline QString SpotLine(const QString& call, const QString& khz, const QString& comment = QStringLiteral("CQ"),
                        const QString& time = QStringLiteral("1208Z"), const QString& spotter = QStringLiteral("QX1AA"))
{
    QString line = (QStringLiteral("DX de ") + spotter + u':').leftJustified(14, u' ');
    line += khz.rightJustified(10, u' ') + QStringLiteral("  ");
    line += call.leftJustified(13, u' ');
    line += comment.leftJustified(31, u' ').left(31);
    return line + time;
}

inline QDateTime Utc(int h, int m) { return QDateTime(QDate(2026, 12, 12), QTime(h, m), Qt::UTC); }

// The CAT engine's commands go to the in-memory radio.
struct Station {
    Station() : radio(TTransceiver::FT2000)
    {
        engine.SetTransceiver(TTransceiver::FT2000);
        engine.OnCATCommandTX = [this](const QString& text) {
            sent << text;
            radio.Feed(text.toLatin1());
        };
        radio.OnOutput = [](const QByteArray&) {};
        engine.SetComState(TComState::csConnected);
        sent.clear();
    }
    testsupport::SimulatedRadio radio;
    TFTCATInterface engine;
    QStringList sent;
};

struct EngineFixture : ::testing::Test {
    void SetUp() override
    {
        SetInstalledCountryDataFolder(folders.Root() + "/none");
        ASSERT_TRUE(testsupport::CopyCountryFixture(CommonDataFolder()));
        spots = std::make_unique<TDXSpots>();
        spots->Open();
    }
    void TearDown() override { SetInstalledCountryDataFolder(installed); }
    // Lets queued notices (one refill or redraw per turn) run.
    static void Settle() { QCoreApplication::processEvents(); }

    QString installed = InstalledCountryDataFolder();
    testsupport::TempFolders folders;
    testsupport::ManualTimers timers;
    testsupport::ManualClock clock{Utc(12, 30)};
    std::unique_ptr<TDXSpots> spots;
};

// A mouse on a shown top-level widget, in its window's coordinates, with
// the time of each event in milliseconds.
struct Mouse {
    QWidget* window;
    int time = 100000;
    // Over another top-level widget (an open menu), in its coordinates.
    void SendTo(QWidget* top, QPoint at, Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type, int after)
    {
        time += after;
        QWindow* w = top->windowHandle();
        qt_handleMouseEvent(w, at, w->mapToGlobal(at), state, button, type, Qt::NoModifier, time);
        QCoreApplication::processEvents();
    }
    void Send(QPoint at, Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type, int after)
    {
        SendTo(window, at, state, button, type, after);
    }
    void Move(QPoint at, int after = 20) { Send(at, Qt::NoButton, Qt::NoButton, QEvent::MouseMove, after); }
    void Press(QPoint at, int after = 20) { Send(at, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, after); }
    void Release(QPoint at, int after = 20) { Send(at, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, after); }
    void Click(QPoint at)
    {
        Press(at);
        Release(at);
    }
    // The press opens a context menu where the platform does so, else the release.
    void RightClick(QPoint at)
    {
        Send(at, Qt::RightButton, Qt::RightButton, QEvent::MouseButtonPress, 20);
        Send(at, Qt::NoButton, Qt::RightButton, QEvent::MouseButtonRelease, 20);
    }
    // Onto an item of an open menu, as a hand moves.
    void MoveOnto(QMenu* menu, QAction* item, int after = 20)
    {
        const QPoint at = menu->actionGeometry(item).center();
        SendTo(menu, at + QPoint(0, 2), Qt::NoButton, Qt::NoButton, QEvent::MouseMove, after);
        SendTo(menu, at, Qt::NoButton, Qt::NoButton, QEvent::MouseMove, 20);
    }
    void Choose(QMenu* menu, QAction* item, int after = 20)
    {
        MoveOnto(menu, item, after);
        const QPoint at = menu->actionGeometry(item).center();
        SendTo(menu, at, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, 20);
        SendTo(menu, at, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, 20);
    }
    // The middle of a cell of a view in the window, where it is drawn now.
    QPoint On(const QAbstractItemView* view, const QModelIndex& index) const
    {
        return view->viewport()->mapTo(window, view->visualRect(index).center());
    }
};

} // namespace viewstest
