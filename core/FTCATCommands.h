// The radio's CAT protocol as the engine speaks it: the per-model facts
// (identification, poll texts, maximum power) and the answer catalogue that
// HandleCATCommand dispatches on. Pure text; no state of its own.
#pragma once

#include "core/FTCATEngineTypes.h"
#include "core/ModelProfile.h"

#include <QChar>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

class TFTCATInterface;

namespace cat {

// The per-model facts live in one record per model (core/ModelProfile.h).
using TParameterRequests = ::TParameterRequests;
using TModelTraits = ::TModelProfile;

const TModelTraits& Traits(TTransceiver model);
// The model whose "ID" answer is the text; nullopt for any other text.
std::optional<TTransceiver> ModelFromIdentification(QStringView identification);
// The model named by a settings text ("FT950", "FTDX5000" ...); nullopt otherwise.
std::optional<TTransceiver> ModelFromName(QStringView name);

// The parameter text P of one answer (between the two letters and the ";")
// with checked readers. Positions count from 1. A reader gives nullopt when
// the field is missing or is no number, so the answer can be dropped whole
// instead of storing 0.
class TAnswer {
public:
    TAnswer(QStringView p, TTransceiver model);

    QStringView P;
    // VFO index: 1 when P[1] is "1", else 0.
    uint8_t v;
    TTransceiver Model;

    int Length() const { return int(P.size()); }
    QChar At(int n) const { return n >= 1 && n <= Length() ? P[n - 1] : QChar(); }
    // "0" or "1" at position n.
    std::optional<bool> Flag(int n) const;
    // A single digit at position n that is at most maximum.
    std::optional<int> Digit(int n, int maximum) const;
    // Decimal field P[a..b] (b = -1: to the end) of digits only.
    std::optional<int32_t> Int(int a, int b = -1) const;
    // As Int with an optional leading sign.
    std::optional<int32_t> SignedInt(int a, int b = -1) const;
    // As Int, then 0 for anything outside 1..255 (the radio's byte fields).
    std::optional<uint8_t> Byte(int a, int b = -1) const;
    QString Text(int a) const { return a <= Length() ? P.mid(a - 1).toString() : QString(); }

private:
    std::optional<int32_t> Number(int a, int b, bool sign) const;
};

// Decodes one answer into the engine through its setters, calling PrepareRX
// before each setter. False when the answer is malformed: then nothing was
// changed.
using TDecoder = bool (*)(TFTCATInterface& engine, const TAnswer& answer);

struct TCatalogueRow {
    char Code[3];
    TDecoder Decode;
};

// Every answer the engine decodes, ordered by code (checked at compile time)
// so lookups can bisect.
std::span<const TCatalogueRow> Catalogue();
// The row of a two-letter code; nullptr for codes the engine does not decode.
const TCatalogueRow* FindAnswer(QChar C1, QChar C2);

// Information record of an "IF" or "OI" answer.
struct TInformationRecord {
    int32_t MemoryChannel = 0;
    int32_t Frequency = 0;
    int32_t ClarifierOffset = 0;
    bool ClarifierRX = false;
    bool ClarifierTX = false;
    TMode Mode = TMode::mdCW;
    std::optional<TVFOMemoryMode> VFOMemoryMode; // absent or unknown: unchanged
};
// nullopt when a field is missing or malformed.
std::optional<TInformationRecord> ParseInformation(QStringView p);

// Mode of a CAT mode character; nullopt for characters that name no mode.
std::optional<TMode> ModeFromCATChar(QChar c);

} // namespace cat
