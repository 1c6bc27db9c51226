/*
 * Shows and edits the low and high edges of each band's CW, phone and digital segments. Fill
 * copies the plan into masked edits and remembers the digits it showed; Validate compares against
 * those, so that only edges the user changed can be refused; Apply writes the digits back to the
 * plan. Disabled edits are passed over by all three. Digits without the mask's dots are the common
 * form between the edits and the plan.
 */
#include "shell/settings/SettingsBandplan.h"

#include "dxcluster/DXSpots.h"

#include <QGridLayout>
#include <QLineEdit>

namespace {

const char* const kRowLabels[] = {"160m", "80m", "60m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m"};
const TModeType kModes[] = {TModeType::mtCW, TModeType::mtPhone, TModeType::mtDigital};
const char* const kModeNames[] = {"CW", "Phone", "Digital"};

TBand BandOfRow(int Row) { return TBand(Row); } // bd160 is 1 .. bd6 is 11

// The masks follow the digits an edge needs: 7000 shows as 7.000, 14000 as 14.000, and on 60 m,
// with its extra digit for 100 Hz, 53515 shows as 5.351.5.
QString InputMask(int Row)
{
    // A blank of its own, not "0": a typed 0 would otherwise count as blank
    // and vanish from text().
    if (Row == 3)
        return QStringLiteral("9.999.9");
    if (Row <= 4)
        return QStringLiteral("9.999");
    return QStringLiteral("99.999");
}

// The plan takes whole numbers inside the band; this says the same before
// anything is set, so a refused edge is never dropped without a word.
bool EdgeInBand(TBand Band, const QString& Text, int64_t* Hz)
{
    // Empty text fails the conversion too, so a cleared edge counts as outside the band. Hz is
    // written only on success.
    bool ok = false;
    const int64_t units = Text.toLongLong(&ok);
    if (!ok)
        return false;
    // 53515 on 60 m becomes 5351500 Hz, 14000 on 20 m becomes 14000000 Hz.
    const int64_t hz = units * (Band == TBand::bd60 ? 100 : 1000);
    // The range test has to come before the cast, which would otherwise fold a large value into
    // some other frequency.
    if (hz < 0 || hz > std::numeric_limits<int32_t>::max() || FrequencyToBand(int32_t(hz)) != Band)
        return false;
    *Hz = hz;
    return true;
}

} // namespace

TSettingsBandplanFrame::TSettingsBandplanFrame(QWidget* parent) : TSettingsPage(QStringLiteral("Band Plan"), parent)
{
    auto* grid = new QGridLayout;
    for (int m = 0; m < 3; ++m) {
        auto* head = new QLabel(QString::fromLatin1(kModeNames[m]));
        head->setAlignment(Qt::AlignCenter);
        grid->addWidget(head, 0, 1 + m * 3, 1, 3);
    }
    for (int row = 1; row <= 11; ++row) {
        grid->addWidget(new QLabel(QString::fromLatin1(kRowLabels[row - 1])), row, 0);
        for (int k = 1; k <= 6; ++k) {
            auto* e = new QLineEdit;
            e->setObjectName(QStringLiteral("BP%1%2").arg(row).arg(k));
            e->setInputMask(InputMask(row));
            e->setMaximumWidth(70);
            FEdits[row - 1][k - 1] = e;
            const int mode = (k - 1) / 2;
            // Each mode takes three columns: low edge, dash, high edge. For k = 4 the mode is 1
            // and the column 1 + 3 + 2 = 6, under the Phone heading that spans columns 4 to 6.
            grid->addWidget(e, row, 1 + mode * 3 + ((k - 1) % 2) * 2);
            if (k % 2 == 1)
                grid->addWidget(new QLabel(QStringLiteral("-")), row, 2 + mode * 3);
        }
    }
    // 30 m has no phone segment.
    for (int k : {3, 4}) {
        Edit(5, k)->setInputMask({});
        // Being disabled is the mark by which Fill, Validate and Apply skip these two edits.
        Edit(5, k)->setEnabled(false);
    }
    Body()->addLayout(grid);
    Body()->addWidget(settings::Note(
        QStringLiteral("Edges in kHz; on 60 m in units of 100 Hz (5351.5 kHz is 53515).")));
}

QString TSettingsBandplanFrame::EditText(int Row, int K) const
{
    QString t = Edit(Row, K)->text();
    t.remove(u'.');
    return t.trimmed();
}

void TSettingsBandplanFrame::Fill(const TSettingsModules& M)
{
    const TDXBandplan& plan = M.Spots->DXBandplan;
    for (int row = 1; row <= 11; ++row)
        for (int k = 1; k <= 6; ++k) {
            if (!Edit(row, k)->isEnabled())
                continue;
            const TModeType mode = kModes[(k - 1) / 2];
            Edit(row, k)->setText(plan.GetBandModeSegment(BandOfRow(row), k % 2 == 1, mode));
            // Read back from the edit rather than taken from the plan, so that Validate compares
            // two texts that went through the same mask.
            FFilled[row - 1][k - 1] = EditText(row, k);
        }
}

// Stops at the first problem, row by row. A segment nobody touched passes whatever it holds, so an
// odd stored plan does not keep the user from changing another band.
std::optional<TPageError> TSettingsBandplanFrame::Validate() const
{
    for (int row = 1; row <= 11; ++row)
        for (int m = 0; m < 3; ++m) {
            if (!Edit(row, m * 2 + 1)->isEnabled())
                continue;
            const QString where = QStringLiteral("%1 %2").arg(QString::fromLatin1(kRowLabels[row - 1]),
                                                            QString::fromLatin1(kModeNames[m]));
            int64_t hz[2] = {0, 0};
            bool changed = false;
            for (int side = 0; side < 2; ++side) {
                QLineEdit* e = Edit(row, m * 2 + 1 + side);
                const QString text = EditText(row, m * 2 + 1 + side);
                // An unchanged edge inside the band still needs its frequency in hz, to be
                // compared with a changed edge on the other side.
                if (text == FFilled[row - 1][m * 2 + side] && EdgeInBand(BandOfRow(row), text, &hz[side]))
                    continue;
                if (text == FFilled[row - 1][m * 2 + side]) {
                    hz[side] = -1; // unchanged and outside the band: no order to check
                    continue;
                }
                changed = true;
                if (!EdgeInBand(BandOfRow(row), EditText(row, m * 2 + 1 + side), &hz[side]))
                    return Error(e, QStringLiteral("The %1 edge of %2 lies outside the band: \"%3\".")
                                        .arg(side == 0 ? QStringLiteral("low") : QStringLiteral("high"), where,
                                             EditText(row, m * 2 + 1 + side)));
            }
            // With 20 m CW ending at 14070, a low edge changed to 14100 is refused, as 14100000 >
            // 14070000. Equal edges pass.
            if (changed && hz[0] >= 0 && hz[1] >= 0 && hz[0] > hz[1])
                return Error(Edit(row, m * 2 + 1),
                             QStringLiteral("The low edge of %1 lies above its high edge.").arg(where));
        }
    return std::nullopt;
}

void TSettingsBandplanFrame::Apply(const TSettingsModules& M)
{
    TDXBandplan& plan = M.Spots->DXBandplan;
    for (int row = 1; row <= 11; ++row)
        for (int k = 1; k <= 6; ++k) {
            if (!Edit(row, k)->isEnabled())
                continue;
            // Writes unchanged edges back as well. An odd k is a low edge, as in Fill.
            plan.SetBandModeSegment(BandOfRow(row), k % 2 == 1, EditText(row, k), kModes[(k - 1) / 2]);
        }
}
