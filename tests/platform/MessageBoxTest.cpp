#include "platform/MessageBox.h"
#include "tests/support/Pty.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <gtest/gtest.h>

TEST(MessageBox, AnswererSeesTheRequestAndChoosesTheButton)
{
    platform::MessageRequest seen;
    platform::SetMessageAnswerer([&](const platform::MessageRequest& r) {
        seen = r;
        return platform::mbNo;
    });
    const auto answer = platform::ShowMessage(platform::MsgType::Question, "Delete?", platform::mbYes | platform::mbNo);
    platform::SetMessageAnswerer({});
    EXPECT_EQ(answer, platform::mbNo);
    EXPECT_EQ(seen.text, "Delete?");
    EXPECT_EQ(seen.type, platform::MsgType::Question);
    EXPECT_EQ(seen.defaultButton, platform::mbYes);
}

TEST(MessageBox, HeadlessWithoutAnswererTakesTheDefaultButton)
{
    platform::MessageRequest r;
    r.type = platform::MsgType::Warning;
    r.text = "Port busy";
    r.buttons = platform::mbOK | platform::mbCancel;
    r.defaultButton = platform::mbCancel;
    EXPECT_EQ(platform::ShowMessage(r), platform::mbCancel);
}

namespace {

// Presses Return in a shown box as a user would, where the focus is.
platform::MsgButton PressReturn(QMessageBox& box)
{
    box.show();
    QCoreApplication::processEvents();
    QWidget* target = box.focusWidget() ? box.focusWidget() : &box;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
    testsupport::WaitUntil([&] { return !box.isVisible(); }, 5000);
    return platform::MessageBoxAnswer(box);
}

} // namespace

// Return answers the button the code chose, also where that is the one
// that does nothing: the box left to itself would answer Yes or OK.
TEST(MessageBox, ReturnInTheRealBoxAnswersTheRequestsDefault)
{
    using namespace platform;
    struct Case {
        unsigned buttons;
        MsgButton defaultButton;
    };
    const Case cases[] = {
        {mbYes | mbNo, mbNo},   {mbYes | mbNo, mbYes},     {mbOK | mbCancel, mbCancel},
        {mbOK | mbCancel, mbOK}, {mbOK, mbOK},
    };
    for (const Case& c : cases) {
        MessageRequest r;
        r.type = MsgType::Question;
        r.text = "Stop it?";
        r.buttons = c.buttons;
        r.defaultButton = c.defaultButton;
        const std::unique_ptr<QMessageBox> box = CreateMessageBox(r);
        ASSERT_NE(box->defaultButton(), nullptr) << c.buttons;
        EXPECT_EQ(MessageBoxAnswer(*box), mbCancel) << "nothing pressed yet";
        EXPECT_EQ(PressReturn(*box), c.defaultButton) << "buttons " << c.buttons;
    }
}

// A box about something that changed while it was open says what holds
// now, and is answered as it was asked.
TEST(MessageBox, AnOpenBoxShowsThePresentText)
{
    QString present = "TQSL is still uploading 2 QSOs.";
    platform::MessageRequest r;
    r.type = platform::MsgType::Question;
    r.text = present;
    r.buttons = platform::mbYes | platform::mbNo;
    r.defaultButton = platform::mbNo;
    r.presentText = [&present] { return present; };
    const std::unique_ptr<QMessageBox> box = platform::CreateMessageBox(r);
    box->show();
    EXPECT_EQ(box->text(), "TQSL is still uploading 2 QSOs.");
    present = "TQSL has ended.";
    EXPECT_TRUE(testsupport::WaitUntil([&] { return box->text() == "TQSL has ended."; }, 5000)) << box->text().toStdString();
    EXPECT_EQ(PressReturn(*box), platform::mbNo);
}
