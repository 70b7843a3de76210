#pragma once
// A small RAR 2.0 coder that exists only to make test input for the decoder, since no tool at
// hand writes compressed RAR 2.0. It covers what the format has: code tables sent as deltas
// against the previous ones (with and without clearing them), literals, long and short matches,
// repeats of the last match, the four recent distances, the multimedia coder with 1 to 4
// channels, switches between the two coders, and solid entries that go on with the previous
// entry's state, reusing its tables where they can. Its output is checked with unar before the
// decoder is tested on it. Compression is greedy and modest; speed and ratio do not matter.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CRarTestEncoder {
public:
    // A stretch of an entry coded in one mode; lengths of one entry's segments add up to its size.
    struct Segment {
        size_t length;
        unsigned channels;  // 0: LZ; 1 to 4: multimedia coder with that many channels
    };
    struct Options {
        size_t tokensPerBlock = 0;           // new tables after this many tokens (0: one block per segment)
        bool alternateTableClearing = true;  // every other table header keeps the previous lengths
        unsigned chainDepth = 32;            // match candidates tried per position
        bool matches = true;                 // false: LZ segments become literals only
        bool codeEverySymbol = false;        // give every symbol a code (long codes; reusable tables)
    };

    // Which symbol kinds the LZ coder has produced so far, so a test can see its input covers them.
    struct Usage {
        size_t literals = 0, matches = 0, farMatches = 0, repeats = 0, recent = 0, shortMatches = 0, tableSwitches = 0;
        size_t audioBytes = 0, reusedTables = 0;
    };

    // Packs one entry. `solid` continues the state of the previous call (the entry then carries
    // the solid flag and the archive must be solid); otherwise everything starts afresh.
    std::vector<uint8_t> Encode(const std::vector<uint8_t>& data, const std::vector<Segment>& segments, bool solid);
    std::vector<uint8_t> EncodeLz(const std::vector<uint8_t>& data, bool solid)
    {
        return Encode(data, {{data.size(), 0}}, solid);
    }
    std::vector<uint8_t> EncodeAudio(const std::vector<uint8_t>& data, unsigned channels, bool solid)
    {
        return Encode(data, {{data.size(), channels}}, solid);
    }

    Options options;
    const Usage& Used() const { return usage_; }

private:
    struct Event {
        uint8_t table;  // 0 main, 1 distance, 2 repeat length, 3 + c audio channel c
        uint16_t symbol;
        uint32_t extra;
        uint8_t extraBits;
    };
    using Token = std::vector<Event>;
    struct Block {
        unsigned channels;  // 0: LZ
        std::vector<Token> tokens;
    };
    struct Predictor {
        int k[5] = {};
        int d[4] = {};
        int lastDelta = 0;
        int lastByte = 0;
        uint32_t errors[11] = {};
        uint32_t count = 0;
    };
    class BitWriter;

    void Reset();
    void TokenizeLz(size_t begin, size_t end, std::vector<Token>& tokens);
    void TokenizeAudio(size_t begin, size_t end, unsigned channels, std::vector<Token>& tokens);
    void Match(size_t length, uint32_t distance);
    uint8_t Predict(Predictor& p, uint8_t byte);
    size_t MatchLength(size_t at, uint32_t distance, size_t limit) const;
    void Insert(size_t position);
    void WriteTables(BitWriter& out, const Block& block, const std::vector<std::vector<uint8_t>>& lengths);
    static std::vector<uint8_t> HuffmanLengths(std::vector<uint32_t> frequencies);
    static std::vector<uint32_t> CanonicalCodes(const std::vector<uint8_t>& lengths);
    void WriteEvent(BitWriter& out, const Event& event);

    // State shared with the decoder across solid entries.
    std::vector<uint8_t> history_;
    std::vector<int64_t> chainHead_;
    std::vector<int64_t> chainPrevious_;
    uint32_t recent_[4] = {};
    unsigned recentNext_ = 0;
    uint32_t lastDistance_ = 0;
    size_t lastLength_ = 0;
    uint8_t previousLengths_[257 * 4] = {};
    bool haveTables_ = false;
    unsigned tableChannels_ = 0;                 // the mode of the current tables
    std::vector<std::vector<uint8_t>> lengths_;  // per table id
    std::vector<std::vector<uint32_t>> codes_;
    unsigned channels_ = 1;      // decoder's channel count
    unsigned channel_ = 0;       // decoder's current channel, for coding
    unsigned tokenChannel_ = 0;  // the same, while tokenizing ahead
    int sharedDelta_ = 0;
    Predictor predictors_[4];
    unsigned headerCount_ = 0;
    Usage usage_;
};

// Bytes with structure for the LZ coder: text with repeated words, runs, short patterns, copies
// from far back, and noise; deterministic for a seed.
std::vector<uint8_t> MakeLzTestData(size_t size, uint32_t seed);
// Interleaved sample bytes of `channels` channels (smooth waves plus a little noise).
std::vector<uint8_t> MakeAudioTestData(size_t frames, unsigned channels, uint32_t seed);
