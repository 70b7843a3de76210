// The sound manager heard through OpenAL's loopback device: which samples play, their gains,
// pan, 3D attenuation by distance, looping, a playback that is not restarted, streams and their
// end notification, the record rules of handles, and sound switched off when no device opens.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SoundTestSupport.h"
#include "TempWorkingDirectory.h"
#include "media/archive/MediaFiles.h"
#include "media/archive/RarWriter.h"

namespace {

using soundtest::Level;
using soundtest::LoopbackSound;
using soundtest::Tone;

// Drives the global g_SoundManager and listens to its output through LoopbackSound, whose Render
// advances playback by a span of seconds and returns left and right levels. The fixture calls Init
// in SetUp and offers Sample and Stream to load WAV bytes from memory with flags. Each test plays,
// adjusts and stops handles, then compares rendered levels, mostly as ratios to a first reference
// rendering so that the tone's absolute loudness does not matter. The two tests outside the
// fixture build their own LoopbackSound and call Init themselves, one of them with a device
// factory that yields no device.
class SoundManagerTest : public testing::Test {
protected:
    // Every fixture test needs a working output; a failed Init stops the test here.
    void SetUp() override { ASSERT_TRUE(g_SoundManager.Init()); }

    int Sample(const std::vector<uint8_t>& wav, uint32_t flags = 0)
    {
        return g_SoundManager.LoadSampleFromMemory(wav.data(), wav.size(), flags);
    }
    int Stream(const std::vector<uint8_t>& wav, uint32_t flags = 0)
    {
        return g_SoundManager.LoadStreamFromMemory(wav.data(), wav.size(), flags);
    }

    // This member is built with the fixture, before SetUp runs Init.
    LoopbackSound sound;
};

TEST_F(SoundManagerTest, OnlyTheSamplesPlayedAreHeard)
{
    const int quiet = Sample(Tone(1.0f));
    const int other = Sample(Tone(1.0f, 0.25f, 1, 1000.0f));
    // Handles are indices in load order, starting at 0 in each test.
    ASSERT_EQ(quiet, 0);
    ASSERT_EQ(other, 1);
    // Loading alone makes no sound.
    EXPECT_LT(sound.Render(0.1).Both(), 1e-6) << "nothing played yet";

    g_SoundManager.PlaySample(other, false);
    EXPECT_TRUE(g_SoundManager.IsSamplePlaying(other));
    EXPECT_FALSE(g_SoundManager.IsSamplePlaying(quiet));
    const Level playing = sound.Render(0.2);
    EXPECT_GT(playing.Both(), 0.05);

    g_SoundManager.StopSample(other);
    EXPECT_LT(sound.Render(0.1, 0.1).Both(), 0.02) << "stopped (the mixer fades out the first samples)";
    // After the fade, the output is fully silent.
    EXPECT_LT(sound.Render(0.1).Both(), 1e-6);
}

TEST_F(SoundManagerTest, VolumesMultiply)
{
    struct Case {
        const char* what;
        int sampleVolume;
        int effects;
        int master;
        double expected;  // relative to all at 100
    };
    // The expected level is the product of the three fractions, so three halves give 0.5 × 0.5 ×
    // 0.5 = 0.125.
    const Case cases[] = {
        {"all full", 100, 100, 100, 1.0},       {"playback at half", 50, 100, 100, 0.5},
        {"effects at half", 100, 50, 100, 0.5}, {"master at half", 100, 100, 50, 0.5},
        {"all three", 50, 50, 50, 0.125},       {"effects off", 100, 0, 100, 0.0},
    };
    const int tone = Sample(Tone(10.0f));
    double full = 0.0;
    for (const Case& c : cases) {
        // Each case stops and replays the tone so that it starts under the new effects and master
        // volumes.
        g_SoundManager.StopSample(tone);
        g_SoundManager.SetEffectsVolume(c.effects);
        g_SoundManager.SetVolume(c.master);
        g_SoundManager.PlaySample(tone, true);
        g_SoundManager.SetSampleAttributes(tone, -1, c.sampleVolume, -1);
        sound.Render(0.05);  // gain changes ramp in over the first few milliseconds
        const double level = sound.Render(0.2).Both();
        // The first case, all at 100, becomes the reference.
        if (full == 0.0) {
            full = level;
            ASSERT_GT(full, 0.05);
        }
        EXPECT_NEAR(level / full, c.expected, 0.01) << c.what;
    }
    // The members keep the last values set: effects at 0 and master at 100.
    EXPECT_EQ(g_SoundManager.effectsVolume, 0);
    EXPECT_EQ(g_SoundManager.volume, 100);
}

TEST_F(SoundManagerTest, DefaultsApplyToLaterPlaybacks)
{
    const int tone = Sample(Tone(10.0f));
    // Frequency 50 is out of range and kept; volume -1 is kept; pan -100 is fully left.
    g_SoundManager.SetSampleDefaults(tone, 50, -1, -100);
    const CSoundManager::SampleRecord& record = g_SoundManager.samples[size_t(tone)];
    // The rejected frequency leaves the default at the tone's own rate, and volume -1 leaves 100.
    EXPECT_EQ(record.defaultFrequency, soundtest::kRate);
    EXPECT_EQ(record.defaultVolume, 100);
    EXPECT_EQ(record.defaultPan, -100);

    g_SoundManager.PlaySample(tone, true);
    sound.Render(0.05);
    const Level left = sound.Render(0.2);
    EXPECT_GT(left.left, 0.05);
    // Fully left means the right channel carries less than 2% of the left.
    EXPECT_LT(left.right, left.left * 0.02);

    // The pan of the running playback changes to fully right, and the level moves over unchanged.
    g_SoundManager.SetSampleAttributes(tone, -1, -1, 100);
    sound.Render(0.05);
    const Level right = sound.Render(0.2);
    EXPECT_LT(right.left, right.right * 0.02);
    EXPECT_NEAR(right.right, left.left, left.left * 0.02);
}

TEST_F(SoundManagerTest, ThreeDimensionalAttenuationByDistance)
{
    // Reference distance 1: full volume at 1 unit, then 1/d (inverse distance, roll-off 1).
    struct Case {
        float minDistance, maxDistance;
        float distance;
        double expected;
    };
    // The distance is clamped to the maximum, so 8 with a maximum of 4 counts as 4, giving 1/4;
    // inside the minimum distance the volume is full, and with a minimum of 5, distance 10 gives
    // 5/10.
    const Case cases[] = {
        {1.0f, 100.0f, 1.0f, 1.0},
        {1.0f, 100.0f, 2.0f, 0.5},
        {1.0f, 100.0f, 4.0f, 0.25},
        {1.0f, 4.0f, 8.0f, 0.25},
        {5.0f, 100.0f, 3.0f, 1.0},
        {5.0f, 100.0f, 10.0f, 0.5},
        // The sound node's way: a unit direction with both distances at 100 is never attenuated.
        {100.0f, 100.0f, 1.0f, 1.0},
    };
    const int tone = Sample(Tone(20.0f), CSoundManager::kFlag3D);
    // The first case, at distance 1 with full volume, becomes the reference.
    double reference = 0.0;
    for (const Case& c : cases) {
        g_SoundManager.StopSample(tone);
        g_SoundManager.PlaySample(tone, true);
        g_SoundManager.SetSample3DAttributes(tone, c.minDistance, c.maxDistance, -1, -1, -1);
        // Straight ahead, so both channels get the same share.
        g_SoundManager.SetSample3DPosition(tone, 0.0f, 0.0f, c.distance, 0.0f, 0.0f, 0.0f);
        sound.Render(0.05);
        const Level level = sound.Render(0.2);
        if (reference == 0.0) {
            reference = level.Both();
            ASSERT_GT(reference, 0.02);
        }
        EXPECT_NEAR(level.left, level.right, reference * 0.02);
        EXPECT_NEAR(level.Both() / reference, c.expected, 0.01) << "distance " << c.distance;
    }

    // To the right of the listener the right channel carries it.
    g_SoundManager.SetSample3DAttributes(tone, 1.0f, 100.0f, -1, -1, -1);
    g_SoundManager.SetSample3DPosition(tone, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    sound.Render(0.05);
    const Level right = sound.Render(0.2);
    // A source at x = 1 must be more than three times louder on the right.
    EXPECT_GT(right.right, right.left * 3.0);
}

TEST_F(SoundManagerTest, ARunningPlaybackIsNotRestarted)
{
    // Loud for the first half second, quiet after.
    const auto wav = soundtest::MakeWav(soundtest::kRate, 1, soundtest::kRate, [](int f, int) {
        // The first half second is loud and the rest quiet, so the level shows where playback is.
        const float amplitude = f < soundtest::kRate / 2 ? 0.4f : 0.05f;
        return amplitude * std::sin(2.0f * 3.14159265f * 440.0f * float(f) / float(soundtest::kRate));
    });
    const int sample = Sample(wav);
    g_SoundManager.PlaySample(sample, false);
    sound.Render(0.6);
    // At 0.6 s the sample is still playing, so this call must not rewind it; the next 0.2 s come
    // from the quiet half.
    g_SoundManager.PlaySample(sample, false);
    const double after = sound.Render(0.2).Both();
    EXPECT_LT(after, 0.06) << "still in the quiet half";

    // Once it has ended, the same call starts it over.
    sound.Render(0.5);
    EXPECT_FALSE(g_SoundManager.IsSamplePlaying(sample));
    g_SoundManager.PlaySample(sample, false);
    EXPECT_GT(sound.Render(0.2).Both(), 0.12) << "in the loud half again";
}

TEST_F(SoundManagerTest, LoopingIsWhatThePlayCallAsksFor)
{
    const int once = Sample(Tone(0.2f));
    const int looped = Sample(Tone(0.2f));
    g_SoundManager.PlaySample(once, false);
    g_SoundManager.PlaySample(looped, true);
    // After 1 s the 0.2 s sample played once has ended, while the looped one is still going.
    sound.Render(1.0);
    EXPECT_FALSE(g_SoundManager.IsSamplePlaying(once));
    EXPECT_TRUE(g_SoundManager.IsSamplePlaying(looped));
    EXPECT_GT(sound.Render(0.2).Both(), 0.05);
}

TEST_F(SoundManagerTest, StreamsPlayToTheEndAndSayWhenTheyGetThere)
{
    struct Ends {
        // Called on each end event; records the handle and how far the loopback had rendered at
        // that moment.
        static void Count(int handle, void* user)
        {
            auto* self = static_cast<Ends*>(user);
            self->handles.push_back(handle);
            self->at.push_back(self->sound->rendered);
        }
        LoopbackSound* sound = nullptr;
        std::vector<int> handles;
        std::vector<double> at;
    };
    Ends ends;
    ends.sound = &sound;

    // Longer than the stream's own queue, so that it really streams.
    const int music = Stream(Tone(2.5f, 0.25f, 2));
    ASSERT_EQ(music, 0);
    // Registering the same callback and user pointer twice must still give one call per end.
    g_SoundManager.SetStreamSync(music, CSoundManager::kSyncEnd, &Ends::Count, &ends);
    g_SoundManager.SetStreamSync(music, CSoundManager::kSyncEnd, &Ends::Count, &ends);
    g_SoundManager.PlayStream(music, false);
    // At 2.3 s the 2.5 s stream is still playing and has not ended.
    EXPECT_GT(sound.Render(2.3).Both(), 0.05);
    EXPECT_TRUE(ends.handles.empty());
    EXPECT_TRUE(g_SoundManager.IsStreamPlaying(music));
    sound.Render(0.6);
    ASSERT_EQ(ends.handles.size(), 1u) << "once, however often it was registered";
    EXPECT_EQ(ends.handles[0], music);
    // Told within one buffer of where the data ended (2.5 s).
    EXPECT_GE(ends.at[0], 2.5);
    // The upper bound is the data end plus one stream buffer of kBufferFrames frames at kRate,
    // plus 50 ms of slack.
    EXPECT_LT(ends.at[0], 2.5 + double(platform::audio::StreamVoice::kBufferFrames) / soundtest::kRate + 0.05);
    EXPECT_FALSE(g_SoundManager.IsStreamPlaying(music));
    EXPECT_LT(sound.Render(0.2).Both(), 1e-6);

    // Looping: told at every pass, and it keeps playing.
    ends.handles.clear();
    ends.at.clear();
    const int loop = Stream(Tone(0.3f), CSoundManager::kFlagLoop);
    g_SoundManager.SetStreamSync(loop, CSoundManager::kSyncEnd, &Ends::Count, &ends);
    g_SoundManager.PlayStream(loop, true);
    // One second of a 0.3 s loop passes the end at about 0.3, 0.6 and 0.9 s, so two or three calls
    // are allowed for buffer latency.
    sound.Render(1.0);
    EXPECT_GE(ends.handles.size(), 2u);
    EXPECT_LE(ends.handles.size(), 3u);
    EXPECT_TRUE(g_SoundManager.IsStreamPlaying(loop));

    // Stopping is not an end; a removed sync is not called.
    ends.handles.clear();
    // Once this is removed, the loop keeps passing its end without calling back.
    g_SoundManager.RemoveStreamSync(loop, &Ends::Count, &ends);
    sound.Render(1.0);
    g_SoundManager.StopStream(loop);
    sound.Render(0.5);
    // Neither the further passes nor the stop produced a call.
    EXPECT_TRUE(ends.handles.empty());
    EXPECT_FALSE(g_SoundManager.IsStreamPlaying(loop));
}

TEST_F(SoundManagerTest, StreamVolumeAndMusicVolume)
{
    const int music = Stream(Tone(5.0f), CSoundManager::kFlagLoop);
    g_SoundManager.PlayStream(music, true);
    sound.Render(0.1);
    const double full = sound.Render(0.2).Both();
    ASSERT_GT(full, 0.05);
    // A stream volume of 50 halves the level.
    g_SoundManager.SetStreamAttributes(music, -1, 50, -1);
    sound.Render(0.05);
    EXPECT_NEAR(sound.Render(0.2).Both() / full, 0.5, 0.01);
    g_SoundManager.SetMusicVolume(50);
    sound.Render(0.05);
    // The music volume multiplies with the stream volume: 0.5 × 0.5 = 0.25.
    EXPECT_NEAR(sound.Render(0.2).Both() / full, 0.25, 0.01);
    // Playing again starts over but keeps the volume set.
    g_SoundManager.PlayStream(music, true);
    sound.Render(0.05);
    EXPECT_NEAR(sound.Render(0.2).Both() / full, 0.25, 0.01);
}

TEST_F(SoundManagerTest, HandlesAndRecords)
{
    TempWorkingDirectory folder;
    const auto tone = Tone(0.1f);
    // The tone is written into the temporary folder so that it loads by a relative path.
    folder.Write("tone.wav", std::string(tone.begin(), tone.end()));

    // Streams from disk are shared by path; samples are not.
    const int first = g_SoundManager.LoadStream("tone.wav", 0);
    EXPECT_EQ(g_SoundManager.LoadStream("tone.wav", 0), first);
    // Paths are compared as written, so ./tone.wav is a different stream.
    EXPECT_NE(g_SoundManager.LoadStream("./tone.wav", 0), first);
    const int a = g_SoundManager.LoadSample("tone.wav", 0);
    const int b = g_SoundManager.LoadSample("tone.wav", 0);
    // Each sample load makes a new record, even for the same file.
    EXPECT_EQ(b, a + 1);
    EXPECT_STREQ(g_SoundManager.SampleName(a), "tone.wav");

    // A file that is not there still gets its record; playing it does nothing.
    const int missing = g_SoundManager.LoadSample("Data\\Sound\\none.wav", 0);
    EXPECT_EQ(missing, b + 1);
    EXPECT_FALSE(g_SoundManager.samples[size_t(missing)].loaded);
    g_SoundManager.PlaySample(missing, true);
    g_SoundManager.SetSample3DPosition(missing, 1, 2, 3, 0, 0, 0);
    EXPECT_FALSE(g_SoundManager.IsSamplePlaying(missing));
    const std::vector<uint8_t> junk(500, 0x5A);
    // Bytes that do not decode still take a record, unloaded, named "Sample" as memory loads are.
    const int broken = Sample(junk);
    EXPECT_FALSE(g_SoundManager.samples[size_t(broken)].loaded);
    EXPECT_STREQ(g_SoundManager.SampleName(broken), "Sample");

    // Freed: the caller's handle goes, the record stays, the next load gets the next index.
    int freed = a;
    g_SoundManager.FreeSample(freed);
    EXPECT_EQ(freed, -1);
    EXPECT_FALSE(g_SoundManager.samples[size_t(a)].loaded);
    const int next = g_SoundManager.LoadSample("tone.wav", 0);
    // The freed slot is not reused; the new record goes after broken.
    EXPECT_EQ(next, broken + 1);
    EXPECT_EQ(g_SoundManager.SampleCount(), next + 1);

    // Handles out of range are ignored by every call.
    for (int bad : {-1, -7, g_SoundManager.SampleCount(), 1000}) {
        g_SoundManager.PlaySample(bad, true);
        g_SoundManager.StopSample(bad);
        g_SoundManager.SetSampleAttributes(bad, 1000, 50, 0);
        g_SoundManager.SetSampleDefaults(bad, 1000, 50, 0);
        g_SoundManager.SetSample3DAttributes(bad, 1, 2, 3, 4, 5);
        g_SoundManager.SetSample3DPosition(bad, 1, 2, 3, 4, 5, 6);
        g_SoundManager.PlayStream(bad, true);
        g_SoundManager.StopStream(bad);
        g_SoundManager.SetStreamAttributes(bad, 1000, 50, 0);
        int copy = bad;
        g_SoundManager.FreeSample(copy);
        // FreeSample leaves an invalid handle unchanged rather than setting it to -1.
        EXPECT_EQ(copy, bad);
    }
    EXPECT_STREQ(g_SoundManager.SampleName(-1), "");
}

TEST_F(SoundManagerTest, SoundsFromTheArchive)
{
    TempWorkingDirectory folder;
    std::vector<uint8_t> archive;
    CRarWriter writer(MemorySink(archive));
    const auto tone = Tone(0.5f);
    // A RAR archive is built in memory with one WAV, then written to the folder as Data.rar.
    ASSERT_TRUE(writer.AddFile("Data\\Sound\\tone.wav", tone.data(), tone.size(), CRarWriter::DosTime(0)));
    folder.Write("Data.rar", std::string(archive.begin(), archive.end()));
    SetArchiveResourceFile(folder.Path() + "/Data.rar");
    g_SoundManager.SetUseArchive(true);

    // The lookup in the archive matches despite forward slashes and a different letter case.
    const int sample = g_SoundManager.LoadSample("Data/sound/TONE.wav", 0);
    ASSERT_GE(sample, 0);
    EXPECT_STREQ(g_SoundManager.SampleName(sample), "Sample");
    const int stream = g_SoundManager.LoadStream("Data\\Sound\\tone.wav", 0);
    ASSERT_GE(stream, 0);
    EXPECT_STREQ(g_SoundManager.StreamName(stream), "Stream");
    // A name missing from the archive gives -1, unlike a missing disk file, which gets a record.
    EXPECT_EQ(g_SoundManager.LoadSample("Data\\Sound\\none.wav", 0), -1);
    EXPECT_EQ(g_SoundManager.LoadStream("Data\\Sound\\none.wav", 0), -1);

    g_SoundManager.PlayStream(stream, false);
    EXPECT_GT(sound.Render(0.3).Both(), 0.05) << "plays from the extracted bytes";
    // The archive setting is cleared so that later tests read from disk.
    SetArchiveResourceFile("");
}

TEST(SoundDisabledTest, NoDeviceLeavesSoundOffAndEverythingElseWorking)
{
    LoopbackSound sound;
    // The factory returns an empty pointer, so Init finds no device.
    g_SoundManager.SetDeviceFactory([] { return std::unique_ptr<platform::audio::Device>(); });
    EXPECT_FALSE(g_SoundManager.Init());
    EXPECT_FALSE(g_SoundManager.enabled);
    const auto tone = Tone(0.1f);
    EXPECT_EQ(g_SoundManager.LoadSampleFromMemory(tone.data(), tone.size(), 0), -1);
    EXPECT_EQ(g_SoundManager.LoadStreamFromMemory(tone.data(), tone.size(), 0), -1);
    EXPECT_EQ(g_SoundManager.LoadSample("tone.wav", 0), -1);
    EXPECT_EQ(g_SoundManager.LoadStream("tone.wav", 0), -1);
    // With sound off the volume setters are ignored; master and music stay at 100.
    g_SoundManager.SetVolume(10);
    g_SoundManager.SetMusicVolume(10);
    g_SoundManager.SetEffectsVolume(10);
    EXPECT_EQ(g_SoundManager.volume, 100);
    EXPECT_EQ(g_SoundManager.musicVolume, 100);
    g_SoundManager.PlaySample(-1, true);
    g_SoundManager.Update();
    // The failed loads above added no records.
    EXPECT_EQ(g_SoundManager.SampleCount(), 0);
}

TEST(SoundShutdownTest, MasterVolumeAndShutdown)
{
    LoopbackSound sound;
    // The volume set before Init becomes the output's master gain: 80 gives 0.8.
    g_SoundManager.volume = 80;  // the master volume asked for before the output opens
    ASSERT_TRUE(g_SoundManager.Init());
    EXPECT_EQ(g_SoundManager.systemVolume, 100u);
    EXPECT_EQ(g_SoundManager.volume, 80);
    EXPECT_FLOAT_EQ(g_SoundManager.OutputDevice()->MasterGain(), 0.8f);
    g_SoundManager.SetVolume(50);
    EXPECT_EQ(g_SoundManager.volume, 50);
    EXPECT_FLOAT_EQ(g_SoundManager.OutputDevice()->MasterGain(), 0.5f);
    // A percentage of what was found at start-up.
    g_SoundManager.systemVolume = 80;
    g_SoundManager.SetVolume(50);
    EXPECT_EQ(g_SoundManager.volume, 40);
    EXPECT_FLOAT_EQ(g_SoundManager.OutputDevice()->MasterGain(), 0.4f);

    const auto tone = Tone(0.5f);
    const int sample = g_SoundManager.LoadSampleFromMemory(tone.data(), tone.size(), 0);
    g_SoundManager.PlaySample(sample, true);
    // Shutdown while a sample plays: sound goes off and the volume returns to systemVolume, 80.
    g_SoundManager.Shutdown();
    EXPECT_FALSE(g_SoundManager.enabled);
    EXPECT_EQ(g_SoundManager.volume, 80) << "the output volume found at start-up is back";
    EXPECT_EQ(g_SoundManager.SampleCount(), 1) << "records outlive the output";
    EXPECT_FALSE(g_SoundManager.samples[0].loaded);
    g_SoundManager.PlaySample(sample, true);
    // After shutdown new loads are refused with -1.
    EXPECT_EQ(g_SoundManager.LoadSampleFromMemory(tone.data(), tone.size(), 0), -1);
}

}  // namespace
