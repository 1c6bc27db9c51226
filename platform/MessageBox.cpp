/*
 * Answers a message request by one of three routes, tried in order: the installed answerer, the
 * log when no window can be shown, and a modal QMessageBox. The short ShowMessage fills in a
 * request and hands it to the full one, so both take the same routes. CreateMessageBox and
 * MessageBoxAnswer translate between MsgButton flags and Qt's buttons before and after the modal
 * run.
 */
#include "platform/MessageBox.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QTimer>

Q_LOGGING_CATEGORY(lcMessages, "mavrotel.messages")

namespace platform {
namespace {

MessageAnswerer& Answerer()
{
    static MessageAnswerer answerer;
    return answerer;
}

QString DefaultTitle(MsgType type)
{
    switch (type) {
    case MsgType::Information: return QStringLiteral("Information");
    case MsgType::Warning: return QStringLiteral("Warning");
    case MsgType::Error: return QStringLiteral("Error");
    case MsgType::Question: return QStringLiteral("Confirm");
    }
    return QString();
}

// True without a QGuiApplication, as in a console program, or on a Qt platform that displays no
// windows.
bool Headless()
{
    const QString name = QGuiApplication::platformName();
    return !qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || name == u"offscreen" ||
           name == u"minimal";
}

} // namespace

std::unique_ptr<QMessageBox> CreateMessageBox(const MessageRequest& request, QWidget* parent)
{
    const QString title = request.title.isEmpty() ? DefaultTitle(request.type) : request.title;
    QMessageBox::StandardButtons buttons;
    if (request.buttons & mbOK) buttons |= QMessageBox::Ok;
    if (request.buttons & mbCancel) buttons |= QMessageBox::Cancel;
    if (request.buttons & mbYes) buttons |= QMessageBox::Yes;
    if (request.buttons & mbNo) buttons |= QMessageBox::No;
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (request.type) {
    case MsgType::Information: icon = QMessageBox::Information; break;
    case MsgType::Warning: icon = QMessageBox::Warning; break;
    case MsgType::Error: icon = QMessageBox::Critical; break;
    case MsgType::Question: icon = QMessageBox::Question; break;
    }
    auto box = std::make_unique<QMessageBox>(icon, title, request.text, buttons, parent);
    // Left to itself the box makes its first accepting button the default.
    switch (request.defaultButton) {
    case mbOK: box->setDefaultButton(QMessageBox::Ok); break;
    case mbCancel: box->setDefaultButton(QMessageBox::Cancel); break;
    case mbYes: box->setDefaultButton(QMessageBox::Yes); break;
    case mbNo: box->setDefaultButton(QMessageBox::No); break;
    case mbNone: break;
    }
    if (request.presentText) {
        // Whatever may change it comes through the event loop the box runs.
        auto* look = new QTimer(box.get());
        // The timer is a child of the box and the box is the connection's context, so both end
        // with it and the plain pointer b is valid at each tick.
        QObject::connect(look, &QTimer::timeout, box.get(), [b = box.get(), present = request.presentText] {
            const QString text = present();
            if (text != b->text())
                b->setText(text);
        });
        look->start(200);
    }
    return box;
}

MsgButton MessageBoxAnswer(const QMessageBox& box)
{
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok: return mbOK;
    case QMessageBox::Cancel: return mbCancel;
    case QMessageBox::Yes: return mbYes;
    case QMessageBox::No: return mbNo;
    // A box closed without one of the four buttons counts as cancelled, even if it offered no
    // Cancel.
    default: return mbCancel;
    }
}

MsgButton ShowMessage(const MessageRequest& request, QWidget* parent)
{
    if (Answerer())
        return Answerer()(request);
    if (Headless()) {
        const QString title = request.title.isEmpty() ? DefaultTitle(request.type) : request.title;
        // Logs the current text where the request can supply one, since no timer will refresh it
        // here.
        qCInfo(lcMessages).noquote() << title << ":" << (request.presentText ? request.presentText() : request.text);
        return request.defaultButton;
    }
    const std::unique_ptr<QMessageBox> box = CreateMessageBox(request, parent);
    box->exec();
    return MessageBoxAnswer(*box);
}

MsgButton ShowMessage(MsgType type, const QString& text, unsigned buttons, QWidget* parent)
{
    MessageRequest request;
    request.type = type;
    request.text = text;
    request.buttons = buttons;
    // OK goes before Yes, and Cancel is the fallback: mbYes | mbNo defaults to Yes. A headless run
    // returns this button as the answer.
    request.defaultButton = (buttons & mbOK) ? mbOK : (buttons & mbYes) ? mbYes : mbCancel;
    return ShowMessage(request, parent);
}

void SetMessageAnswerer(MessageAnswerer answerer) { Answerer() = std::move(answerer); }

} // namespace platform
