/*
 * Cuts a text that is too long, the ellipsis counted in: with Max 80, 81 characters become 79 and
 * "…".
 */
#include "platform/core/MessageText.h"

namespace platform {

QString Shortened(const QString& Text, int Max)
{
    if (Text.size() <= Max)
        return Text;
    qsizetype keep = qMax(Max - 1, 0);
    if (keep > 0 && Text.at(keep - 1).isHighSurrogate())
        --keep;
    return Text.left(keep) + QChar(0x2026);
}

} // namespace platform
