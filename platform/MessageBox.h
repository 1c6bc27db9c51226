// The one way the program asks or tells the user something in a box.
// Tests install an answerer, so no test ever waits for a window; without a
// display (offscreen platform) the default button is taken and the text is
// logged instead of shown.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

namespace platform {

enum class MsgType { Information, Warning, Error, Question };

// Buttons and answers share one set of flags.
enum MsgButton : unsigned {
    mbNone = 0,
    mbOK = 1u << 0,
    mbCancel = 1u << 1,
    mbYes = 1u << 2,
    mbNo = 1u << 3,
};

struct MessageRequest {
    MsgType type = MsgType::Information;
    QString title;
    QString text;
    unsigned buttons = mbOK;
    // What Return answers.
    MsgButton defaultButton = mbOK;
    // For a box about something that may change while it is open: the
    // text as things are now, shown in place of the first one as soon as
    // it differs.
    std::function<QString()> presentText;
};

using MessageAnswerer = std::function<MsgButton(const MessageRequest&)>;

// Shows the box modally and returns the button the user chose.
MsgButton ShowMessage(const MessageRequest& request, QWidget* parent = nullptr);

// The box ShowMessage shows, not yet shown, and the answer of one that was.
std::unique_ptr<QMessageBox> CreateMessageBox(const MessageRequest& request, QWidget* parent = nullptr);
MsgButton MessageBoxAnswer(const QMessageBox& box);

MsgButton ShowMessage(MsgType type, const QString& text, unsigned buttons = mbOK, QWidget* parent = nullptr);

// Replaces the box by a function (tests); an empty one restores the box.
void SetMessageAnswerer(MessageAnswerer answerer);

} // namespace platform
