/*
 * Stands in for a sound device by keeping a journal of requests and one voice per source, with
 * nothing played. Play starts or replaces the source's voice, Stop marks it as not playing and
 * Release forgets it, while IsPlaying works out its answer from the voice and the time passed in.
 * One-shots reach only the journal.
 */
#include "platform/audio/AudioBackend.h"

namespace engine {

SilentAudioBackend::Voice* SilentAudioBackend::Find(AudioSourceId source) {
    for (auto& [id, voice] : voices_)
        if (id == source) return &voice;
    return nullptr;
}

const SilentAudioBackend::Voice* SilentAudioBackend::Find(AudioSourceId source) const {
    for (auto& [id, voice] : voices_)
        if (id == source) return &voice;
    return nullptr;
}

void SilentAudioBackend::PlayOneShot(const AudioRequest& r) {
    journal_.push_back({Kind::OneShot, r.clip->name(), r.source, r.sourceName, r.volume, false, r.muted, r.time, r.frame});
}

void SilentAudioBackend::Play(const AudioRequest& r) {
    journal_.push_back({Kind::Play, r.clip->name(), r.source, r.sourceName, r.volume, r.loop, r.muted, r.time, r.frame});
    Voice* v = Find(r.source);
    if (!v) {
        voices_.emplace_back(r.source, Voice{});
        v = &voices_.back().second;
    }
    *v = Voice{r.clip, r.sourceName, r.time, r.loop, true};
}

void SilentAudioBackend::Stop(AudioSourceId source, double time, unsigned long long frame) {
    // Stays empty for a source that has no voice; the stop is journaled even then.
    std::string name;
    if (Voice* v = Find(source)) {
        v->playing = false;
        name = v->sourceName;
    }
    journal_.push_back({Kind::Stop, "", source, name, 0, false, false, time, frame});
}

void SilentAudioBackend::SetSourceVolume(AudioSourceId, float, bool) {}

bool SilentAudioBackend::IsPlaying(AudioSourceId source, double time) const {
    const Voice* v = Find(source);
    if (!v || !v->playing) return false;
    if (v->loop) return true;
    // A 2 second clip started at 10 still plays at 11.5 and is over at exactly 12.
    return time - v->start < v->clip->length();
}

void SilentAudioBackend::Release(AudioSourceId source) {
    for (size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].first == source) {
            voices_.erase(voices_.begin() + static_cast<long>(i));
            return;
        }
}

std::vector<SilentAudioBackend::Entry> SilentAudioBackend::Audible() const {
    std::vector<Entry> out;
    // Judged by the mute and volume of the request itself, as later changes to the source are not
    // recorded.
    for (const Entry& e : journal_)
        if (e.kind != Kind::Stop && !e.muted && e.volume > 0) out.push_back(e);
    return out;
}

}  // namespace engine
