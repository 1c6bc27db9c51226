/*
 * Shows a memory channel as three rows of a fixed caption and a bold value. The constructor builds
 * the labels once; SetMemoryChannel then only rewrites the value labels, each through SetValue.
 */
#include "widgets/MemoryChannelPanel.h"

#include "core/MemoryChannel.h"
#include "core/RCUtils.h"
#include "widgets/Colors.h"

#include <algorithm>

namespace widgets {
namespace {

constexpr uint32_t kTextColor = 0x00FCDB83;

// Inserts `text` so that it starts at 1-based `index`; an index before the
// start inserts at the start.
void InsertAt(QString& s, const QString& text, int index) { s.insert(std::max(index, 1) - 1, text); }

} // namespace

QString MemoryFrequencyText(int32_t frequencyHz)
{
    if (frequencyHz <= 0)
        return {};
    QString s = QString::number(frequencyHz);
    // Positions count from the current length, so the order matters: 14025000 becomes 14025.000
    // first, and the second point is placed in that longer text, giving 14.025.000.
    InsertAt(s, QStringLiteral("."), s.length() - 2);
    InsertAt(s, QStringLiteral("."), s.length() - 6);
    return s;
}

TMemoryChannelPanel::TMemoryChannelPanel(QWidget* parent) : TRCPanel(parent)
{
    SetShowCaption(false);
    resize(362, 101);
    SetBevelOuter(TBevelCut::bvNone);
    SetColor(Qt::black);
    SetParentBackground(false);
    // Must come before the labels are made, because MakeLabel starts from the panel's font and
    // changes only its weight.
    setFont(MapFontPixels(QStringLiteral("Tahoma"), 13));
    SetFontColor(FromBGR(kTextColor));

    ChannelNoLabe1 = MakeLabel(QStringLiteral("Memory Channel:"), 8, 8, false);
    ChannelNoLabel2 = MakeLabel(QStringLiteral("001"), 122, 8, true);
    FrequencyLabel1 = MakeLabel(QStringLiteral("Frequency:"), 8, 27, false);
    FrequencyLabel2 = MakeLabel(QString(), 122, 27, true);
    ModeLabel1 = MakeLabel(QStringLiteral("Mode:"), 8, 46, false);
    ModeLabel2 = MakeLabel(QString(), 122, 49, true);
}

TRCLabel* TMemoryChannelPanel::MakeLabel(const QString& text, int x, int y, bool bold)
{
    auto* label = new TRCLabel(this);
    QFont f = font();
    f.setBold(bold);
    label->setFont(f);
    label->SetFontColor(FromBGR(kTextColor));
    label->move(x, y);
    SetValue(label, text);
    return label;
}

void TMemoryChannelPanel::SetValue(TRCLabel* label, const QString& text)
{
    label->setText(text);
    // Fits the label to its new text, which may be longer than the one before.
    label->adjustSize();
}

void TMemoryChannelPanel::SetMemoryChannel(TMemoryChannel* value)
{
    if (!value)
        return;
    FMemoryChannel = value;
    // The labels hold copies of the values, so a later change in the channel appears only after
    // another call.
    SetValue(ChannelNoLabel2, QString::number(value->ChannelNo()));
    SetValue(FrequencyLabel2, MemoryFrequencyText(value->Frequency()));
    SetValue(ModeLabel2, ModeToText(value->Mode()));
}

} // namespace widgets
