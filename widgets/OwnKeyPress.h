// A key that acts when it comes up acts only where it also went down. A
// dialog that closes on the press of Return leaves the release to the
// window below it, whose focused control has to tell that release from
// one of its own.
#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QSet>

namespace widgets {

class TOwnKeyPress {
public:
    // Fed every event of the watched control. True for the release of a
    // key whose press that control received; auto-repeats count as neither.
    bool Released(const QEvent* Event)
    {
        switch (Event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<const QKeyEvent*>(Event);
            if (!key->isAutoRepeat())
                FDown.insert(key->key());
            return false;
        }
        case QEvent::KeyRelease: {
            const auto* key = static_cast<const QKeyEvent*>(Event);
            return !key->isAutoRepeat() && FDown.remove(key->key());
        }
        case QEvent::FocusOut:
            // The release of a key held now goes elsewhere; kept, a press
            // would pair with a release long after, meant for a dialog.
            FDown.clear();
            return false;
        default:
            return false;
        }
    }

private:
    QSet<int> FDown;
};

} // namespace widgets
