// The radio's internal keyer: on/off, pitch, speed and its five memories.
// Owned by the CAT engine; sends through its SendCATCommand and announces
// through its events. Main thread only.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

class TFTCATInterface;

class TKeyer {
public:
    static constexpr int32_t MemoryCount = 5;
    // Longest memory text sent, before the closing "}".
    static constexpr int MaxMemoryText = 50;
    static constexpr int32_t MinKeySpeed = 4;
    static constexpr int32_t MaxKeySpeed = 60;

    explicit TKeyer(TFTCATInterface& engine);
    TKeyer(const TKeyer&) = delete;
    TKeyer& operator=(const TKeyer&) = delete;

    bool Keyer() const { return FKeyer; }
    void SetKeyer(bool Value);

    // Memories 1..5; any other number reads empty and is ignored on write,
    // since it may come straight from the wire ("KM0", "KM9").
    QString KeyerMemory(int32_t Index) const;
    void SetKeyerMemory(int32_t Index, const QString& Value);
    QString KeyerMemory1() const { return KeyerMemory(1); }
    QString KeyerMemory2() const { return KeyerMemory(2); }
    QString KeyerMemory3() const { return KeyerMemory(3); }
    QString KeyerMemory4() const { return KeyerMemory(4); }
    QString KeyerMemory5() const { return KeyerMemory(5); }
    void SetKeyerMemory1(const QString& Value) { SetKeyerMemory(1, Value); }
    void SetKeyerMemory2(const QString& Value) { SetKeyerMemory(2, Value); }
    void SetKeyerMemory3(const QString& Value) { SetKeyerMemory(3, Value); }
    void SetKeyerMemory4(const QString& Value) { SetKeyerMemory(4, Value); }
    void SetKeyerMemory5(const QString& Value) { SetKeyerMemory(5, Value); }

    // The radio's pitch step; KeyPitchFrequency follows it on a report.
    int32_t KeyPitch() const { return FKeyPitch; }
    void SetKeyPitch(int32_t Value);
    int32_t KeyPitchFrequency() const { return FKeyPitchFrequency; }
    void SetKeyPitchFrequency(int32_t Value) { FKeyPitchFrequency = Value; }

    int32_t KeySpeed() const { return FKeySpeed; }
    void SetKeySpeed(int32_t Value);

private:
    TFTCATInterface& FFTCATInterface;
    bool FKeyer = false;
    std::array<QString, MemoryCount> FKeyerMemory;
    int32_t FKeyPitch = 10;
    int32_t FKeyPitchFrequency = 800;
    int32_t FKeySpeed = 20;
};
