// Audio buffer lengths; one instance for the client, one for the server,
// which has no output group.
#pragma once

#include "shell/settings/SettingsPage.h"

class QGroupBox;
class QLabel;
class QSpinBox;

class TSettingsAudioBuffersFrame : public TSettingsPage {
    Q_OBJECT
public:
    enum class TSide { Client, Server };
    explicit TSettingsAudioBuffersFrame(TSide Side, QWidget* parent = nullptr);
    void Fill(const TSettingsModules& M) override;
    void Apply(const TSettingsModules& M) override;

    QSpinBox* BufferLengthEdit = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QSpinBox* OverrunEdit = nullptr;
    QLabel* OverrunNote = nullptr;

private:
    TSide FSide;
};
