// A sound device as a settings section stores it: "Device", the sound
// server's name (empty: its default). A file of an older version holds a
// number instead, the device's place in the sound server's list of that
// time. The number is taken once for the name at that place, and from then
// on the name is stored: the same file never means another card after the
// sound server lists its devices in another order.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

namespace platform {

class TMemIniFile;

class TStoredDeviceNumber {
public:
    // The number waiting to be mapped (no sound server so far).
    std::optional<uint32_t> Number() const { return FNumber; }
    void Set(uint32_t Number) { FNumber = Number; }
    // A device chosen now outweighs a number not mapped yet.
    void Forget() { FNumber.reset(); }
    // Maps the waiting number onto Listed, the device names in the sound
    // server's order (past them stood the default): the name taken (empty:
    // the default) goes to SetName, then OnMapped says it. Nothing while no
    // number waits or without a list; the number then keeps waiting.
    void Map(const std::optional<QStringList>& Listed, const std::function<void(const QString& Name)>& SetName);

    // A stored number was taken as a device: the number as the file held
    // it, and the name (empty: the default).
    std::function<void(const QString& Stored, const QString& Name)> OnMapped;

    // Reads the section's device: the name through SetName, or the number
    // under NumberKey to be mapped. A number that does not parse, overflows
    // or is negative is no device: the default, taken (and said) at once.
    void Read(const TMemIniFile& Ini, const QString& Section, const QString& NumberKey,
              const std::function<void(const QString& Name)>& SetName);
    // The name with the number gone, or the number while it waits.
    void Write(TMemIniFile& Ini, const QString& Section, const QString& NumberKey, const QString& Name) const;

    // The sentence telling the operator which device What's number was
    // taken to be.
    static QString Sentence(const QString& What, const QString& Stored, const QString& Name);

private:
    std::optional<uint32_t> FNumber;
};

} // namespace platform
