// Music and sound nodes in a playing scene, heard through OpenAL's loopback device: the music's
// fade-in and its intro handing over to the loop, a 3D sound's distance fade, flat and looped
// effects, silence outside play, and both types in the scene file.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "SceneTestSupport.h"
#include "TempWorkingDirectory.h"
#include "app/CVideoDevice.h"
#include "nodes/objects/TNode_Music.h"
#include "nodes/objects/TNode_Sound.h"
#include "scene/TSceneFile.h"
#include "tests/media/sound/SoundTestSupport.h"

namespace {

using soundtest::Tone;

class SoundNodeTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The identity view makes a 3D sound's view-space distance equal its world position.
        ASSERT_TRUE(g_SoundManager.Init());
        g_VideoDevice.SetView(Matrix::Identity());
        // Three WAV files are written before each test under Data/Sound in the temporary folder;
        // the intro is 0.5 s long, which the handover test relies on.
        Write("Data/Sound/intro.wav", Tone(0.5f, 0.4f, 1, 300.0f));
        Write("Data/Sound/loop.wav", Tone(0.4f, 0.1f, 2, 600.0f));
        Write("Data/Sound/bird.wav", Tone(0.3f, 0.25f));
    }

    // Creates the parent folders first, so nested names such as Data/Sound/intro.wav can be
    // written.
    void Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(folder.Path() + "/" + name).parent_path());
        folder.Write(name, std::string(bytes.begin(), bytes.end()));
    }
    // A node read from a scene file, as the editor and the saver get them.
    TNode* Load(const std::string& type, const std::string& name, const std::string& properties)
    {
        // A one-node scene document with the properties pasted in as given; sound paths use
        // backslashes as scene files store them.
        const std::string text = "<?xml version=\"1.0\"?><Scene><SceneObjects><Node><Name val=\"" + name +
                                 "\"/><Type val=\"" + type + "\"/><Properties>" + properties +
                                 "</Properties></Node></SceneObjects></Scene>";
        // Loading adds to the nodes already in g_Scene, so one test can load several; the node is
        // then found by name and may be null.
        EXPECT_EQ(TSceneFile::LoadFromMemory(g_Scene, text.data(), text.size(), *registry), 0);
        return g_Scene.FindNodeByName(name.c_str());
    }
    // Volumes are read from the manager's records by handle on a 0..100 scale, so Volume 0.8 shows
    // as 80.
    int StreamVolume(int handle) const { return g_SoundManager.streams[size_t(handle)].volume; }
    int SampleVolume(int handle) const { return g_SoundManager.samples[size_t(handle)].volume; }

    TempWorkingDirectory folder;
    // Render mixes the given number of seconds through the loopback device and returns the level
    // heard, which Both() gives for both channels together.
    soundtest::LoopbackSound sound;
    scenetest::GlobalSceneFixture scene;
    std::unique_ptr<TTypeRegistry> registry = scenetest::MakeRegistry(false);
};

TEST_F(SoundNodeTest, MusicLoopFadesInOverTwoSeconds)
{
    auto* music =
        static_cast<TNode_Music*>(Load("Music", "Music", "<Loop val=\"Data\\Sound\\loop.wav\"/><Volume val=\"0.8\"/>"));
    ASSERT_NE(music, nullptr);
    // Without a Start file there is no intro stream, only the loop.
    EXPECT_EQ(music->startSound, -1);
    ASSERT_GE(music->loopSound, 0);
    // Loading opens the loop stream but does not play it before Start.
    EXPECT_FALSE(g_SoundManager.IsStreamPlaying(music->loopSound)) << "silent outside play";

    g_Scene.Start();
    EXPECT_TRUE(g_SoundManager.IsStreamPlaying(music->loopSound));
    // The fade-in reaches Volume 0.8 over 2 s, adding 20 every 0.5 s, then holds at 80.
    const int expected[] = {20, 40, 60, 80, 80};
    double previous = 0.0;
    for (int volume : expected) {
        g_Scene.Update(0.5f);
        EXPECT_EQ(StreamVolume(music->loopSound), volume);
        const double level = sound.Render(0.5).Both();
        // The 0.99 allows for small swings in the measured level while it holds steady.
        EXPECT_GE(level, previous * 0.99) << "getting louder, then steady";
        previous = level;
    }
    EXPECT_GT(previous, 0.02);
    g_Scene.Stop();
    EXPECT_FALSE(g_SoundManager.IsStreamPlaying(music->loopSound));
}

TEST_F(SoundNodeTest, MusicIntroHandsOverToTheLoop)
{
    auto* music = static_cast<TNode_Music*>(
        Load("Music", "Music",
             "<ActiveOnStartUp val=\"0\"/><Start val=\"Data\\Sound\\intro.wav\"/><Loop val=\"Data\\Sound\\loop.wav\"/>"
             "<Volume val=\"1\"/>"));
    ASSERT_NE(music, nullptr);
    ASSERT_GE(music->startSound, 0);
    ASSERT_GE(music->loopSound, 0);
    g_Scene.Start();
    // With an intro the fade starts at full, so the intro stream is at 100 for Volume 1.
    EXPECT_FLOAT_EQ(music->fade, 1.0f);
    EXPECT_EQ(StreamVolume(music->startSound), 100);
    EXPECT_FALSE(g_SoundManager.IsStreamPlaying(music->startSound)) << "waits for activation";
    // 0.3 s of sound while inactive: nothing may start on its own.
    sound.Render(0.3);

    g_Scene.SendCommand("Music", "Activate", nullptr);
    EXPECT_TRUE(g_SoundManager.IsStreamPlaying(music->startSound));
    EXPECT_FALSE(g_SoundManager.IsStreamPlaying(music->loopSound));
    // 40 frames of 0.02 s make 0.8 s, longer than the 0.5 s intro.
    for (int frame = 0; frame < 40; ++frame) {
        g_Scene.Update(0.02f);
        sound.Render(0.02);
    }
    // The intro (0.5 s) is over; the loop plays on at full volume.
    EXPECT_FALSE(g_SoundManager.IsStreamPlaying(music->startSound));
    EXPECT_TRUE(g_SoundManager.IsStreamPlaying(music->loopSound));
    EXPECT_EQ(StreamVolume(music->loopSound), 100);
    for (int frame = 0; frame < 60; ++frame) {
        g_Scene.Update(0.02f);
        sound.Render(0.02);
    }
    EXPECT_TRUE(g_SoundManager.IsStreamPlaying(music->loopSound)) << "the loop goes on past its own length";

    // Deleting the node while its intro could still end must not leave a call to it behind.
    g_Scene.Stop();
    g_Scene.Start();
    g_Scene.SendCommand("Music", "Activate", nullptr);
    g_Scene.Clear();
    sound.Render(1.0);
}

TEST_F(SoundNodeTest, ThreeDimensionalSoundFadesWithDistance)
{
    struct Case {
        float distance;
        int volume;
    };
    // Distance 30, DistToFall 10, Volume 1.
    const Case cases[] = {{5.0f, 100}, {10.0f, 100}, {20.0f, 50}, {25.0f, 25}, {30.0f, 0}, {31.0f, 0}, {100.0f, 0}};
    auto* sfx = static_cast<TNode_Sound*>(
        Load("SFX", "Bird", "<SFX val=\"Data\\Sound\\bird.wav\"/><SND3D val=\"1\"/><Looped val=\"1\"/>"));
    ASSERT_NE(sfx, nullptr);
    g_Scene.Start();
    ASSERT_GE(sfx->sound, 0);
    // The sample has no default volume, since the node sets it every frame from the distance.
    EXPECT_EQ(g_SoundManager.samples[size_t(sfx->sound)].defaultVolume, 0) << "set every frame instead";
    for (const Case& c : cases) {
        sfx->SetPosition(0.0f, 0.0f, c.distance);
        g_Scene.Update(0.1f);
        EXPECT_EQ(SampleVolume(sfx->sound), c.volume) << c.distance;
        EXPECT_TRUE(g_SoundManager.IsSamplePlaying(sfx->sound)) << "beyond Distance it is silent but plays on";
        // Handed over as a direction: no attenuation of its own in the mix.
        const CSoundManager::SampleRecord& record = g_SoundManager.samples[size_t(sfx->sound)];
        // The record holds the unit direction, z 1 at every distance, and a minDistance of 100, so
        // the volume set above is the only fade applied.
        EXPECT_NEAR(record.position[2], 1.0f, 1e-6f);
        EXPECT_EQ(record.minDistance, 100.0f);
    }
    // The distance is taken in view space.
    g_VideoDevice.SetView(MatrixTranslation(0.0f, 0.0f, -15.0f));
    sfx->SetPosition(0.0f, 0.0f, 35.0f);
    g_Scene.Update(0.1f);
    EXPECT_EQ(SampleVolume(sfx->sound), 50);

    // Half volume is heard as half the level of full volume.
    sfx->SetPosition(0.0f, 0.0f, 20.0f);
    g_Scene.Update(0.1f);
    // The short render before each measurement lets the new volume take effect first.
    sound.Render(0.05);
    const double full = sound.Render(0.2).Both();
    g_VideoDevice.SetView(Matrix::Identity());
    g_Scene.Update(0.1f);
    sound.Render(0.05);
    const double half = sound.Render(0.2).Both();
    // Volume 50 against 100 must give half the measured level, within 0.02.
    EXPECT_NEAR(half / full, 0.5, 0.02);

    g_Scene.Stop();
    // Stop frees the sample and sets the handle back to -1.
    EXPECT_EQ(sfx->sound, -1) << "freed at play stop";
}

TEST_F(SoundNodeTest, FlatSoundsPlayOnceOrLoopWhileActive)
{
    struct Case {
        const char* what;
        bool looped;
        bool playingAfterASecond;
    };
    // Played once, the bird sound has ended after a second; looped, it is still playing.
    const Case cases[] = {{"once", false, false}, {"looped", true, true}};
    for (const Case& c : cases) {
        g_Scene.Clear();
        auto* sfx = static_cast<TNode_Sound*>(Load(
            "SFX", "Wind",
            std::string("<SFX val=\"Data\\Sound\\bird.wav\"/><SND3D val=\"0\"/><Volume val=\"0.6\"/><Looped val=\"") +
                (c.looped ? "1" : "0") + "\"/>"));
        ASSERT_NE(sfx, nullptr);
        g_Scene.Start();
        ASSERT_GE(sfx->sound, 0) << c.what;
        // Volume 0.6 shows as 60.
        EXPECT_EQ(SampleVolume(sfx->sound), 60) << c.what;
        EXPECT_TRUE(g_SoundManager.IsSamplePlaying(sfx->sound)) << c.what;
        sound.Render(1.0);
        EXPECT_EQ(g_SoundManager.IsSamplePlaying(sfx->sound), c.playingAfterASecond) << c.what;
        // Deactivate stops the sound at once, looped or not.
        g_Scene.SendCommand("Wind", "Deactivate", nullptr);
        EXPECT_FALSE(g_SoundManager.IsSamplePlaying(sfx->sound)) << c.what;
        g_Scene.Stop();
    }
}

TEST_F(SoundNodeTest, NothingToPlay)
{
    // "Empty" names no file and "Missing" names one never written; neither may make a sound.
    auto* empty = static_cast<TNode_Sound*>(Load("SFX", "Empty", "<SND3D val=\"0\"/>"));
    auto* missing = static_cast<TNode_Sound*>(Load("SFX", "Missing", "<SFX val=\"Data\\Sound\\none.wav\"/>"));
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(missing, nullptr);
    g_Scene.Start();
    EXPECT_EQ(empty->sound, -1);
    g_Scene.Update(0.1f);
    // Below 1e-6 counts as silence.
    EXPECT_LT(sound.Render(0.2).Both(), 1e-6);
    g_Scene.Stop();
}

TEST_F(SoundNodeTest, BothTypesInTheSceneFile)
{
    const int samplesBefore = g_SoundManager.SampleCount();
    auto* sfx = static_cast<TNode_Sound*>(
        Load("SFX", "Bird",
             "<x val=\"1\"/><SFX val=\"Data\\Sound\\bird.wav\"/><SND3D val=\"0\"/><Looped val=\"1\"/>"
             "<Distance val=\"40\"/><DistToFall val=\"12.5\"/><Volume val=\"0.25\"/>"));
    ASSERT_NE(sfx, nullptr);
    // Reading checks the file once and lets it go.
    EXPECT_EQ(g_SoundManager.SampleCount(), samplesBefore + 1);
    EXPECT_FALSE(g_SoundManager.samples.back().loaded);
    EXPECT_EQ(sfx->sound, -1);
    auto* music = static_cast<TNode_Music*>(
        Load("Music", "Tune",
             "<Start val=\"Data\\Sound\\intro.wav\"/><Loop val=\"Data\\Sound\\loop.wav\"/><Volume val=\"0.5\"/>"));
    ASSERT_NE(music, nullptr);

    // Each property must appear after the one before it, so each search starts where the last
    // match was found; floats are written with six decimals.
    const std::string text = TSceneFile::Write(g_Scene);
    const size_t bird = text.find("<Name val=\"Bird\">");
    const char* sfxOrder[] = {
        "<x val=\"1.000000\">",     "<SFX val=\"Data\\Sound\\bird.wav\">", "<SND3D val=\"0\">",
        "<Looped val=\"1\">",       "<Distance val=\"40.000000\">",        "<DistToFall val=\"12.500000\">",
        "<Volume val=\"0.250000\">"};
    size_t at = bird;
    for (const char* element : sfxOrder) {
        const size_t next = text.find(element, at);
        ASSERT_NE(next, std::string::npos) << element << "\n" << text;
        at = next;
    }
    const size_t tune = text.find("<Name val=\"Tune\">");
    const char* musicOrder[] = {"<Start val=\"Data\\Sound\\intro.wav\">", "<Loop val=\"Data\\Sound\\loop.wav\">",
                                "<Volume val=\"0.500000\">"};
    at = tune;
    for (const char* element : musicOrder) {
        const size_t next = text.find(element, at);
        ASSERT_NE(next, std::string::npos) << element;
        at = next;
    }
    // The search starts at Tune, which is written after Bird, so Bird's x cannot match here.
    EXPECT_EQ(text.find("<x val", tune), std::string::npos) << "music has no position";
    // Both join the one per-type list.
    ASSERT_NE(g_Scene.GetGroup("SFX"), nullptr);
    // The Music node is counted in the "SFX" group along with the sound node.
    EXPECT_EQ(g_Scene.GetGroup("SFX")->members.size(), 2u);
}

}  // namespace
