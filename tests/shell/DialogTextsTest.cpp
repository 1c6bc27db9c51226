// Every dialog and small window of the station program at its default size:
// each text readable whole at the default font.
#include "accessories/DataModuleFlexControl.h"
#include "accessories/SetCWMessage.h"
#include "accessories/SetRTTYMessage.h"
#include "core/modules/DataModuleIni.h"
#include "dxcluster/views/DXTelnetSendSpot.h"
#include "dxcluster/views/DownloadDataFiles.h"
#include "logforms/CabrilloExportForm.h"
#include "logforms/LoTWDownloadDlg.h"
#include "logforms/LogADIFExportDlg.h"
#include "logbook/LogInterface.h"
#include "logforms/LogLoTWExportDlg.h"
#include "logforms/QRZInfoDlg.h"
#include "panels/KeyerMemoryDialog.h"
#include "panels/TXAudioSettingsForm.h"
#include "shell/EnterFrequency.h"
#include "shell/FlexControlSettings.h"
#include "shell/MenuSettings.h"
#include "shell/Playback.h"
#include "shell/settings/SettingsDXCluster.h"
#include "shell/settings/SettingsNewHost.h"
#include "tests/shell/MainFormFixture.h"
#include "tests/support/TextFit.h"
#include "widgets/About.h"

#include <QAction>
#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// What a dialog needs from the program: the engine, a logbook, a module.
struct DialogWorld {
    // Borrowed from the fixture and null until the test body sets it. The rows that use it
    // dereference it or pass it on unchecked, so it must be set before make runs.
    TFTCATInterface* engine = nullptr;
    TLogInterface log;
    QAction playbackAction;
    TPanelPosition playbackPosition;
    // Built by the test on the same engine. The FlexControl row dereferences it, so it too must be
    // filled before make is called.
    std::unique_ptr<TDMFlexControl> flex;
};

// One dialog to check. The name ends up in the test's name, so it must be unique among the rows
// and hold only letters, digits or underscores, as GoogleTest demands.
struct DialogRow {
    const char* name;
    std::function<std::unique_ptr<QWidget>(DialogWorld&)> make;
};

// The main window fixture supplies the running engine, and WithParamInterface adds GetParam(),
// which hands each test its row.
class DialogTextsTest : public MainFormTest, public ::testing::WithParamInterface<DialogRow> {};

TEST_P(DialogTextsTest, EveryTextFitsItsPlace)
{
    WriteSettings("[General]\n");
    Create();
    // Declared before the window, so it is destroyed after it: several dialogs are built on
    // references or pointers to its members.
    DialogWorld world;
    world.engine = &Engine();
    world.flex = std::make_unique<TDMFlexControl>(Engine());
    std::unique_ptr<QWidget> window = GetParam().make(world);
    // No size is set, so the dialog keeps its default one. Showing it and running the event loop
    // once lets Qt deliver the pending layout and resize events, without which the texts would be
    // measured against unsettled geometry.
    window->show();
    QCoreApplication::processEvents();
    const auto found = testsupport::UnreadableTexts(*window);
    EXPECT_TRUE(found.empty()) << testsupport::Describe(found).toStdString();
}

// Fits any widget with a default constructor to the signature of DialogRow::make. The world goes
// unused, so such a row needs only Plain<T> and no lambda.
template <typename T>
std::unique_ptr<QWidget> Plain(DialogWorld&)
{
    return std::make_unique<T>();
}

// Each row becomes a test of its own, for example
// Windows/DialogTextsTest.EveryTextFitsItsPlace/About, so one failing dialog does not hide the
// others. A dialog that needs constructor arguments gets a lambda that takes them from the world.
INSTANTIATE_TEST_SUITE_P(
    Windows, DialogTextsTest,
    ::testing::Values(
        DialogRow{"About", Plain<TAboutForm>}, DialogRow{"EnterFrequency", Plain<TEnterFrequencyForm>},
        DialogRow{"ClusterSelect", Plain<TSettingsDXClusterSelectForm>},
        DialogRow{"NewHost", Plain<TSettingsNewHostForm>}, DialogRow{"LoTWDownload", Plain<TLoTWDownloadDlg>},
        DialogRow{"LoTWExport", Plain<TLogLoTWExportDlg>}, DialogRow{"ADIFExport", Plain<TLogADIFExportDlg>},
        DialogRow{"QRZInfo", Plain<TQRZInfoForm>}, DialogRow{"SendSpot", Plain<TDXTelnetSendSpotDlg>},
        DialogRow{"DownloadDataFiles", Plain<TDownloadDataFilesDlg>},
        DialogRow{"KeyerMemory", Plain<panels::TFTxSetCWMemoryDlg>}, DialogRow{"SetCWMessage", Plain<TSetCWMessageDlg>},
        DialogRow{"SetRTTYMessage", Plain<TSetRTTYMessageDlg>},
        DialogRow{"CabrilloExport",
                  [](DialogWorld& w) -> std::unique_ptr<QWidget> {
                      return std::make_unique<TCabrilloExportForm>(w.log, QStringLiteral("/tmp/contest.log"));
                  }},
        DialogRow{"MicrophoneEqualizer",
                  [](DialogWorld& w) -> std::unique_ptr<QWidget> {
                      return std::make_unique<panels::TTXAudioSettingsForm>(w.engine);
                  }},
        DialogRow{"TransceiverMenu",
                  [](DialogWorld& w) -> std::unique_ptr<QWidget> {
                      return std::make_unique<TMenuForm>(*w.engine, nullptr, QStringList());
                  }},
        DialogRow{"FlexControl",
                  [](DialogWorld& w) -> std::unique_ptr<QWidget> { return std::make_unique<TFlexControlForm>(*w.flex); }},
        DialogRow{"Playback",
                  [](DialogWorld& w) -> std::unique_ptr<QWidget> {
                      return std::make_unique<TPlaybackForm>(&w.playbackAction, w.playbackPosition);
                  }}),
    [](const ::testing::TestParamInfo<DialogRow>& info) { return std::string(info.param.name); });

} // namespace
