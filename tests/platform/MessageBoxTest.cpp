#include "platform/MessageBox.h"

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
