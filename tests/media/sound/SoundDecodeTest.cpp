// Decoding the sound files the data set may hold, from disk and from memory: the shared
// fixtures (8-bit, 16-bit and 32-bit PCM WAV with odd chunk sizes, Ogg Vorbis), mixing down
// to mono for 3D sounds, and bytes that are no sound at all.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MediaTestSupport.h"
#include "SoundTestSupport.h"
#include "platform/audio/AudioDecoder.h"

namespace {

using platform::audio::Channels;
using platform::audio::Decoder;
using platform::audio::Pcm;

TEST(SoundDecodeTest, SharedFixtures)
{
    const std::string folder = FixtureFolder("sound");
    if (folder.empty()) {
        GTEST_SKIP() << "the shared sound fixtures (../shared/fixtures/sound) are not present";
    }
    struct Case {
        const char* file;
        int channels;
        int rate;
        int64_t frames;
    };
    const Case cases[] = {
        {"coin.wav", 1, 22050, 18069},    // 8-bit, odd data chunk with a pad byte
        {"spring.wav", 1, 22050, 15609},  // 16-bit
        {"sound.wav", 1, 44100, 24367},   // 32-bit, RIFF size 4 bytes beyond the file
        {"target.ogg", 2, 22050, 44100},  // Vorbis, 2.0 s
    };
    for (const Case& c : cases) {
        const std::string path = folder + "/" + c.file;
        for (bool fromMemory : {false, true}) {
            const std::vector<uint8_t> bytes = ReadBytes(path);
            Parsed<std::unique_ptr<Decoder>> opened = fromMemory ? Decoder::OpenMemory(bytes, Channels::kAsStored)
                                                                 : Decoder::OpenFile(path, Channels::kAsStored);
            ASSERT_TRUE(opened) << c.file << ": " << opened.Reason();
            Decoder* decoder = opened->get();
            Parsed<Pcm> decoded = DecodeAll(*decoder);
            ASSERT_TRUE(decoded) << c.file << ": " << decoded.Reason();
            const Pcm& pcm = *decoded;
            EXPECT_EQ(pcm.channels, c.channels) << c.file;
            EXPECT_EQ(pcm.rate, c.rate) << c.file;
            EXPECT_EQ(pcm.Frames(), c.frames) << c.file << (fromMemory ? " from memory" : " from disk");
            int peak = 0;
            for (int16_t s : pcm.samples) {
                peak = std::max(peak, std::abs(int(s)));
            }
            EXPECT_GT(peak, 1000) << c.file << " is not silence";

            // Played twice over after a rewind, it gives the same samples.
            ASSERT_TRUE(decoder->Rewind());
            std::vector<int16_t> again(size_t(c.channels) * 1000);
            ASSERT_EQ(decoder->Read(again.data(), 1000), 1000) << c.file;
            EXPECT_TRUE(std::equal(again.begin(), again.end(), pcm.samples.begin())) << c.file;
        }
    }
}

TEST(SoundDecodeTest, MixingDownToMono)
{
    // Left +0.5, right -0.25: the mono mix is their mean.
    const auto wav = soundtest::MakeWav(22050, 2, 100, [](int, int c) { return c == 0 ? 0.5f : -0.25f; });
    auto stereo = Decoder::OpenMemory(wav, Channels::kAsStored);
    auto mono = Decoder::OpenMemory(wav, Channels::kMono);
    ASSERT_TRUE(stereo && mono);
    Parsed<Pcm> decodedStereo = DecodeAll(**stereo), decodedMono = DecodeAll(**mono);
    ASSERT_TRUE(decodedStereo && decodedMono);
    const Pcm& a = *decodedStereo;
    const Pcm& b = *decodedMono;
    ASSERT_EQ(a.channels, 2);
    ASSERT_EQ(b.channels, 1);
    ASSERT_EQ(b.Frames(), 100);
    EXPECT_NEAR(a.samples[0], 16384, 2);
    EXPECT_NEAR(a.samples[1], -8192, 2);
    EXPECT_NEAR(b.samples[50], 4096, 2);
}

TEST(SoundDecodeTest, BytesThatAreNoSound)
{
    // Reasons of our own are checked whole; the decoding library words the others.
    struct Case {
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {{}, "no data"},
        {std::vector<uint8_t>(3, 0), nullptr},
        {std::vector<uint8_t>(4096, 0xAB), nullptr},
        // A WAV header that promises data it does not have.
        {[] {
             auto wav = soundtest::MakeWav(44100, 1, 1000, [](int, int) { return 0.1f; });
             wav.resize(44);
             return wav;
         }(),
         "no sound data"},
    };
    for (const Case& c : cases) {
        Parsed<std::unique_ptr<Decoder>> decoder = Decoder::OpenMemory(c.bytes, Channels::kAsStored);
        const std::string reason = decoder ? DecodeAll(**decoder).Reason() : decoder.Reason();
        EXPECT_FALSE(reason.empty()) << c.bytes.size() << " bytes";
        if (c.reason) {
            EXPECT_EQ(reason, c.reason);
        }
    }
    Parsed<std::unique_ptr<Decoder>> missing = Decoder::OpenFile("/nonexistent/sound.wav", Channels::kAsStored);
    EXPECT_FALSE(missing);
    EXPECT_FALSE(missing.Reason().empty());
}

}  // namespace
