// The status flags of the radio's "RI" answer. Fed only by the decoder;
// no commands. Owned by the CAT engine. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

class TFTCATInterface;

class TRadioInformation {
public:
    explicit TRadioInformation(TFTCATInterface& engine);
    TRadioInformation(const TRadioInformation&) = delete;
    TRadioInformation& operator=(const TRadioInformation&) = delete;

    bool ClassA() const { return FClassA; }
    bool HiSWR() const { return FHiSWR; }
    bool MainRX() const { return FMainRX; }
    bool MainTX() const { return FMainTX; }
    bool MicEq() const { return FMicEq; }
    bool Play() const { return FPlay; }
    bool Rec() const { return FRec; }
    bool SubRX() const { return FSubRX; }
    bool SubTX() const { return FSubTX; }

    void SetClassA(bool Value);
    void SetHiSWR(bool Value);
    // The receiver and transmitter flags exist only on the FT DX 5000.
    void SetMainRX(bool Value);
    void SetMainTX(bool Value);
    void SetMicEq(bool Value);
    void SetPlay(bool Value);
    void SetRec(bool Value);
    void SetSubRX(bool Value);
    void SetSubTX(bool Value);

private:
    bool OnlyFTDX5000() const;

    TFTCATInterface& FFTCATInterface;
    bool FClassA = false;
    bool FHiSWR = false;
    bool FMainRX = false;
    bool FMainTX = false;
    bool FMicEq = false;
    bool FPlay = false;
    bool FRec = false;
    bool FSubRX = false;
    bool FSubTX = false;
};
