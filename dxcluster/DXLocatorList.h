// Callsign to locator memory, filled as spots and QSOs name locators. It
// lives in memory only and starts empty with every run. Owned by the spot
// engine. Main thread only.
#pragma once

#include <QMap>
#include <QString>

class TDXSpot;
class TSpotList;

class TDXLocatorList {
public:
    // The data module opens and closes it with the cluster; neither changes
    // the list.
    void Open(const QString& AFileName) { (void)AFileName; }
    void Close() {}

    // Replaces the call's locator; nothing when either is empty or the
    // locator is the one stored.
    void AddLocator(const QString& ACall, const QString& ALocator);
    // The stored locator of exactly this call (at most 6 characters); "".
    QString FindLocator(const QString& ACall) const;
    // Every listed spot of the spot's call takes its locator, short-path
    // bearing and distance, when the spot has a locator.
    void UpdateLocator(const TDXSpot& ADXSpot, TSpotList& ASpotList) const;

    int Count() const { return int(FLocators.size()); }

private:
    QMap<QString, QString> FLocators;
};
