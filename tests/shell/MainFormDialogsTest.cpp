// The radio menu editor and the playback window as the main window opens
// them: the last menu entry kept across openings, the window's check and
// stored visibility.
#include "shell/MainForm.h"

#include "core/modules/DataModule.h"
#include "core/modules/DataModuleIni.h"
#include "core/FTCATInterface.h"
#include "shell/MenuSettings.h"
#include "platform/ModalDialog.h"
#include "shell/Playback.h"
#include "tests/shell/MainFormFixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class MainFormDialogsTest : public MainFormTest {
protected:
    // The runner is a process-wide hook whose lambda refers to locals of the test. Clearing it
    // here covers a test that ends early on a failed ASSERT too.
    ~MainFormDialogsTest() override { platform::SetModalRunner({}); }

    // A menu file in the common data folder, where a user's own copy goes.
    void WriteMenuFile()
    {
        const QString dir = folders.DataHome() + "/Mavrotel";
        QDir().mkpath(dir);
        QFile f(dir + "/menu_ft2000.dat");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Two entries, numbers 036 and 070, so the editor can open on one and leave on the other.
        // The tree shows the second as "070 - Signed".
        f.write("head\n"
                "A;036;XVTR;Transverter offset;INT;3;0|440;1;44;;;;\n"
                "B;070;SIGNED;Signed;INT;3;-10|10;1;0;;;;\n");
    }
};

TEST_F(MainFormDialogsTest, TheMenuEditorStartsOnTheLastEntryAndHandsTheNewOneBack)
{
    WriteMenuFile();
    Create();
    DM().SetLastMenuNo(36);
    int shownFirst = -1;
    bool bound = false;
    // Takes the place of the dialog's own modal loop: it looks at the form as opened, selects
    // another entry as an operator would, and returns the result. The cast to a reference throws
    // if some other dialog is opened.
    platform::SetModalRunner([&](QDialog& d) {
        auto& menu = dynamic_cast<TMenuForm&>(d);
        shownFirst = menu.SelectedMenuNo();
        bound = bool(Engine().OnMenuSettings);
        for (QTreeWidgetItem* item : menu.TreeView1->findItems("070 - Signed", Qt::MatchExactly | Qt::MatchRecursive))
            menu.TreeView1->setCurrentItem(item);
        // Rejected on purpose: the last entry still moves from 36 to 70, so it is remembered
        // however the dialog ends.
        return int(QDialog::Rejected);
    });
    form->TransceiverMenuAction->trigger();
    EXPECT_EQ(shownFirst, 36);
    EXPECT_TRUE(bound);
    EXPECT_EQ(DM().LastMenuNo(), 70);
    EXPECT_FALSE(bool(Engine().OnMenuSettings)) << "let go when the dialog ends";
    EXPECT_TRUE(messages.empty());
}

TEST_F(MainFormDialogsTest, ThePlaybackWindowFloatsOnTopAndClosingItUnchecksTheMenu)
{
    Create();
    TPlaybackForm* playback = form->PlaybackForm;
    ASSERT_NE(playback, nullptr);
    EXPECT_FALSE(playback->isVisible());
    EXPECT_FALSE(form->PlaybackWindowAction->isChecked());
    EXPECT_TRUE(playback->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(playback->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    // Sizes set by hand, to show at the end that opening and closing change only the stored
    // visibility.
    DMIni().PositionPlayBack.Height = 120;
    DMIni().PositionPlayBack.Width = 340;

    form->PlaybackWindowAction->trigger();
    EXPECT_TRUE(playback->isVisible());
    EXPECT_TRUE(form->PlaybackWindowAction->isChecked());
    EXPECT_TRUE(DMIni().PositionPlayBack.Visible);
    form->PlaybackWindowAction->trigger(); // again: stays shown and checked
    EXPECT_TRUE(playback->isVisible());
    EXPECT_TRUE(form->PlaybackWindowAction->isChecked());

    EXPECT_TRUE(playback->close());
    EXPECT_FALSE(playback->isVisible());
    EXPECT_FALSE(form->PlaybackWindowAction->isChecked());
    EXPECT_FALSE(DMIni().PositionPlayBack.Visible);
    EXPECT_EQ(DMIni().PositionPlayBack.Height, 120);
    EXPECT_EQ(DMIni().PositionPlayBack.Width, 340);
}

// Needs no main window: the form is given a checkable action and a position record directly.
TEST(PlaybackForm, ButtonsFollowTheirActions)
{
    QAction windowAction(nullptr);
    windowAction.setCheckable(true);
    TPanelPosition position;
    TPlaybackForm playback(&windowAction, position);
    EXPECT_EQ(playback.size(), QSize(115, 126));
    for (int i = 0; i < TPlaybackForm::kChannels; ++i) {
        QToolButton* b = playback.Button(i);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), QStringLiteral("Playback Channel %1").arg(i + 1));
        EXPECT_FALSE(b->isEnabled());
        // Buttons are 22 high at a step of 24, so the second one (i = 1) starts at y = 28.
        EXPECT_EQ(b->geometry(), QRect(4, 4 + 24 * i, 106, 22));
    }
    // Until SetActions() is called the buttons are tied to placeholder actions, which start
    // disabled and pass on their enabled state.
    playback.Placeholders()[1]->setEnabled(true);
    EXPECT_TRUE(playback.Button(1)->isEnabled());

    QList<QAction*> real;
    for (int i = 0; i < TPlaybackForm::kChannels; ++i) {
        // The form is the parent and deletes these actions. Indexes count from 0 and messages from
        // 1, so Button(3) plays message 4.
        real << new QAction(QStringLiteral("CQ %1").arg(i), &playback);
        real.back()->setToolTip(QStringLiteral("Play message %1").arg(i + 1));
    }
    int played = -1;
    QObject::connect(real[3], &QAction::triggered, [&] { played = 3; });
    playback.SetActions(real);
    EXPECT_EQ(playback.Button(3)->text(), "CQ 3");
    EXPECT_EQ(playback.Button(3)->toolTip(), "Play message 4");
    EXPECT_TRUE(playback.Button(3)->isEnabled());
    playback.Button(3)->click();
    EXPECT_EQ(played, 3);
    // Changed after SetActions(), so the button must follow the action and not hold a copy of its
    // first text.
    real[4]->setText("Renamed");
    EXPECT_EQ(playback.Button(4)->text(), "Renamed");
}

} // namespace
