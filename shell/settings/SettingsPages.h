// The station, remote and audio pages in the order a dialog fills and
// applies them.
#pragma once

#include "shell/settings/SettingsPage.h"

#include <vector>

// Parented to Parent; the caller lays them out.
std::vector<TSettingsPage*> CreateStationPages(QWidget* Parent);

// The cluster, keyer, RTTY, logbook and device pages, in the same order.
std::vector<TSettingsPage*> CreateAccessoryPages(QWidget* Parent);

// The first page's error, or none.
std::optional<TPageError> ValidatePages(const std::vector<TSettingsPage*>& Pages);
