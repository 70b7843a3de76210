#pragma once
// A canonical prefix code of a RAR 2.0 block, given by code lengths 0..15 per symbol.

#include <cstddef>
#include <cstdint>

#include "media/archive/RarBitInput.h"

class CRarHuffman {
public:
    static constexpr unsigned kMaxSymbols = 298;

    // `count` lengths (at most kMaxSymbols), 0 meaning the symbol has no code. Codes need not
    // be complete or even valid: damaged tables decode to some symbol, never outside the table.
    void Build(const uint8_t* lengths, unsigned count);

    unsigned Decode(CRarBitInput& input) const
    {
        uint32_t bits = input.Peek16();
        const QuickEntry& quick = quick_[bits >> (16 - kQuickBits)];
        if (quick.length != 0) {
            input.Skip(quick.length);
            return quick.symbol;
        }
        return DecodeSlow(input, bits & 0xFFFE);
    }

private:
    static constexpr unsigned kQuickBits = 10;
    struct QuickEntry {
        uint16_t symbol;
        uint8_t length;  // 0: the code is longer than kQuickBits
    };

    // The length of the code that starts `bits` (lowest bit clear) and its symbol.
    unsigned Lookup(uint32_t bits, unsigned& length) const;
    unsigned DecodeSlow(CRarBitInput& input, uint32_t bits) const;

    // limit_[L]: left-justified 16-bit value just above the last code of length L (clamped to
    // 0xFFFF); first_[L]: index in symbols_ of the first symbol of length L.
    uint32_t limit_[16] = {};
    uint32_t first_[16] = {};
    uint16_t symbols_[kMaxSymbols] = {};
    unsigned count_ = 0;
    QuickEntry quick_[1u << kQuickBits] = {};
};
