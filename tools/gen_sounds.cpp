// Build-time generator of the game's sound effects and music loops: synthesises mono 22050 Hz
// sound and encodes it as Ogg Vorbis (libvorbisenc) into <assets>/Sounds/ (the match's own set
// into <assets>/Sounds/Match/). Output is deterministic, a file whose bytes would not change is
// left alone so builds do not touch it, and files of the folders it did not make are removed.
//
//   gen_sounds <assets folder>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <vorbis/vorbisenc.h>

namespace {

// The envelopes, phase steps, filter coefficients and encoder settings all derive from this rate.
// The fixed 10000 Hz guard and the 9000 Hz cap in AddFilteredNoise do not, so a lower rate would
// need both brought below half of it.
constexpr int kRate = 22050;  // samples per second
constexpr double kPi = 3.14159265358979323846;
// Half the sample rate is 11025 Hz, so this leaves about 1 kHz of margin for vibrato and sweeps.
constexpr double kNyquistGuard = 10000;  // Hz: partials above this are left out (no aliasing)

using Buffer = std::vector<float>;

// Rounds to the nearest sample, so 0.015 s (330.75 samples) becomes 331. The time must not be
// negative, as the result is unsigned.
size_t Samples(double seconds) { return static_cast<size_t>(seconds * kRate + 0.5); }

// Deterministic noise, so every build writes the same bytes.
class Noise {
public:
    // The xor and shift steps turn a state of zero into zero again, which would give a constant
    // output, so a zero seed becomes 1.
    explicit Noise(uint32_t seed) : state(seed ? seed : 1) {}
    float Next() {  // -1..1
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The state is 1 to 2^32 - 1, so dividing by 2^31 gives 0..2 before the shift down.
        // Rounding to float can make the top end exactly 1.
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
    // Each call uses up one value of the sequence, so adding, removing or reordering draws changes
    // everything drawn later from the same generator. Rounding can make the result equal to hi.
    float Uniform(float lo, float hi) { return lo + (Next() * 0.5f + 0.5f) * (hi - lo); }

private:
    uint32_t state;
};

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Attack-decay-sustain-release gain at time t (seconds) of a note lasting `length` seconds.
double Adsr(double t, double length, double attack, double decay, double sustain, double release) {
    // The strict comparisons also let a stage last zero seconds: its branch is then not taken and
    // its division is not reached.
    if (t < 0) return 0;
    double g;
    if (t < attack) g = t / attack;
    else if (t < attack + decay) g = 1 - (1 - sustain) * (t - attack) / decay;
    else g = sustain;
    // Release multiplies whatever the earlier stages give, so a note may end during its decay
    // without a jump. With Pluck and a length of 0.08 s, at t = 0.1 the decay gives 0.75, the
    // release factor is 0.83 and the gain about 0.625.
    if (t > length) g *= std::max(0.0, 1 - (t - length) / release);
    return g;
}

// Adds a sample, wrapping around for loops (a tail that runs past the end continues at the start).
void Put(Buffer& b, size_t i, double v, bool wrap) {
    // Sound is added to what is already there, which is how notes overlap. Without wrap, samples
    // past the end are dropped, so a one-shot's buffer length decides where its tails are cut.
    if (i < b.size()) b[i] += static_cast<float>(v);
    else if (wrap && !b.empty()) b[i % b.size()] += static_cast<float>(v);
}

// A tone made of harmonics with their own amplitudes and decay rates (1/s), with optional vibrato.
struct Timbre {
    // The three lists are parallel, one entry per partial. AddTone reads amps for every ratio
    // without a check, so amps must be at least as long as ratios; a missing decay counts as 0.
    std::vector<double> ratios{1};
    std::vector<double> amps{1};
    std::vector<double> decays{0};  // extra exponential decay per partial
    double attack = 0.005, decay = 0.1, sustain = 0.6, release = 0.08;  // seconds, gain
    double vibratoHz = 0, vibratoDepth = 0;  // depth in semitones
};

// Mixes one note into the buffer. The release comes after `length`, so the note takes up length +
// release seconds. A sweepTo above 0 makes the pitch glide from hz to it over `length`; both must
// then be positive.
void AddTone(Buffer& b, double start, double length, double hz, double amp, const Timbre& tm, bool wrap = false,
             double sweepTo = 0) {
    const double total = length + tm.release;
    const size_t n = Samples(total);
    const size_t s0 = Samples(start);
    // Phase is summed up sample by sample for each partial, since sin(2 * pi * f * t) would jump
    // whenever a sweep or vibrato changes f.
    std::vector<double> phase(tm.ratios.size(), 0);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = Adsr(t, length, tm.attack, tm.decay, tm.sustain, tm.release);
        // The gain is also 0 at t = 0, so the attack is let through. Past it, zero gain means a
        // finished release or a sustain of 0, and the costly sines can be skipped.
        if (env <= 0 && t > tm.attack) continue;
        double f = hz;
        // The glide covers equal musical intervals in equal times: from 1500 to 900 Hz it is at
        // about 1162 Hz halfway, not 1200. The exponent stops at 1, so the release holds the final
        // pitch.
        if (sweepTo > 0) f = hz * std::pow(sweepTo / hz, std::min(1.0, t / length));
        // The depth is in semitones, so it is divided by 12 to become an exponent of 2. The last
        // factor brings the vibrato in over the first 0.15 s, so a note starts on its true pitch.
        if (tm.vibratoDepth > 0) f *= std::pow(2.0, tm.vibratoDepth / 12 * std::sin(2 * kPi * tm.vibratoHz * t) * std::min(1.0, t / 0.15));
        double v = 0;
        for (size_t k = 0; k < tm.ratios.size(); ++k) {
            const double pf = f * tm.ratios[k];
            // The phase advances before the frequency check, so a partial that sweeps back under
            // the limit resumes where it would have been. Ratios need not be sorted either, hence
            // `continue` and not `break`.
            phase[k] += 2 * kPi * pf / kRate;
            if (pf > kNyquistGuard) continue;
            // This decay runs from the start of the note and multiplies the envelope, so the
            // balance between partials changes while the note sounds.
            const double d = k < tm.decays.size() ? tm.decays[k] : 0;
            v += tm.amps[k] * std::sin(phase[k]) * std::exp(-d * t);
        }
        Put(b, s0 + i, v * env * amp, wrap);
    }
}

// Noise through a band-pass whose centre moves from f0 to f1 (Hz), shaped by gain(u), u = 0..1.
// The filter is the trapezoidal state-variable form, stable at every frequency; damping 0..1
// (lower rings more).
void AddFilteredNoise(Buffer& b, double start, double length, double f0, double f1, double damping, double amp,
                      const std::function<double(double)>& gain, Noise& rng) {
    // f0 and f1 must be positive because their ratio is raised to a power. Damping must be above
    // 0: it scales the output through k, and 0 would give silence.
    const size_t n = Samples(length), s0 = Samples(start);
    const double k = 2 * damping;
    double ic1 = 0, ic2 = 0;
    for (size_t i = 0; i < n; ++i) {
        // u starts at 0 and stays just below 1, as i stops at n - 1. A length that rounds to zero
        // samples skips the loop and this division.
        const double u = static_cast<double>(i) / static_cast<double>(n);
        // The centre moves evenly in pitch: from 500 to 3500 Hz it passes about 1323 Hz halfway.
        // The cap keeps the tangent below well away from its pole at half the sample rate.
        const double fc = std::min(f0 * std::pow(f1 / f0, u), 9000.0);
        const double g = std::tan(kPi * fc / kRate);
        const double a1 = 1 / (1 + g * (g + k)), a2 = g * a1, a3 = g * a2;
        // v1 is the band-pass output and v2 the low-pass one. Both are solved from the input and
        // the two stored states at once, so the coefficients may change at every sample.
        const double v3 = rng.Next() - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        // The states are updated after both outputs have been found, because v2 still needs the
        // old ic1.
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        Put(b, s0 + i, v1 * k * amp * gain(u), false);  // times k: unit gain at the centre
    }
}

// A short percussive knock: a sine falling in pitch with a fast exponential decay.
void AddKnock(Buffer& b, double start, double hz, double toHz, double decaySec, double amp) {
    // After six decay times the knock is down to e^-6, about 0.25 % of its level, so stopping
    // there is not heard.
    const size_t n = Samples(decaySec * 6), s0 = Samples(start);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The pitch falls twice as fast as the loudness. From 140 to 48 Hz with a decay of 0.09 s,
        // it is at about 82 Hz after 0.045 s.
        const double f = toHz + (hz - toHz) * std::exp(-t / (decaySec * 0.5));
        phase += 2 * kPi * f / kRate;
        // A 2 ms ramp softens the onset. It matters for knocks placed in the middle of a buffer,
        // where Fade does not reach.
        const double attack = std::min(1.0, t / 0.002);
        Put(b, s0 + i, std::sin(phase) * std::exp(-t / decaySec) * attack * amp, false);
    }
}

// Scales the buffer so its RMS level is `rms`, or less where that would take its peak over `peak`:
// effects of every kind sound about as loud as each other and none clips.
void Level(Buffer& b, float peak, float rms) {
    float m = 0;
    double sum = 0;
    for (float v : b) {
        m = std::max(m, std::fabs(v));
        sum += static_cast<double>(v) * v;
    }
    // Covers a silent buffer and an empty one, both of which would otherwise lead to a division by
    // zero below.
    if (m <= 0) return;
    // The average covers the whole buffer, silence included, so a longer silent tail lowers the
    // measured level and raises the gain.
    const float level = static_cast<float>(std::sqrt(sum / static_cast<double>(b.size())));
    // The smaller gain wins. With limits 0.8 and 0.16, a buffer peaking at 2 with an RMS of 0.25
    // gets min(0.4, 0.64) = 0.4: the peak lands on 0.8 and the RMS stays at 0.1.
    const float k = std::min(peak / m, rms / level);
    for (float& v : b) v *= k;
}

// Short fades at both ends of a one-shot so it never starts or stops with a click.
void Fade(Buffer& b, double inSec = 0.002, double outSec = 0.015) {
    // The defaults are 44 and 331 samples. A buffer shorter than a fade is faded over its whole
    // length instead of being read out of bounds.
    const size_t in = std::min(b.size(), Samples(inSec)), out = std::min(b.size(), Samples(outSec));
    for (size_t i = 0; i < in; ++i) b[i] *= static_cast<float>(i) / static_cast<float>(in);
    // Counts back from the last sample, which is multiplied by 0, as is the first sample in the
    // loop above.
    for (size_t i = 0; i < out; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

// A one-pole low-pass over the whole buffer (Hz), to soften bright mixes.
void LowPass(Buffer& b, double hz, bool wrap = false) {
    // The share of the new input taken at each sample: about 0.43 for 2000 Hz and 0.76 for 5000
    // Hz. A lower cutoff follows the input more slowly and so removes more treble.
    const float a = static_cast<float>(1 - std::exp(-2 * kPi * hz / kRate));
    float y = 0;
    if (wrap)  // run once to settle the state at the loop's end, so the start matches it
        for (float v : b) y += a * (v - y);
    for (float& v : b) { y += a * (v - y); v = y; }
}

// Ogg Vorbis of a mono buffer. kbps > 0: a managed bit rate around it (music); otherwise VBR at
// `quality` (-0.1..1). The stream's serial number is fixed, so the same buffer gives the same bytes.
std::vector<uint8_t> Ogg(const Buffer& b, double quality, long kbps, std::string* error) {
    // Stays empty when the encoder refuses its settings, which is how main recognises a failure;
    // `error` is written in that case alone.
    std::vector<uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Managed: never below the rate (the simple mixes would otherwise use far less), a little above.
    const int rc = kbps > 0 ? vorbis_encode_init(&vi, 1, kRate, kbps * 1150, kbps * 1000, kbps * 1000)
                            : vorbis_encode_init_vbr(&vi, 1, kRate, static_cast<float>(quality));
    if (rc != 0) {
        *error = "the Vorbis encoder refused the settings (" + std::to_string(rc) + ")";
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The serial number is written into every page, so a random one would make WriteIfChanged see
    // a different file on each build.
    ogg_stream_init(&os, 0x4c55444f);
    auto append = [&](const ogg_page& pg) {
        out.insert(out.end(), pg.header, pg.header + pg.header_len);
        out.insert(out.end(), pg.body, pg.body + pg.body_len);
    };
    ogg_packet header, comments, codebooks;
    // A decoder needs these three packets, in this order, before any audio packet.
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page pg;
    while (ogg_stream_flush(&os, &pg) != 0) append(pg);  // the audio starts on a page of its own

    constexpr size_t kChunk = 1024;
    bool eos = false;
    for (size_t pos = 0; !eos;) {
        // pos does not pass the buffer's size, so the subtraction cannot wrap. It gives 0 once
        // everything has been handed over, and at once for an empty buffer.
        const size_t n = std::min(kChunk, b.size() - pos);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);  // end of stream
        } else {
            float** in = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            // The samples go into the encoder's own buffer. Level already keeps peaks below full
            // scale; the clamp holds the range for a buffer that did not go through it.
            for (size_t i = 0; i < n; ++i) in[0][i] = std::clamp(b[pos + i], -1.0f, 1.0f);
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            pos += n;
        }
        // The encoder holds samples back until it has enough for a block, so one chunk may yield
        // no block or several. After the end mark this loop drains the rest.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is passed here because the bitrate engine hands out the finished packets
            // through the flush call below, in both the managed and the VBR mode.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op) == 1) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &pg) != 0) {
                    append(pg);
                    // The page carrying the end-of-stream mark is the last one, and it ends the
                    // outer loop.
                    if (ogg_page_eos(&pg)) eos = true;
                }
            }
        }
    }
    // The block and the analysis state refer to vi, so vi is cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

bool WriteIfChanged(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    {
        // The inner scope closes the reader before the same path is opened for writing and
        // truncated.
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // An identical file counts as success and keeps its modification time, so later build
            // steps do not see it as new. A missing or different file falls through to the write.
            if (old == bytes) return true;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// ---- timbres

Timbre Pluck() {  // marimba-like: bright attack, upper partials die first
    Timbre t;
    t.ratios = {1, 2, 3, 4};
    t.amps = {1, 0.35, 0.15, 0.06};
    t.decays = {3, 7, 12, 18};
    t.attack = 0.004; t.decay = 0.25; t.sustain = 0.35; t.release = 0.12;
    return t;
}

// The ratios 2.76, 4.07 and 5.4 are not whole multiples of the fundamental, which gives the
// metallic colour. Higher partials fade faster, so the strike is bright and the ring mellow.
Timbre Bell() {
    Timbre t;
    t.ratios = {1, 2.0, 2.76, 4.07, 5.4};
    t.amps = {1, 0.45, 0.3, 0.15, 0.08};
    t.decays = {2.2, 3, 4.5, 6, 8};
    t.attack = 0.003; t.decay = 0.3; t.sustain = 0.5; t.release = 0.3;
    return t;
}

Timbre Brass() {  // a rounded saw with vibrato
    Timbre t;
    for (int k = 1; k <= 8; ++k) { t.ratios.push_back(k); t.amps.push_back(1.0 / k); t.decays.push_back(0.4 * k); }
    t.attack = 0.03; t.decay = 0.1; t.sustain = 0.75; t.release = 0.12;
    t.vibratoHz = 5.5; t.vibratoDepth = 0.15;
    return t;
}

Timbre SoftSquare() {  // odd harmonics, gently rolled off
    Timbre t;
    t.ratios = {1, 3, 5, 7};
    t.amps = {1, 0.25, 0.1, 0.04};
    t.decays = {0, 2, 4, 6};
    t.attack = 0.005; t.decay = 0.05; t.sustain = 0.8; t.release = 0.04;
    return t;
}

Timbre Pad() {
    Timbre t;
    t.ratios = {1, 2, 3};
    t.amps = {1, 0.3, 0.1};
    t.decays = {0, 0, 0};
    // With half a second of release, a chord is still fading while the next one swells, so the pad
    // has no gaps between bars.
    t.attack = 0.25; t.decay = 0.3; t.sustain = 0.7; t.release = 0.5;
    return t;
}

// Keeps the default single partial without extra decay, so the envelope alone shapes the sound. A
// sustain of 0 makes a blip that ends after attack + decay, whatever the note's length.
Timbre Sine(double attack, double decay, double sustain, double release) {
    Timbre t;
    t.attack = attack; t.decay = decay; t.sustain = sustain; t.release = release;
    return t;
}

// ---- sound effects

Buffer Click() {
    Buffer b(Samples(0.06));
    // The envelope reaches 0 after 0.016 s, before the pitch has finished its 0.02 s fall to 900
    // Hz.
    AddTone(b, 0, 0.02, 1500, 0.8, Sine(0.001, 0.015, 0.0, 0.02), false, 900);
    Noise rng(7);
    AddFilteredNoise(b, 0, 0.012, 4000, 2500, 0.6, 0.25, [](double u) { return 1 - u; }, rng);
    return b;
}

Buffer ButtonClose() {
    Buffer b(Samples(0.09));
    AddTone(b, 0, 0.04, 1100, 0.8, Sine(0.001, 0.03, 0.0, 0.04), false, 600);
    return b;
}

Buffer DiceRoll() {
    Buffer b(Samples(0.75));
    Noise rng(42);
    double t = 0.0;
    float amp = 1.0f;
    // The last hit starts before 0.62 s and its longest part rings for 6 * 0.012 = 0.072 s, so it
    // is over by about 0.69 s, inside the 0.75 s buffer.
    while (t < 0.62) {
        const double tone = rng.Uniform(1800, 3200);
        AddKnock(b, t, tone, tone * 0.8, 0.006, amp * 0.5);                  // the plastic edge
        AddKnock(b, t, rng.Uniform(280, 420), 180, 0.012, amp * 0.6);         // the hollow body
        AddFilteredNoise(b, t, 0.012, 3500, 2000, 0.5, amp * 0.35, [](double u) { return 1 - u; }, rng);
        // The gap grows with the time already passed: 0.025 to 0.06 s at the start, 0.04 to 0.096
        // s at t = 0.4.
        t += rng.Uniform(0.025, 0.06) * (1 + t * 1.5);  // hits spread out as the dice settle
        amp *= 0.93f;
    }
    return b;
}

Buffer TokenHop() {
    Buffer b(Samples(0.14));
    AddTone(b, 0, 0.07, 320, 0.9, Sine(0.004, 0.05, 0.2, 0.06), false, 640);
    AddTone(b, 0, 0.05, 640, 0.2, Sine(0.004, 0.04, 0.0, 0.04), false, 1100);
    return b;
}

Buffer TokenMove() {  // a loop of soft steps, one every 0.25 s
    // Two steps 0.25 s apart fill exactly 0.5 s, so the gap across the loop's end equals the gap
    // inside it.
    Buffer b(Samples(0.5));
    for (int i = 0; i < 2; ++i) AddTone(b, i * 0.25, 0.05, 300, 0.7, Sine(0.004, 0.04, 0.1, 0.05), true, 520);
    return b;
}

Buffer TokenCapture() {
    Buffer b(Samples(0.7));
    Noise rng(5);
    AddFilteredNoise(b, 0, 0.28, 500, 3500, 0.7, 0.9, [](double u) { return std::sin(kPi * u); }, rng);
    // The knock lands while the rushing noise is dying away. Its tail would last until 0.78 s; Put
    // drops what lies past 0.7 s, where it is already below 1 % of its level.
    AddKnock(b, 0.24, 140, 48, 0.09, 1.0);
    AddFilteredNoise(b, 0.24, 0.08, 900, 300, 0.9, 0.35, [](double u) { return 1 - u; }, rng);
    return b;
}

Buffer TokenHome() {
    Buffer b(Samples(1.4));
    AddTone(b, 0.0, 0.15, NoteHz(84), 0.6, Bell());   // C6
    AddTone(b, 0.11, 0.15, NoteHz(88), 0.6, Bell());  // E6
    AddTone(b, 0.22, 0.5, NoteHz(91), 0.7, Bell());   // G6
    return b;
}

Buffer Win() {
    Buffer b(Samples(1.6));
    const int notes[] = {60, 64, 67, 72};  // C5 E5 G5 C6 in a rising call
    for (int i = 0; i < 3; ++i) AddTone(b, i * 0.12, 0.09, NoteHz(notes[i]), 0.5, Brass());
    // The held chord enters at 0.36 s, the next step of the 0.12 s rhythm. Its top note is louder
    // so that it is heard as the end of the rising line.
    for (int n : {60, 64, 67, 72}) AddTone(b, 0.36, 0.75, NoteHz(n), n == 72 ? 0.55 : 0.3, Brass());
    AddTone(b, 0.36, 0.9, NoteHz(84), 0.15, Bell());
    LowPass(b, 4500);
    return b;
}

Buffer Lose() {
    Buffer b(Samples(1.5));
    Timbre t = Brass();
    // Envelope and vibrato stay those of Brass, but all three partial lists are replaced together
    // to keep their lengths equal. Fewer and weaker upper partials make it duller.
    t.amps = {1, 0.3, 0.12, 0.05};
    t.ratios = {1, 2, 3, 4};
    t.decays = {0, 1, 2, 3};
    const int notes[] = {67, 66, 65};  // G4 F#4 F4, then a long E4
    for (int i = 0; i < 3; ++i) AddTone(b, i * 0.28, 0.22, NoteHz(notes[i] - 12), 0.6, t);
    // Changed after the three short notes have been mixed in, so the wider, slower vibrato applies
    // to the long last note alone.
    t.vibratoDepth = 0.35;
    t.vibratoHz = 4.5;
    AddTone(b, 0.84, 0.45, NoteHz(64 - 12), 0.6, t);
    LowPass(b, 2500);
    return b;
}

Buffer Reward() {
    Buffer b(Samples(1.1));
    Noise rng(9);
    const int scale[] = {84, 86, 88, 91, 93, 96, 98, 100};  // C major pentatonic, high
    for (int i = 0; i < 14; ++i) {
        const double t = i * 0.045 + rng.Uniform(0, 0.015);
        // The index climbs one place every two notes, plus a random 0 or 1, so the run rises
        // unevenly. The draw can round up to 2, and with i / 2 = 6 that would be 8; the minimum
        // keeps it within the eight notes.
        const int idx = std::min(7, i / 2 + static_cast<int>(rng.Uniform(0, 2)));
        AddTone(b, t, 0.03, NoteHz(scale[idx]), 0.35, Sine(0.002, 0.05, 0.1, 0.25));
    }
    AddTone(b, 0.0, 0.5, NoteHz(72), 0.25, Bell());
    return b;
}

Buffer Coin() {
    Buffer b(Samples(0.5));
    AddTone(b, 0, 0.07, 987.77, 0.45, SoftSquare());   // B5
    Timbre t = SoftSquare();
    // The decay equals the note's 0.3 s and goes to 0, so the second note rings out where the
    // first one is held.
    t.decay = 0.3; t.sustain = 0.0; t.release = 0.1;
    AddTone(b, 0.07, 0.3, 1318.5, 0.45, t);            // E6
    return b;
}

Buffer Gem() {
    Buffer b(Samples(0.8));
    AddTone(b, 0, 0.1, NoteHz(88), 0.5, Bell());
    AddTone(b, 0.06, 0.4, NoteHz(95), 0.5, Bell());
    return b;
}

Buffer Whoosh() {
    Buffer b(Samples(0.45));
    Noise rng(11);
    // u stays below 1, so the sine is not negative here and the fractional power is defined. The
    // power narrows the swell around its middle.
    AddFilteredNoise(b, 0, 0.45, 300, 2600, 0.5, 1.0, [](double u) { return std::pow(std::sin(kPi * u), 1.5); }, rng);
    return b;
}

Buffer Error() {
    Buffer b(Samples(0.4));
    AddTone(b, 0, 0.1, NoteHz(57), 0.5, SoftSquare());      // A3
    AddTone(b, 0.16, 0.14, NoteHz(53), 0.5, SoftSquare());  // F3
    LowPass(b, 2000);
    return b;
}

Buffer TurnStart() {
    Buffer b(Samples(0.7));
    AddTone(b, 0, 0.08, NoteHz(79), 0.45, Pluck());      // G5
    AddTone(b, 0.1, 0.25, NoteHz(86), 0.5, Pluck());     // D6
    return b;
}

Buffer DiceSix() {
    Buffer b(Samples(0.8));
    // The correction on the third note turns 79, 83, 87 into 79, 83, 86, a G major chord; the bell
    // then adds the G above at 91.
    for (int i = 0; i < 3; ++i) AddTone(b, i * 0.07, 0.12, NoteHz(79 + 4 * i + (i == 2 ? -1 : 0)), 0.45, Pluck());
    AddTone(b, 0.21, 0.35, NoteHz(91), 0.3, Bell());
    return b;
}

Buffer Ladder() {  // climbing steps
    Buffer b(Samples(0.9));
    const int steps[] = {60, 62, 64, 65, 67, 69, 71, 72};
    for (int i = 0; i < 8; ++i) AddTone(b, i * 0.08, 0.06, NoteHz(steps[i] + 12), 0.4, Pluck());
    return b;
}

Buffer Snake() {  // a sliding fall with a hiss
    Buffer b(Samples(0.9));
    Timbre t = Sine(0.01, 0.1, 0.8, 0.15);
    t.vibratoHz = 9;
    t.vibratoDepth = 0.6;
    // The vibrato depth is in semitones, so the wobble keeps the same musical width over the whole
    // fall from 900 to 150 Hz.
    AddTone(b, 0, 0.7, 900, 0.6, t, false, 150);
    Noise rng(13);
    AddFilteredNoise(b, 0, 0.5, 5000, 3000, 0.4, 0.15, [](double u) { return std::sin(kPi * u); }, rng);
    return b;
}

Buffer Blast() {  // a soft celebratory pop with crackle
    Buffer b(Samples(1.0));
    Noise rng(17);
    AddKnock(b, 0, 180, 60, 0.08, 0.8);
    AddFilteredNoise(b, 0, 0.25, 1500, 400, 0.8, 0.5, [](double u) { return std::exp(-4 * u) * (1 - u); }, rng);
    for (int i = 0; i < 16; ++i) AddKnock(b, 0.15 + rng.Uniform(0, 0.6), rng.Uniform(2500, 4500), 2000, 0.004, 0.25);
    return b;
}

// ---- music loops: notes wrap around the end, so the loop joins without a seam

struct Note { double beat; double beats; int midi; double amp; };

// Mixes a list of notes into a loop. A note is held for 90 % of its written length: at 120 bpm one
// beat is 0.5 s and sounds for 0.45 s before its release, which separates repeated notes.
void AddPart(Buffer& b, double bpm, const std::vector<Note>& notes, const Timbre& t) {
    const double spb = 60.0 / bpm;
    for (const auto& n : notes) AddTone(b, n.beat * spb, n.beats * spb * 0.9, NoteHz(n.midi), n.amp, t, true);
}

// A chord progression's bars as note lists: `roots[bar]` holds the chord's notes.
std::vector<Note> Chords(const std::vector<std::vector<int>>& bars, double beatsPerBar, double amp) {
    // Each chord starts at its bar's first beat and fills the bar, so the list covers bars.size()
    // * beatsPerBar beats. The loop's buffer should have that same length.
    std::vector<Note> out;
    for (size_t bar = 0; bar < bars.size(); ++bar)
        for (int n : bars[bar]) out.push_back({static_cast<double>(bar) * beatsPerBar, beatsPerBar, n, amp});
    return out;
}

// Eighth-note shaker ticks over the whole loop, the off-beats a little louder.
std::vector<Note> Shaker(int beats, double amp) {
    std::vector<Note> out;
    // Odd k are the off-beats. Each tick is one very short high note at about 2637 Hz, not noise,
    // so it needs no generator.
    for (int k = 0; k < beats * 2; ++k) out.push_back({k * 0.5, 0.1, 100, k % 2 ? amp : amp * 0.6});
    return out;
}

// Relaxed and bright: eight bars of C - Am - F - G at 120 bpm, 16 s, the melody answered the
// second time round.
Buffer MainMenuMusic() {
    const double bpm = 120;
    // The buffer is exactly 32 beats long. Any other length would shift the wrapped tails against
    // the beat and make the rhythm stumble at the seam.
    Buffer b(Samples(32 * 60 / bpm));
    const std::vector<Note> melody = {
        {0, 1, 76, 0.35}, {1, 0.5, 79, 0.3}, {1.5, 0.5, 81, 0.3}, {2, 1.5, 79, 0.35}, {3.5, 0.5, 76, 0.25},
        {4, 1, 72, 0.35}, {5, 1, 74, 0.3}, {6, 2, 76, 0.35},
        {8, 1, 77, 0.35}, {9, 0.5, 76, 0.3}, {9.5, 0.5, 74, 0.3}, {10, 1.5, 72, 0.35}, {11.5, 0.5, 69, 0.25},
        {12, 1, 71, 0.35}, {13, 1, 74, 0.3}, {14, 2, 79, 0.3},
        {16, 1, 76, 0.35}, {17, 0.5, 79, 0.3}, {17.5, 0.5, 84, 0.3}, {18, 1.5, 83, 0.35}, {19.5, 0.5, 81, 0.25},
        {20, 1, 79, 0.35}, {21, 1, 76, 0.3}, {22, 2, 72, 0.35},
        {24, 1, 74, 0.35}, {25, 0.5, 76, 0.3}, {25.5, 0.5, 77, 0.3}, {26, 1.5, 76, 0.35}, {27.5, 0.5, 74, 0.25},
        {28, 1, 71, 0.35}, {29, 1, 67, 0.3}, {30, 2, 72, 0.3},
    };
    std::vector<Note> bass;
    const int roots[8] = {48, 45, 41, 43, 48, 45, 41, 43};
    for (int bar = 0; bar < 8; ++bar) {
        bass.push_back({bar * 4.0, 2, roots[bar], 0.4});
        // The second half of the bar moves up seven semitones to the fifth of the chord, and is a
        // little softer.
        bass.push_back({bar * 4.0 + 2, 2, roots[bar] + 7, 0.3});
    }
    const std::vector<std::vector<int>> bars = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62},
                                                {60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    AddPart(b, bpm, melody, Pluck());
    AddPart(b, bpm, bass, Sine(0.01, 0.3, 0.6, 0.2));
    AddPart(b, bpm, Chords(bars, 4, 0.08), Pad());
    AddPart(b, bpm, Shaker(32, 0.035), Sine(0.001, 0.03, 0.0, 0.03));
    // Applied after all parts are mixed. The wrapping form matters here: a filter starting from
    // silence would make a step where the loop joins.
    LowPass(b, 5000, true);
    return b;
}

// Driving: ten bars of A minor at 140 bpm (about 17 s), pulsing eighth-note bass and brass stabs.
Buffer CombatMusic() {
    const double bpm = 140;
    Buffer b(Samples(40 * 60 / bpm));
    const int roots[10] = {45, 45, 41, 43, 45, 45, 41, 40, 41, 40};
    // The line filling this list plays eight eighth notes per bar on the root. The fourth and
    // eighth jump up an octave, which gives the pulse its lift.
    std::vector<Note> bass;
    for (int bar = 0; bar < 10; ++bar)
        for (int k = 0; k < 8; ++k) bass.push_back({bar * 4.0 + k * 0.5, 0.4, roots[bar] + (k % 4 == 3 ? 12 : 0), 0.3});
    std::vector<Note> stabs;
    for (int bar = 0; bar < 10; ++bar) {
        // The stabs sit two octaves above the bass root, so they follow `roots` when it changes.
        const int r = roots[bar] + 24;
        for (double at : {0.0, 1.5, 3.0}) {
            stabs.push_back({bar * 4.0 + at, 0.35, r, 0.16});
            // Picks the third of the chord: three semitones (minor) on A and E, four (major) on
            // the other roots. Root 45 gives r = 69, and 69 % 12 = 9, so minor; root 41 gives 65,
            // remainder 5, so major.
            stabs.push_back({bar * 4.0 + at, 0.35, r + (r % 12 == 9 || r % 12 == 4 ? 3 : 4), 0.12});
            stabs.push_back({bar * 4.0 + at, 0.35, r + 7, 0.12});
        }
    }
    const std::vector<Note> melody = {
        {16, 0.5, 81, 0.25}, {16.5, 0.5, 84, 0.25}, {17, 1, 88, 0.3}, {18, 1, 86, 0.25}, {19, 1, 84, 0.25},
        {20, 1.5, 81, 0.3}, {21.5, 0.5, 79, 0.25}, {22, 2, 76, 0.3},
        {24, 0.5, 77, 0.25}, {24.5, 0.5, 79, 0.25}, {25, 1, 81, 0.3}, {26, 1, 84, 0.25}, {27, 1, 83, 0.25},
        {28, 3, 81, 0.3}, {32, 1, 77, 0.25}, {33, 1, 81, 0.25}, {34, 2, 84, 0.3}, {36, 1, 83, 0.25},
        {37, 1, 79, 0.25}, {38, 2, 76, 0.3},
    };
    std::vector<Note> kick;
    // One low note on every beat of the 40. Its envelope falls to 0 within about 0.06 s, so it is
    // heard as a thump and not as a pitch.
    for (int k = 0; k < 40; ++k) kick.push_back({static_cast<double>(k), 0.08, 36, 0.35});
    AddPart(b, bpm, bass, Sine(0.004, 0.12, 0.5, 0.06));
    AddPart(b, bpm, stabs, Brass());
    AddPart(b, bpm, melody, Pluck());
    AddPart(b, bpm, kick, Sine(0.002, 0.06, 0.0, 0.05));
    AddPart(b, bpm, Shaker(40, 0.03), Sine(0.001, 0.03, 0.0, 0.03));
    LowPass(b, 4500, true);
    return b;
}

// Calm and wondering: six bars of D - Bm - G - A - G - A at 90 bpm, 16 s, bells over a pad.
Buffer IntroMusic() {
    const double bpm = 90;
    Buffer b(Samples(24 * 60 / bpm));
    const std::vector<std::vector<int>> bars = {{62, 66, 69}, {59, 62, 66}, {55, 59, 62},
                                                {57, 61, 64}, {55, 59, 62}, {57, 61, 64}};
    const std::vector<Note> bells = {
        {0, 1, 78, 0.25}, {1, 1, 81, 0.22}, {2, 2, 85, 0.2}, {4, 1, 83, 0.22}, {5, 1, 78, 0.2}, {6, 2, 74, 0.22},
        {8, 1, 79, 0.22}, {9, 1, 83, 0.2}, {10, 2, 86, 0.22}, {12, 1, 85, 0.22}, {13, 1, 81, 0.2}, {14, 2, 76, 0.22},
        {16, 1, 83, 0.22}, {17, 1, 79, 0.2}, {18, 2, 74, 0.22}, {20, 2, 76, 0.22}, {22, 2, 73, 0.2},
    };
    std::vector<Note> bass;
    const int roots[6] = {38, 35, 43, 45, 43, 45};
    // One note lasts the whole bar; at 90 bpm that is four beats of 0.67 s, held for 2.4 s before
    // the release. The list needs as many roots as `bars` has chords.
    for (int bar = 0; bar < 6; ++bar) bass.push_back({bar * 4.0, 4, roots[bar], 0.35});
    AddPart(b, bpm, Chords(bars, 4, 0.12), Pad());
    AddPart(b, bpm, bells, Bell());
    AddPart(b, bpm, bass, Sine(0.05, 0.4, 0.7, 0.4));
    LowPass(b, 4000, true);
    return b;
}

// ---- the interface's and the match's other effects

Buffer Arpeggio(const std::vector<int>& notes, double step, double last, const Timbre& t, double amp) {
    // The last note starts one step before step * size and lasts for last + release, so it fits
    // with step + 0.1 s to spare. GameStart gets 1.2 s and its last note ends at 1.0 s.
    Buffer b(Samples(step * static_cast<double>(notes.size()) + last + t.release + 0.1));
    for (size_t i = 0; i < notes.size(); ++i) {
        const bool final = i + 1 == notes.size();
        // Earlier notes are held for 90 % of a step and their releases run on under the next note;
        // the final one is held for `last`.
        AddTone(b, step * static_cast<double>(i), final ? last : step * 0.9, NoteHz(notes[i]), amp, t);
    }
    return b;
}

Buffer GameStart() { return Arpeggio({67, 72, 76, 79}, 0.1, 0.4, Bell(), 0.5); }
Buffer GameDraw() { return Arpeggio({67, 67}, 0.22, 0.4, Pluck(), 0.5); }
Buffer GameResWin() {
    Buffer b = Win();
    // Added after the low-pass inside Win, so this bell keeps its full brightness.
    AddTone(b, 0.5, 0.6, NoteHz(88), 0.12, Bell());
    return b;
}
Buffer GameResLoss() { return Arpeggio({64, 62, 60, 55}, 0.2, 0.5, Pluck(), 0.5); }
Buffer TokenCaptureOther() {
    Buffer b(Samples(0.6));
    Noise rng(6);
    AddFilteredNoise(b, 0, 0.22, 400, 2500, 0.7, 0.7, [](double u) { return std::sin(kPi * u); }, rng);
    AddKnock(b, 0.2, 110, 45, 0.08, 0.9);
    return b;
}
Buffer UltimateCapture() {
    Buffer b = TokenCapture();
    // Growing the buffer appends silence, which makes room for the blast's 1.0 s starting at 0.2
    // s.
    b.resize(Samples(1.2));
    Buffer blast = Blast();
    // Both sounds are mixed before Level runs in main, so the 0.8 sets their balance and not the
    // final loudness. The second condition keeps the write inside the buffer if either length
    // changes.
    for (size_t i = 0; i < blast.size() && i + Samples(0.2) < b.size(); ++i) b[i + Samples(0.2)] += blast[i] * 0.8f;
    return b;
}
Buffer TokenReady() {  // a soft two-note pulse, looping every 0.8 s while a token waits to be chosen
    // The notes are 0.4 s apart in a 0.8 s loop, so the pulse stays even across the seam.
    Buffer b(Samples(0.8));
    AddTone(b, 0, 0.06, NoteHz(79), 0.5, Sine(0.004, 0.05, 0.2, 0.1), true);
    AddTone(b, 0.4, 0.06, NoteHz(84), 0.4, Sine(0.004, 0.05, 0.2, 0.1), true);
    return b;
}
Buffer TokenMoveBack() {  // steps falling in pitch, looped
    Buffer b(Samples(0.5));
    for (int i = 0; i < 2; ++i) AddTone(b, i * 0.25, 0.05, 520, 0.7, Sine(0.004, 0.04, 0.1, 0.05), true, 300);
    return b;
}
Buffer TurnSkipped() { return Arpeggio({69, 65}, 0.14, 0.2, SoftSquare(), 0.4); }
Buffer DiceSixOther() {
    Buffer b(Samples(0.6));
    // Plays 72, 76 and 79: the third note is lowered by one semitone to complete the C major
    // chord.
    for (int i = 0; i < 3; ++i) AddTone(b, i * 0.07, 0.1, NoteHz(72 + 4 * i - (i == 2 ? 1 : 0)), 0.4, Pluck());
    return b;
}
Buffer CardSlam(bool high) {
    Buffer b(Samples(high ? 0.9 : 0.4));
    // Each variant has its own seed, so the bursts of noise differ. The high one also gets a
    // longer buffer for its two bell notes.
    Noise rng(high ? 21 : 20);
    AddKnock(b, 0, 160, 60, 0.05, 1.0);
    AddFilteredNoise(b, 0, 0.06, 2000, 600, 0.7, 0.4, [](double u) { return 1 - u; }, rng);
    if (high) {
        AddTone(b, 0.04, 0.3, NoteHz(84), 0.35, Bell());
        AddTone(b, 0.1, 0.4, NoteHz(91), 0.3, Bell());
    }
    return b;
}
Buffer BallBounce() {
    Buffer b(Samples(0.8));
    double at = 0, amp = 0.9;
    for (int i = 0; i < 4; ++i) {
        AddKnock(b, at, 420, 200, 0.03, amp);
        // Each gap is 0.7 of the one before, and each hit 0.6 as loud. The bounces fall at 0,
        // 0.22, 0.374 and about 0.482 s.
        at += 0.22 * std::pow(0.7, i);
        amp *= 0.6;
    }
    return b;
}
Buffer CardSelected() {
    Buffer b(Samples(0.25));
    AddTone(b, 0, 0.05, NoteHz(88), 0.6, Pluck());
    AddKnock(b, 0, 900, 600, 0.008, 0.4);
    return b;
}
Buffer CardReveal() {
    Buffer b = Whoosh();
    // The whoosh lasts 0.45 s; the added silence holds the bells, the first of which enters before
    // the whoosh has ended.
    b.resize(Samples(0.9));
    AddTone(b, 0.3, 0.3, NoteHz(84), 0.4, Bell());
    AddTone(b, 0.38, 0.4, NoteHz(88), 0.35, Bell());
    return b;
}
Buffer LevelUp() { return Arpeggio({72, 76, 79, 84, 88}, 0.08, 0.6, Bell(), 0.45); }
Buffer ResultLevelUp() { return Arpeggio({67, 71, 74, 79, 83, 86}, 0.07, 0.6, Pluck(), 0.45); }
Buffer SpinStart() {
    Buffer b(Samples(0.7));
    Noise rng(23);
    AddFilteredNoise(b, 0, 0.7, 250, 1800, 0.5, 0.8, [](double u) { return std::sin(kPi * u); }, rng);
    AddTone(b, 0, 0.6, 200, 0.4, Sine(0.05, 0.2, 0.6, 0.1), false, 700);
    return b;
}
Buffer DialogNext() {
    Buffer b(Samples(0.25));
    AddTone(b, 0, 0.06, NoteHz(81), 0.6, Pluck());
    return b;
}
Buffer DialogSkip() {
    Buffer b(Samples(0.3));
    Noise rng(29);
    AddFilteredNoise(b, 0, 0.25, 1800, 500, 0.5, 0.9, [](double u) { return std::sin(kPi * u); }, rng);
    return b;
}
Buffer Attack(int seed, double hit) {
    Buffer b(Samples(0.55));
    Noise rng(static_cast<uint32_t>(seed));
    AddFilteredNoise(b, 0, 0.18, 600, 4000, 0.5, 0.8, [](double u) { return std::sin(kPi * u); }, rng);
    // The impact starts 0.02 s before the swish of noise ends, so the two join into one gesture.
    // The pitch falls to 40 % of `hit`: from 180 to 72 Hz.
    AddKnock(b, 0.16, hit, hit * 0.4, 0.05, 1.0);
    return b;
}
Buffer Explosion(double seconds, uint32_t seed) {
    Buffer b(Samples(seconds));
    Noise rng(seed);
    // A decay of 0.15 of the length makes the knock last 6 * 0.15 = 0.9 of it, the same as the
    // noise below, so the final tenth is silent at any duration.
    AddKnock(b, 0, 120, 35, seconds * 0.15, 1.0);
    AddFilteredNoise(b, 0, seconds * 0.9, 1200, 150, 0.9, 0.9, [](double u) { return std::exp(-5 * u); }, rng);
    LowPass(b, 3000);
    return b;
}
Buffer PlayIn() { return Arpeggio({72, 79}, 0.09, 0.3, Bell(), 0.5); }
Buffer NewHighScore() {
    Buffer b = Arpeggio({72, 76, 79, 84}, 0.11, 0.8, Brass(), 0.4);
    // Starts at 0.33 s, together with the fourth brass note (3 * 0.11 s). It ends at 1.43 s, just
    // inside the 1.46 s that Arpeggio allocated.
    AddTone(b, 0.33, 0.8, NoteHz(88), 0.2, Bell());
    LowPass(b, 4500);
    return b;
}
Buffer GameoverDefault() { return Arpeggio({72, 67, 72}, 0.16, 0.5, Pluck(), 0.5); }
Buffer ResultScore() {
    Buffer b(Samples(0.2));
    AddTone(b, 0, 0.04, NoteHz(91), 0.5, Pluck());
    return b;
}
Buffer CameraFlash() {
    Buffer b(Samples(0.45));
    Noise rng(31);
    AddKnock(b, 0, 2500, 1500, 0.004, 0.5);
    AddTone(b, 0.01, 0.3, 2000, 0.25, Sine(0.01, 0.3, 0.0, 0.1), false, 4000);
    AddFilteredNoise(b, 0.02, 0.3, 6000, 3000, 0.6, 0.4, [](double u) { return 1 - u; }, rng);
    return b;
}

// Decides the level targets, the encoder mode and whether Fade is applied, so a looping sound
// marked as Effect would dip to silence at its seam.
enum class Kind { Effect, Loop, Music };

// `name` may contain a subfolder. main creates only Sounds and Sounds/Match, so a name in another
// folder would fail to be written.
struct Sound {
    const char* name;  // under Sounds/, without ".ogg"
    std::function<Buffer()> make;
    Kind kind;
};

// How each kind is shaped and encoded: peaks well below full scale (the channels mix on top of
// each other), effects near -16 dBFS RMS, loops and music quieter under them.
float PeakOf(Kind k) { return k == Kind::Effect ? 0.8f : k == Kind::Loop ? 0.6f : 0.55f; }
float RmsOf(Kind k) { return k == Kind::Effect ? 0.16f : 0.12f; }
// The value for music has no effect, since its bit rate above 0 makes Ogg choose the managed mode.
double QualityOf(Kind k) { return k == Kind::Music ? 0 : 0.1; }
// 0 selects VBR by quality. For music, 48 gives a minimum and nominal rate of 48000 bit/s and a
// maximum of 55200.
long KbpsOf(Kind k) { return k == Kind::Music ? 48 : 0; }

// The one list of what gets written: RemoveStale deletes a file whose entry is dropped or renamed
// here. Several names may share a function and still become separate files. Functions with
// parameters are wrapped in lambdas to fit `make`.
std::vector<Sound> AllSounds() {
    const Kind E = Kind::Effect, L = Kind::Loop, M = Kind::Music;
    return {
        // music
        {"bgm_main_menu", MainMenuMusic, M},
        {"bgm_combat", CombatMusic, M},
        {"bgm_cutSceneIntro", IntroMusic, M},
        // the interface
        {"sfx_common_btn_in", Click, E},
        {"sfx_common_btn_close", ButtonClose, E},
        {"sfx_ball_bounce", BallBounce, E},
        {"sfx_rewardClaim", Reward, E},
        {"sfx_MGCardSelected", CardSelected, E},
        {"sfx_MGCardReveal", CardReveal, E},
        {"sfx_Screen_LevelUp", LevelUp, E},
        {"sfx_MGSpinStart", SpinStart, E},
        {"sfx_dialogNext", DialogNext, E},
        {"sfx_dialogSkip", DialogSkip, E},
        {"sfx_combat_win", Win, E},
        {"sfx_combat_loss", Lose, E},
        {"sfx_attack1", [] { return Attack(41, 180); }, E},
        {"sfx_attack2", [] { return Attack(43, 260); }, E},
        {"sfx_bombexplosion", [] { return Explosion(0.9, 47); }, E},
        {"sfx_big_explosion", [] { return Explosion(1.6, 53); }, E},
        {"sfx_play_sfx_in", PlayIn, E},
        {"sfx_common_sfx_swipe", Whoosh, E},
        {"sfx_result_sfx_levelup", ResultLevelUp, E},
        {"sfx_common_sfx_coin", Coin, E},
        {"sfx_common_sfx_gem", Gem, E},
        {"sfx_common_sfx_error", Error, E},
        {"sfx_gameover_sfx_newhighscore", NewHighScore, E},
        {"sfx_gameover_sfx_default", GameoverDefault, E},
        {"sfx_result_score", ResultScore, E},
        {"sfx_gameover_sfx_cameraflash", CameraFlash, E},
        // the match
        {"Match/gameStart", GameStart, E},
        {"Match/gameLose", Lose, E},
        {"Match/gameWin", Win, E},
        {"Match/gameDraw", GameDraw, E},
        {"Match/tokenStart", TokenHop, E},
        {"Match/tokenCapture", TokenCapture, E},
        {"Match/tokenCaptureOther", TokenCaptureOther, E},
        {"Match/tokenReady", TokenReady, L},
        {"Match/tokenMove", TokenMove, L},
        {"Match/tokenMoveBack", TokenMoveBack, L},
        {"Match/tokenHome", TokenHome, E},
        {"Match/turnStartLocal", TurnStart, E},
        {"Match/turnSkipped", TurnSkipped, E},
        {"Match/diceRoll", DiceRoll, E},
        {"Match/diceNumSix", DiceSix, E},
        {"Match/diceNumSixOther", DiceSixOther, E},
        {"Match/blastFX", Blast, E},
        {"Match/ladderFX", Ladder, E},
        {"Match/snakeFX", Snake, E},
        {"Match/gameResCardSlamFX", [] { return CardSlam(false); }, E},
        {"Match/gameResCardSlamHighFX", [] { return CardSlam(true); }, E},
        {"Match/gameResCoinAddFX", Coin, E},
        {"Match/gameResWinFX", GameResWin, E},
        {"Match/gameResLossFX", GameResLoss, E},
        {"Match/ultimateCaptureFX", UltimateCapture, E},
    };
}

// Removes what an earlier build left in the folder that is no longer made (older WAV files).
void RemoveStale(const std::filesystem::path& dir, const std::vector<std::filesystem::path>& made) {
    std::error_code ec;
    // If the folder cannot be opened, ec is set and the loop has nothing to visit. Subfolders are
    // searched too, but the folders themselves are kept.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, ec)) {
        if (!entry.is_regular_file()) continue;
        // Paths are compared by their text and not by the file they lead to, so `made` must be
        // built from the same `dir` that is passed here.
        if (std::find(made.begin(), made.end(), entry.path()) == made.end()) {
            std::error_code rm;
            // A file that cannot be deleted is skipped, and the build does not fail over it.
            std::filesystem::remove(entry.path(), rm);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_sounds <assets folder>\n");
        return 2;
    }
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / "Sounds";
    std::error_code ec;
    // Also creates Sounds itself. Folders that already exist are not an error.
    std::filesystem::create_directories(dir / "Match", ec);
    if (ec) {
        std::fprintf(stderr, "gen_sounds: cannot create %s: %s\n", dir.string().c_str(), ec.message().c_str());
        return 1;
    }
    // A failed sound is counted and the loop goes on, so one run reports every problem.
    int failures = 0;
    std::vector<std::filesystem::path> made;
    for (const auto& s : AllSounds()) {
        Buffer b = s.make();
        Level(b, PeakOf(s.kind), RmsOf(s.kind));
        // Fading after Level can only lower samples, so the peak limit still holds. Loops and
        // music are left out because their end must run straight into their start.
        if (s.kind == Kind::Effect) Fade(b);
        const auto path = dir / (std::string(s.name) + ".ogg");
        // Recorded before encoding and writing, so when either step fails RemoveStale still keeps
        // the file of an earlier build.
        made.push_back(path);
        std::string error;
        const std::vector<uint8_t> bytes = Ogg(b, QualityOf(s.kind), KbpsOf(s.kind), &error);
        if (bytes.empty()) {
            std::fprintf(stderr, "gen_sounds: cannot encode %s: %s\n", s.name, error.c_str());
            ++failures;
        } else if (!WriteIfChanged(path, bytes)) {
            std::fprintf(stderr, "gen_sounds: cannot write %s\n", path.string().c_str());
            ++failures;
        }
    }
    // Runs after the loop because it needs the complete list; with a partial one it would delete
    // sounds not yet listed.
    RemoveStale(dir, made);
    // Any failure gives exit code 1, which stops a build that checks it; wrong usage gives 2
    // above.
    return failures ? 1 : 0;
}
