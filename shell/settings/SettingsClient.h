// The remote bases of a client: list item i is entry i, the checked item
// is the one active base (at most one).
#pragma once

#include "shell/settings/SettingsPage.h"

#include <array>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class TDMClient;
class TSettingsNewHostForm;

// TDMClient's bases for the page.
class TDMClientRemoteBases : public IRemoteBaseStore {
public:
    explicit TDMClientRemoteBases(TDMClient& Client) : FClient(Client) {}
    TRemoteBaseParameter GetRemoteBase(int32_t Index) const override;
    // Keeps the client's active index in line with the entries' marks.
    void SetRemoteBase(int32_t Index, const TRemoteBaseParameter& Value) override;

private:
    TDMClient& FClient;
};

class TSettingsClientFrame : public TSettingsPage {
    Q_OBJECT
public:
    static constexpr int kBases = 6;

    explicit TSettingsClientFrame(QWidget* parent = nullptr);
    // Stored bases with gaps close up, so items and entries stay aligned.
    void Fill(const TSettingsModules& M) override;
    // All six entries; the audio client takes the active one's address and login.
    void Apply(const TSettingsModules& M) override;

    int ARemoteBaseCount = 0;
    int ARemoteBaseSelected = -1;
    std::array<TRemoteBaseParameter, kBases> ARemoteBaseParameters{};

    void CheckListBoxClick();
    void CheckListBoxClickCheck(QListWidgetItem* Item);
    void NewHostButtonClick();
    void EditHostButtonClick();
    void RemoveHostButtonClick();
    void UpdateButtons();

    // Runs the new-host dialog; tests replace it. Returns whether it closed with OK.
    std::function<bool(TSettingsNewHostForm& Form)> RunHostForm;

    QListWidget* CheckListBox = nullptr;
    QLabel* HostNameLabel = nullptr;
    QLabel* IPLabel = nullptr;
    QLabel* PortLabel = nullptr;
    QLabel* UserNameLabel = nullptr;
    QLabel* AudioPortLabel = nullptr;
    QPushButton* NewHostButton = nullptr;
    QPushButton* EditHostButton = nullptr;
    QPushButton* RemoveHostButton = nullptr;

private:
    void ShowDetails(int Entry);
    void AddItem(const TRemoteBaseParameter& Base);
    void LeaveFocusForOK();
    bool FUpdating = false;
};
