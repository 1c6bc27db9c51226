// Turns a spotter's free comment into the short clean comment the grid and
// band map show, and flags award and useless spots. Every incoming spot
// passes through it, so it works on Latin-1 bytes with ASCII-only case
// folding (the spotters' texts are ASCII; letters 192-255 pass untouched).
#pragma once

#include <QString>
#include <QStringList>

class TDXSpotComment {
public:
    // Runs the cleaner; sets IsAwardSpot and IsUselessSpot as side effects.
    QString DefineCleanComment(const QString& AComment, const QString& ASpotter);

    bool IsAwardSpot() const { return FIsAwardSpot; }
    bool IsUselessSpot() const { return FIsUselessSpot; }

    // The one spotter whose comments pass uncleaned and the spotters whose
    // comments are dropped. Shipped empty; compared without case.
    static QString& PassThroughSpotter();
    static QStringList& DroppedSpotters();

private:
    // The cleaning steps after the special spotters.
    QString Clean(const QString& AComment);

    bool FIsAwardSpot = false;
    bool FIsUselessSpot = false;
};
