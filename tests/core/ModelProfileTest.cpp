// The per-model record against what the engine does with it.
#include "core/FTCATInterface.h"
#include "core/ModelProfile.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <set>

namespace {

class ModelProfileTest : public ::testing::TestWithParam<TTransceiver> {};

// The poll's last step asks for exactly the menus the engine applies.
TEST_P(ModelProfileTest, PollAsksForTheMenusTheEngineApplies)
{
    const TModelProfile& profile = ModelProfile(GetParam());
    std::set<int> polled, applied;
    for (const QString& read : QString::fromLatin1(profile.ParameterRequests->back()).split(u';'))
        polled.insert(read.mid(2).toInt());
    for (const TAppliedMenu& menu : profile.AppliedMenus)
        applied.insert(menu.MenuNo);
    EXPECT_EQ(polled, applied);
}

// The maximum power is defined once: the model switch and the menu's top
// value both give it.
TEST_P(ModelProfileTest, MaximumPowerComesFromTheRecord)
{
    const TModelProfile& profile = ModelProfile(GetParam());
    TFTCATInterface engine;
    engine.SetTransceiver(GetParam());
    EXPECT_EQ(engine.TX().MaximumPowerWatt(), profile.MaximumPowerWatt);
    if (profile.HasReducedPowerMenu()) {
        engine.TX().SetMaximumPowerMenu(1);
        EXPECT_EQ(engine.TX().MaximumPowerWatt(), profile.ReducedPowerWatts[1]);
        engine.TX().SetMaximumPowerMenu(3);
        EXPECT_EQ(engine.TX().MaximumPowerWatt(), profile.MaximumPowerWatt);
        EXPECT_LT(profile.ReducedPowerWatts[2], profile.MaximumPowerWatt);
    }
}

INSTANTIATE_TEST_SUITE_P(AllModels, ModelProfileTest,
                         ::testing::Values(TTransceiver::FT2000, TTransceiver::FT2000D, TTransceiver::FT950,
                                           TTransceiver::FTDX5000),
                         [](const auto& info) { return std::string(ModelProfile(info.param).Name); });

} // namespace
