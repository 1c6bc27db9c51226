// The label of every window and tool window of both programs. By default
// its text is drawn plainly in its own colour whatever visual style is
// loaded; with DisableTheme off it takes the style's text colours while a
// style is active. The choice is made again at every repaint, so loading or
// switching a style shows at the next one.
#pragma once

#include <QLabel>

namespace widgets {

class TRCLabel : public QLabel {
    Q_OBJECT
public:
    explicit TRCLabel(QWidget* parent = nullptr);
    TRCLabel(const QString& caption, QWidget* parent = nullptr);

    bool DisableTheme() const { return FDisableTheme; }
    // Chooses the text drawing at once; does not repaint by itself.
    void SetDisableTheme(bool value);

    // Chooses the text drawing, then schedules a repaint.
    void Invalidate();

    // True when the last choice was the style's text drawing.
    bool ThemedText() const { return FThemedText; }

    // The label's own text colour (its font colour).
    QColor FontColor() const;
    void SetFontColor(const QColor& color);

    // An "&" marks the next letter as the accelerator (underlined) unless
    // this is off: then it shows as itself, as a data text needs.
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ChooseTextDrawing();

    bool FDisableTheme = true;
    bool FThemedText = false;
    bool FShowAccelChar = true;
};

} // namespace widgets
