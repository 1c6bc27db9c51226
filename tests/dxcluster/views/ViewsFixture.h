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

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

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

} // namespace viewstest
