/*
 * Looks the rate up in a table that must keep the order of TBaudRate; a value beyond its end gives
 * 0.
 */
#include "platform/core/ComPort.h"

#include <array>

namespace platform {

int32_t BaudRateValue(TBaudRate rate)
{
    static constexpr std::array<int32_t, 16> rates{0, 110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200,
                                                   38400, 56000, 57600, 115200, 128000, 256000};
    const auto i = static_cast<size_t>(rate);
    return i < rates.size() ? rates[i] : 0;
}

} // namespace platform
