// The program's web pages and the one way the shell opens them (in the
// user's browser). Tests install an opener that records the address.
#pragma once

#include <QUrl>
#include <functional>

namespace widgets {

QUrl WebsiteUrl();       // the program's page, path "/mavrotel/"
QUrl DocumentationUrl(); // path "/mavrotel/documentation/" on the same host

using TUrlOpener = std::function<bool(const QUrl& url)>;

// False when no browser took the address.
bool OpenWebPage(const QUrl& url);

// Replaces the browser (tests); an empty opener restores it.
void SetUrlOpener(TUrlOpener opener);

} // namespace widgets
