// A main window over the program's real data modules, with the settings
// file in a temporary folder, timers driven by hand and message boxes
// recorded instead of shown.
#pragma once

#include "core/modules/DataModule.h"
#include "core/modules/DataModuleFT2K.h"
#include "core/modules/DataModuleIni.h"
#include "core/FTCATInterface.h"
#include "platform/MessageBox.h"
#include "shell/MainForm.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/Pty.h"
#include "tests/support/SimulatedRadio.h"
#include "tests/support/TempFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

class MainFormTest : public ::testing::Test {
protected:
    MainFormTest()
    {
        platform::SetMessageAnswerer([this](const platform::MessageRequest& r) {
            messages.push_back(r);
            return r.defaultButton;
        });
    }

    ~MainFormTest() override
    {
        form.reset();
        dm.reset();
        ft2k.reset();
        ini.reset();
        platform::SetMessageAnswerer({});
    }

    QString SettingsPath() const { return folders.ConfigHome() + "/Mavrotel/Mavrotel.ini"; }

    void WriteSettings(const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(SettingsPath()).absolutePath());
        QFile f(SettingsPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(text), text.size());
    }

    // The modules in the program's order, then the window and its
    // FormCreate. No style file unless the test puts one in Root().
    void Create(const TMainFormNeighbours& neighbours = {}, int screenWidth = 1920,
                const TNeighbourModules& modules = {})
    {
        ini = std::make_unique<TDMIni>();
        ft2k = std::make_unique<TDMFT2K>();
        dm = std::make_unique<TDM>();
        dm->SetModules(modules);
        form = std::make_unique<TMainForm>();
        form->ScreenWidth = [screenWidth] { return screenWidth; };
        form->StyleFolder = folders.Root();
        form->SetNeighbours(neighbours);
        if (BeforeFormCreate)
            BeforeFormCreate(*form);
        form->FormCreate();
    }
    // Hands the window its other modules before it starts.
    std::function<void(TMainForm&)> BeforeFormCreate;

    // With a link path the radio is reached through it, as through a udev
    // name.
    bool OpenRadio(testsupport::SimulatedRadio& radio, const QString& linkPath = QString())
    {
        QString why;
        if (!radio.OpenPty(&why, linkPath)) {
            ADD_FAILURE() << why.toStdString();
            return false;
        }
        radio.SetClock([this] { return timers.Now(); });
        return true;
    }

    TFTCATInterface& Engine() { return ft2k->FTCATInterface(); }

    // The power query finds the radio, then the full poll runs to its end.
    // A model the radio turns out to be makes a new front panel; a second
    // round only runs when the first one's answers have not all arrived.
    void ConnectAndPoll(testsupport::SimulatedRadio& radio)
    {
        const int fa = radio.Value("FA").toInt();
        for (int round = 0; round < 2 && Engine().FrequencyA() != fa; ++round) {
            timers.Advance(TFTCATInterface::kPowerSwitchInterval);
            ASSERT_TRUE(testsupport::WaitUntil([&] { return Engine().ComState() == TComState::csConnected; }));
            ASSERT_TRUE(testsupport::WaitUntil([&] { return Engine().RequestTimer().Enabled(); }));
            for (int step = 0; step < 40 && Engine().RequestTimer().Enabled(); ++step)
                timers.Advance(TFTCATInterface::kRequestInterval);
            ASSERT_FALSE(Engine().RequestTimer().Enabled());
            testsupport::WaitUntil([&] { return Engine().FrequencyA() == fa; }, 1000);
        }
        ASSERT_EQ(Engine().FrequencyA(), fa);
    }

    testsupport::ManualTimers timers;
    testsupport::TempFolders folders;
    std::vector<platform::MessageRequest> messages;
    std::unique_ptr<TDMIni> ini;
    std::unique_ptr<TDMFT2K> ft2k;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TMainForm> form;
};
