#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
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
    backend->Play({ogg, 43, "music", 1, true, false, 0, 1});  // a second long clip at once plays too
    EXPECT_TRUE(backend->IsPlaying(43, 0));
    EXPECT_TRUE(backend->IsPlaying(42, 0));
    for (AudioSourceId id = 2; id < 45; ++id) backend->Release(id);
    EXPECT_FALSE(backend->IsPlaying(40, 0));
}

// 16-bit mono WAV bytes whose every sample tells its place: 1..period over and over.
std::string PlaceWav(int frames, int period) {
    std::string wav = MonoWav16(frames, 22050, 0);
    size_t data = wav.size() - static_cast<size_t>(frames) * 2;
    for (int i = 0; i < frames; ++i) {
        int v = i % period + 1;
        wav[data + 2 * static_cast<size_t>(i)] = static_cast<char>(v & 0xff);
        wav[data + 2 * static_cast<size_t>(i) + 1] = static_cast<char>(v >> 8);
    }
    return wav;
}

// The music, long enough to stream, heard through SDL's disk driver (the mix written to a file a
// little faster than real time): it loops with no gap, a mute silences it while its time runs on,
// it plays at the source's volume, and a stop ends it.
TEST(AudioMixerTest, LongMusicLoopsKeepsItsTimeWhenMutedAndStops) {
    const std::string out = testing::TempDir() + "castle_mix_" + std::to_string(::getpid()) + ".raw";
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", out.c_str());
    ScopedEnv delay("SDL_DISKAUDIODELAY", "1");  // ms per device buffer of 512 samples
    std::string error;
    auto backend = OpenMixerAudioBackend(&error);
    ASSERT_TRUE(backend) << error;

    constexpr int kPeriod = 22050, kFrames = 6 * kPeriod;  // a whole number of periods: looping keeps the count
    AudioClipRef music = AudioClip::FromBytes("music", PlaceWav(kFrames, kPeriod));
    ASSERT_EQ(music->frames(), kFrames);
    // The mixer's samples reach the file late by the file's buffer and a device buffer or two.
    constexpr long kSlack = 4096;
    auto written = [&] { return static_cast<long>(std::filesystem::file_size(out) / 2); };
    auto waitFor = [&](long samples) {
        for (int i = 0; i < 20000 && written() < samples; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return written() >= samples;
    };

    long play = written();
    backend->Play({music, 1, "music", 1, true, false, 0, 1});
    ASSERT_TRUE(waitFor(play + kFrames + 3 * kSlack));
    long mute = written();
    backend->SetSourceVolume(1, 1, true);
    EXPECT_TRUE(backend->IsPlaying(1, 0));
    ASSERT_TRUE(waitFor(mute + 3 * kSlack));
    long unmute = written();
    backend->SetSourceVolume(1, 0.5f, false);
    ASSERT_TRUE(waitFor(unmute + 3 * kSlack));
    long stop = written();
    backend->Stop(1, 0, 1);
    EXPECT_FALSE(backend->IsPlaying(1, 0));
    ASSERT_TRUE(waitFor(stop + 3 * kSlack));
    backend.reset();

    std::ifstream in(out, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove(out);
    std::vector<int16_t> mix(bytes.size() / 2);
    for (size_t i = 0; i < mix.size(); ++i)
        mix[i] = static_cast<int16_t>(static_cast<unsigned char>(bytes[2 * i]) | static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    long start = 0;
    while (start < static_cast<long>(mix.size()) && mix[static_cast<size_t>(start)] == 0) ++start;
    ASSERT_LE(start, play + kSlack);
    auto place = [&](long k) { return static_cast<int>((k - start) % kPeriod + 1); };
    auto check = [&](long from, long to, int volume, const char* what) {  // volume 0..128, as the mixer's
        for (long k = from; k < to; ++k)
            if (mix[static_cast<size_t>(k)] != place(k) * volume / 128) {
                ADD_FAILURE() << what << ": sample " << k - start << " after the start is " << mix[static_cast<size_t>(k)];
                return;
            }
    };
    check(start, mute, 128, "playing, past the clip's end");
    check(mute + kSlack, unmute, 0, "muted");
    check(unmute + kSlack, stop, 64, "unmuted at half volume");
    check(stop + kSlack, static_cast<long>(mix.size()), 0, "stopped");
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
