// The remote-connections page worked with the keyboard alone, as a new user
// would: three bases added, one edited, the middle one removed, OK.
#include "platform/MessageBox.h"
#include "platform/ModalDialog.h"
#include "shell/settings/SettingsClient.h"
#include "shell/settings/SettingsNewHost.h"
#include "tests/shell/settings/SettingsFixture.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TempFolders.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Works the remote-connections page through key events sent to whichever widget has the focus,
// then checks the settings file and a fresh set of modules. Key sends the events, Type turns text
// into calls of Key, and Focus has to put a widget in an active window before either can work. The
// fixture's modal runner fills the new-host dialog from the shared fields list, so a test sets
// fields before it presses the button that opens the dialog.
void Key(int Code, Qt::KeyboardModifiers Mods = Qt::NoModifier, const QString& Text = {})
{
    QWidget* w = QApplication::focusWidget();
    // A failed ASSERT returns from Key alone; the calling test goes on with the failure recorded.
    ASSERT_NE(w, nullptr);
    QKeyEvent press(QEvent::KeyPress, Code, Mods, Text);
    QApplication::sendEvent(w, &press);
    // The release goes to the widget that got the press, even when the press moved the focus, as
    // Tab does.
    QKeyEvent release(QEvent::KeyRelease, Code, Mods, Text);
    QApplication::sendEvent(w, &release);
}

void Type(const QString& Text)
{
    // Qt's codes for A to Z and 0 to 9 equal the upper-case characters, so "d" is sent as Key_D
    // with the text "d". Other characters go out as Key_Period but carry their own text, which is
    // what a line edit inserts.
    for (QChar c : Text)
        Key(c.isLetterOrNumber() ? int(c.toUpper().unicode()) : int(Qt::Key_Period), Qt::NoModifier, QString(c));
}

void Focus(QWidget* Window, QWidget* Widget)
{
    Window->show();
    Window->activateWindow();
    // focusWidget() reports widgets of the active window only, so the window is made active before
    // the widget asks for the focus.
    QApplication::setActiveWindow(Window);
    Widget->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
}

class KeyboardTest : public ::testing::Test {
protected:
    KeyboardTest()
    {
        platform::SetMessageAnswerer([](const platform::MessageRequest&) { return platform::mbOK; });
        // Runs in place of the dialog's own event loop and reads fields at the moment the dialog
        // opens. The cast is unchecked: a dialog run in these tests has to be a
        // TSettingsNewHostForm.
        platform::SetModalRunner([this](QDialog& d) {
            auto& form = static_cast<TSettingsNewHostForm&>(d);
            Focus(&form, form.HostNameEdit);
            // Each field: select what is there, type over it, on to the next.
            for (const QString& field : fields) {
                // When a base is edited the fields already hold text; selecting it first makes the
                // typing replace it rather than add to it.
                Key(Qt::Key_A, Qt::ControlModifier);
                Type(field);
                Key(Qt::Key_Tab);
            }
            form.HostNameEdit->setFocus();
            Key(Qt::Key_Return);
            d.hide();
            return d.result();
        });
    }
    ~KeyboardTest() override
    {
        // The runner captures this, so it must not outlive the fixture.
        platform::SetModalRunner({});
        platform::SetMessageAnswerer({});
    }

    testsupport::TempFolders folders;
    // Built from folders, which therefore has to be declared first.
    QString path = folders.Root() + "/Mavrotel.ini";
    // Text for the next dialog, in its tab order: name, host, port, user, password, audio port.
    QStringList fields;
};

TEST_F(KeyboardTest, AddThreeEditOneRemoveTheMiddleOne)
{
    {
        settingstest::ModuleSet set(path);
        QWidget window;
        auto* page = new TSettingsClientFrame(&window);
        page->Fill(set.M);
        Focus(&window, page->NewHostButton);
        for (const char* name : {"home", "club", "field"}) {
            fields = {name, QString(name) + ".example.net", "7300", "dl1abc", "secret", "4000"};
            Focus(&window, page->NewHostButton);
            Key(Qt::Key_Space);
        }
        ASSERT_EQ(page->CheckListBox->count(), 3);

        // Check the third base from the list.
        Focus(&window, page->CheckListBox);
        // End makes the last row, index 2, current, and Space then toggles its check box.
        Key(Qt::Key_End);
        Key(Qt::Key_Space);
        EXPECT_EQ(page->CheckListBox->item(2)->checkState(), Qt::Checked);
        EXPECT_EQ(page->CheckListBox->item(0)->checkState(), Qt::Unchecked);

        // Edit the first: Tab from the list reaches New Host, then Edit.
        Key(Qt::Key_Home);
        Key(Qt::Key_Tab);
        Key(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), page->EditHostButton);
        fields = {"home2", "home.example.net", "7310", "dl1abc", "secret", "4010"};
        Key(Qt::Key_Space);
        EXPECT_EQ(page->CheckListBox->item(0)->text(), "home2");

        // Remove the middle one.
        Focus(&window, page->CheckListBox);
        Key(Qt::Key_Down);
        // Guards the steps below: with another row current, Space on the Remove button would take
        // out the wrong base.
        ASSERT_EQ(page->CheckListBox->currentRow(), 1);
        Key(Qt::Key_Tab);
        Key(Qt::Key_Tab);
        Key(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), page->RemoveHostButton);
        Key(Qt::Key_Space);
        ASSERT_EQ(page->CheckListBox->count(), 2);

        page->Apply(set.M);
        set.WriteAll();
    }
    const QStringList lines = settingstest::FileLines(path);
    // Three bases less one leave two numbered sections, so the removed one's section must not
    // linger in the file.
    EXPECT_EQ(lines.filter(QRegularExpression("^\\[RemoteBase\\d\\]$")).size(), 2);
    settingstest::ModuleSet fresh(path);
    EXPECT_EQ(fresh.Client.GetRemoteBase(0).Hostname, "home2");
    EXPECT_EQ(fresh.Client.GetRemoteBase(0).Port, 7310u);
    EXPECT_FALSE(fresh.Client.GetRemoteBase(0).Active);
    EXPECT_EQ(fresh.Client.GetRemoteBase(1).Hostname, "field");
    // The third base, checked above, moved up to index 1 and kept its check.
    EXPECT_TRUE(fresh.Client.GetRemoteBase(1).Active);
    EXPECT_EQ(fresh.Client.GetRemoteBase(1).Username, "DL1ABC");
    EXPECT_TRUE(fresh.Client.GetRemoteBase(2).Hostname.isEmpty());
}

} // namespace

