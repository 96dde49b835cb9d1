// The null backend: plays nothing, keeps time. A voice counts as playing for its clip's length
// (read from the file's headers) on the application's unscaled clock, so channels answer IsPlaying
// the way they would with a device.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Time.h"

namespace eng {

namespace {

// Little-endian: the hex bytes 44 AC 00 00 give 44100. The top byte is cast before the shift
// because 128 or more shifted by 24 does not fit an int.
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

// Walks the chunks and divides the data size by the byte rate from fmt, reading no samples: 176400
// bytes at 88200 a second make 2 s. The fmt chunk must come before data.
bool WavLength(std::ifstream& in, float* seconds, std::string* error) {
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) {
        *error = "not a RIFF/WAVE file";
        return false;
    }
    uint32_t byteRate = 0;
    for (int guard = 0; guard < 64; ++guard) {  // a WAV has a handful of chunks
        unsigned char head[8];
        if (!in.read(reinterpret_cast<char*>(head), 8)) break;
        const uint32_t size = U32(head + 4);
        if (std::memcmp(head, "fmt ", 4) == 0) {
            // Also keeps size - 16 below from wrapping around.
            if (size < 16) break;
            unsigned char fmt[16];
            if (!in.read(reinterpret_cast<char*>(fmt), 16)) break;
            byteRate = U32(fmt + 8);
            // Skips what is left of the chunk plus the pad byte after an odd size: a size of 18
            // skips 2, and 17 skips 1 and the pad.
            in.seekg(static_cast<std::streamoff>(size - 16 + (size & 1)), std::ios::cur);
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (byteRate == 0) break;
            *seconds = static_cast<float>(static_cast<double>(size) / byteRate);
            return true;
        } else {
            in.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);
        }
    }
    *error = "no usable fmt and data chunks";
    return false;
}

// Ogg Vorbis: the sample rate is in the identification header of the first page, the total sample
// count in the granule position of the last page.
bool OggLength(std::ifstream& in, float* seconds, std::string* error) {
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0);
    std::vector<unsigned char> head(static_cast<size_t>(std::min<std::streamoff>(size, 4096)));
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    uint32_t rate = 0;
    // The header is a type byte of 1, "vorbis", a 4-byte version and a channel byte, so the rate
    // is at offset 12 and ends within the 16 bytes checked.
    for (size_t i = 0; i + 16 <= head.size(); ++i)
        if (head[i] == 1 && std::memcmp(&head[i + 1], "vorbis", 6) == 0) { rate = U32(&head[i + 12]); break; }
    if (rate == 0) {
        *error = "no Vorbis identification header";
        return false;
    }
    // An Ogg page is at most 65307 bytes, so the start of a page that ends the file falls within
    // this tail.
    const std::streamoff tailSize = std::min<std::streamoff>(size, 65536);
    std::vector<unsigned char> tail(static_cast<size_t>(tailSize));
    in.seekg(size - tailSize);
    in.read(reinterpret_cast<char*>(tail.data()), tailSize);
    // Searches backwards, so the last page is found first. The first i tried is size - 14, the
    // last place where the granule's final byte, at i + 13, is still inside; a shorter tail skips
    // the loop.
    for (size_t i = tail.size() >= 14 ? tail.size() - 13 : 0; i-- > 0;) {
        if (std::memcmp(&tail[i], "OggS", 4) == 0) {
            // Low word first. A granule of 441000 at a rate of 44100 gives 10 s.
            const uint64_t granule = U32(&tail[i + 6]) | (static_cast<uint64_t>(U32(&tail[i + 10])) << 32);
            *seconds = static_cast<float>(static_cast<double>(granule) / rate);
            return true;
        }
    }
    *error = "no final Ogg page";
    return false;
}

// Nothing ticks here: whether a voice plays is worked out from the clock when asked. Slots are
// reused, and a serial per slot tells a new voice from older handles to it.
class NullAudio final : public AudioBackend {
public:
    bool IsNull() const override { return true; }

    bool Load(AudioClip& clip, std::string* error) override {
        float len = 0;
        if (!ReadSoundFileLength(clip.path, &len, error)) return false;
        clip.length = len;
        return true;
    }
    void Unload(AudioClip&) override {}

    AudioVoice Start(const AudioClip& clip, bool loop, float volume) override {
        size_t i = 0;
        while (i < voices.size() && Active(voices[i])) ++i;
        if (i == voices.size()) voices.emplace_back();
        Voice& v = voices[i];
        // Handles from the slot's earlier use stop matching in Find.
        v.serial++;
        v.stopped = false;
        v.loop = loop;
        v.length = clip.length;
        v.volume = volume;
        v.paused = false;
        v.elapsedBefore = 0;
        v.resumedAt = Time::unscaledTime;
        return {static_cast<int>(i), v.serial, epoch};
    }

    bool IsActive(const AudioVoice& h) const override {
        const Voice* v = Find(h);
        return v && Active(*v);
    }
    void Stop(const AudioVoice& h) override {
        if (Voice* v = Find(h)) v->stopped = true;
    }
    void SetVolume(const AudioVoice& h, float volume) override {
        if (Voice* v = Find(h)) v->volume = volume;
    }
    void Pause(const AudioVoice& h) override {
        Voice* v = Find(h);
        // A second pause would add the same stretch twice, and an ended voice would count as
        // active again once paused.
        if (!v || v->paused || !Active(*v)) return;
        // Started at 10 and paused at 12, a voice banks 2 s; resumed at 20, it has played 3 s at
        // 21.
        v->elapsedBefore += Time::unscaledTime - v->resumedAt;
        v->paused = true;
    }
    void Resume(const AudioVoice& h) override {
        Voice* v = Find(h);
        // Resuming a running voice would reset resumedAt and lengthen its play.
        if (!v || !v->paused) return;
        v->paused = false;
        v->resumedAt = Time::unscaledTime;
    }
    void StopAll() override {
        for (auto& v : voices) v.stopped = true;
    }

private:
    struct Voice {
        uint32_t serial = 0;
        bool stopped = true;
        bool loop = false;
        bool paused = false;
        float length = 0;         // seconds
        float volume = 1;
        double elapsedBefore = 0; // seconds played before the latest resume
        double resumedAt = 0;     // Time::unscaledTime when it last started or resumed
    };

    static bool Active(const Voice& v) {
        if (v.stopped) return false;
        if (v.loop || v.paused) return true;
        // The clock restarts when the application is reset; a voice from before counts as ended.
        const double now = Time::unscaledTime;
        if (now < v.resumedAt) return false;
        return v.elapsedBefore + (now - v.resumedAt) < v.length;
    }
    // Null for handles of another backend, an unset index or an earlier use of the slot, so calls
    // with stale handles do nothing.
    const Voice* Find(const AudioVoice& h) const {
        if (h.epoch != epoch || h.index < 0 || static_cast<size_t>(h.index) >= voices.size()) return nullptr;
        const Voice& v = voices[static_cast<size_t>(h.index)];
        return v.serial == h.serial ? &v : nullptr;
    }
    Voice* Find(const AudioVoice& h) { return const_cast<Voice*>(static_cast<const NullAudio*>(this)->Find(h)); }

    std::vector<Voice> voices;
};

}  // namespace

bool ReadSoundFileLength(const std::string& path, float* seconds, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot open the file";
        return false;
    }
    char magic[4] = {};
    in.read(magic, 4);
    // A file under 4 bytes leaves the stream failed, which must be cleared for the seek to work;
    // magic was zeroed, so the comparisons stay defined.
    in.clear();
    in.seekg(0);
    if (std::memcmp(magic, "RIFF", 4) == 0) return WavLength(in, seconds, error);
    if (std::memcmp(magic, "OggS", 4) == 0) return OggLength(in, seconds, error);
    *error = "neither a WAV nor an Ogg file";
    return false;
}

std::unique_ptr<AudioBackend> CreateNullAudioBackend() { return std::make_unique<NullAudio>(); }

}  // namespace eng
