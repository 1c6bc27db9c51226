/*
 * Creates the settings pages as two ordered lists, one for the station and its audio and one for
 * the accessories, and runs the check over such a list. Each page is handed Parent as it is made;
 * the vectors hold plain pointers and delete nothing themselves. The pages come back unfilled, so
 * Fill has to run before ValidatePages or Apply makes sense.
 */
#include "shell/settings/SettingsPages.h"

#include "shell/settings/SettingsAudioBuffers.h"
#include "shell/settings/SettingsAudioClientGeneral.h"
#include "shell/settings/SettingsAudioCodecs.h"
#include "shell/settings/SettingsAudioDevices.h"
#include "shell/settings/SettingsAudioServerPort.h"
#include "shell/settings/SettingsCOMPort.h"
#include "shell/settings/SettingsClient.h"
#include "shell/settings/SettingsGeneral.h"
#include "shell/settings/SettingsPTT.h"
#include "shell/settings/SettingsServer.h"
#include "shell/settings/SettingsUserInterface.h"
#include "shell/settings/SettingsUsers.h"

#include <QGroupBox>

std::vector<TSettingsPage*> CreateStationPages(QWidget* Parent)
{
    // Server and client buffers use one class and differ in the side passed in. They are made
    // ahead of the list so that each can get an object name, which tells them apart where the
    // class name cannot.
    auto* serverBuffers = new TSettingsAudioBuffersFrame(TSettingsAudioBuffersFrame::TSide::Server, Parent);
    auto* clientBuffers = new TSettingsAudioBuffersFrame(TSettingsAudioBuffersFrame::TSide::Client, Parent);
    serverBuffers->setObjectName(QStringLiteral("FrameAudioServerBuffers"));
    clientBuffers->setObjectName(QStringLiteral("FrameAudioClientBuffers"));
    // The order matters to callers: ValidatePages goes through a list from the front, so it
    // decides which of several errors is reported. The two buffer pages are created first, yet
    // stand at their own places here.
    return {
        new TSettingsGeneralFrame(Parent),
        new TSettingsUserInterfaceFrame(Parent),
        new TSettingsCOMPortFrame(Parent),
        new TSettingsServerFrame(Parent),
        new TSettingsUsersFrame(Parent),
        new TSettingsClientFrame(Parent),
        new TSettingsAudioServerPortFrame(Parent),
        new TSettingsPTTFrame(Parent),
        new TSettingsAudioServerDevicesFrame(Parent),
        new TSettingsAudioServerCodecsFrame(Parent),
        serverBuffers,
        new TSettingsAudioClientGeneralFrame(Parent),
        new TSettingsAudioClientDevicesFrame(Parent),
        new TSettingsAudioClientCodecsFrame(Parent),
        clientBuffers,
    };
}

// Returns the error of the first page that has one and asks no page after it; an empty list gives
// no error. Validate changes nothing, so stopping halfway leaves nothing half applied. The
// pointers must not be null.
std::optional<TPageError> ValidatePages(const std::vector<TSettingsPage*>& Pages)
{
    for (const TSettingsPage* p : Pages)
        if (auto e = p->Validate())
            return e;
    return std::nullopt;
}

#include "shell/settings/SettingsBandplan.h"
#include "shell/settings/SettingsDXCluster.h"
#include "shell/settings/SettingsFilter.h"
#include "shell/settings/SettingsWantedSpots.h"
#include "shell/settings/SettingsDevices.h"
#include "shell/settings/SettingsDVK.h"
#include "shell/settings/SettingsKnobAndPlayback.h"
#include "shell/settings/SettingsMessages.h"
#include "shell/settings/SettingsKeyer.h"
#include "shell/settings/SettingsLogServices.h"
#include "shell/settings/SettingsRTTY.h"

// Works like CreateStationPages: every call makes a new set of pages, so a dialog should call it
// once and keep the result.
std::vector<TSettingsPage*> CreateAccessoryPages(QWidget* Parent)
{
    // The three message pages write to the same message module, but each to its own mode type or
    // numbers, so none of them overwrites an entry that another one edits.
    return {
        new TSettingsDXClusterFrame(Parent),
        new TSettingsFilterFrame(Parent),
        new TSettingsDXSpotsFrame(Parent),
        new TSettingsBandmapFrame(Parent),
        new TSettingsWantedSpotsFrame(Parent),
        new TSettingsBandplanFrame(Parent),
        new TSettingsCWFrame(Parent),
        new TSettingsSidetoneFrame(Parent),
        new TSettingsMMTTYFrame(Parent),
        new TSettingsLogLoTWFrame(Parent),
        new TSettingsLogQRZFrame(Parent),
        new TSettingsDVKFrame(Parent),
        new TSettingsIPCFrame(Parent),
        new TSettingsRotatorFrame(Parent),
        new TSettingsCWMessagesFrame(Parent),
        new TSettingsCWMessages2Frame(Parent),
        new TSettingsFSKMessagesFrame(Parent),
        new TSettingsFlexControlFrame(Parent),
        new TSettingsPlaybackFrame(Parent),
    };
}
