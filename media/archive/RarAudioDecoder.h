#pragma once
// The adaptive predictor of RAR 2.0's multimedia coder. Each channel of interleaved sample bytes
// predicts its next byte from its last byte and recent deltas, with weights that follow whichever
// predictor term would have erred least over the last 32 bytes; the packed stream carries only
// the prediction errors.

#include <cstdint>

class CRarAudioChannel {
public:
    // Turns one coded delta into the output byte. `sharedDelta` is the delta last produced by
    // any channel, which every channel's prediction uses; it is updated here.
    uint8_t Decode(uint8_t delta, int& sharedDelta);

private:
    int k_[5] = {};
    int d1_ = 0, d2_ = 0, d3_ = 0, d4_ = 0;
    int lastDelta_ = 0;
    int lastByte_ = 0;
    uint32_t errors_[11] = {};
    uint32_t count_ = 0;
};
