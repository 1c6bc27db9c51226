// The cluster, keyer, RTTY, logbook and device pages on the real modules
// and a real settings file: what a click does, what OK stores, and what a
// fresh set of modules reads back.
#include "dxcluster/DataModuleDXCluster.h"
#include "platform/BrowseForFolder.h"
#include "platform/MessageBox.h"
#include "platform/audio/SoundPlayer.h"
#include "shell/settings/SettingsBandplan.h"
#include "shell/settings/SettingsDVK.h"
#include "shell/settings/SettingsDXCluster.h"
#include "shell/settings/SettingsDevices.h"
#include "shell/settings/SettingsFilter.h"
#include "shell/settings/SettingsKeyer.h"
#include "shell/settings/SettingsKnobAndPlayback.h"
#include "shell/settings/SettingsLogServices.h"
#include "shell/settings/SettingsMessages.h"
#include "shell/settings/SettingsPages.h"
#include "shell/settings/SettingsRTTY.h"
#include "tests/shell/settings/AccessoryFixture.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TempFolders.h"
#include "tests/support/WidgetProbe.h"
#include "widgets/COMPortComboBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

using settingstest::AccessorySet;

namespace {


// Drives the accessory settings pages the way the dialog does and checks what ends up in the
// modules and in the settings file. Most tests pass a change to Ok(), which fills the pages,
// validates, applies and writes, and then build a fresh AccessorySet on the same path to see what
// a restart would read. Others fill one page by hand to look at its widgets or its Validate
// result. Text that must pass an edit's key handling is sent as single key presses, since setText
// goes around it. The round trip tests at the end also compare the file's lines before and after,
// to catch a page that disturbs settings other than its own.
void Type(QWidget* W, const QString& Text)
{
    for (QChar c : Text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(W, &press);
    }
}

// Returns the first page that casts to Page, or null when none does. The tests use the result at
// once without a check, so the page asked for has to be among those CreateAccessoryPages makes.
template <typename Page>
Page* Find(const std::vector<TSettingsPage*>& Pages)
{
    for (TSettingsPage* p : Pages)
        if (auto* page = dynamic_cast<Page*>(p))
            return page;
    return nullptr;
}

// Gives each test its own folder and settings path, and collects message box texts in messages so
// a test can count and read them.
class AccessoryPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = folders.Root() + "/Mavrotel.ini";
        // Message boxes are answered with OK straight away, so a page that raises one does not
        // wait for a user. The lambda holds this fixture, which is why TearDown has to take it out
        // again.
        platform::SetMessageAnswerer([this](const platform::MessageRequest& r) {
            messages << r.text;
            return platform::mbOK;
        });
    }
    void TearDown() override
    {
        // The answerers are global and would outlive the fixture and the test's locals they refer
        // to; a later test must not call into them.
        platform::SetMessageAnswerer({});
        platform::SetBrowseForFolderAnswerer({});
    }

    // Fill every page, change them, validate, apply and write.
    std::optional<TPageError> Ok(AccessorySet& Set, const std::function<void(const std::vector<TSettingsPage*>&)>& Change)
    {
        // The pages get this local widget as their parent and last until Ok returns, so Change
        // must not keep pointers to them for later.
        QWidget host;
        auto pages = CreateAccessoryPages(&host);
        for (TSettingsPage* p : pages)
            p->Fill(Set.M);
        Change(pages);
        // All pages are validated before the first one is applied, so a refused entry leaves both
        // the modules and the file as they were. The error is handed back to the caller; an empty
        // result means success, which is why the tests write ASSERT_FALSE(Ok(...)).
        if (auto e = ValidatePages(pages))
            return e;
        for (TSettingsPage* p : pages)
            p->Apply(Set.M);
        Set.WriteAll();
        return std::nullopt;
    }

    testsupport::TempFolders folders;
    QString path;
    QStringList messages;
};

// Box 1 stands for all bands and ticks boxes 2 to 12 with it. Clearing box 4 has to clear box 1
// too, and the file must then hold the ten remaining bands one by one, with neither bdAll nor bd60
// among them.
TEST_F(AccessoryPagesTest, AllBandsThenUntickSixtyMetres)
{
    {
        AccessorySet set(path);
        // Starting from no bands at all, the ticks seen below can come only from the click on box
        // 1.
        set.DX.DXSpots.DXSpotFilter.ShowBands.Clear();
        ASSERT_FALSE(Ok(set, [](const auto& pages) {
            auto* page = Find<TSettingsFilterFrame>(pages);
            page->show();
            page->BandBox(1)->click();
            for (int n = 2; n <= 12; ++n)
                EXPECT_TRUE(page->BandBox(n)->isChecked()) << n;
            page->BandBox(4)->click(); // 60 m
            EXPECT_FALSE(page->BandBox(1)->isChecked());
        }));
    }
    AccessorySet fresh(path);
    const TShowBands& bands = fresh.DX.DXSpots.DXSpotFilter.ShowBands;
    EXPECT_FALSE(bands.Contains(TBand::bdAll));
    EXPECT_FALSE(bands.Contains(TBand::bd60));
    for (TBand b : {TBand::bd160, TBand::bd80, TBand::bd40, TBand::bd30, TBand::bd20, TBand::bd17, TBand::bd15,
                    TBand::bd12, TBand::bd10, TBand::bd6})
        EXPECT_TRUE(bands.Contains(b)) << int(b);
}

// Covers both directions: clearing the box stores an echo of -1, which reads back as sidetone off,
// and ticking it again stores echo 0.
TEST_F(AccessoryPagesTest, UntickingTheSidetoneBoxSwitchesItOff)
{
    {
        AccessorySet set(path);
        // With an echo chosen the page opens with its box ticked, so the single click below clears
        // it.
        set.CW.SetSidetoneEcho(1);
        int changes = 0;
        ASSERT_FALSE(Ok(set, [&](const auto& pages) {
            auto* page = Find<TSettingsSidetoneFrame>(pages);
            // Hooked up after Ok has filled the page, so the count comes from the click and not
            // from the filling.
            page->OnChange = [&] { ++changes; };
            page->show();
            EXPECT_TRUE(page->PitchEdit->isEnabled());
            page->UseSidetoneCheckBox->click();
            EXPECT_FALSE(page->PitchEdit->isEnabled());
            // QButtonGroup reports -1 when no button is checked. The module uses the same number
            // for no echo, as the fresh set shows below.
            EXPECT_EQ(page->EchoRadioGroup->checkedId(), -1);
        }));
        EXPECT_GE(changes, 1);
    }
    AccessorySet fresh(path);
    EXPECT_FALSE(fresh.CW.UseSidetone());
    EXPECT_EQ(fresh.CW.SidetoneEcho(), -1);

    // Ticking it again picks the first echo choice.
    ASSERT_FALSE(Ok(fresh, [](const auto& pages) {
        auto* page = Find<TSettingsSidetoneFrame>(pages);
        // setChecked does not emit clicked, so the click handler is called by hand to do the rest
        // of what a user's click would do.
        page->UseSidetoneCheckBox->setChecked(true);
        page->UseSidetoneCheckBoxClick();
    }));
    EXPECT_TRUE(fresh.CW.UseSidetone());
    EXPECT_EQ(fresh.CW.SidetoneEcho(), 0);
}

// Clearing the voice keyer's box gives up its port as well. The knob page behaves differently:
// there the port is kept for later, see KnobPortFollowsItsBoxAndAnAbsentPortIsKept.
TEST_F(AccessoryPagesTest, UntickingTheVoiceKeyerStoresNoPort)
{
    {
        AccessorySet set(path);
        set.DVK.SetUseDVK(true);
        // Set in memory without writing the file first; that is enough, because Fill reads from
        // the modules.
        set.DVK.ComPort().Port = "/dev/ttyNOTHERE7";
        ASSERT_FALSE(Ok(set, [](const auto& pages) {
            auto* page = Find<TSettingsDVKFrame>(pages);
            // The stored port is absent here and is still kept until the box is cleared.
            EXPECT_EQ(page->ComPortComboBox->COMPort(), "/dev/ttyNOTHERE7");
            page->UseDVKCheckBox->setChecked(false);
            page->UseDVKCheckBoxClick();
        }));
    }
    AccessorySet fresh(path);
    EXPECT_FALSE(fresh.DVK.UseDVK());
    EXPECT_EQ(fresh.DVK.ComPort().Port, "");
}

// A device that is unplugged when the dialog is opened must not lose its setting. The first set
// stores the names, the second goes through OK, and the third reads what is left.
TEST_F(AccessoryPagesTest, AbsentKeyerPortsSurviveOk)
{
    {
        AccessorySet set(path);
        set.CW.WinKeyComPort().Port = "/dev/ttyNOTHERE1";
        set.DVK.SetUseDVK(true);
        set.DVK.ComPort().Port = "/dev/ttyNOTHERE2";
        set.CW.CWSidetone.SetDevice("gone_sink");
        set.WriteAll();
    }
    AccessorySet set(path);
    // Nothing is changed here, so the pages give back exactly what Fill put into them. A combo box
    // that listed just the devices present would lose the stored name at this point.
    ASSERT_FALSE(Ok(set, [](const auto&) {}));
    AccessorySet fresh(path);
    EXPECT_EQ(fresh.CW.WinKeyComPort().Port, "/dev/ttyNOTHERE1");
    EXPECT_EQ(fresh.DVK.ComPort().Port, "/dev/ttyNOTHERE2");
    EXPECT_EQ(fresh.CW.CWSidetone.Device(), "gone_sink");
}

// The sidetone's sink by the sound server's name, from the list the dialog
// was given; one not listed is shown as away and kept through OK.
TEST_F(AccessoryPagesTest, SidetoneOutputIsChosenAndStoredByName)
{
    // Each row stores a sink, checks the text shown, may pick another entry by index, and names
    // the sink expected after a restart. In the third row gone_sink is stored and index 0 is
    // picked, which must give builtin_speakers: the entry for the absent sink may not push the
    // listed ones out of their places.
    const struct {
        QString stored;
        int pick; // -1: left as filled
        QString shown;
        QString kept;
    } rows[] = {
        {"usb_headset_out", -1, "USB Headset (usb_headset_out)", "usb_headset_out"},
        {"gone_sink", -1, "gone_sink (not there now)", "gone_sink"},
        {"gone_sink", 0, "gone_sink (not there now)", "builtin_speakers"},
        {"", 1, "Default output of the sound server", "usb_headset_out"},
        {"builtin_speakers", 2, "Built-in Speakers (builtin_speakers)", ""},
    };
    for (const auto& row : rows) {
        {
            AccessorySet set(path);
            // The pick column counts in this order: 0 is the built-in speakers, 1 the USB headset,
            // 2 the sound server's default.
            set.M.OutputDevices = {{"builtin_speakers", "Built-in Speakers"},
                                   {"usb_headset_out", "USB Headset"},
                                   {"", "Default output of the sound server"}};
            set.CW.CWSidetone.SetDevice(row.stored);
            ASSERT_FALSE(Ok(set, [&](const auto& pages) {
                QComboBox* box = Find<TSettingsSidetoneFrame>(pages)->OutputDevicesComboBox;
                EXPECT_EQ(box->currentText(), row.shown) << row.stored.toStdString();
                // The index is changed after the shown text is checked, so one row tests both the
                // filling and the choice.
                if (row.pick >= 0)
                    box->setCurrentIndex(row.pick);
            }));
        }
        AccessorySet fresh(path);
        EXPECT_EQ(fresh.CW.CWSidetone.Device(), row.kept) << row.stored.toStdString() << " " << row.pick;
    }
}

// Menu and buttons can be ticked together, but hidden goes with neither. Ticking hidden clears
// both, and ticking buttons afterwards clears hidden.
TEST_F(AccessoryPagesTest, HiddenExcludesTheOtherEngineOptions)
{
    // The page is used without Fill, since the rule lies in the boxes themselves and needs no
    // module.
    TSettingsMMTTYFrame page;
    page.show();
    auto click = [](QCheckBox* b) { b->click(); };
    click(page.MMTTYMenuCheckBox);
    click(page.MMTTYButtonsCheckBox);
    click(page.MMTTYHiddenCheckBox);
    EXPECT_TRUE(page.MMTTYHiddenCheckBox->isChecked());
    for (QCheckBox* b : {page.MMTTYMenuCheckBox, page.MMTTYButtonsCheckBox})
        EXPECT_FALSE(b->isChecked());
    click(page.MMTTYButtonsCheckBox);
    EXPECT_FALSE(page.MMTTYHiddenCheckBox->isChecked());
    EXPECT_TRUE(page.MMTTYButtonsCheckBox->isChecked());
}

// fldigi cannot be told to stay on top: the box says so and cannot be
// ticked, and OK leaves whatever the settings file holds.
TEST_F(AccessoryPagesTest, StayOnTopIsOffWithItsReason)
{
    {
        AccessorySet set(path);
        // Stored as true although the box will show unticked. If Apply copied the box into the
        // module, the last check of this test would read false.
        set.RTTY.MMTTYInterface.MMTTYStartOptions().StayOnTop = true;
        set.WriteAll();
    }
    AccessorySet set(path);
    ASSERT_FALSE(Ok(set, [](const auto& pages) {
        auto* page = Find<TSettingsMMTTYFrame>(pages);
        page->show();
        QCheckBox* box = page->MMTTYStayOnTopCheckBox;
        EXPECT_FALSE(box->isEnabled());
        EXPECT_FALSE(box->isChecked()) << "a ticked box would claim it works";
        EXPECT_TRUE(box->text().contains("fldigi has no such option")) << box->text().toStdString();
        EXPECT_TRUE(box->toolTip().contains("fldigi has no stay-on-top option")) << box->toolTip().toStdString();
        // Qt ignores click() on a disabled button, so the box has to stay clear.
        box->click();
        EXPECT_FALSE(box->isChecked());
    }));
    AccessorySet fresh(path);
    EXPECT_TRUE(fresh.RTTY.MMTTYInterface.MMTTYStartOptions().StayOnTop);
}

// Validate returns an error when it refuses the input, so EXPECT_TRUE means refused and
// EXPECT_FALSE means accepted. Port 0 is refused and 65535, the highest TCP port, is accepted.
TEST_F(AccessoryPagesTest, EngineProgramAndXmlRpcPortAreChecked)
{
    AccessorySet set(path);
    TSettingsMMTTYFrame page;
    page.Fill(set.M);
    EXPECT_FALSE(page.Validate());
    page.XmlRpcPortEdit->setText("0");
    EXPECT_TRUE(page.Validate());
    page.XmlRpcPortEdit->setText("65535");
    EXPECT_FALSE(page.Validate());
    // The port edit still holds the valid 65535, so an error here can come only from the program
    // path.
    page.MMTTYFolderEdit->setText(path); // a file, but no program
    EXPECT_TRUE(page.Validate());
}

// A direction over 360 is corrected in the grid at once, while other bad entries stay as typed and
// are stopped by Validate. Apply then turns the rows into NAME=azimuth strings.
TEST_F(AccessoryPagesTest, RotatorAzimuthsAndNames)
{
    AccessorySet set(path);
    set.Ini.RotatorPresets = {"EUROPE=45"};
    TSettingsRotatorFrame page;
    page.Fill(set.M);
    QTableWidget* grid = page.ValueListEditor;
    // Changes a cell through its item, which makes the grid signal the change as an edit would. A
    // cell that was not filled yet has no item, so one is made first; the grid takes ownership of
    // it.
    auto set_ = [&](int row, int col, const QString& text) {
        if (!grid->item(row, col))
            grid->setItem(row, col, new QTableWidgetItem);
        grid->item(row, col)->setText(text);
    };
    set_(1, 0, "JAPAN");
    // 400 is above the limit, so one message appears and the cell is set to 360. That corrected
    // value is what Apply stores for JAPAN at the end.
    set_(1, 1, "400");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "Direction may not be greater than 360!");
    EXPECT_EQ(grid->item(1, 1)->text(), "360");
    set_(2, 0, "USA");
    // A fraction brings a second message but is left in the cell for the user to correct, so
    // Validate has to refuse it until 360 replaces it.
    set_(2, 1, "12.5");
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(grid->item(2, 1)->text(), "12.5");
    EXPECT_TRUE(page.Validate()); // and OK refuses it
    set_(2, 1, "360");
    EXPECT_FALSE(page.Validate());
    // Names become the left side of a NAME=azimuth line. An equals sign inside a name would move
    // the split, and a leading semicolon or bracket would make the line read as a comment or a
    // section header.
    for (const char* bad : {"A=B", ";COMMENT", "[SECTION"}) {
        set_(3, 0, bad);
        set_(3, 1, "10");
        ASSERT_TRUE(page.Validate()) << bad;
    }
    // A row with both cells emptied counts as unused: it passes Validate and Apply leaves it out,
    // so three presets remain.
    set_(3, 0, "");
    set_(3, 1, "");
    ASSERT_FALSE(page.Validate());
    page.Apply(set.M);
    EXPECT_EQ(set.Ini.RotatorPresets, (QStringList{"EUROPE=45", "JAPAN=360", "USA=360"}));
}

// Edit(row, k) takes the band's row and the edge. Row 3 is 60 m and row 6 is 20 m; k 1 and 2 are
// the two CW edges, read back through GetBandModeSegment with true for k 1 and false for k 2.
TEST_F(AccessoryPagesTest, BandPlanSixtyMetresRoundTripsAndBadEdgesAreRefused)
{
    {
        AccessorySet set(path);
        const auto error = Ok(set, [](const auto& pages) {
            auto* page = Find<TSettingsBandplanFrame>(pages);
            // Row 5 is 30 m, between 40 m in row 4 and 20 m in row 6. Its phone edges, k 3 and 4,
            // take no input.
            EXPECT_FALSE(page->Edit(5, 3)->isEnabled());
            EXPECT_FALSE(page->Edit(5, 4)->isEnabled());
            page->Edit(3, 1)->setText("53515");
            EXPECT_EQ(page->EditText(3, 1), "53515");
            page->Edit(6, 2)->setText("14060");
        });
        // Ok's result is kept in a variable so that a refusal prints the page's own message.
        ASSERT_FALSE(error) << error->Message.toStdString();
    }
    AccessorySet fresh(path);
    EXPECT_EQ(fresh.DX.DXSpots.DXBandplan.GetBandModeSegment(TBand::bd60, true, TModeType::mtCW), "53515");
    EXPECT_EQ(fresh.DX.DXSpots.DXBandplan.GetBandModeSegment(TBand::bd20, false, TModeType::mtCW), "14060");
    TSettingsBandplanFrame page;
    page.Fill(fresh.M);
    EXPECT_EQ(page.EditText(3, 1), "53515");

    struct Bad {
        int row, k;
        QString text;
        const char* named;
    };
    // The first three values lie outside their bands: 7000 is not in 20 m, 1700 is below 160 m and
    // 55000 is above 6 m. 7050 does lie inside 40 m, so a test of the band limits alone would let
    // it through. The message has to name the band and mode, so the user can find the field.
    for (const Bad& b : {Bad{6, 1, "7000", "20m CW"}, Bad{1, 4, "1700", "160m Phone"},
                         Bad{11, 5, "55000", "6m Digital"}, Bad{4, 1, "7050", "40m CW"}}) {
        // A new page for each case, so the bad edge of one case cannot cause the error of the
        // next.
        TSettingsBandplanFrame p;
        p.Fill(fresh.M);
        p.Edit(b.row, b.k)->setText(b.text);
        const auto e = p.Validate();
        ASSERT_TRUE(e) << b.named;
        EXPECT_TRUE(e->Message.contains(b.named)) << e->Message.toStdString();
    }
}

// Filling the page must not count as a change by the user, while each kind of input must raise
// one: combo box, check box, spin box and radio group.
TEST_F(AccessoryPagesTest, KeyerInputsRaiseTheChangeAndFollowTheRole)
{
    AccessorySet set(path);
    TSettingsCWFrame page;
    int changes = 0;
    // Set before Fill on purpose, so that the check for zero changes covers the filling.
    page.OnChange = [&] { ++changes; };
    page.Fill(set.M);
    EXPECT_EQ(changes, 0);
    page.KeyerModeComboBox->setCurrentIndex(2);
    page.SwapPaddlesCheckBox->toggle();
    page.MaxWPMEdit->setValue(50);
    page.SynchronizeRadioGroup->button(2)->setChecked(true);
    // Four inputs were changed. The bound is a lower one because a single input may raise the
    // event more than once.
    EXPECT_GE(changes, 4);
    // The flag is read when the page is filled, so the page is filled a second time to take it
    // over.
    set.M.KeyerEditable = false;
    page.Fill(set.M);
    EXPECT_FALSE(page.KeyerModeComboBox->isEnabled());
    EXPECT_FALSE(page.COMPortComboBox->isEnabled());
}

// The user name is typed as "dl1 abc" and must end up as DL1ABC, without the blank and in
// capitals. The password loses its blank too but keeps its case.
TEST_F(AccessoryPagesTest, ServiceLoginsDropBlanksAndHidePasswords)
{
    AccessorySet set(path);
    TSettingsLogQRZFrame qrz;
    TSettingsLogLoTWFrame lotw;
    qrz.Fill(set.M);
    lotw.Fill(set.M);
    // isVisible is false for any child of a window that is not shown, so without these calls the
    // check on RCPanel1 would pass for the wrong reason.
    qrz.show();
    lotw.show();
    EXPECT_FALSE(qrz.RCPanel1->isVisible());
    EXPECT_FALSE(qrz.QRZUsernameEdit->isEnabled()); // not used yet
    qrz.UseQRZCB->click();
    EXPECT_TRUE(qrz.QRZUsernameEdit->isEnabled());
    Type(qrz.QRZUsernameEdit, "dl1 abc");
    Type(lotw.PasswordEdit, "top secret");
    EXPECT_EQ(qrz.QRZUsernameEdit->text(), "DL1ABC");
    EXPECT_EQ(lotw.PasswordEdit->text(), "topsecret");
    for (QLineEdit* e : {qrz.QRZPasswordEdit, lotw.PasswordEdit})
        EXPECT_EQ(e->echoMode(), QLineEdit::Password);
    // The panel for the service's answer stays hidden until there is an answer to show.
    qrz.ShowResponse("Session key received");
    EXPECT_TRUE(qrz.RCPanel1->isVisible());
}

// Goes through three states of one stored port: OK with nothing changed keeps it, a ticked box
// with no port is refused, and clearing the box disables the combo box but still keeps the port.
TEST_F(AccessoryPagesTest, KnobPortFollowsItsBoxAndAnAbsentPortIsKept)
{
    {
        AccessorySet set(path);
        set.FlexControl.SetUseFlexControl(true);
        set.FlexControl.SetPort("/dev/ttyNOTHERE5");
        set.WriteAll();
    }
    {
        AccessorySet set(path);
        ASSERT_FALSE(Ok(set, [](const auto& pages) {
            auto* page = Find<TSettingsFlexControlFrame>(pages);
            EXPECT_TRUE(page->FlexControlCombo->isEnabled());
            EXPECT_EQ(page->FlexControlCombo->COMPort(), "/dev/ttyNOTHERE5");
        }));
    }
    AccessorySet set(path);
    EXPECT_EQ(set.FlexControl.Port(), "/dev/ttyNOTHERE5");
    {
        // A ticked box without a port would store a knob that is never used.
        TSettingsFlexControlFrame page;
        page.Fill(set.M);
        page.FlexControlCombo->SetCOMPort(QString());
        EXPECT_TRUE(page.Validate());
    }
    ASSERT_FALSE(Ok(set, [](const auto& pages) {
        auto* page = Find<TSettingsFlexControlFrame>(pages);
        // The stored switch is on, so this click clears the box.
        page->FlexControlCheckBox->click();
        EXPECT_FALSE(page->FlexControlCombo->isEnabled());
        EXPECT_EQ(page->FlexControlCombo->COMPort(), "/dev/ttyNOTHERE5");
    }));
    AccessorySet fresh(path);
    EXPECT_FALSE(fresh.FlexControl.UseFlexControl());
    // Not used, but still chosen for the day it is ticked again.
    EXPECT_EQ(fresh.FlexControl.Port(), "/dev/ttyNOTHERE5");
}

// A router opened from its stored port while the voice keyer's switch is
// off (an older settings file) is in use: the page shows it ticked with its
// port, and OK keeps it open and stored.
TEST_F(AccessoryPagesTest, ARouterInUseIsShownTickedAndOkKeepsIt)
{
    AccessorySet set(path);
    set.DVK.SetUseDVK(false);
    // The set's voice keyer was built on a fake serial port, so this name needs no real device
    // behind it.
    set.DVK.ComPort().Port = "/dev/ttyROUTER3";
    set.DVK.Open(TApplicationType::isLocal, true);
    // Guards the rest of the test: with the switch off, it is the active router that must make the
    // page show a ticked box.
    ASSERT_TRUE(set.DVK.MicroHamInterface.Active());
    ASSERT_FALSE(Ok(set, [](const auto& pages) {
        auto* page = Find<TSettingsDVKFrame>(pages);
        EXPECT_TRUE(page->UseDVKCheckBox->isChecked());
        EXPECT_TRUE(page->ComPortComboBox->isEnabled());
        EXPECT_EQ(page->ComPortComboBox->COMPort(), "/dev/ttyROUTER3");
    }));
    EXPECT_EQ(set.DVK.ComPort().Port, "/dev/ttyROUTER3");
    AccessorySet fresh(path);
    EXPECT_EQ(fresh.DVK.ComPort().Port, "/dev/ttyROUTER3");
}

// Text typed in lower case has to appear in capitals, including the macro names in angle brackets.
TEST_F(AccessoryPagesTest, MessageEditsAreUpperCaseAndCaptionsShort)
{
    AccessorySet set(path);
    TSettingsFSKMessagesFrame page;
    page.Fill(set.M);
    // The edit may already hold a message from Fill, and typed characters would be added to it.
    page.Edit(1)->clear();
    Type(page.Edit(1), "cq de <mycall>");
    EXPECT_EQ(page.Edit(1)->text(), "CQ DE <MYCALL>");
    EXPECT_EQ(page.CapEdit(1)->maxLength(), 14);
    EXPECT_EQ(page.Edit(1)->objectName(), "FSKEdit1");
}

// A button without a caption reads "<empty>"; its box shows that as a hint,
// so what the user types is the whole caption.
TEST_F(AccessoryPagesTest, AnEmptyCaptionIsAHintNotText)
{
    const struct {
        const char* page;
        TModeType type;
    } cases[] = {{"CW Messages I", TModeType::mtCW}, {"RTTY Messages", TModeType::mtDigital}};
    // The second case opens the file the first one wrote. Captions are kept for each mode
    // separately, so caption 2 of the digital messages is still "<empty>" after "X" was stored for
    // CW.
    for (const auto& c : cases) {
        {
            AccessorySet set(path);
            ASSERT_EQ(set.Messages.GetMessageCaption(c.type, 2), "<empty>");
            ASSERT_FALSE(Ok(set, [&](const auto& pages) {
                // The two branches find different page classes, and the cast to their base gives
                // the conditional expression one common type.
                TSettingsNineMessagesFrame* page = c.type == TModeType::mtCW
                                                       ? static_cast<TSettingsNineMessagesFrame*>(Find<TSettingsCWMessagesFrame>(pages))
                                                       : Find<TSettingsFSKMessagesFrame>(pages);
                EXPECT_EQ(page->Title(), c.page);
                for (int n = 1; n <= 9; ++n) {
                    EXPECT_EQ(page->CapEdit(n)->text(), "") << c.page << " " << n;
                    EXPECT_EQ(page->CapEdit(n)->placeholderText(), "<empty>") << c.page << " " << n;
                }
                page->CapEdit(2)->setFocus();
                // If the box held "<empty>" as real text, typing would add to it instead of giving
                // a caption of just "X".
                Type(page->CapEdit(2), "X");
                EXPECT_EQ(page->CapEdit(2)->text(), "X") << c.page;
            }));
        }
        AccessorySet fresh(path);
        EXPECT_EQ(fresh.Messages.GetMessageCaption(c.type, 2), "X") << c.page;
        // Caption 3 was not touched. Its box was blank when Apply ran, and it must still read back
        // as "<empty>".
        EXPECT_EQ(fresh.Messages.GetMessageCaption(c.type, 3), "<empty>") << c.page;
    }
}

// Notes the file names it is asked to play and makes no sound. The list belongs to the test,
// because the page receives the player as a unique_ptr and may destroy it before the test looks.
class RecordingPlayer : public platform::TSoundPlayer {
public:
    explicit RecordingPlayer(QStringList* Played) : FPlayed(Played) {}
    bool Play(const QString& FileName) override
    {
        *FPlayed << FileName;
        return true;
    }
    void Stop() override {}

private:
    QStringList* FPlayed;
};

TEST_F(AccessoryPagesTest, VoiceKeyerTestPlaysMessageOneOfTheChosenFolder)
{
    AccessorySet set(path);
    QStringList played;
    TSettingsDVKFrame page;
    // Replaces the page's way of making a player, so the test button ends up in RecordingPlayer.
    page.CreatePlayer = [&] { return std::make_unique<RecordingPlayer>(&played); };
    page.Fill(set.M);
    const QString withFile = folders.Root() + "/messages";
    QDir().mkpath(withFile);
    // An empty file will do, as the recording player does not open it; the temporary QFile closes
    // it at the end of the statement.
    QFile(withFile + "/msg1.wav").open(QIODevice::WriteOnly);
    const QString without = folders.Root() + "/empty";
    QDir().mkpath(without);

    platform::SetBrowseForFolderAnswerer([&](const QString&) { return withFile; });
    page.SelectPathClick();
    EXPECT_EQ(page.PlayMessagesFolderEdit->text(), withFile);
    page.TestButtonClick();
    EXPECT_EQ(played, QStringList{withFile + "/msg1.wav"});
    EXPECT_TRUE(messages.isEmpty());

    // A cancelled dialog returns a null string, which must leave the folder chosen before in
    // place.
    platform::SetBrowseForFolderAnswerer([](const QString&) { return QString(); }); // cancelled
    page.SelectPathClick();
    EXPECT_EQ(page.PlayMessagesFolderEdit->text(), withFile);

    page.PlayMessagesFolderEdit->setText(without);
    page.TestButtonClick();
    // The count is still 1 from the first folder: where msg1.wav is absent, nothing is played and
    // a message names the file instead.
    EXPECT_EQ(played.size(), 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("msg1.wav"));
}

// Each page's value reaches the file and comes back; nothing else changes.
struct RoundTrip {
    // Also becomes the last part of the test's name, so it has to be unique and made of letters
    // and digits.
    const char* name;
    std::function<void(const std::vector<TSettingsPage*>&)> change;
    // Runs on a set built after the write, so it sees what was stored and not what is left in
    // memory.
    std::function<bool(AccessorySet&)> readBack;
};
// Lets GoogleTest print a case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const RoundTrip& r) { return os << r.name; }

// Uses its own temporary folder in the test body, so each case starts without the settings of
// another.
class AccessoryRoundTripTest : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(AccessoryRoundTripTest, ValueComesBack)
{
    testsupport::TempFolders folders;
    const QString path = folders.Root() + "/Mavrotel.ini";
    QStringList before, after;
    {
        AccessorySet set(path);
        QWidget host;
        auto pages = CreateAccessoryPages(&host);
        for (TSettingsPage* p : pages)
            p->Fill(set.M);
        ASSERT_FALSE(ValidatePages(pages));
        for (TSettingsPage* p : pages)
            p->Apply(set.M);
        set.WriteAll();
        // Taken after one full OK with nothing changed. Lines that Apply and WriteAll put into a
        // new file are then already there and do not count as differences later.
        before = settingstest::FileLines(path);
        GetParam().change(pages);
        const auto e = ValidatePages(pages);
        ASSERT_FALSE(e) << e->Message.toStdString();
        for (TSettingsPage* p : pages)
            p->Apply(set.M);
        set.WriteAll();
        after = settingstest::FileLines(path);
    }
    AccessorySet fresh(path);
    EXPECT_TRUE(GetParam().readBack(fresh));
    // The value's lines change; every other line stays.
    int lost = 0;
    // Counts the old lines that are gone; new lines are not counted. Changing a value replaces its
    // line and costs one. ClusterHost changes host and port and so reaches 2, the most allowed.
    for (const QString& line : before)
        lost += !after.contains(line);
    EXPECT_LE(lost, 2);
    // Catches a change that leaves the file just as it was, which the count above would accept
    // with 0.
    EXPECT_NE(before, after);
}

// Each change has to differ from the module's default, or before and after would be equal. The
// cases that toggle a box also depend on which default it has: LogSearch expects it on at first,
// QRZImmediate off.
INSTANTIATE_TEST_SUITE_P(
    Pages, AccessoryRoundTripTest,
    ::testing::Values(
        RoundTrip{"ClusterHost",
                  [](const auto& p) {
                      // The blanks around the host are deliberate: the page has to trim them
                      // before storing.
                      auto* page = Find<TSettingsDXClusterFrame>(p);
                      page->DXClusterHostEdit->setText(" dx.example.net ");
                      page->DXClusterPortEdit->setText("7300");
                  },
                  [](AccessorySet& s) { return s.DX.Host == "dx.example.net" && s.DX.Port == 7300; }},
        RoundTrip{"ClusterCommands",
                  [](const auto& p) { Find<TSettingsDXClusterFrame>(p)->CommandsMemo->setPlainText(" SH/DX \n\n SET/NOBEEP\n"); },
                  [](AccessorySet& s) { return s.DX.Commands == QStringList{"SH/DX", "SET/NOBEEP"}; }},
        RoundTrip{"ShowContinent",
                  [](const auto& p) { Find<TSettingsFilterFrame>(p)->FilterSpotsRadioGroup->button(2)->setChecked(true); },
                  [](AccessorySet& s) { return s.DX.DXSpots.DXSpotFilter.ShowContinent == TCountryFilter::cfCountry; }},
        RoundTrip{"SpotsLifetime", [](const auto& p) { Find<TSettingsDXSpotsFrame>(p)->DXSpotsLifetimeEdit->setValue(45); },
                  [](AccessorySet& s) { return s.DX.DXSpots.DXSpotsLifetime() == 45; }},
        RoundTrip{"LogSearch", [](const auto& p) { Find<TSettingsDXSpotsFrame>(p)->CheckBoxLogSearch->toggle(); },
                  [](AccessorySet& s) { return !s.Log.LogInterface()->SearchLogBandAndMode; }},
        RoundTrip{"BandmapRefresh", [](const auto& p) { Find<TSettingsBandmapFrame>(p)->RefreshTimeEdit->setValue(300); },
                  [](AccessorySet& s) { return s.DX.DXSpots.BandmapRefreshTime() == 300; }},
        RoundTrip{"KeyerMode", [](const auto& p) { Find<TSettingsCWFrame>(p)->KeyerModeComboBox->setCurrentIndex(3); },
                  [](AccessorySet& s) { return s.CW.WinKey.KeyerMode() == TKeyerMode::kmBug; }},
        RoundTrip{"SidetonePitch", [](const auto& p) { Find<TSettingsSidetoneFrame>(p)->PitchEdit->setValue(850); },
                  [](AccessorySet& s) { return s.CW.CWSidetone.Pitch() == 850; }},
        RoundTrip{"EngineLevelInterval", [](const auto& p) { Find<TSettingsMMTTYFrame>(p)->IntervalEdit->setValue(1000); },
                  [](AccessorySet& s) { return s.RTTY.MMTTYInterface.LevelTimerInterval() == 1000; }},
        RoundTrip{"XmlRpcPort", [](const auto& p) { Find<TSettingsMMTTYFrame>(p)->XmlRpcPortEdit->setText("7400"); },
                  [](AccessorySet& s) { return s.RTTY.XmlRpcPort() == 7400; }},
        RoundTrip{"LoTWUser", [](const auto& p) { Find<TSettingsLogLoTWFrame>(p)->UsernameEdit->setText("dl1abc"); },
                  [](AccessorySet& s) { return s.Log.LogInterface()->LoTWInterface().LoTWUsername == "dl1abc"; }},
        RoundTrip{"LoTWReportFolder",
                  [](const auto& p) { Find<TSettingsLogLoTWFrame>(p)->ReportFolderEdit->setText(" /srv/lotw "); },
                  [](AccessorySet& s) { return s.Log.LogInterface()->LoTWInterface().LoTWReportPath == "/srv/lotw"; }},
        RoundTrip{"DataFilesAddress",
                  [](const auto& p) {
                      // Ends in a blank that must be gone when the address is read back.
                      Find<TSettingsDXClusterFrame>(p)->DataFilesURLEdit->setText("http://127.0.0.1:8080/files ");
                  },
                  [](AccessorySet& s) { return s.Ini.DataFilesURL == "http://127.0.0.1:8080/files"; }},
        RoundTrip{"QRZImmediate", [](const auto& p) { Find<TSettingsLogQRZFrame>(p)->ImmediateCheckBox->toggle(); },
                  [](AccessorySet& s) { return s.Log.QRZInterface().ImmediateLookup; }},
        RoundTrip{"DVKFolder",
                  [](const auto& p) { Find<TSettingsDVKFrame>(p)->PlayMessagesFolderEdit->setText("/srv/messages"); },
                  [](AccessorySet& s) { return s.DVK.PlayMessagesFolder() == "/srv/messages"; }},
        RoundTrip{"CWMessageAndCaption",
                  [](const auto& p) {
                      // Two edits of one button, stored as separate values; readBack asks for
                      // both, so losing either one fails the case.
                      auto* page = Find<TSettingsCWMessagesFrame>(p);
                      page->Edit(3)->setText("CQ TEST <MYCALL>");
                      page->CapEdit(3)->setText("CQ");
                  },
                  [](AccessorySet& s) {
                      return s.Messages.GetMessage(TModeType::mtCW, 3) == "CQ TEST <MYCALL>"
                             && s.Messages.GetMessageCaption(TModeType::mtCW, 3) == "CQ";
                  }},
        RoundTrip{"CWExchange", [](const auto& p) { Find<TSettingsCWMessages2Frame>(p)->CWEdit11->setText("TU <RSTN>"); },
                  [](AccessorySet& s) { return s.Messages.GetMessage(TModeType::mtCW, 11) == "TU <RSTN>"; }},
        RoundTrip{"RTTYMessage", [](const auto& p) { Find<TSettingsFSKMessagesFrame>(p)->Edit(9)->setText("73 <CALL>"); },
                  [](AccessorySet& s) { return s.Messages.GetMessage(TModeType::mtDigital, 9) == "73 <CALL>"; }},
        RoundTrip{"PlaybackCaption", [](const auto& p) { Find<TSettingsPlaybackFrame>(p)->PhoneEdit(2)->setText("CQ contest"); },
                  [](AccessorySet& s) { return s.Playback.GetPlaybackCaptionPhone(2) == "CQ contest"; }},
        RoundTrip{"RotatorPreset",
                  [](const auto& p) {
                      auto* grid = Find<TSettingsRotatorFrame>(p)->ValueListEditor;
                      // Cells of an unfilled row have no item yet, so both are set with new ones,
                      // which the grid then owns. Name and azimuth are joined to EUROPE=45 on
                      // storing.
                      grid->setItem(0, 0, new QTableWidgetItem("EUROPE"));
                      grid->setItem(0, 1, new QTableWidgetItem("45"));
                  },
                  [](AccessorySet& s) { return s.Ini.RotatorPresets == QStringList{"EUROPE=45"}; }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
