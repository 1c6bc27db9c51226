/*
 * Lets the user step the audio buffer values and moves them between the spin boxes and the audio
 * modules. The side given at construction decides everything: the client page edits an input
 * length and an output overrun limit, the server page the input length alone. Fill must run before
 * Apply, or the spin boxes' starting values would be written to the module.
 */
#include "shell/settings/SettingsAudioBuffers.h"

#include "remote/DMAudioClient.h"
#include "remote/DMAudioServer.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>

TSettingsAudioBuffersFrame::TSettingsAudioBuffersFrame(TSide Side, QWidget* parent)
    : TSettingsPage(QStringLiteral("Audio Buffers"), parent), FSide(Side)
{
    auto* inBox = new QGroupBox(QStringLiteral(" Audio Input Device "));
    auto* inRow = new QHBoxLayout(inBox);
    BufferLengthEdit = new QSpinBox;
    BufferLengthEdit->setRange(10, 1000);
    BufferLengthEdit->setSingleStep(10);
    // The spin box's inner line edit is made read-only, so the value changes by stepping and no
    // half-typed number can be applied.
    BufferLengthEdit->findChild<QLineEdit*>()->setReadOnly(true);
    inRow->addWidget(settings::Caption(QStringLiteral("Buffer length"), BufferLengthEdit));
    inRow->addWidget(BufferLengthEdit);
    inRow->addWidget(new QLabel(QStringLiteral("in msec (10..1000)")));
    inRow->addStretch(1);
    Body()->addWidget(inBox);

    GroupBox2 = new QGroupBox(QStringLiteral(" Audio Output Device "));
    auto* outLayout = new QVBoxLayout(GroupBox2);
    auto* outRow = new QHBoxLayout;
    OverrunEdit = new QSpinBox;
    OverrunEdit->setRange(0, 100);
    OverrunEdit->findChild<QLineEdit*>()->setReadOnly(true);
    outRow->addWidget(settings::Caption(QStringLiteral("Limit Soundcard buffer overrun"), OverrunEdit));
    outRow->addWidget(OverrunEdit);
    outRow->addStretch(1);
    outLayout->addLayout(outRow);
    OverrunNote = settings::Note(
        QStringLiteral("0 = the received audio waits at most about 150 ms; 1..100 = that many blocks may wait "
                       "behind the one playing, more are dropped (6..10 recommended for low latency and few "
                       "drop-outs)."));
    outLayout->addWidget(OverrunNote);
    Body()->addWidget(GroupBox2);
    GroupBox2->setVisible(Side == TSide::Client);
    // A sound device keeps its buffers while it runs.
    Body()->addWidget(settings::Note(QStringLiteral("New buffer values are used from the next time the audio starts.")));
}

void TSettingsAudioBuffersFrame::Fill(const TSettingsModules& M)
{
    // Returns before AudioClient is touched, so the server page needs only AudioServer, and the
    // client page only AudioClient.
    if (FSide == TSide::Server) {
        GroupBox2->setVisible(false);
        BufferLengthEdit->setValue(M.AudioServer->RAAudioIn().Codec().BufferLength());
        return;
    }
    // setValue limits to the spin box's range: a stored length of 5 would show as 10, and Apply
    // would then write 10.
    BufferLengthEdit->setValue(M.AudioClient->RAAudioIn().Codec().BufferLength());
    OverrunEdit->setValue(M.AudioClient->RAAudioOut().LimitOverrun());
}

void TSettingsAudioBuffersFrame::Apply(const TSettingsModules& M)
{
    if (FSide == TSide::Server) {
        M.AudioServer->RAAudioIn().Codec().SetBufferLength(BufferLengthEdit->value());
        return;
    }
    M.AudioClient->RAAudioIn().Codec().SetBufferLength(BufferLengthEdit->value());
    // The range 0 to 100 set in the constructor makes the narrowing to 16 bits lossless.
    M.AudioClient->RAAudioOut().SetLimitOverrun(uint16_t(OverrunEdit->value()));
}
