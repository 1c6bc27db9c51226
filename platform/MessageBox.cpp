#include "platform/MessageBox.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMessageBox>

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

bool Headless()
{
    const QString name = QGuiApplication::platformName();
    return !qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || name == u"offscreen" ||
           name == u"minimal";
}

} // namespace

MsgButton ShowMessage(const MessageRequest& request, QWidget* parent)
{
    if (Answerer())
        return Answerer()(request);
    const QString title = request.title.isEmpty() ? DefaultTitle(request.type) : request.title;
    if (Headless()) {
        qCInfo(lcMessages).noquote() << title << ":" << request.text;
        return request.defaultButton;
    }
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
    QMessageBox box(icon, title, request.text, buttons, parent);
    switch (box.exec()) {
    case QMessageBox::Ok: return mbOK;
    case QMessageBox::Cancel: return mbCancel;
    case QMessageBox::Yes: return mbYes;
    case QMessageBox::No: return mbNo;
    default: return mbCancel;
    }
}

MsgButton ShowMessage(MsgType type, const QString& text, unsigned buttons, QWidget* parent)
{
    MessageRequest request;
    request.type = type;
    request.text = text;
    request.buttons = buttons;
    request.defaultButton = (buttons & mbOK) ? mbOK : (buttons & mbYes) ? mbYes : mbCancel;
    return ShowMessage(request, parent);
}

void SetMessageAnswerer(MessageAnswerer answerer) { Answerer() = std::move(answerer); }

} // namespace platform
