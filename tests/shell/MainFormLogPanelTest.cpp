// The logging panel in the main window: Return and keypad "+" log from any
// of its fields, digits tune the radio once, the clear action and the
// logbook module's file actions reach the panel.
#include "MainFormFixture.h"

#include "accessories/DataModuleMessages.h"
#include "core/modules/DataModuleFT2K.h"

#include "countrydata/DXDataFiles.h"
#include "dxcluster/DataModuleDXCluster.h"
#include "logforms/DataModuleLog.h"
#include "logforms/LogADIFExportDlg.h"
#include "logforms/LogPanel.h"
#include "logforms/LogbookPanel.h"
#include "platform/FileDialog.h"
#include "platform/ModalDialog.h"
#include "widgets/RCLabel.h"
#include "tests/support/CountryDataFixture.h"
#include "tests/support/FakeCluster.h"
#include "tests/support/Pty.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// The tests drive a real main window, wired to its logbook and cluster modules, through the
// logging panel. They send keys to the panel's fields or trigger actions, then read the outcome
// from the fields, the status label and the log file on disk. SetUp writes the settings first,
// then builds the modules, hands them to the form and shows it with the focus in the call field.
// Dialogs never open: a test installs a runner or an answerer that inspects the request and
// answers in the user's place.
class MainFormLogPanel : public MainFormTest {
protected:
    void SetUp() override
    {
        // The installed folder points at a name nothing here creates, which leaves the fixture
        // copied to the common folder as the country data.
        SetInstalledCountryDataFolder(folders.Root() + "/none");
        ASSERT_TRUE(testsupport::CopyCountryFixture(CommonDataFolder()));
        logFolder = folders.Root() + "/logs";
        QDir().mkpath(logFolder);
        // ExtraSettings is virtual and is called here, not in a constructor, so a derived
        // fixture's override is reached. Its text follows the [Log] keys and must therefore begin
        // with a section header of its own.
        WriteSettings(QStringLiteral("[General]\nMyCall=XX1AA\n[Log]\nLogFolder=%1\nLogFileName=station.log\n")
                          .arg(logFolder)
                          .toUtf8() +
                      ExtraSettings());
        ini = std::make_unique<TDMIni>();
        ft2k = std::make_unique<TDMFT2K>();
        dm = std::make_unique<TDM>();
        dx = std::make_unique<TDMDX>();
        dx->UserDataFolder = dm->UserDataFolder();
        log = std::make_unique<TDMLog>();
        log->SetDX(dx.get());
        TNeighbourModules modules;
        modules.DX = dx.get();
        modules.Log = log.get();
        dm->SetModules(modules);
        form = std::make_unique<TMainForm>();
        // A fixed width, set before FormCreate, keeps the layout independent of the screen the
        // tests run on.
        form->ScreenWidth = [] { return 1920; };
        form->StyleFolder = folders.Root();
        form->SetDXCluster(dx.get());
        form->SetLog(log.get());
        form->FormCreate();
        form->show();
        // Qt reports a focus widget only for the active window, and the tests compare
        // QApplication::focusWidget with the panel's fields.
        QApplication::setActiveWindow(form.get());
        panel = form->LogPanel;
        panel->CallEdit->setFocus();
    }
    void TearDown() override
    {
        // The installed functions capture locals of the test by reference, so they are dropped
        // before anything else is taken down.
        platform::SetModalRunner({});
        platform::SetSaveFileAnswerer({});
        // The form and dm were given plain pointers to the log and cluster modules, and the log
        // one to the cluster module. Each user is destroyed before what it points to.
        form.reset();
        dm.reset();
        log.reset();
        dx.reset();
        SetInstalledCountryDataFolder(installed);
    }

    // Text to append to the settings file; it is asked for before any module exists.
    virtual QByteArray ExtraSettings() { return {}; }

    // Gives the records without the header line. The file ends in a line break, and SkipEmptyParts
    // drops the empty piece after it: "header\r\nA\r\n" gives one line, "A". A file that cannot be
    // opened gives an empty list, the same as a log with only its header.
    QStringList Lines(const QString& name = "station.log") const
    {
        QFile f(QDir(logFolder).filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
        if (!lines.isEmpty())
            lines.removeFirst();
        return lines;
    }

    // Sends the press alone and straight to the widget, without the shortcut lookup that
    // QTest::keyClick does first. Mnemonic tests therefore use QTest, while this one lets a test
    // choose the modifiers and the text of the event.
    void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(w, &press);
    }

    // Read while the fixture is constructed, before SetUp replaces the folder, so that TearDown
    // can put it back.
    QString installed = InstalledCountryDataFolder();
    QString logFolder;
    // Members of this class are destroyed before those of its base, which hold the form; TearDown
    // therefore resets the form explicitly before these two.
    std::unique_ptr<TDMDX> dx;
    std::unique_ptr<TDMLog> log;
    // Owned by the form and valid only until TearDown resets it.
    TLogPanel* panel = nullptr;
};

} // namespace

TEST_F(MainFormLogPanel, ReturnLogsFromAnyFieldButNotWithAModifier)
{
    ASSERT_EQ(QApplication::focusWidget(), panel->CallEdit);
    // The 7 is expected in the record as 579 and not as part of the call, which is matched with a
    // semicolon on either side.
    panel->CallEdit->setText("QA1XYZ 7");
    Key(panel->CallEdit, Qt::Key_Return, Qt::ShiftModifier, "\r");
    EXPECT_TRUE(Lines().isEmpty());

    // The text is not set again: the press with Shift must have left it in the field for this one
    // to log.
    Key(panel->CallEdit, Qt::Key_Return, Qt::NoModifier, "\r");
    ASSERT_EQ(Lines().size(), 1);
    EXPECT_TRUE(Lines()[0].contains(";QA1XYZ;")) << Lines()[0].toStdString();
    EXPECT_TRUE(Lines()[0].contains(";579;")) << Lines()[0].toStdString();
    EXPECT_EQ(panel->CallEdit->text(), "");

    // The name field is on the panel too.
    panel->CallEdit->setText("QA2XYZ");
    panel->NameEdit->setFocus();
    // Qt marks the keypad's Enter with KeypadModifier, so this modifier must not count as one that
    // blocks logging.
    Key(panel->NameEdit, Qt::Key_Enter, Qt::KeypadModifier, "\r");
    EXPECT_EQ(Lines().size(), 2);
}

// Contest logging and back from the Log menu: the regular layout is as it
// was and Return logs the call typed in the contest.
TEST_F(MainFormLogPanel, ReturnLogsAgainAfterContestLogging)
{
    // isVisibleTo tells whether the field would show if the panel did, so the answer does not
    // depend on the window around it.
    ASSERT_FALSE(panel->StateEdit->isVisibleTo(panel));
    log->ContestLoggingAction->trigger();
    ASSERT_TRUE(panel->STXEdit->isVisibleTo(panel));
    // Typed key by key, because setText would not emit the signals that belong to a user's edit.
    QTest::keyClicks(panel->CallEdit, "QA1XYZ");
    Key(panel->CallEdit, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_TRUE(Lines().isEmpty());
    EXPECT_EQ(panel->LogEventLabel->text(), "Not logged: both serial numbers needed");

    log->RegularLoggingAction->trigger();
    EXPECT_FALSE(panel->STXEdit->isVisibleTo(panel));
    EXPECT_FALSE(panel->StateEdit->isVisibleTo(panel));
    EXPECT_TRUE(panel->LogQSOButton->isEnabled());
    // The count is 0 because the refused contest QSO was not written; the call itself has stayed
    // in the field through both changes of mode.
    EXPECT_EQ(panel->LogEventLabel->text(), "0 QSOs with QA1XYZ -- new on 40m ");
    Key(panel->CallEdit, Qt::Key_Return, Qt::NoModifier, "\r");
    ASSERT_EQ(Lines().size(), 1);
    EXPECT_TRUE(Lines()[0].contains(";QA1XYZ;")) << Lines()[0].toStdString();
}

TEST_F(MainFormLogPanel, KeypadPlusLogsAndTypesNothing)
{
    panel->CallEdit->setText("QA1XYZ");
    Key(panel->CallEdit, Qt::Key_Plus, Qt::KeypadModifier, "+");
    EXPECT_EQ(Lines().size(), 1);
    EXPECT_EQ(panel->CallEdit->text(), "");

    // Nothing to log: still no "+".
    panel->CallEdit->setText("QA");
    Key(panel->CallEdit, Qt::Key_Plus, Qt::KeypadModifier, "+");
    EXPECT_EQ(panel->CallEdit->text(), "QA");
    EXPECT_EQ(Lines().size(), 1);
}

TEST_F(MainFormLogPanel, KeypadPlusSendsItsMessageBeforeLogging)
{
    TDMMessages messages(DMFT2K().FTCATInterface());
    messages.SetModeType(TModeType::mtCW);
    form->SetMessages(&messages);
    // Each trigger adds the number of records on disk at that moment. The list {0} thus proves two
    // things at once: one message was sent, and nothing had been logged yet.
    QList<int> loggedWhenSent;
    QObject::connect(messages.MessageAction(11), &QAction::triggered, [&] { loggedWhenSent << int(Lines().size()); });

    panel->CallEdit->setText("QA1XYZ");
    Key(panel->CallEdit, Qt::Key_Plus, Qt::KeypadModifier, "+");
    EXPECT_EQ(loggedWhenSent, QList<int>{0}) << "the message goes out once, before the QSO is written";
    EXPECT_EQ(Lines().size(), 1);

    // In phone the message after "+" has no action; the QSO is still logged.
    messages.SetModeType(TModeType::mtPhone);
    panel->CallEdit->setText("QA2XYZ");
    Key(panel->CallEdit, Qt::Key_Plus, Qt::KeypadModifier, "+");
    EXPECT_EQ(loggedWhenSent.size(), 1);
    EXPECT_EQ(Lines().size(), 2);
    // The messages object is a local and ends before TearDown destroys the form, so the form has
    // to let go of it here.
    form->SetMessages(nullptr);
}

TEST_F(MainFormLogPanel, DigitsAndReturnTuneTheRadioOnce)
{
    QList<int32_t> tuned;
    // The handler already in place is kept and called from the wrapper, so tuning still takes its
    // usual path while the calls are recorded.
    auto tune = panel->OnFrequencyA;
    panel->OnFrequencyA = [&](int32_t hz) {
        tuned << hz;
        tune(hz);
    };
    panel->SetBandA(TBand::bd40);
    panel->CallEdit->setText("7025");
    Key(panel->CallEdit, Qt::Key_Return, Qt::NoModifier, "\r");
    // Kilohertz become hertz: 7025 * 1000 = 7025000. Comparing the whole list also fails if Return
    // is handled twice, once by the field and once by the panel.
    EXPECT_EQ(tuned, QList<int32_t>({7025000}));
    EXPECT_TRUE(Lines().isEmpty());
    EXPECT_EQ(panel->CallEdit->text(), "");
}

// Alt and a letter reach one place: a title of the main menu or a field of
// the logging window, never both.
TEST_F(MainFormLogPanel, MenuAndFieldMnemonicsNeverShareALetter)
{
    QMap<QString, QStringList> owners; // "Alt+C" -> what it opens or focuses
    auto add = [&](const QString& text, const QString& owner) {
        // The sequence is empty for a text without a mnemonic, and such texts claim no key; "DX
        // &Cluster" gives Alt+C.
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty())
            owners[key.toString()] << owner;
    };
    for (QAction* a : form->menuBar()->actions())
        add(a->text(), QStringLiteral("menu ") + a->text());
    // The search goes through all levels and ignores visibility, so fields hidden in the present
    // logging mode count too. A label without a buddy focuses nothing and is passed over.
    for (QLabel* l : panel->findChildren<QLabel*>())
        if (l->buddy())
            add(l->text(), QStringLiteral("field ") + l->buddy()->objectName());
    for (QAbstractButton* b : panel->findChildren<QAbstractButton*>())
        add(b->text(), QStringLiteral("button ") + b->objectName());
    // Without a lower bound the loop below would pass on an empty map. Nine titles and two fields
    // make 11.
    ASSERT_GE(owners.size(), 9 + 2) << "the menu's titles and at least Call and Name";
    for (auto it = owners.cbegin(); it != owners.cend(); ++it)
        EXPECT_EQ(it->size(), 1) << it.key().toStdString() << ": " << it->join(", ").toStdString();
    EXPECT_EQ(owners.value("Alt+C"), QStringList{"menu DX &Cluster"});
}

// The same by keys: from the call field Alt+C opens the DX Cluster menu,
// and the call field's own letter brings the focus back.
TEST_F(MainFormLogPanel, AltCOpensTheClusterMenuFromTheCallField)
{
    ASSERT_EQ(QApplication::focusWidget(), panel->CallEdit);
    QTest::keyClick(panel->CallEdit, Qt::Key_C, Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->DXClusterMenu->isVisible());
    // The letter must not end up in the field as well.
    EXPECT_EQ(panel->CallEdit->text(), "");
    // An open popup takes the keyboard, so the menu is closed and the menu bar left before the
    // next key is sent.
    form->DXClusterMenu->hide();
    form->menuBar()->setActiveAction(nullptr);

    panel->NameEdit->setFocus();
    // The letter is read from the label, so the test holds when the label's mnemonic changes.
    const QKeySequence call = QKeySequence::mnemonic(panel->LabelOf(panel->CallEdit)->text());
    ASSERT_FALSE(call.isEmpty());
    QTest::keyClick(panel->NameEdit, Qt::Key(call[0].key()), Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), panel->CallEdit);
}

// The keyboard's way into the Log Book and back: Alt+G from the call field
// puts the keys on a row of the grid, Return there opens the QSO of the
// row, and Alt+G goes back to the call field.
TEST_F(MainFormLogPanel, AltGTakesTheKeysToTheLogBookRowsAndBack)
{
    for (const char* call : {"QA1XYZ", "QA2XYZ"}) {
        panel->CallEdit->setText(call);
        Key(panel->CallEdit, Qt::Key_Return, Qt::NoModifier, "\r");
    }
    ASSERT_EQ(Lines().size(), 2);
    QTableView* grid = form->LogbookPanel->LogGrid;
    QTest::keyClick(panel->CallEdit, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    // Row 0 holds QA2XYZ, logged last; one step down reaches QA1XYZ.
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(panel->CallEdit->text(), "QA1XYZ") << "the newest QSO is on top";
    EXPECT_EQ(panel->LogQSOButton->text(), "Save QSO");
    QTest::keyClick(grid, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), panel->CallEdit);
}

TEST_F(MainFormLogPanel, ClearActionEmptiesThePanel)
{
    panel->CallEdit->setText("QA1XYZ");
    panel->NameEdit->setText("Jim");
    form->ClearAction->trigger();
    EXPECT_EQ(panel->CallEdit->text(), "");
    EXPECT_EQ(panel->NameEdit->text(), "");
}

TEST_F(MainFormLogPanel, FileActionsAskForTheFileAndUseIt)
{
    QList<platform::TSaveFileRequest> asked;
    // The answerer returns this variable by reference to the local, so its value at the time of
    // the call is what counts.
    QString answer = QDir(logFolder).filePath("second.log");
    platform::SetSaveFileAnswerer([&](const platform::TSaveFileRequest& r) {
        asked << r;
        return answer;
    });
    log->NewLogAction->trigger();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].Folder, logFolder);
    TLogInterface& engine = *log->LogInterface();
    EXPECT_EQ(engine.LogFileName, "second.log");
    EXPECT_TRUE(QFile::exists(answer));

    // The export proposes the next free name and hands it to the dialog.
    engine.LastExportFolder = logFolder;
    answer.clear();
    QString proposed;
    platform::SetSaveFileAnswerer([&](const platform::TSaveFileRequest& r) {
        proposed = r.ProposedName;
        return QDir(logFolder).filePath(r.ProposedName);
    });
    QString dialogFile;
    platform::SetModalRunner([&](QDialog& d) {
        // Any other dialog leaves dialogFile empty, and the comparison after the action fails.
        if (auto* e = dynamic_cast<TLogADIFExportDlg*>(&d))
            dialogFile = e->FFileName;
        // The panel is locked while the dialog runs and must be free again afterwards, even though
        // the dialog is rejected.
        EXPECT_FALSE(panel->isEnabled());
        return int(QDialog::Rejected);
    });
    log->ExportADIFAction->trigger();
    // The name starts with the station's call in lower case and ends in 1, as the folder holds no
    // export yet. What stands between is not checked.
    EXPECT_TRUE(proposed.startsWith("xx1aa_")) << proposed.toStdString();
    EXPECT_TRUE(proposed.endsWith("_1.adi")) << proposed.toStdString();
    EXPECT_EQ(dialogFile, QDir(logFolder).filePath(proposed));
    EXPECT_TRUE(panel->isEnabled());
    EXPECT_TRUE(form->LogMenu->isEnabled());
}

namespace {

class MainFormLogPanelCluster : public MainFormLogPanel {
protected:
    // Listening starts here because the port is known only then and has to be in the settings
    // before the cluster module is built. EXPECT is used since ASSERT cannot stand in a function
    // that returns a value.
    QByteArray ExtraSettings() override
    {
        EXPECT_TRUE(cluster.Listen());
        cluster.Greeting = QStringLiteral("Hello %1\r\n");
        return QStringLiteral("[DXCluster]\nName=Fake cluster\nHost=127.0.0.1\nPort=%1\nUsername=XX1AA\n")
            .arg(cluster.Port())
            .toLatin1();
    }
    // Destroyed after TearDown has run, so the client's side of the connection is gone before the
    // server.
    testsupport::FakeCluster cluster;
};

} // namespace

TEST_F(MainFormLogPanelCluster, SendASpotReachesTheCluster)
{
    form->MIDXCConnect->trigger();
    // Being connected is not enough: the login state must read 0 too before the spot action is
    // looked at.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return dx->Connected() && dx->LoginState() == 0; }));
    ASSERT_TRUE(form->SendSpotAction->isEnabled());
    panel->SetBandA(TBand::bd20);
    panel->SetFrequencyA(14025000);
    panel->CallEdit->setText("QA1XYZ");
    QString proposed;
    platform::SetModalRunner([&](QDialog& d) {
        // Accepting without an edit sends the proposed line as it is. Its frequency is in
        // kilohertz with one decimal: 14025000 Hz becomes 14025.0.
        proposed = d.findChild<QLineEdit*>()->text();
        return int(QDialog::Accepted);
    });
    form->SendSpotAction->trigger();
    EXPECT_EQ(proposed, "DX 14025.0 QA1XYZ ");
    // The line arrives later through the event loop, and other lines may precede it, so each
    // received line is searched. The trailing space of the proposal is not required.
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        for (const QString& r : cluster.Received)
            if (r.contains("DX 14025.0 QA1XYZ"))
                return true;
        return false;
    })) << cluster.Received.join(" | ").toStdString();
}
