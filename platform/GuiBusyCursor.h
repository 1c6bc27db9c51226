// Makes platform::TBusyCursor show the wait cursor of the application.
#pragma once

namespace platform {

void InstallGuiBusyCursor();

} // namespace platform
