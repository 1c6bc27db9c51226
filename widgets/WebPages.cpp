/*
 * Builds the page addresses and opens them through a replaceable function, falling back to the
 * desktop's browser when none is set.
 */
#include "widgets/WebPages.h"

#include <QDesktopServices>

namespace widgets {

namespace {

constexpr const char* kWebHost = "https://www.mavrotel.org";

// Returns a reference so that SetUrlOpener can replace the single stored opener.
TUrlOpener& Opener()
{
    static TUrlOpener opener;
    return opener;
}

} // namespace

QUrl WebsiteUrl() { return QUrl(QString::fromLatin1(kWebHost) + QStringLiteral("/mavrotel/")); }

QUrl DocumentationUrl() { return QUrl(QString::fromLatin1(kWebHost) + QStringLiteral("/mavrotel/documentation/")); }

bool OpenWebPage(const QUrl& url) { return Opener() ? Opener()(url) : QDesktopServices::openUrl(url); }

void SetUrlOpener(TUrlOpener opener) { Opener() = std::move(opener); }

} // namespace widgets
