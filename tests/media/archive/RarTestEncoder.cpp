/*
 * Turns a byte buffer and its segment list into a bit stream. Each segment is tokenized either by
 * a greedy hash-chain LZ search or by per-channel delta prediction, and the tokens are cut into
 * blocks. Each block gets Huffman tables built from its own symbol counts, unless it is the first
 * block of a solid entry and can reuse the tables already in force. WriteTables sends code lengths
 * run-length coded and as deltas against the previous lengths, then WriteEvent emits every token's
 * events with canonical codes. History, hash chains, recent distances, predictors, tables and
 * channel position persist across solid calls; Reset clears them otherwise.
 */
#include "RarTestEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <queue>
#include <utility>

namespace {

// Slot s covers coded lengths kLengthBase[s] up to kLengthBase[s] + 2^kLengthBits[s] - 1, so 10
// and 11 share slot 9, and slot 27 reaches 255.
constexpr uint8_t kLengthBase[28] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  10,  12,  14,  16,  20,
                                     24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224};
constexpr uint8_t kLengthBits[28] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2,
                                     2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};
// Short-match slots apply to distance minus one; slot 7 starts at 192 with 6 bits and so reaches
// 255, which makes 256 the farthest short match.
constexpr uint8_t kShortBase[8] = {0, 4, 8, 16, 32, 64, 128, 192};
constexpr uint8_t kShortBits[8] = {2, 2, 3, 4, 5, 6, 6, 6};

// Symbol counts of the main, distance and repeat-length tables and of each audio channel's table;
// Reset sizes lengths_ and codes_ from these.
constexpr unsigned kMainSymbols = 298;
constexpr unsigned kDistanceSymbols = 48;
constexpr unsigned kRepeatSymbols = 28;
constexpr unsigned kAudioSymbols = 257;
// Equals the top of distance slot 47 (983040 + 65535); chain candidates beyond it end the walk.
constexpr uint32_t kMaxDistance = 0xFFFFF;
// The hash is masked with kHashSize - 1, so this must stay a power of two.
constexpr size_t kHashSize = 1 << 16;

// Lower bound of slot n for distance minus one: 0 to 3 map to themselves, then even slots are
// 2^(n/2) and odd ones 3 * 2^((n-3)/2), e.g. slot 10 is 32 and slot 11 is 48; from 36 on, slots
// step by 65536.
uint32_t DistanceBase(unsigned n)
{
    if (n < 4) {
        return n;
    }
    if (n < 36) {
        return n % 2 == 0 ? 1u << (n / 2) : 3u << ((n - 3) / 2);
    }
    return 262144 + 65536 * (n - 36);
}

// Extra bits are sized so each slot ends just below the next base, e.g. slot 10 has 4 bits and
// covers 32 to 47.
unsigned DistanceBits(unsigned n) { return n < 36 ? (n / 2 > 0 ? n / 2 - 1 : 0) : 16; }

// Walks down to the highest slot whose base is not above coded; the callers' length caps keep
// coded at most 255, inside slot 27's 5 bits.
unsigned LengthSlot(uint32_t coded)
{
    unsigned slot = 27;
    while (kLengthBase[slot] > coded) {
        --slot;
    }
    return slot;
}

// Same downward walk over DistanceBase; values up to 0xFFFFE fall in slot 47 at most.
unsigned DistanceSlot(uint32_t value)
{
    unsigned slot = 47;
    while (DistanceBase(slot) > value) {
        --slot;
    }
    return slot;
}

// Extra length the decoder adds for far matches.
uint32_t FarBonus(uint32_t distance) { return (distance >= 0x2000) + (distance >= 0x40000); }
// Recent-distance matches get one more step at 0x101, so distance 0x3000 has bonus 2 and needs at
// least 4 bytes.
uint32_t RecentBonus(uint32_t distance) { return (distance >= 0x101) + FarBonus(distance); }

// Aborts rather than return a stream whose tables and symbols disagree.
[[noreturn]] void Broken(const char* what)
{
    std::fprintf(stderr, "test encoder: %s\n", what);
    std::abort();
}

}  // namespace

// Packs bits most significant first; Put writes the low `bits` bits of value from the top down.
class CRarTestEncoder::BitWriter {
public:
    void Put(uint32_t value, unsigned bits)
    {
        for (unsigned i = bits; i-- > 0;) {
            accumulator_ = accumulator_ << 1 | ((value >> i) & 1);
            if (++count_ == 8) {
                bytes_.push_back(uint8_t(accumulator_));
                accumulator_ = 0;
                count_ = 0;
            }
        }
    }
    std::vector<uint8_t> Finish()
    {
        if (count_ > 0) {
            // Moves pending bits to the top of the byte, e.g. 3 pending bits 101 become 10100000.
            bytes_.push_back(uint8_t(accumulator_ << (8 - count_)));
        }
        // unar reads whole code lengths ahead and fails on a stream that ends right after its
        // last symbol; the RAR coder leaves slack at the end too.
        bytes_.insert(bytes_.end(), 2, 0);
        // The buffer is moved out, so a writer serves one Encode call.
        return std::move(bytes_);
    }

private:
    std::vector<uint8_t> bytes_;
    uint32_t accumulator_ = 0;
    unsigned count_ = 0;
};

// chainHead_ is refilled with -1, which marks an empty bucket and also tells Encode that a reset
// has happened. headerCount_ and usage_ are left alone, so the clearing pattern and counters run
// on across entries.
void CRarTestEncoder::Reset()
{
    history_.clear();
    chainHead_.assign(kHashSize, -1);
    chainPrevious_.clear();
    std::memset(recent_, 0, sizeof recent_);
    recentNext_ = 0;
    lastDistance_ = 0;
    lastLength_ = 0;
    std::memset(previousLengths_, 0, sizeof previousLengths_);
    haveTables_ = false;
    tableChannels_ = 0;
    // Seven tables: main, distance, repeat length, then one per audio channel, sized from the
    // array below.
    lengths_.assign(7, {});
    codes_.assign(7, {});
    const unsigned sizes[7] = {kMainSymbols,  kDistanceSymbols, kRepeatSymbols, kAudioSymbols,
                               kAudioSymbols, kAudioSymbols,    kAudioSymbols};
    for (int t = 0; t < 7; ++t) {
        lengths_[t].assign(sizes[t], 0);
        codes_[t].assign(sizes[t], 0);
    }
    channels_ = 1;
    channel_ = 0;
    tokenChannel_ = 0;
    sharedDelta_ = 0;
    for (Predictor& p : predictors_) {
        p = Predictor();
    }
}

// Links position into the chain of its first three bytes; positions with fewer than three bytes
// left are skipped. chainPrevious_ must already cover position, which Encode ensures before
// tokenizing.
void CRarTestEncoder::Insert(size_t position)
{
    if (position + 3 > history_.size()) {
        return;
    }
    // TokenizeLz computes this exact hash inline; the two must stay identical or lookups miss.
    uint32_t h = (uint32_t(history_[position]) << 8 ^ uint32_t(history_[position + 1]) << 4 ^ history_[position + 2]) *
                     2654435761u >>
                 16;
    h &= kHashSize - 1;
    // New positions go to the front, so chains run newest first, which lets TokenizeLz stop at the
    // first candidate that is too far.
    chainPrevious_[position] = chainHead_[h];
    chainHead_[h] = int64_t(position);
}

// Callers keep distance <= at and at + limit within history_; overlap is allowed, so with distance
// 1 a run of equal bytes matches at full length.
size_t CRarTestEncoder::MatchLength(size_t at, uint32_t distance, size_t limit) const
{
    size_t n = 0;
    while (n < limit && history_[at + n] == history_[at + n - distance]) {
        ++n;
    }
    return n;
}

// Every coded match, including repeats and short matches, rotates the four-slot ring and sets the
// last match that the repeat test checks.
void CRarTestEncoder::Match(size_t length, uint32_t distance)
{
    recent_[recentNext_] = distance;
    recentNext_ = (recentNext_ + 1) & 3;
    lastDistance_ = distance;
    lastLength_ = length;
}

// Greedy parser: at each position it tries a repeat of the last match, the four recent distances,
// the hash chain, a two-byte short match and finally a literal. One token is emitted per step, and
// every consumed position is inserted into the chains.
void CRarTestEncoder::TokenizeLz(size_t begin, size_t end, std::vector<Token>& tokens)
{
    size_t p = begin;
    while (p < end) {
        const size_t left = end - p;
        Token token;
        // Literal-only bytes still enter the chains, so a later solid entry with matches on can
        // reach them.
        if (!options.matches) {
            token.push_back({0, history_[p], 0, 0});
            ++usage_.literals;
            Insert(p++);
            tokens.push_back(std::move(token));
            continue;
        }

        size_t bestLength = 0;
        uint32_t bestDistance = 0;
        if (p + 3 <= history_.size()) {
            uint32_t h =
                (uint32_t(history_[p]) << 8 ^ uint32_t(history_[p + 1]) << 4 ^ history_[p + 2]) * 2654435761u >> 16;
            h &= kHashSize - 1;
            unsigned depth = options.chainDepth;
            // At most chainDepth candidates are tried; once one exceeds kMaxDistance, all older
            // ones are farther still.
            for (int64_t c = chainHead_[h]; c >= 0 && depth-- > 0; c = chainPrevious_[size_t(c)]) {
                uint32_t distance = uint32_t(p - size_t(c));
                if (distance > kMaxDistance) {
                    break;
                }
                // The cap of 258 plus bonus keeps coded length at most 255; far matches need 3 +
                // bonus bytes, e.g. 4 at 0x2000 and 5 at 0x40000.
                size_t length = MatchLength(p, distance, std::min<size_t>(left, 258 + FarBonus(distance)));
                if (length >= 3 + FarBonus(distance) && length > bestLength) {
                    bestLength = length;
                    bestDistance = distance;
                }
            }
        }
        size_t recentLength = 0;
        unsigned recentIndex = 0;
        // k = 1 is the most recently stored distance and k = 4 the oldest; zero marks an unused
        // slot, and a distance above p would reach before the start of history.
        for (unsigned k = 1; k <= 4; ++k) {
            uint32_t distance = recent_[(recentNext_ - k) & 3];
            if (distance == 0 || distance > p) {
                continue;
            }
            size_t length = MatchLength(p, distance, std::min<size_t>(left, 257 + RecentBonus(distance)));
            if (length >= 2 + RecentBonus(distance) && length > recentLength) {
                recentLength = length;
                recentIndex = k;
            }
        }
        // A repeat needs the whole last length to recur at the last distance from here.
        bool repeat = lastLength_ >= 2 && lastDistance_ > 0 && lastDistance_ <= p && lastLength_ <= left &&
                      MatchLength(p, lastDistance_, lastLength_) == lastLength_;
        const size_t longest = std::max(bestLength, recentLength);

        size_t taken = 1;
        // A repeat wins unless another match is at least two bytes longer: last length 5 beats a
        // best of 6 but not 7; recent matches beat chain matches by the same rule.
        if (repeat && lastLength_ + 1 >= longest) {
            token.push_back({0, 256, 0, 0});
            taken = lastLength_;
            Match(lastLength_, lastDistance_);
            ++usage_.repeats;
        } else if (recentLength >= 2 && recentLength + 1 >= bestLength) {
            // Read before Match rotates the ring, so recentIndex still names the slot found in the
            // search.
            uint32_t distance = recent_[(recentNext_ - recentIndex) & 3];
            // E.g. length 10 at distance 0x200 has bonus 1, giving coded 7, which is slot 7 with
            // no extra bits.
            uint32_t coded = uint32_t(recentLength - 2 - RecentBonus(distance));
            unsigned slot = LengthSlot(coded);
            token.push_back({0, uint16_t(256 + recentIndex), 0, 0});
            // The length goes to the repeat-length table after main symbol 257 to 260.
            token.push_back({2, uint16_t(slot), coded - kLengthBase[slot], kLengthBits[slot]});
            taken = recentLength;
            Match(recentLength, distance);
            ++usage_.recent;
        } else if (bestLength >= 3) {
            // E.g. distance 100 sends 99, which lands in slot 13 (base 96, 5 bits) with extra 3;
            // main symbols 270 to 297 carry the length slot.
            uint32_t coded = uint32_t(bestLength - 3 - FarBonus(bestDistance));
            unsigned slot = LengthSlot(coded);
            unsigned distanceSlot = DistanceSlot(bestDistance - 1);
            token.push_back({0, uint16_t(270 + slot), coded - kLengthBase[slot], kLengthBits[slot]});
            token.push_back({1, uint16_t(distanceSlot), bestDistance - 1 - DistanceBase(distanceSlot),
                             uint8_t(DistanceBits(distanceSlot))});
            taken = bestLength;
            Match(bestLength, bestDistance);
            ++usage_.matches;
            if (bestDistance >= 0x40000) {
                ++usage_.farMatches;
            }
        } else {
            // Nearest earlier spot within 256 bytes whose next two bytes match; e.g. distance 40
            // sends 39 in slot 4 (base 32) with 5 extra bits holding 7.
            uint32_t shortDistance = 0;
            for (uint32_t d = 1; left >= 2 && d <= 256 && d <= p; ++d) {
                if (history_[p] == history_[p - d] && history_[p + 1] == history_[p + 1 - d]) {
                    shortDistance = d;
                    break;
                }
            }
            if (shortDistance != 0) {
                unsigned slot = 7;
                while (kShortBase[slot] + 1u > shortDistance) {
                    --slot;
                }
                token.push_back({0, uint16_t(261 + slot), shortDistance - 1 - kShortBase[slot], kShortBits[slot]});
                taken = 2;
                Match(2, shortDistance);
                ++usage_.shortMatches;
            } else {
                token.push_back({0, history_[p], 0, 0});
                ++usage_.literals;
            }
        }
        // Inserting every consumed position lets later matches start inside earlier ones.
        for (size_t i = 0; i < taken; ++i) {
            Insert(p + i);
        }
        p += taken;
        tokens.push_back(std::move(token));
    }
}

// Predicts the byte from the last byte, four delta terms and the delta last seen on any channel,
// with weights in eighths. It returns prediction minus byte modulo 256. Every 32 bytes, whichever
// of eleven error sums is smallest (no change, or each term added or subtracted) moves that weight
// by one.
uint8_t CRarTestEncoder::Predict(Predictor& p, uint8_t byte)
{
    ++p.count;
    p.d[3] = p.d[2];
    p.d[2] = p.d[1];
    // d[0] is the last delta, d[1] the change between the last two deltas, and d[2] and d[3] older
    // values of d[1].
    p.d[1] = p.lastDelta - p.d[0];
    p.d[0] = p.lastDelta;
    int prediction = 8 * p.lastByte + p.k[4] * sharedDelta_;
    for (int i = 0; i < 4; ++i) {
        prediction += p.k[i] * p.d[i];
    }
    // The weights are in eighths, so 8 * lastByte alone predicts a repeat of the last byte.
    prediction = (prediction >> 3) & 0xFF;
    uint8_t delta = uint8_t(prediction - byte);
    int e = int(int8_t(delta)) * 8;
    p.errors[0] += uint32_t(std::abs(e));
    for (int i = 0; i < 4; ++i) {
        p.errors[1 + 2 * i] += uint32_t(std::abs(e - p.d[i]));
        p.errors[2 + 2 * i] += uint32_t(std::abs(e + p.d[i]));
    }
    p.errors[9] += uint32_t(std::abs(e - sharedDelta_));
    p.errors[10] += uint32_t(std::abs(e + sharedDelta_));
    // sharedDelta_ is one member for all predictors, so with interleaved channels each sees the
    // previous channel's delta; bytes must pass through Predict in stream order.
    sharedDelta_ = p.lastDelta = int8_t(uint8_t(byte - p.lastByte));
    p.lastByte = byte;
    if (p.count % 32 == 0) {
        int smallest = 0;
        for (int i = 1; i < 11; ++i) {
            if (p.errors[i] < p.errors[smallest]) {
                smallest = i;
            }
        }
        // Sums restart after each adjustment, so each choice rests on the last 32 bytes only.
        std::fill(std::begin(p.errors), std::end(p.errors), 0u);
        if (smallest > 0) {
            // Indices 1 and 2 map to k[0], up to 9 and 10 for k[4]; odd indices lower the weight
            // and even ones raise it.
            int& k = p.k[(smallest - 1) / 2];
            if (smallest % 2 == 1 && k >= -16) {
                --k;
            } else if (smallest % 2 == 0 && k < 16) {
                ++k;
            }
        }
    }
    return delta;
}

// One token with one event per byte, cycling channels in byte order; tokenChannel_ carries the
// position across segments and solid calls, and restarts at 0 if it is out of range for the new
// channel count.
void CRarTestEncoder::TokenizeAudio(size_t begin, size_t end, unsigned channels, std::vector<Token>& tokens)
{
    if (tokenChannel_ >= channels) {
        tokenChannel_ = 0;
    }
    for (size_t p = begin; p < end; ++p) {
        uint8_t delta = Predict(predictors_[tokenChannel_], history_[p]);
        tokens.push_back({{uint8_t(3 + tokenChannel_), delta, 0, 0}});
        tokenChannel_ = (tokenChannel_ + 1) % channels;
        Insert(p);
        ++usage_.audioBytes;
    }
}

// Repeatedly merges the two lightest nodes; pairs order ties by index, so results are
// deterministic. No used symbol gives all zeros, and one gives that symbol length 1. If any depth
// exceeds 15, frequencies are halved rounding up, so nonzero ones stay nonzero, and the tree is
// rebuilt flatter.
std::vector<uint8_t> CRarTestEncoder::HuffmanLengths(std::vector<uint32_t> frequencies)
{
    const size_t n = frequencies.size();
    std::vector<uint8_t> lengths(n, 0);
    size_t used = size_t(std::count_if(frequencies.begin(), frequencies.end(), [](uint32_t f) { return f > 0; }));
    if (used == 0) {
        return lengths;
    }
    if (used == 1) {
        for (size_t i = 0; i < n; ++i) {
            lengths[i] = frequencies[i] > 0 ? 1 : 0;
        }
        return lengths;
    }
    for (;;) {
        using Node = std::pair<uint64_t, size_t>;
        std::priority_queue<Node, std::vector<Node>, std::greater<Node>> queue;
        // Leaves are 0 to n-1 and merged nodes count up from n; n-1 merges fit within 2n.
        std::vector<size_t> parent(2 * n, SIZE_MAX);
        for (size_t i = 0; i < n; ++i) {
            if (frequencies[i] > 0) {
                queue.push({frequencies[i], i});
            }
        }
        size_t next = n;
        while (queue.size() > 1) {
            Node a = queue.top();
            queue.pop();
            Node b = queue.top();
            queue.pop();
            parent[a.second] = parent[b.second] = next;
            queue.push({a.first + b.first, next++});
        }
        unsigned deepest = 0;
        for (size_t i = 0; i < n; ++i) {
            if (frequencies[i] == 0) {
                continue;
            }
            unsigned depth = 0;
            for (size_t node = i; parent[node] != SIZE_MAX; node = parent[node]) {
                ++depth;
            }
            // The min only guards the narrowing; the deepest check below decides whether to retry.
            lengths[i] = uint8_t(std::min(depth, 255u));
            deepest = std::max(deepest, depth);
        }
        if (deepest <= 15) {
            return lengths;
        }
        for (uint32_t& f : frequencies) {
            f = f > 0 ? (f + 1) / 2 : 0;
        }
    }
}

// Codes of each length are consecutive in symbol order, starting just after the previous length's
// codes, shifted. E.g. lengths {2,1,3,3} give symbol 1 code 0, symbol 0 code 10, and symbols 2 and
// 3 codes 110 and 111.
std::vector<uint32_t> CRarTestEncoder::CanonicalCodes(const std::vector<uint8_t>& lengths)
{
    unsigned count[16] = {};
    for (uint8_t l : lengths) {
        ++count[l];
    }
    // Zero-length entries take no code space.
    count[0] = 0;
    uint32_t next[16] = {};
    uint32_t code = 0;
    for (unsigned l = 1; l < 16; ++l) {
        code = (code + count[l - 1]) << 1;
        next[l] = code;
    }
    std::vector<uint32_t> codes(lengths.size(), 0);
    for (size_t s = 0; s < lengths.size(); ++s) {
        if (lengths[s] != 0) {
            codes[s] = next[lengths[s]]++;
        }
    }
    return codes;
}

// Writes the symbol with the current tables, then its extra bits raw; a symbol without a code
// means the tables and tokens disagree.
void CRarTestEncoder::WriteEvent(BitWriter& out, const Event& event)
{
    uint8_t length = lengths_[event.table][event.symbol];
    if (length == 0) {
        Broken("symbol without a code");
    }
    out.Put(codes_[event.table][event.symbol], length);
    if (event.extraBits > 0) {
        out.Put(event.extra, event.extraBits);
    }
}

// Header: an audio flag, a keep flag, and for audio the channel count minus one in 2 bits. Then
// come the 19 code-length-code lengths in 4 bits each, and the run-length-coded lengths of the
// active tables.
void CRarTestEncoder::WriteTables(BitWriter& out, const Block& block, const std::vector<std::vector<uint8_t>>& lengths)
{
    const bool audio = block.channels > 0;
    // With alternate clearing, every second header keeps the previous lengths; headerCount_ counts
    // across calls.
    const bool keep = options.alternateTableClearing && headerCount_++ % 2 == 1;
    out.Put(audio ? 1 : 0, 1);
    out.Put(keep ? 1 : 0, 1);
    if (audio) {
        out.Put(block.channels - 1, 2);
    }
    if (!keep) {
        // After clearing, the deltas are the lengths themselves.
        std::memset(previousLengths_, 0, sizeof previousLengths_);
    }
    std::vector<uint8_t> flat;
    std::vector<unsigned> tables;
    if (audio) {
        for (unsigned c = 0; c < block.channels; ++c) {
            tables.push_back(3 + c);
        }
    } else {
        tables = {0, 1, 2};
    }
    // LZ flattens 298 + 48 + 28 = 374 lengths; four audio channels give 1028, the size of
    // previousLengths_.
    for (unsigned t : tables) {
        flat.insert(flat.end(), lengths[t].begin(), lengths[t].end());
    }

    struct LengthSymbol {
        unsigned symbol, extra, bits;
    };
    std::vector<LengthSymbol> symbols;
    for (size_t i = 0; i < flat.size();) {
        size_t run = 1;
        while (i + run < flat.size() && flat[i + run] == flat[i]) {
            ++run;
        }
        // Symbol 18 codes 11 to 138 zeros, 17 codes 3 to 10 zeros, and 16 repeats the previous
        // entry 3 to 6 times; shorter runs fall through to single deltas.
        if (flat[i] == 0 && run >= 11) {
            size_t n = std::min<size_t>(run, 138);
            symbols.push_back({18, unsigned(n - 11), 7});
            i += n;
        } else if (flat[i] == 0 && run >= 3) {
            size_t n = std::min<size_t>(run, 10);
            symbols.push_back({17, unsigned(n - 3), 3});
            i += n;
        } else if (i > 0 && flat[i] == flat[i - 1] && run >= 3) {
            size_t n = std::min<size_t>(run, 6);
            symbols.push_back({16, unsigned(n - 3), 2});
            i += n;
        } else {
            // The delta is modulo 16, e.g. previous 5 and new 3 give 14.
            symbols.push_back({unsigned((flat[i] - previousLengths_[i]) & 15), 0, 0});
            ++i;
        }
    }
    std::vector<uint32_t> frequencies(19, 0);
    for (const LengthSymbol& s : symbols) {
        ++frequencies[s.symbol];
    }
    // The depth limit of 15 lets each of these lengths fit the 4-bit fields written next.
    std::vector<uint8_t> codeLengths = HuffmanLengths(frequencies);
    std::vector<uint32_t> codes = CanonicalCodes(codeLengths);
    for (uint8_t l : codeLengths) {
        out.Put(l, 4);
    }
    for (const LengthSymbol& s : symbols) {
        out.Put(codes[s.symbol], codeLengths[s.symbol]);
        if (s.bits > 0) {
            out.Put(s.extra, s.bits);
        }
    }
    // Stored in flat order, so the next header's deltas are taken position by position whichever
    // mode it uses; tables of the other mode keep their old lengths_.
    std::memcpy(previousLengths_, flat.data(), flat.size());
    for (unsigned t : tables) {
        lengths_[t] = lengths[t];
        codes_[t] = CanonicalCodes(lengths[t]);
    }
    haveTables_ = true;
    tableChannels_ = block.channels;
    // Only audio tables change the channel count; channel_ restarts at 0 if it falls outside it.
    if (audio) {
        channels_ = block.channels;
        if (channel_ >= channels_) {
            channel_ = 0;
        }
    }
}

// Tokenizes every segment first, splits tokens into blocks, then writes each block with its tables
// and events.
std::vector<uint8_t> CRarTestEncoder::Encode(const std::vector<uint8_t>& data, const std::vector<Segment>& segments,
                                             bool solid)
{
    // An empty chainHead_ means Reset never ran, so a first call marked solid still starts fresh.
    if (!solid || chainHead_.empty()) {
        Reset();
    }
    size_t at = history_.size();
    history_.insert(history_.end(), data.begin(), data.end());
    // New positions get -1 links before any Insert can reference them.
    chainPrevious_.resize(history_.size(), -1);

    std::vector<Block> blocks;
    for (const Segment& segment : segments) {
        std::vector<Token> tokens;
        if (segment.channels == 0) {
            TokenizeLz(at, at + segment.length, tokens);
        } else {
            TokenizeAudio(at, at + segment.length, segment.channels, tokens);
        }
        at += segment.length;
        size_t per = options.tokensPerBlock > 0 ? options.tokensPerBlock : tokens.size();
        // The i == 0 case gives an empty segment one empty block, and the break ends after it;
        // e.g. 10 tokens at 4 per block give blocks of 4, 4 and 2.
        for (size_t i = 0; i < tokens.size() || i == 0; i += std::max<size_t>(per, 1)) {
            Block block{segment.channels, {}};
            size_t stop = std::min(tokens.size(), i + std::max<size_t>(per, 1));
            block.tokens.assign(tokens.begin() + ptrdiff_t(std::min(i, tokens.size())),
                                tokens.begin() + ptrdiff_t(stop));
            blocks.push_back(std::move(block));
            if (tokens.empty()) {
                break;
            }
        }
    }
    if (at != history_.size()) {
        Broken("segments do not add up to the data");
    }

    BitWriter out;
    for (size_t b = 0; b < blocks.size(); ++b) {
        const Block& block = blocks[b];
        std::vector<std::vector<uint32_t>> frequencies(7);
        for (unsigned t = 0; t < 7; ++t) {
            frequencies[t].assign(lengths_[t].size(), 0);
        }
        for (const Token& token : block.tokens) {
            for (const Event& e : token) {
                ++frequencies[e.table][e.symbol];
            }
        }
        // Only the first block of a solid call may reuse tables, and only in the same mode with a
        // code for every symbol it uses.
        bool reuse = b == 0 && solid && haveTables_ && tableChannels_ == block.channels;
        for (unsigned t = 0; t < 7 && reuse; ++t) {
            for (size_t s = 0; s < frequencies[t].size(); ++s) {
                if (frequencies[t][s] > 0 && lengths_[t][s] == 0) {
                    reuse = false;
                }
            }
        }
        if (reuse) {
            ++usage_.reusedTables;
        } else {
            // Each table change after the first of a non-solid entry is announced with main symbol
            // 269 or the current channel's symbol 256; the counts bumped below guarantee those
            // symbols a code.
            if (b > 0 || solid) {
                if (!haveTables_) {
                    Broken("a solid entry after nothing");
                }
                WriteEvent(out, tableChannels_ == 0 ? Event{0, 269, 0, 0} : Event{uint8_t(3 + channel_), 256, 0, 0});
                ++usage_.tableSwitches;
            }
            // Adding one to each count gives every symbol a code, making reuse far more likely.
            if (options.codeEverySymbol) {
                for (auto& table : frequencies) {
                    for (uint32_t& f : table) {
                        ++f;
                    }
                }
            }
            std::vector<std::vector<uint8_t>> lengths(7);
            if (block.channels == 0) {
                ++frequencies[0][269];
                for (unsigned t = 0; t < 3; ++t) {
                    lengths[t] = HuffmanLengths(frequencies[t]);
                }
            } else {
                for (unsigned c = 0; c < block.channels; ++c) {
                    ++frequencies[3 + c][256];
                    lengths[3 + c] = HuffmanLengths(frequencies[3 + c]);
                }
            }
            WriteTables(out, block, lengths);
        }
        for (const Token& token : block.tokens) {
            for (const Event& e : token) {
                // Audio events must follow the channel order tracked here, which advances once per
                // token in audio blocks only.
                if (e.table >= 3 && e.table - 3u != channel_) {
                    Broken("audio channels out of step");
                }
                WriteEvent(out, e);
            }
            if (block.channels > 0) {
                channel_ = (channel_ + 1) % channels_;
            }
        }
    }
    return out.Finish();
}

namespace {

// Linear congruential generator returning the top 24 bits of its state; fully determined by the
// seed.
struct Random {
    uint32_t state;
    uint32_t Next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    uint32_t Below(uint32_t n) { return Next() % n; }
};

}  // namespace

// Appends one of seven patterns chosen at random until size is reached, then truncates to size.
std::vector<uint8_t> MakeLzTestData(size_t size, uint32_t seed)
{
    static const char* const words[] = {"the",   "scene", "camera",  "ocean",          "terrain",
                                        "node",  "light", "shader",  "texture",        "mesh",
                                        "sound", "track", "trigger", "glow",           "a",
                                        "of",    "and",   "to",      "Data\\Meshes\\", "Data\\Textures\\"};
    Random r{seed};
    std::vector<uint8_t> out;
    out.reserve(size);
    while (out.size() < size) {
        switch (r.Below(7)) {
        case 0: {  // prose
            for (int w = int(r.Below(40)) + 5; w > 0; --w) {
                const char* word = words[r.Below(sizeof words / sizeof words[0])];
                out.insert(out.end(), word, word + std::strlen(word));
                out.push_back(r.Below(9) == 0 ? '\n' : ' ');
            }
            break;
        }
        case 1: {  // a run
            out.insert(out.end(), r.Below(300) + 3, uint8_t(r.Below(256)));
            break;
        }
        case 2: {  // rows of a table that differ in a few columns: repeated matches of one length
            std::vector<uint8_t> row(32);
            for (uint8_t& c : row) {
                c = uint8_t('A' + r.Below(26));
            }
            for (int rows = int(r.Below(12)) + 2; rows > 0; --rows) {
                row[10] = uint8_t('0' + r.Below(10));
                row[21] = uint8_t('0' + r.Below(10));
                out.insert(out.end(), row.begin(), row.end());
            }
            break;
        }
        case 3: {  // a copy of something earlier, near or far
            if (out.size() > 64) {
                size_t length = r.Below(280) + 4;
                // Far copies reach up to 0xF0000 back, within kMaxDistance; near ones up to 600.
                // Copying byte by byte lets a length exceed the distance.
                size_t distance = r.Below(2) == 0 ? r.Below(uint32_t(std::min<size_t>(out.size(), 0xF0000))) + 1
                                                  : std::min<size_t>(out.size(), r.Below(600) + 1);
                size_t from = out.size() - std::min(distance, out.size());
                for (size_t i = 0; i < length; ++i) {
                    out.push_back(out[from + i]);
                }
            }
            break;
        }
        case 4: {  // noise
            for (int n = int(r.Below(200)); n > 0; --n) {
                out.push_back(uint8_t(r.Below(256)));
            }
            break;
        }
        case 5: {  // short repeating pattern
            uint8_t pattern[7];
            unsigned period = r.Below(6) + 2;
            for (unsigned i = 0; i < period; ++i) {
                pattern[i] = uint8_t(r.Below(256));
            }
            for (unsigned i = 0, n = r.Below(100) + 8; i < n; ++i) {
                out.push_back(pattern[i % period]);
            }
            break;
        }
        default: {  // pairs that recur at short distances
            uint8_t a = uint8_t(r.Below(256)), b = uint8_t(r.Below(256));
            for (int n = int(r.Below(20)) + 2; n > 0; --n) {
                out.push_back(a);
                out.push_back(b);
                for (unsigned k = r.Below(250); k > 0; --k) {
                    out.push_back(uint8_t(r.Below(256)));
                }
            }
            break;
        }
        }
    }
    out.resize(size);
    return out;
}

// At 8000 frames per second, channel c mixes a tone of 220 + 110c Hz, one of 37(c + 1) Hz, and
// noise of up to 4 either way, clamped to a byte and interleaved frame by frame.
std::vector<uint8_t> MakeAudioTestData(size_t frames, unsigned channels, uint32_t seed)
{
    Random r{seed};
    std::vector<uint8_t> out;
    out.reserve(frames * channels);
    for (size_t f = 0; f < frames; ++f) {
        for (unsigned c = 0; c < channels; ++c) {
            double t = double(f) / 8000.0;
            double v = 128.0 + 70.0 * std::sin(2 * M_PI * (220.0 + 110.0 * c) * t) +
                       30.0 * std::sin(2 * M_PI * 37.0 * (c + 1) * t) + double(r.Below(9)) - 4.0;
            out.push_back(uint8_t(std::clamp(v, 0.0, 255.0)));
        }
    }
    return out;
}
