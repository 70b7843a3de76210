/*
 * Holds the single shared generator that SRand reseeds and Rand advances.
 */
#include "platform/MsvcRand.h"

namespace platform {

namespace {
MsvcRand g_generator;
}

void SRand(uint32_t seed) { g_generator.Seed(seed); }
int Rand() { return g_generator.Next(); }

}  // namespace platform
