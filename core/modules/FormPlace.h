// Remembers where a window was: its placement (flags, show state, minimised
// and maximised positions, normal bounds) as one text value of ten integers,
// each followed by a blank, e.g. "0 3 -1 -1 -1 -1 100 50 900 650 ". The value
// lives in an INI file on disk (read, changed and written back on its own,
// not through the settings module's in-memory file), or, with UseRegistry,
// in a per-user store of its own: there is no registry here, so the key
// "Software\<Root>" maps to the file <config folder>/<Root>/WindowPlacement.ini
// with Section and Identifier as section and key.
//
// A window never comes back off every screen: a malformed value applies
// nothing, and bounds no screen shows are moved onto one. A window that was
// minimised comes back normal (or maximised when it was maximised before).
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <cstdint>

class QWidget;

// The placement record the value holds. Right and bottom are exclusive.
struct TWindowPlacement {
    int32_t flags = 0;
    int32_t showCmd = 1;
    QPoint ptMinPosition{-1, -1};
    QPoint ptMaxPosition{-1, -1};
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

class TFormPlace : public QObject {
public:
    // A child of its window, freed with it. Section and Identifier start as
    // the window's object name (its class name when it has none).
    explicit TFormPlace(QWidget* AOwner);

    QString Section;
    QString Identifier;
    QString IniFileName; // used when UseRegistry is false
    QString Root;        // store below "Software\" when UseRegistry is true
    bool UseRegistry = false;

    // Stores the window's placement. False, with the reason, when there is
    // no store or window, or the file could not be written (it is then
    // unchanged).
    virtual bool Write(QString* error = nullptr);
    // Reads the value (the default placement when there is none) and
    // applies it to the window, unless its left is not less than its right.
    // A value that does not parse applies nothing and gives false.
    virtual bool Read(QString* error = nullptr);

    // The file this place is stored in; empty with the reason when the
    // settings do not name one.
    QString StoreFileName(QString* error = nullptr) const;

    static const QString DefaultPlacement; // "0 1 -1 -1 -1 -1 26 26 1086 626"
    static QString PlacementToText(const TWindowPlacement& p);
    // Fields missing at the end take their defaults (showCmd 1, others 0).
    // False for a field that is no integer, an empty one included.
    static bool TextToPlacement(const QString& text, TWindowPlacement& p);
    // Bounds that fit the desktop and whose top edge a screen shows enough
    // of to grab stay as they are; others are shrunk to fit and moved onto
    // the screen under their centre, or the primary one.
    static QRect FitOnScreen(const QRect& bounds);

private:
    QPointer<QWidget> FOwner;
};
