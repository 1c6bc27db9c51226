// Receiver settings of both receivers (index 0 main / VFO A, 1 sub / VFO B)
// and the filter-width model per radio. Owned by the CAT engine; sends through
// its SendCATCommand and announces through its events, so listeners bind to
// the engine. Owns the VRF state. Main thread only.
//
// Setters follow the engine's two-mode protocol: with the user-command flag
// set they send the command and keep the stored value; otherwise they store
// and raise. Per-receiver setters take the receiver index and ignore an index
// other than 0 or 1.
#pragma once

#include "core/FTCATTypes.h"
#include "core/VRF.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class TFTCATInterface;

// Published per-receiver property: NameA/NameB getters and setters over the
// indexed setter SetName(AVFO, value), plus an indexed getter.
#define MAVROTEL_RX_GETTERS(Type, Name)                                                     \
    Type Name##A() const { return F##Name[0]; }                                            \
    Type Name##B() const { return F##Name[1]; }                                            \
    Type Name(uint8_t AVFO) const { return F##Name[AVFO == 1 ? 1 : 0]; }
#define MAVROTEL_RX_PROPERTY(Type, Name)                                                    \
    MAVROTEL_RX_GETTERS(Type, Name)                                                        \
    void Set##Name##A(Type Value) { Set##Name(0, Value); }                                 \
    void Set##Name##B(Type Value) { Set##Name(1, Value); }

class TRX {
public:
    explicit TRX(TFTCATInterface& engine);
    ~TRX();
    TRX(const TRX&) = delete;
    TRX& operator=(const TRX&) = delete;

    MAVROTEL_RX_PROPERTY(uint8_t, AFGain)
    MAVROTEL_RX_PROPERTY(TAGC, AGC)
    MAVROTEL_RX_PROPERTY(uint8_t, APFOffset)
    MAVROTEL_RX_PROPERTY(TAttenuator, Attenuator)
    MAVROTEL_RX_PROPERTY(bool, AutoNotch)
    MAVROTEL_RX_PROPERTY(TContour, Contour)
    MAVROTEL_RX_PROPERTY(uint8_t, ContourLevel)
    MAVROTEL_RX_PROPERTY(uint8_t, FilterWidth)
    MAVROTEL_RX_PROPERTY(int32_t, IFShift)
    MAVROTEL_RX_PROPERTY(TIPO, IPO)
    MAVROTEL_RX_PROPERTY(bool, Narrow)
    MAVROTEL_RX_PROPERTY(TNoiseBlanker, NoiseBlanker)
    MAVROTEL_RX_PROPERTY(uint8_t, NoiseBlankerLevel)
    MAVROTEL_RX_PROPERTY(bool, NoiseReduction)
    MAVROTEL_RX_PROPERTY(uint8_t, NoiseReductionLevel)
    MAVROTEL_RX_PROPERTY(bool, Notch)
    MAVROTEL_RX_PROPERTY(int32_t, NotchLevel)
    MAVROTEL_RX_PROPERTY(uint8_t, RFGain)
    MAVROTEL_RX_PROPERTY(TRoofingFilter, RoofingFilter)
    MAVROTEL_RX_PROPERTY(uint8_t, SMeter)
    MAVROTEL_RX_PROPERTY(uint8_t, Squelch)

    // Read only: APF offset in Hz (index * 10 - 250) and filter width in Hz.
    MAVROTEL_RX_GETTERS(int32_t, APFOffsetFrequency)
    MAVROTEL_RX_GETTERS(int32_t, FilterWidthFrequency)
    int32_t ContourGain() const { return FContourGain; }
    TVRF& VRF() { return *FVRF; }
    const TVRF& VRF() const { return *FVRF; }

    void SetAFGain(uint8_t AVFO, uint8_t Value);
    void SetAGC(uint8_t AVFO, TAGC Value);
    void SetAPFOffset(uint8_t AVFO, uint8_t Value);
    void SetAttenuator(uint8_t AVFO, TAttenuator Value);
    void SetAutoNotch(uint8_t AVFO, bool Value);
    void SetContour(uint8_t AVFO, TContour Value);
    void SetContourLevel(uint8_t AVFO, uint8_t Value);
    // Never compares: a repeated answer still recomputes and raises OnFilterChange.
    void SetFilterWidth(uint8_t AVFO, uint8_t Value);
    void SetIFShift(uint8_t AVFO, int32_t Value);
    void SetIPO(uint8_t AVFO, TIPO Value);
    // Never compares, like SetFilterWidth.
    void SetNarrow(uint8_t AVFO, bool Value);
    void SetNoiseBlanker(uint8_t AVFO, TNoiseBlanker Value);
    void SetNoiseBlankerLevel(uint8_t AVFO, uint8_t Value);
    void SetNoiseReduction(uint8_t AVFO, bool Value);
    void SetNoiseReductionLevel(uint8_t AVFO, uint8_t Value);
    void SetNotch(uint8_t AVFO, bool Value);
    void SetNotchLevel(uint8_t AVFO, int32_t Value);
    void SetRFGain(uint8_t AVFO, uint8_t Value);
    void SetRoofingFilter(uint8_t AVFO, TRoofingFilter Value);
    void SetSquelch(uint8_t AVFO, uint8_t Value);

    // Outside the two-mode rule: never send.
    void SetContourGain(int32_t Value);
    // Stores a change; OnSMeter only while the engine shows meters.
    void SetSMeter(uint8_t AVFO, uint8_t Value);

    // Operator steps: PrepareTX, then the setter of the chosen receiver. AGC
    // acts on the selected VFO; the front-end steps act on the main receiver
    // except on the FT DX 5000 with VFO B selected.
    void AGCDown();
    void AGCUp();
    void AGCSetOff();
    void AttenuatorDown();
    void AttenuatorUp();
    void IPODown();
    void IPOUp();
    void RoofingFilterDown();
    void RoofingFilterUp();

    // Width-default commands; they send without a flag test.
    void SetFilterWidthDefault();     // FT-950 only
    void ResetFilterWidth(bool Sub);  // FT DX 5000 only

    // Recomputes one receiver's width from model, mode, Narrow and index and
    // raises OnFilterChange.
    void UpdateFilterWidth(uint8_t AVFO);
    // One narrow default from the FT-2000/FT-2000D menu; a menu value
    // outside its list is ignored. Does not recompute the width.
    void SetNarrowWidthDefault(TMode ModeGroup, int32_t MenuValue);

private:
    template <typename T>
    using PerRX = std::array<T, 2>;

    uint8_t FrontEndReceiver() const;
    uint8_t SelectedReceiver() const;
    bool LongFrontEndCycles(uint8_t AVFO) const;
    void Send(const QString& command);

    TFTCATInterface& FFTCATInterface;
    PerRX<uint8_t> FAFGain{0, 0};
    PerRX<TAGC> FAGC{TAGC::agcAuto, TAGC::agcAuto};
    PerRX<uint8_t> FAPFOffset{25, 25};
    PerRX<int32_t> FAPFOffsetFrequency{0, 0};
    PerRX<TAttenuator> FAttenuator{TAttenuator::attOff, TAttenuator::attOff};
    PerRX<bool> FAutoNotch{false, false};
    PerRX<TContour> FContour{TContour::conOff, TContour::conOff};
    PerRX<uint8_t> FContourLevel{15, 15};
    int32_t FContourGain = -15;
    PerRX<uint8_t> FFilterWidth{16, 16};
    PerRX<int32_t> FFilterWidthFrequency{2400, 2400};
    // [0] CW narrow row 0..11, [1] SSB, [2] RTTY, [3] packet narrow width in Hz.
    std::array<int32_t, 4> FFilterWidthFrequencyDefault{6, 1800, 300, 300};
    PerRX<int32_t> FIFShift{0, 0};
    PerRX<TIPO> FIPO{TIPO::ipoAmp1, TIPO::ipoAmp1};
    PerRX<bool> FNarrow{false, false};
    PerRX<TNoiseBlanker> FNoiseBlanker{TNoiseBlanker::nbOff, TNoiseBlanker::nbOff};
    PerRX<uint8_t> FNoiseBlankerLevel{0, 0};
    PerRX<bool> FNoiseReduction{false, false};
    PerRX<uint8_t> FNoiseReductionLevel{1, 1};
    PerRX<bool> FNotch{false, false};
    PerRX<int32_t> FNotchLevel{150, 150};
    PerRX<uint8_t> FRFGain{255, 255};
    PerRX<TRoofingFilter> FRoofingFilter{TRoofingFilter::rfltAuto3kHz, TRoofingFilter::rfltAuto3kHz};
    PerRX<uint8_t> FSMeter{0, 0};
    PerRX<uint8_t> FSquelch{0, 0};
    std::unique_ptr<TVRF> FVRF;
};

#undef MAVROTEL_RX_PROPERTY
#undef MAVROTEL_RX_GETTERS
