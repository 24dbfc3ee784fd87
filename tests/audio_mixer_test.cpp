#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Log.h"
#include "wav_fixture.h"

using namespace engine;

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (old) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (had_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    std::string old_;
};

// Runs on SDL's dummy audio driver: a real mixer and device, no speakers.
TEST(AudioMixerTest, VoicesLoopStopAndMuteOnARealDevice) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    std::string error;
    auto backend = OpenMixerAudioBackend(&error);
    ASSERT_TRUE(backend) << error;
    EXPECT_STREQ(backend->name(), "SDL2_mixer");

    AudioClipRef loop = AudioClip::FromBytes("loop", MonoWav16(22050, 22050, 3000));
    AudioClipRef blip = AudioClip::FromBytes("blip", MonoWav16(2205, 22050, 3000));
    AudioClipRef silent = AudioClip::Silent("missing");
    ASSERT_FALSE(loop->silent());

    AudioRequest music{loop, 1, "music", 1, true, false, 0, 1};
    backend->Play(music);
    EXPECT_TRUE(backend->IsPlaying(1, 0));
    backend->SetSourceVolume(1, 1, true);  // muted: runs on
    EXPECT_TRUE(backend->IsPlaying(1, 0));
    backend->Stop(1, 0, 1);
    EXPECT_FALSE(backend->IsPlaying(1, 0));

    // Many overlapping one-shots from several sources: more than there are channels.
    for (int i = 0; i < 60; ++i) backend->PlayOneShot({blip, static_cast<AudioSourceId>(2 + i % 3), "fx", 0.5f, false, false, 0, 1});
    backend->PlayOneShot({silent, 2, "fx", 1, false, false, 0, 1});
    // More voices than were reserved at the start.
    for (AudioSourceId id = 10; id < 30; ++id) backend->Play({loop, id, "v", 1, true, false, 0, 1});
    for (AudioSourceId id = 10; id < 30; ++id) EXPECT_TRUE(backend->IsPlaying(id, 0)) << id;
    // A loop of a silent clip plays until stopped; a single play of it is over at once.
    backend->Play({silent, 40, "s", 1, true, false, 0, 1});
    EXPECT_TRUE(backend->IsPlaying(40, 0));
    backend->Play({silent, 41, "s", 1, false, false, 0, 1});
    EXPECT_FALSE(backend->IsPlaying(41, 0));
    // The game's sounds are Ogg Vorbis: the mixer decodes them (a clip it cannot decode is never playing).
    std::ifstream in(std::string(CASTLE_SOURCE_DIR) + "/assets/audio/mainMusicMfx.ogg", std::ios::binary);
    AudioClipRef ogg = AudioClip::FromBytes("music", std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_FALSE(ogg->silent());
    backend->Play({ogg, 42, "music", 1, false, false, 0, 1});
    EXPECT_TRUE(backend->IsPlaying(42, 0));
    for (AudioSourceId id = 2; id < 45; ++id) backend->Release(id);
    EXPECT_FALSE(backend->IsPlaying(40, 0));
}

TEST(AudioMixerTest, NoDeviceFallsBackToSilenceWithALogLine) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    std::vector<std::string> lines;
    auto old = Log::SetSink([&](LogLevel, const std::string& m) { lines.push_back(m); });
    auto backend = CreateAudioBackend(false);
    Log::SetSink(old);
    EXPECT_STREQ(backend->name(), "silent");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no audio device"), std::string::npos) << lines[0];
}

}  // namespace
