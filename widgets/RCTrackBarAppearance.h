// The four settings objects a track bar owns (thumb, slider track, tick
// marks, value label) and its colour styles. Each setter stores a changed
// value and raises OnChange, which the bar binds to a repaint.
#pragma once

#include "core/RCTypes.h"
#include "widgets/Colors.h"

#include <QFont>
#include <QPixmap>
#include <QRect>

class QPainter;

namespace widgets {

enum class TColorStyle { scsGray, scsRed, scsGreen };
enum class TGradientDirection { gddHorizontal, gddVertical };
enum class TTickMark { tmBottomRight, tmTopLeft, tmBoth };
enum class TTickStyle { tsNone, tsAuto, tsManual };
enum class TLabelPosition { lpTopCenter, lpTopLeft, lpTopRight, lpBottomCenter, lpBottomLeft, lpBottomRight };
enum class TTrackBarOrientation { trHorizontal, trVertical };

// Thumb pictures, 14 x 9, drawn by our own code.
void RegisterTrackBarBitmaps();
QString ThumbPictureName(TColorStyle style);

// Round with halves to even, as the track bar positions are defined.
int32_t RoundHalfEven(double value);

// Fills `rect` with `bands` solid bands from `from` (left or top) towards
// `to`; band i has from + Round(i * (to - from) / bands) in each channel.
void DrawGradient(QPainter& painter, const QRect& rect, const QColor& from, const QColor& to, int32_t bands,
                  TGradientDirection direction);

// What every part of the track bar's looks shares: one change event, raised
// by a setter only when it changes the value.
class TAppearancePart {
public:
    TNotifyEvent OnChange;

protected:
    template <typename T>
    void Store(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        Raise(OnChange);
    }
};

class TRCTrackBarThumb : public TAppearancePart {
public:
    TRCTrackBarThumb();

    // Along the track.
    int32_t Width() const { return FWidth; }
    // Across the track.
    int32_t Size() const { return FSize; }
    // Width and Size follow the picture: they change only without one.
    void SetWidth(int32_t value);
    void SetSize(int32_t value);
    const QPixmap& Picture() const { return FPicture; }
    void SetPicture(const QPixmap& value);
    const QPixmap& PictureDisabled() const { return FPictureDisabled; }
    void SetPictureDisabled(const QPixmap& value);
    void Assign(const TRCTrackBarThumb& source);

private:
    int32_t FWidth = 9;
    int32_t FSize = 14;
    QPixmap FPicture;
    QPixmap FPictureDisabled;
};

class TRCTrackBarSlider : public TAppearancePart {
public:
    // Colours are 0x00BBGGRR values; clNone means "not set".
    uint32_t Color() const { return FColor; }
    void SetColor(uint32_t value) { Store(FColor, value); }
    uint32_t ColorTo() const { return FColorTo; }
    void SetColorTo(uint32_t value) { Store(FColorTo, value); }
    uint32_t ColorCompleted() const { return FColorCompleted; }
    void SetColorCompleted(uint32_t value) { Store(FColorCompleted, value); }
    uint32_t ColorCompletedTo() const { return FColorCompletedTo; }
    void SetColorCompletedTo(uint32_t value) { Store(FColorCompletedTo, value); }
    uint32_t BorderColor() const { return FBorderColor; }
    void SetBorderColor(uint32_t value) { Store(FBorderColor, value); }
    uint32_t ColorDisabled() const { return FColorDisabled; }
    void SetColorDisabled(uint32_t value) { Store(FColorDisabled, value); }
    uint32_t ColorDisabledTo() const { return FColorDisabledTo; }
    void SetColorDisabledTo(uint32_t value) { Store(FColorDisabledTo, value); }
    uint32_t ColorCompletedDisabled() const { return FColorCompletedDisabled; }
    void SetColorCompletedDisabled(uint32_t value) { Store(FColorCompletedDisabled, value); }
    uint32_t ColorCompletedDisabledTo() const { return FColorCompletedDisabledTo; }
    void SetColorCompletedDisabledTo(uint32_t value) { Store(FColorCompletedDisabledTo, value); }
    uint32_t BorderColorDisabled() const { return FBorderColorDisabled; }
    void SetBorderColorDisabled(uint32_t value) { Store(FBorderColorDisabled, value); }
    int32_t Size() const { return FSize; }
    void SetSize(int32_t value) { Store(FSize, value); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool value) { Store(FVisible, value); }
    int32_t Offset() const { return FOffset; }
    void SetOffset(int32_t value) { Store(FOffset, value); }
    TGradientDirection Direction() const { return FDirection; }
    void SetDirection(TGradientDirection value) { Store(FDirection, value); }
    int32_t Steps() const { return FSteps; }
    TColorStyle ColorStyle() const { return FColorStyle; }
    // scsGray keeps the current colours; red and green set their own.
    void SetColorStyle(TColorStyle value);
    // Colours, size, visibility and offset; not direction, style or steps.
    void Assign(const TRCTrackBarSlider& source);

private:
    int32_t FSteps = 20;
    uint32_t FColor = 0x00FF9966;
    uint32_t FColorTo = 0x00000000;
    TColorStyle FColorStyle = TColorStyle::scsRed;
    TGradientDirection FDirection = TGradientDirection::gddVertical;
    uint32_t FBorderColor = 0x00000000;
    uint32_t FColorDisabledTo = 0x00484848;
    uint32_t FBorderColorDisabled = 0x00000000;
    uint32_t FColorDisabled = 0x00484848;
    int32_t FSize = 6;
    bool FVisible = true;
    uint32_t FColorCompletedDisabledTo = clNone;
    uint32_t FColorCompletedTo = 0x00000092;
    uint32_t FColorCompleted = 0x000000FF;
    uint32_t FColorCompletedDisabled = clNone;
    int32_t FOffset = 0;
};

class TRCTrackBarTick : public TAppearancePart {
public:
    TRCTrackBarTick();

    uint32_t Color() const { return FColor; }
    void SetColor(uint32_t value) { Store(FColor, value); }
    uint32_t ColorDisabled() const { return FColorDisabled; }
    void SetColorDisabled(uint32_t value) { Store(FColorDisabled, value); }
    const QFont& Font() const { return FFont; }
    void SetFont(const QFont& value) { Store(FFont, value); }
    uint32_t FontColor() const { return FFontColor; }
    void SetFontColor(uint32_t value) { Store(FFontColor, value); }
    TTickMark Position() const { return FPosition; }
    void SetPosition(TTickMark value) { Store(FPosition, value); }
    TTickStyle Style() const { return FStyle; }
    void SetStyle(TTickStyle value) { Store(FStyle, value); }
    // A tick every this many values; 1 or less: at every value.
    int32_t ShowImageAtSteps() const { return FShowImageAtSteps; }
    void SetShowImageAtSteps(int32_t value) { Store(FShowImageAtSteps, value); }
    bool ShowText() const { return FShowText; }
    void SetShowText(bool value) { Store(FShowText, value); }
    int32_t Spacing() const { return FSpacing; }
    void SetSpacing(int32_t value) { Store(FSpacing, value); }
    int32_t Size() const { return FSize; }
    void SetSize(int32_t value) { Store(FSize, value); }
    // Colours, font, size, position, style, spacing and steps; not ShowText.
    void Assign(const TRCTrackBarTick& source);

private:
    uint32_t FColor = 0x00FF9966;
    uint32_t FColorDisabled = 0x00000000;
    QFont FFont;
    uint32_t FFontColor = 0x00FF9966;
    TTickMark FPosition = TTickMark::tmBoth;
    TTickStyle FStyle = TTickStyle::tsAuto;
    int32_t FShowImageAtSteps = 25;
    bool FShowText = false;
    int32_t FSpacing = 1;
    int32_t FSize = 4;
};

class TRCTrackBarLabel : public TAppearancePart {
public:
    TRCTrackBarLabel();

    bool Visible() const { return FVisible; }
    void SetVisible(bool value) { Store(FVisible, value); }
    // "%d" stands for the position, "%%" for a percent sign.
    const QString& Format() const { return FFormat; }
    void SetFormat(const QString& value) { Store(FFormat, value); }
    const QFont& Font() const { return FFont; }
    void SetFont(const QFont& value) { Store(FFont, value); }
    uint32_t FontColor() const { return FFontColor; }
    void SetFontColor(uint32_t value) { Store(FFontColor, value); }
    TLabelPosition Position() const { return FPosition; }
    void SetPosition(TLabelPosition value) { Store(FPosition, value); }
    int32_t Spacing() const { return FSpacing; }
    void SetSpacing(int32_t value) { Store(FSpacing, value); }
    // Visibility, format, font and position.
    void Assign(const TRCTrackBarLabel& source);

    // The format filled with a position.
    QString Text(int32_t position) const;

private:
    bool FVisible = false;
    QString FFormat = QStringLiteral("Pos: %d");
    QFont FFont;
    uint32_t FFontColor = 0x00FF9966;
    TLabelPosition FPosition = TLabelPosition::lpTopCenter;
    int32_t FSpacing = 0;
};

} // namespace widgets
