/*
 * Runs one channel's predictor for one byte. It forms the prediction and subtracts the coded
 * delta, then scores how each weight change would have fared, and every 32 bytes it retunes one
 * weight.
 */
#include "media/archive/RarAudioDecoder.h"

#include <cstdlib>

uint8_t CRarAudioChannel::Decode(uint8_t delta, int& sharedDelta)
{
    ++count_;
    d4_ = d3_;
    d3_ = d2_;
    d2_ = lastDelta_ - d1_;
    d1_ = lastDelta_;
    // With all weights zero the prediction is the last byte: last byte 100 gives 800 >> 3 = 100,
    // and delta 3 yields output 97.
    int prediction = 8 * lastByte_ + k_[0] * d1_ + k_[1] * d2_ + k_[2] * d3_ + k_[3] * d4_ + k_[4] * sharedDelta;
    prediction = (prediction >> 3) & 0xFF;
    uint8_t output = uint8_t(prediction - delta);

    int e = int(int8_t(delta)) * 8;
    const int terms[4] = {d1_, d2_, d3_, d4_};
    errors_[0] += uint32_t(std::abs(e));
    for (int i = 0; i < 4; ++i) {
        errors_[1 + 2 * i] += uint32_t(std::abs(e - terms[i]));
        errors_[2 + 2 * i] += uint32_t(std::abs(e + terms[i]));
    }
    errors_[9] += uint32_t(std::abs(e - sharedDelta));
    errors_[10] += uint32_t(std::abs(e + sharedDelta));

    // The delta every channel uses next is the signed step just taken, 97 - 100 = -3 in that
    // example.
    sharedDelta = lastDelta_ = int8_t(uint8_t(output - lastByte_));
    lastByte_ = output;

    if ((count_ & 0x1F) == 0) {
        unsigned best = 0;
        for (unsigned i = 1; i < 11; ++i) {
            if (errors_[i] < errors_[best]) {
                best = i;
            }
        }
        for (uint32_t& sum : errors_) {
            sum = 0;
        }
        // If sum 0 (no change) wins, the weights stay as they are. An odd index lowers its term's
        // weight while it is at least -16, and an even index raises it while it is below 16.
        if (best != 0) {
            int& weight = k_[(best - 1) / 2];
            if (best % 2 == 1) {
                if (weight >= -16) {
                    --weight;
                }
            } else if (weight < 16) {
                ++weight;
            }
        }
    }
    return output;
}
