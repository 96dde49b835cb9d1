// Build-time generator of the game's sound effects and music loops: synthesises 16-bit PCM mono
// 22050 Hz WAV files into <assets>/Sounds/. Standard library only. Output is deterministic, and a
// file whose bytes would not change is left alone so builds do not touch it.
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

namespace {

constexpr int kRate = 22050;  // samples per second
constexpr double kPi = 3.14159265358979323846;
constexpr double kNyquistGuard = 10000;  // Hz: partials above this are left out (no aliasing)

using Buffer = std::vector<float>;

size_t Samples(double seconds) { return static_cast<size_t>(seconds * kRate + 0.5); }

// Deterministic noise, so every build writes the same bytes.
class Noise {
public:
    explicit Noise(uint32_t seed) : state(seed ? seed : 1) {}
    float Next() {  // -1..1
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
    float Uniform(float lo, float hi) { return lo + (Next() * 0.5f + 0.5f) * (hi - lo); }

private:
    uint32_t state;
};

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Attack-decay-sustain-release gain at time t (seconds) of a note lasting `length` seconds.
double Adsr(double t, double length, double attack, double decay, double sustain, double release) {
    if (t < 0) return 0;
    double g;
    if (t < attack) g = t / attack;
    else if (t < attack + decay) g = 1 - (1 - sustain) * (t - attack) / decay;
    else g = sustain;
    if (t > length) g *= std::max(0.0, 1 - (t - length) / release);
    return g;
}

// Adds a sample, wrapping around for loops (a tail that runs past the end continues at the start).
void Put(Buffer& b, size_t i, double v, bool wrap) {
    if (i < b.size()) b[i] += static_cast<float>(v);
    else if (wrap && !b.empty()) b[i % b.size()] += static_cast<float>(v);
}

// A tone made of harmonics with their own amplitudes and decay rates (1/s), with optional vibrato.
struct Timbre {
    std::vector<double> ratios{1};
    std::vector<double> amps{1};
    std::vector<double> decays{0};  // extra exponential decay per partial
    double attack = 0.005, decay = 0.1, sustain = 0.6, release = 0.08;  // seconds, gain
    double vibratoHz = 0, vibratoDepth = 0;  // depth in semitones
};

void AddTone(Buffer& b, double start, double length, double hz, double amp, const Timbre& tm, bool wrap = false,
             double sweepTo = 0) {
    const double total = length + tm.release;
    const size_t n = Samples(total);
    const size_t s0 = Samples(start);
    std::vector<double> phase(tm.ratios.size(), 0);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = Adsr(t, length, tm.attack, tm.decay, tm.sustain, tm.release);
        if (env <= 0 && t > tm.attack) continue;
        double f = hz;
        if (sweepTo > 0) f = hz * std::pow(sweepTo / hz, std::min(1.0, t / length));
        if (tm.vibratoDepth > 0) f *= std::pow(2.0, tm.vibratoDepth / 12 * std::sin(2 * kPi * tm.vibratoHz * t) * std::min(1.0, t / 0.15));
        double v = 0;
        for (size_t k = 0; k < tm.ratios.size(); ++k) {
            const double pf = f * tm.ratios[k];
            phase[k] += 2 * kPi * pf / kRate;
            if (pf > kNyquistGuard) continue;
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
    const size_t n = Samples(length), s0 = Samples(start);
    const double k = 2 * damping;
    double ic1 = 0, ic2 = 0;
    for (size_t i = 0; i < n; ++i) {
        const double u = static_cast<double>(i) / static_cast<double>(n);
        const double fc = std::min(f0 * std::pow(f1 / f0, u), 9000.0);
        const double g = std::tan(kPi * fc / kRate);
        const double a1 = 1 / (1 + g * (g + k)), a2 = g * a1, a3 = g * a2;
        const double v3 = rng.Next() - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        Put(b, s0 + i, v1 * k * amp * gain(u), false);  // times k: unit gain at the centre
    }
}

// A short percussive knock: a sine falling in pitch with a fast exponential decay.
void AddKnock(Buffer& b, double start, double hz, double toHz, double decaySec, double amp) {
    const size_t n = Samples(decaySec * 6), s0 = Samples(start);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = toHz + (hz - toHz) * std::exp(-t / (decaySec * 0.5));
        phase += 2 * kPi * f / kRate;
        const double attack = std::min(1.0, t / 0.002);
        Put(b, s0 + i, std::sin(phase) * std::exp(-t / decaySec) * attack * amp, false);
    }
}

void Normalize(Buffer& b, float peak) {
    float m = 0;
    for (float v : b) m = std::max(m, std::fabs(v));
    if (m <= 0) return;
    const float k = peak / m;
    for (float& v : b) v *= k;
}

// Short fades at both ends of a one-shot so it never starts or stops with a click.
void Fade(Buffer& b, double inSec = 0.002, double outSec = 0.015) {
    const size_t in = std::min(b.size(), Samples(inSec)), out = std::min(b.size(), Samples(outSec));
    for (size_t i = 0; i < in; ++i) b[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (size_t i = 0; i < out; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

// A one-pole low-pass over the whole buffer (Hz), to soften bright mixes.
void LowPass(Buffer& b, double hz, bool wrap = false) {
    const float a = static_cast<float>(1 - std::exp(-2 * kPi * hz / kRate));
    float y = 0;
    if (wrap)  // run once to settle the state at the loop's end, so the start matches it
        for (float v : b) y += a * (v - y);
    for (float& v : b) { y += a * (v - y); v = y; }
}

std::vector<uint8_t> Wav(const Buffer& b) {
    std::vector<uint8_t> out;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { out.push_back(static_cast<uint8_t>(v)); out.push_back(static_cast<uint8_t>(v >> 8)); };
    const uint32_t dataBytes = static_cast<uint32_t>(b.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    u32(36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    u32(dataBytes);
    for (float v : b) {
        const long s = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        u16(static_cast<uint16_t>(static_cast<int16_t>(s)));
    }
    return out;
}

bool WriteIfChanged(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
    t.attack = 0.25; t.decay = 0.3; t.sustain = 0.7; t.release = 0.5;
    return t;
}

Timbre Sine(double attack, double decay, double sustain, double release) {
    Timbre t;
    t.attack = attack; t.decay = decay; t.sustain = sustain; t.release = release;
    return t;
}

// ---- sound effects

Buffer Click() {
    Buffer b(Samples(0.06));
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
    while (t < 0.62) {
        const double tone = rng.Uniform(1800, 3200);
        AddKnock(b, t, tone, tone * 0.8, 0.006, amp * 0.5);                  // the plastic edge
        AddKnock(b, t, rng.Uniform(280, 420), 180, 0.012, amp * 0.6);         // the hollow body
        AddFilteredNoise(b, t, 0.012, 3500, 2000, 0.5, amp * 0.35, [](double u) { return 1 - u; }, rng);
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
    Buffer b(Samples(0.5));
    for (int i = 0; i < 2; ++i) AddTone(b, i * 0.25, 0.05, 300, 0.7, Sine(0.004, 0.04, 0.1, 0.05), true, 520);
    return b;
}

Buffer TokenCapture() {
    Buffer b(Samples(0.7));
    Noise rng(5);
    AddFilteredNoise(b, 0, 0.28, 500, 3500, 0.7, 0.9, [](double u) { return std::sin(kPi * u); }, rng);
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
    for (int n : {60, 64, 67, 72}) AddTone(b, 0.36, 0.75, NoteHz(n), n == 72 ? 0.55 : 0.3, Brass());
    AddTone(b, 0.36, 0.9, NoteHz(84), 0.15, Bell());
    LowPass(b, 4500);
    return b;
}

Buffer Lose() {
    Buffer b(Samples(1.5));
    Timbre t = Brass();
    t.amps = {1, 0.3, 0.12, 0.05};
    t.ratios = {1, 2, 3, 4};
    t.decays = {0, 1, 2, 3};
    const int notes[] = {67, 66, 65};  // G4 F#4 F4, then a long E4
    for (int i = 0; i < 3; ++i) AddTone(b, i * 0.28, 0.22, NoteHz(notes[i] - 12), 0.6, t);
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

void AddPart(Buffer& b, double bpm, const std::vector<Note>& notes, const Timbre& t) {
    const double spb = 60.0 / bpm;
    for (const auto& n : notes) AddTone(b, n.beat * spb, n.beats * spb * 0.9, NoteHz(n.midi), n.amp, t, true);
}

Buffer MenuMusic() {
    const double bpm = 100, beats = 16;  // four bars of 4/4: 9.6 s
    Buffer b(Samples(beats * 60 / bpm));
    // A relaxed melody over C - Am - F - G.
    const std::vector<Note> melody = {
        {0, 1, 76, 0.35}, {1, 0.5, 79, 0.3}, {1.5, 0.5, 81, 0.3}, {2, 1.5, 79, 0.35}, {3.5, 0.5, 76, 0.25},
        {4, 1, 72, 0.35}, {5, 1, 74, 0.3}, {6, 2, 76, 0.35},
        {8, 1, 77, 0.35}, {9, 0.5, 76, 0.3}, {9.5, 0.5, 74, 0.3}, {10, 1.5, 72, 0.35}, {11.5, 0.5, 69, 0.25},
        {12, 1, 71, 0.35}, {13, 1, 74, 0.3}, {14, 2, 72, 0.3},
    };
    const std::vector<Note> bass = {
        {0, 2, 48, 0.4}, {2, 2, 55, 0.3}, {4, 2, 45, 0.4}, {6, 2, 52, 0.3},
        {8, 2, 41, 0.4}, {10, 2, 48, 0.3}, {12, 2, 43, 0.4}, {14, 2, 50, 0.3},
    };
    std::vector<Note> chords;
    const int roots[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    for (int bar = 0; bar < 4; ++bar)
        for (int k = 0; k < 3; ++k) chords.push_back({bar * 4.0, 4, roots[bar][k], 0.08});
    AddPart(b, bpm, melody, Pluck());
    AddPart(b, bpm, bass, Sine(0.01, 0.3, 0.6, 0.2));
    AddPart(b, bpm, chords, Pad());
    LowPass(b, 5000, true);
    return b;
}

Buffer GameMusic() {
    const double bpm = 128, beats = 16;  // 7.5 s, brisker, A minor pentatonic
    Buffer b(Samples(beats * 60 / bpm));
    const std::vector<Note> melody = {
        {0, 0.5, 69, 0.3}, {0.5, 0.5, 72, 0.3}, {1, 0.5, 74, 0.3}, {1.5, 0.5, 76, 0.3}, {2, 1, 79, 0.35}, {3, 1, 76, 0.3},
        {4, 0.5, 74, 0.3}, {4.5, 0.5, 72, 0.3}, {5, 1, 74, 0.3}, {6, 2, 69, 0.3},
        {8, 0.5, 72, 0.3}, {8.5, 0.5, 74, 0.3}, {9, 0.5, 76, 0.3}, {9.5, 0.5, 79, 0.3}, {10, 1, 81, 0.35}, {11, 1, 79, 0.3},
        {12, 0.5, 76, 0.3}, {12.5, 0.5, 74, 0.3}, {13, 0.5, 72, 0.3}, {13.5, 0.5, 74, 0.3}, {14, 2, 76, 0.3},
    };
    std::vector<Note> bass;
    const int roots[4] = {45, 41, 48, 43};  // Am F C G
    for (int bar = 0; bar < 4; ++bar)
        for (int k = 0; k < 4; ++k) bass.push_back({bar * 4.0 + k, 0.5, roots[bar] + (k % 2 ? 12 : 0), 0.3});
    std::vector<Note> ticks;  // a light off-beat shaker
    for (int k = 0; k < 16; ++k) ticks.push_back({k + 0.5, 0.1, 100, 0.04});
    AddPart(b, bpm, melody, Pluck());
    AddPart(b, bpm, bass, Sine(0.005, 0.15, 0.5, 0.08));
    AddPart(b, bpm, ticks, Sine(0.001, 0.03, 0.0, 0.03));
    LowPass(b, 5500, true);
    return b;
}

struct Sound {
    const char* name;
    Buffer (*make)();
    bool loop;  // loops keep their ends as they are (they join each other)
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_sounds <assets folder>\n");
        return 2;
    }
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / "Sounds";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "gen_sounds: cannot create %s: %s\n", dir.string().c_str(), ec.message().c_str());
        return 1;
    }
    const Sound sounds[] = {
        {"Click", Click, false}, {"ButtonClose", ButtonClose, false}, {"DiceRoll", DiceRoll, false},
        {"DiceSix", DiceSix, false}, {"TokenHop", TokenHop, false}, {"TokenMove", TokenMove, true},
        {"TokenCapture", TokenCapture, false}, {"TokenHome", TokenHome, false}, {"Win", Win, false},
        {"Lose", Lose, false}, {"Reward", Reward, false}, {"Coin", Coin, false}, {"Gem", Gem, false},
        {"Whoosh", Whoosh, false}, {"Error", Error, false}, {"TurnStart", TurnStart, false},
        {"Ladder", Ladder, false}, {"Snake", Snake, false}, {"Blast", Blast, false},
        {"MenuMusic", MenuMusic, true}, {"GameMusic", GameMusic, true},
    };
    int failures = 0;
    for (const auto& s : sounds) {
        Buffer b = s.make();
        Normalize(b, s.loop ? 0.55f : 0.8f);
        if (!s.loop) Fade(b);
        const auto path = dir / (std::string(s.name) + ".wav");
        if (!WriteIfChanged(path, Wav(b))) {
            std::fprintf(stderr, "gen_sounds: cannot write %s\n", path.string().c_str());
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
