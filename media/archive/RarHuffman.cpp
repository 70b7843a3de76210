#include "media/archive/RarHuffman.h"

#include <algorithm>
#include <iterator>

void CRarHuffman::Build(const uint8_t* lengths, unsigned count)
{
    count_ = std::min(count, kMaxSymbols);
    unsigned perLength[16] = {};
    for (unsigned i = 0; i < count_; ++i) {
        ++perLength[lengths[i] & 15];
    }
    perLength[0] = 0;

    limit_[0] = 0;
    first_[0] = 0;
    uint32_t codes = 0;
    for (unsigned length = 1; length < 16; ++length) {
        codes += perLength[length];
        limit_[length] = std::min<uint32_t>(codes << (16 - length), 0xFFFF);
        codes *= 2;
        first_[length] = first_[length - 1] + perLength[length - 1];
    }

    std::fill(std::begin(symbols_), std::end(symbols_), uint16_t(0));
    unsigned next[16];
    std::copy(std::begin(first_), std::end(first_), next);
    for (unsigned i = 0; i < count_; ++i) {
        unsigned length = lengths[i] & 15;
        if (length != 0) {
            symbols_[next[length]++] = uint16_t(i);
        }
    }

    // Every value that starts with a quick-table prefix decodes like the prefix followed by
    // zeros when its code is no longer than the prefix, so the table is filled from the same
    // limits the slow path uses; valid or not, a code decodes the same either way. Prefixes
    // grow and the limits with them, so the length only ever moves up.
    unsigned length = 1;
    for (uint32_t prefix = 0; prefix < (1u << kQuickBits); ++prefix) {
        uint32_t bits = prefix << (16 - kQuickBits);
        while (length < 15 && bits >= limit_[length]) {
            ++length;
        }
        if (length > kQuickBits) {
            std::fill(quick_ + prefix, std::end(quick_), QuickEntry{0, 0});
            break;
        }
        uint32_t index = first_[length] + ((bits - limit_[length - 1]) >> (16 - length));
        quick_[prefix] = QuickEntry{index < count_ ? symbols_[index] : symbols_[0], uint8_t(length)};
    }
}

unsigned CRarHuffman::Lookup(uint32_t bits, unsigned& length) const
{
    length = 15;
    for (unsigned l = 1; l < 15; ++l) {
        if (bits < limit_[l]) {
            length = l;
            break;
        }
    }
    uint32_t index = first_[length] + ((bits - limit_[length - 1]) >> (16 - length));
    // A damaged table can point past its symbols; the first one stands in.
    return index < count_ ? symbols_[index] : symbols_[0];
}

unsigned CRarHuffman::DecodeSlow(CRarBitInput& input, uint32_t bits) const
{
    unsigned length = 0;
    unsigned symbol = Lookup(bits, length);
    input.Skip(length);
    return symbol;
}
