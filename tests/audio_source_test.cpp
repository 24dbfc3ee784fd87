/*
 * Checks how sounds are loaded, played, muted and stopped, without a sound device: the tests drive
 * a real engine and read back a journal of what reached the silent backend. The fixture writes a
 * few good and damaged clips to a folder of its own, starts an engine on it and collects warnings
 * from the log. Tests then act on sources, step the engine by fixed frames and compare journal
 * entries by kind, frame, clip and volume. Time passes just through those steps, so clip lengths
 * can be counted in frames.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "wav_fixture.h"

using namespace engine;
using Kind = SilentAudioBackend::Kind;

namespace {

// The members below build in the order they are declared: the folder must exist before the engine
// is given it, and the two references point into the engine. SetUp runs after all of that, so
// warnings logged while the engine starts are not collected.
class AudioTest : public ::testing::Test {
protected:
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete on disk before the engine opens. The process id in the folder name keeps test
    // processes running side by side from removing each other's files.
    static std::string MakeAssets() {
        std::string dir = std::string(CASTLE_BINARY_DIR) + "/audio_test_assets_" + std::to_string(::getpid());
        std::filesystem::create_directories(dir + "/audio");
        std::ofstream(dir + "/audio/blip.wav", std::ios::binary) << MonoWav16(2205);      // 0.1 s
        std::ofstream(dir + "/audio/music.wav", std::ios::binary) << MonoWav16(22050);    // 1 s
        std::ofstream(dir + "/audio/broken.wav", std::ios::binary) << "RIFF....WAVEjunk";
        // The game's own jump, and copies of it cut short and turned into another stream kind.
        std::ifstream in(std::string(CASTLE_SOURCE_DIR) + "/assets/audio/characterJumpSfx.ogg", std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        std::string jump((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(dir + "/audio/jump.ogg", std::ios::binary) << jump;
        std::ofstream(dir + "/audio/cut.ogg", std::ios::binary) << jump.substr(0, jump.size() / 2);
        std::string notVorbis = jump;
        // Six bytes replace six, so the length and everything after them stay as they were. The
        // size check matters because replace throws when its position lies past the end, as it
        // would if the jump had not been read.
        if (notVorbis.size() > 40) notVorbis.replace(29, 6, "opus!!");
        std::ofstream(dir + "/audio/notvorbis.ogg", std::ios::binary) << notVorbis;
        return dir;
    }
    void SetUp() override {
        old_ = Log::SetSink([this](LogLevel level, const std::string& m) {
            if (level >= LogLevel::Warning) warnings.push_back(m);
        });
    }
    void TearDown() override {
        Log::SetSink(old_);
        std::filesystem::remove_all(assets);
    }
    std::string assets = MakeAssets();
    Engine engine{EngineOptions{assets, 1, true}};
    Audio& audio = engine.GetSystem<Audio>();
    // Dereferenced unchecked: the options above must give an engine that runs on the silent
    // backend.
    SilentAudioBackend& journal = *audio.silentBackend();
    std::vector<std::string> warnings;
    Log::Sink old_;

    AudioSource* Source(const std::string& name) {
        return engine.scene().CreateObject(name)->AddComponent<AudioSource>();
    }
    // A frame here is a fiftieth of a second, so 5 frames cover the 0.1 s blip and 50 the 1 s
    // music.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(1.0 / 50);
    }
};

TEST_F(AudioTest, ClipsLoadByNameOnceAndMissingOrBrokenOnesAreSilentWithOneWarning) {
    AudioClipRef blip = audio.LoadClip("blip");
    EXPECT_FALSE(blip->silent());
    EXPECT_EQ(blip->sampleRate(), 22050);
    EXPECT_EQ(blip->frames(), 2205);
    EXPECT_DOUBLE_EQ(blip->length(), 0.1);
    EXPECT_EQ(AudioClip::Load("blip"), blip);  // cached

    // Ogg Vorbis: the length to the sample without decoding (the generator's jump is 0.22 s).
    AudioClipRef jump = audio.LoadClip("jump");
    EXPECT_FALSE(jump->silent());
    EXPECT_EQ(jump->sampleRate(), 22050);
    EXPECT_EQ(jump->channels(), 1);
    EXPECT_EQ(jump->frames(), 4851);

    // Two loads of a bad name give the same clip and a single warning, so the failure is cached
    // too. "../audio/blip" would lead to a file that exists, yet it must come out silent.
    for (const char* name : {"nothere", "broken", "../audio/blip", "", "cut", "notvorbis"}) {
        warnings.clear();
        AudioClipRef a = audio.LoadClip(name), b = audio.LoadClip(name);
        EXPECT_TRUE(a->silent()) << name;
        EXPECT_EQ(a, b);
        EXPECT_EQ(a->name(), name);
        EXPECT_EQ(warnings.size(), 1u) << name;
    }
    // A silent clip plays like any other, without sound or trouble.
    AudioSource* s = Source("s");
    s->PlayOneShot(audio.LoadClip("nothere"));
    s->clip = audio.LoadClip("nothere");
    s->Play();
    Frames(1);
    EXPECT_FALSE(s->isPlaying());
    // The one-shot and the play are both journalled although their clip is silent.
    EXPECT_EQ(journal.journal().size(), 2u);
}

TEST_F(AudioTest, OneShotsInTheSameFrameOverlapAtTheirVolumeScale) {
    AudioSource* s = Source("characterSound");
    s->SetVolume(0.8f);
    Frames(3);
    s->PlayOneShot(audio.LoadClip("blip"), 1);
    s->PlayOneShot(audio.LoadClip("music"), 0.5f);
    s->PlayOneShot(nullptr);  // nothing
    const auto& j = journal.journal();
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[0].clip, "blip");
    EXPECT_EQ(j[1].clip, "music");
    for (const auto& e : j) {
        EXPECT_EQ(e.kind, Kind::OneShot);
        EXPECT_EQ(e.source, s->id());
        EXPECT_EQ(e.sourceName, "characterSound");
        EXPECT_EQ(e.frame, 3u);
        EXPECT_FALSE(e.muted);
    }
    // The recorded volume is the source's times the one-shot's scale: 0.8 * 1 and 0.8 * 0.5.
    EXPECT_FLOAT_EQ(j[0].volume, 0.8f);
    EXPECT_FLOAT_EQ(j[1].volume, 0.4f);
    EXPECT_FALSE(s->isPlaying()) << "one-shots are not the source's own clip";
}

TEST_F(AudioTest, MuteSilencesEverythingTheSourcePlaysUntilUnmuted) {
    AudioSource* fx = Source("fx");
    AudioSource* music = Source("music");
    music->clip = audio.LoadClip("music");
    music->loop = true;
    music->Play();
    fx->SetMute(true);
    music->SetMute(true);
    fx->PlayOneShot(audio.LoadClip("blip"));
    music->Play();  // restarted while muted: runs on, inaudible
    EXPECT_TRUE(fx->mute());
    EXPECT_TRUE(music->isPlaying());
    // Audible leaves out entries made while their source was muted, so of the three plays so far
    // the music's first one remains.
    ASSERT_EQ(journal.Audible().size(), 1u) << "only the play before the mute";
    journal.Clear();
    fx->SetMute(false);
    fx->PlayOneShot(audio.LoadClip("blip"));
    ASSERT_EQ(journal.Audible().size(), 1u);
    EXPECT_EQ(journal.Audible()[0].source, fx->id());
}

TEST_F(AudioTest, LoopingMusicPlaysUntilStoppedAndRestartsWithANewClip) {
    AudioSource* music = Source("mainMusic");
    music->clip = audio.LoadClip("music");  // 1 s long
    music->loop = true;
    music->Play();
    Frames(100);  // 2 s
    EXPECT_TRUE(music->isPlaying());
    music->Stop();
    EXPECT_FALSE(music->isPlaying());

    music->clip = audio.LoadClip("blip");  // the bonus-area switch: stop, new clip, play
    music->loop = false;
    music->Play();
    EXPECT_TRUE(music->isPlaying());
    // 10 frames are twice the blip's length. It ends by itself without a Stop entry, which is why
    // the journal holds three entries below and not four.
    Frames(10);  // 0.2 s: the single play is over
    EXPECT_FALSE(music->isPlaying());

    const auto& j = journal.journal();
    ASSERT_EQ(j.size(), 3u);
    EXPECT_EQ(j[0].kind, Kind::Play);
    EXPECT_TRUE(j[0].loop);
    EXPECT_EQ(j[1].kind, Kind::Stop);
    EXPECT_EQ(j[1].frame, 100u);
    EXPECT_EQ(j[2].kind, Kind::Play);
    EXPECT_EQ(j[2].clip, "blip");
    EXPECT_FALSE(j[2].loop);
}

TEST_F(AudioTest, PlayOnAwakeStartsWithTheSceneAndDisablingStops) {
    engine.RegisterScene("S", [](Scene& s) {
        auto* a = s.CreateObject("music")->AddComponent<AudioSource>(AudioClip::Load("music"), true, true);
        // Set after the component was added, yet the journal shows 0.5: the play must wait until
        // the scene's builder is done.
        a->SetVolume(0.5f);
        s.CreateObject("quiet")->AddComponent<AudioSource>(AudioClip::Load("blip"));
    });
    ASSERT_TRUE(engine.LoadSceneNow("S"));
    ASSERT_EQ(journal.journal().size(), 1u);
    EXPECT_EQ(journal.journal()[0].sourceName, "music");
    EXPECT_FLOAT_EQ(journal.journal()[0].volume, 0.5f);
    AudioSource* music = engine.scene().Find("music")->GetComponent<AudioSource>();
    EXPECT_TRUE(music->isPlaying());
    music->SetEnabled(false);
    EXPECT_FALSE(music->isPlaying());
}

TEST(AudioBackendTest, HeadlessChoosesTheSilentBackendWithALogLine) {
    std::vector<std::string> lines;
    auto old = Log::SetSink([&](LogLevel, const std::string& m) { lines.push_back(m); });
    auto backend = CreateAudioBackend(true);
    // The sink holds a reference to the local lines, so it comes off before anything can leave the
    // test.
    Log::SetSink(old);
    EXPECT_STREQ(backend->name(), "silent");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("headless"), std::string::npos);
}

}  // namespace
