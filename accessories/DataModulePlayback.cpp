/*
 * Builds the playback actions and turns each trigger into a radio command. The mode type is read
 * from the engine at the moment of the trigger: CW sends a keyer-memory command and may echo the
 * text on the sidetone, and other mode types send a playback command. Captions live in two arrays,
 * and the action texts show one of them. The caption setters change only the arrays, so
 * UpdatePlaybackActions has to run before a new caption or mode type is seen.
 */
#include "accessories/DataModulePlayback.h"

#include "accessories/DataModuleCW.h"
#include "core/modules/DataModuleIni.h"
#include "core/FTCATInterface.h"
#include "core/Keyer.h"

#include <QAction>
#include <QObject>

namespace {

const QString kSection = QStringLiteral("PlaybackMessage");
// The radio's keyer memories 1..5 as its playback command names them.
const char kKeyerMemories[] = {'6', '7', '8', '9', 'A'};

// Channels count from 1 and the arrays from 0, so channel n sits at index n - 1; 0 and 6 are
// refused.
bool Valid(int n) { return n >= 1 && n <= TDMPlayback::kChannels; }

} // namespace

TDMPlayback::TDMPlayback(TFTCATInterface& Engine) : FEngine(Engine), FOwner(std::make_unique<QObject>())
{
    static const Qt::Key keys[kChannels] = {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5};
    for (int i = 0; i < kChannels; ++i) {
        const QString caption = QStringLiteral("Playback Channel %1").arg(i + 1);
        FPlaybackCaptionCW[size_t(i)] = caption;
        FPlaybackCaptionPhone[size_t(i)] = caption;
        // FOwner is both the parent of the action and the context of its connection, so destroying
        // it deletes the actions and cuts the lambdas that capture this.
        auto* a = new QAction(caption, FOwner.get());
        a->setObjectName(QStringLiteral("Playback%1Action").arg(i + 1));
        a->setToolTip(caption);
        a->setShortcut(QKeySequence(Qt::CTRL | keys[i]));
        a->setData(i + 1);
        QObject::connect(a, &QAction::triggered, FOwner.get(), [this, n = i + 1] { PlaybackActionExecute(n); });
        FActions[size_t(i)] = a;
    }
}

TDMPlayback::~TDMPlayback() = default;

QAction* TDMPlayback::PlaybackAction(int n) const { return Valid(n) ? FActions[size_t(n - 1)] : nullptr; }

QList<QAction*> TDMPlayback::Actions() const { return QList<QAction*>(FActions.begin(), FActions.end()); }

QString TDMPlayback::GetPlaybackCaptionCW(int n) const { return Valid(n) ? FPlaybackCaptionCW[size_t(n - 1)] : QString(); }

QString TDMPlayback::GetPlaybackCaptionPhone(int n) const
{
    return Valid(n) ? FPlaybackCaptionPhone[size_t(n - 1)] : QString();
}

void TDMPlayback::SetPlaybackCaptionCW(int n, const QString& Text)
{
    if (Valid(n))
        FPlaybackCaptionCW[size_t(n - 1)] = Text;
}

void TDMPlayback::SetPlaybackCaptionPhone(int n, const QString& Text)
{
    if (Valid(n))
        FPlaybackCaptionPhone[size_t(n - 1)] = Text;
}

void TDMPlayback::IniRead() { IniRead(DMIni().Ini()); }
void TDMPlayback::IniWrite() { IniWrite(DMIni().Ini()); }

void TDMPlayback::IniRead(const platform::TMemIniFile& Ini)
{
    FUseSidetone = Ini.ReadBool(kSection, QStringLiteral("UseSidetone"), FUseSidetone);
    for (int n = 1; n <= kChannels; ++n) {
        // The present caption is passed as the default, so a missing key leaves it unchanged.
        SetPlaybackCaptionCW(n, Ini.ReadString(kSection, QStringLiteral("CW%1").arg(n), GetPlaybackCaptionCW(n)));
        SetPlaybackCaptionPhone(n, Ini.ReadString(kSection, QStringLiteral("Phone%1").arg(n), GetPlaybackCaptionPhone(n)));
    }
    UpdatePlaybackActions();
}

void TDMPlayback::IniWrite(platform::TMemIniFile& Ini)
{
    Ini.WriteBool(kSection, QStringLiteral("UseSidetone"), FUseSidetone);
    for (int n = 1; n <= kChannels; ++n) {
        Ini.WriteString(kSection, QStringLiteral("CW%1").arg(n), GetPlaybackCaptionCW(n));
        Ini.WriteString(kSection, QStringLiteral("Phone%1").arg(n), GetPlaybackCaptionPhone(n));
    }
    // Captions set since the last refresh reach the action texts here.
    UpdatePlaybackActions();
}

void TDMPlayback::UpdatePlaybackActions()
{
    const bool cw = FEngine.ModeType() == TModeType::mtCW;
    for (int n = 1; n <= kChannels; ++n)
        FActions[size_t(n - 1)]->setText(cw ? GetPlaybackCaptionCW(n) : GetPlaybackCaptionPhone(n));
}

void TDMPlayback::PlaybackActionExecute(int n)
{
    if (!Valid(n))
        return;
    if (FEngine.ModeType() != TModeType::mtCW) {
        // The plain channel number goes out here, so channel 5 sends "5", where CW sends "A" from
        // the table.
        FEngine.PlaybackMemory(QString::number(n));
        return;
    }
    FEngine.KeyerMemory(QString(QChar(kKeyerMemories[n - 1])));
    // The radio has its command by now; these tests only decide the echo. They ask the CW module,
    // not FUseSidetone.
    if (!FSidetone || !FSidetone->UseSidetone())
        return;
    QString text = FEngine.Keyer().KeyerMemory(n);
    // One closing brace is dropped, so "TEST}" is echoed as "TEST", and a memory holding only "}"
    // plays nothing.
    if (text.endsWith(u'}'))
        text.chop(1);
    if (text.isEmpty())
        return;
    // Until the radio reports its key speed the sidetone keeps its own.
    const int32_t speed = FEngine.Keyer().KeySpeed();
    if (speed > 0)
        FSidetone->SetSpeed(speed);
    FSidetone->Send(text);
}

bool TCWModuleSidetone::UseSidetone() const { return FCW.UseSidetone(); }
void TCWModuleSidetone::SetSpeed(int32_t Value) { FCW.CWSidetone.SetSpeed(Value); }
void TCWModuleSidetone::Send(const QString& Text) { FCW.CWSidetone.Send(Text); }
