// The whole station program serving its radio on fake sound devices, in
// its own folders, with DL1ABC/secret allowed on both servers and its audio
// server listening on 127.0.0.1. Message boxes are answered with their
// default button and kept.
#pragma once

#include "core/modules/DataModule.h"
#include "platform/MessageBox.h"
#include "remote/DMAudioServer.h"
#include "remote/DMServer.h"
#include "shell/Program.h"
#include "tests/support/FakeWaveDevices.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/TempFolders.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

class StationServerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetMessageAnswerer([this](const platform::MessageRequest& r) {
            messages << r.text;
            return r.defaultButton;
        });
        ASSERT_TRUE(QDir().mkpath(folders.ConfigHome() + "/Mavrotel"));
        QFile ini(folders.ConfigHome() + "/Mavrotel/Mavrotel.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // No ports yet: the servers listen only once the test chose free ones.
        ini.write("[General]\nApplicationType=1\n"
                  "[Server]\nHostname=Station1\nPort=0\nPwd=secret\n"
                  "[ServerUsers]\nUser0=DL1ABC\n"
                  "[RemAudServer]\nActivateServer=1\nAudioPort=0\n");
        ini.close();
        program = std::make_unique<TProgram>();
        ASSERT_EQ(DM().ApplicationType(), TApplicationType::isLocalAndRemoteServer);
        server = dynamic_cast<TDMServer*>(DM().Modules().Server);
        audio = dynamic_cast<TDMAudioServer*>(DM().Modules().AudioServer);
        ASSERT_TRUE(server && audio);
        audio->RAServer().ServerSocket().ListenAddress = QHostAddress::LocalHost;
        audio->RAServer().ServerSocket().ListenOnFreePort = true;
        audio->RAServer().AudioPort = 4000;
        audio->Open();
        ASSERT_TRUE(audio->RAServer().Active());
    }
    void TearDown() override
    {
        program.reset();
        platform::SetMessageAnswerer({});
    }

    quint16 AudioPort() { return audio->RAServer().ServerSocket().ListeningPort(); }
    int AudioUsers() { return audio->RAServer().ServerSocket().ConnectedUsersCount(); }
    testsupport::FakeWaveIn& Capture()
    {
        return *dynamic_cast<testsupport::FakeWaveIn*>(audio->RAAudioIn().WaveIn()->Handle());
    }
    testsupport::FakeWaveOut& Playback()
    {
        return *dynamic_cast<testsupport::FakeWaveOut*>(audio->RAAudioOut().WaveOut()->Handle());
    }

    testsupport::FakeWaveDevices devices;
    testsupport::ManualTimers timers;
    testsupport::TempFolders folders;
    QStringList messages;
    std::unique_ptr<TProgram> program;
    TDMServer* server = nullptr;
    TDMAudioServer* audio = nullptr;
};
