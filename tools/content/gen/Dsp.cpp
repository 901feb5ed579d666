/*
 * Builds the sine table that the header's lookups read, and runs the two effects that mix their
 * wet signal into the caller's left and right buffers. Reverb keeps its delay lines between calls,
 * so successive blocks continue one tail. PingPongDelay starts from silence on each call and drops
 * echoes that fall past n.
 */
#include "Dsp.h"

namespace contentgen {

namespace {
// The two entries past 4095 guard interpolation: a phase that rounds up to 1.0f gives index 4096,
// and its neighbour is 4097.
std::array<float, 4098> MakeSinTable() {
    std::array<float, 4098> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = static_cast<float>(std::sin(2.0 * kPi * static_cast<double>(i) / 4096.0));
    return t;
}
const std::array<float, 4098> kTable = MakeSinTable();
}  // namespace

const float* const kSinTable = kTable.data();

// Feedback must stay below 1 for the tail to decay; roomSize 0.5 gives 0.84 and 1 gives 0.98.
// Right-hand lines are 23 samples longer, so the two sides differ even though the input is mono.
Reverb::Reverb(float roomSize, float damping) : feedback_(0.7f + 0.28f * roomSize), damp_(damping) {
    static constexpr int kComb[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static constexpr int kAp[4] = {556, 441, 341, 225};
    constexpr int kSpread = 23;
    for (int i = 0; i < 8; ++i) {
        combL_[i].buf.assign(static_cast<std::size_t>(kComb[i]), 0.f);
        combR_[i].buf.assign(static_cast<std::size_t>(kComb[i] + kSpread), 0.f);
    }
    for (int i = 0; i < 4; ++i) {
        apL_[i].buf.assign(static_cast<std::size_t>(kAp[i]), 0.f);
        apR_[i].buf.assign(static_cast<std::size_t>(kAp[i] + kSpread), 0.f);
    }
}

void Reverb::Process(const float* in, float* left, float* right, std::size_t n, float wet) {
    const float fb = feedback_, d1 = damp_, d2 = 1.f - damp_;
    for (std::size_t s = 0; s < n; ++s) {
        const float x = in[s] * 0.015f;
        float outL = 0, outR = 0;
        for (int c = 0; c < 8; ++c) {
            Comb& cl = combL_[c];
            float y = cl.buf[cl.i];
            // The low-pass sits inside the loop, so highs fade faster than lows; its weights sum
            // to 1 and add no gain.
            cl.store = y * d2 + cl.store * d1;
            cl.buf[cl.i] = x + cl.store * fb;
            if (++cl.i == cl.buf.size()) cl.i = 0;
            outL += y;
            Comb& cr = combR_[c];
            y = cr.buf[cr.i];
            cr.store = y * d2 + cr.store * d1;
            cr.buf[cr.i] = x + cr.store * fb;
            if (++cr.i == cr.buf.size()) cr.i = 0;
            outR += y;
        }
        for (int a = 0; a < 4; ++a) {
            AllPass& al = apL_[a];
            float b = al.buf[al.i];
            // Store before outL is overwritten below, since the line needs this stage's input.
            al.buf[al.i] = outL + b * 0.5f;
            outL = b - outL;
            if (++al.i == al.buf.size()) al.i = 0;
            AllPass& ar = apR_[a];
            b = ar.buf[ar.i];
            ar.buf[ar.i] = outR + b * 0.5f;
            outR = b - outR;
            if (++ar.i == ar.buf.size()) ar.i = 0;
        }
        left[s] += outL * wet;
        right[s] += outR * wet;
    }
}

void PingPongDelay(const float* sendL, const float* sendR, float* left, float* right, std::size_t n,
                   std::size_t delaySamples, float feedback, float wet) {
    // A zero length would leave empty buffers to index.
    if (delaySamples == 0) return;
    std::vector<float> bufL(delaySamples, 0.f), bufR(delaySamples, 0.f);
    std::size_t i = 0;
    OnePole toneL, toneR;
    toneL.SetHz(3500.f);
    toneR.SetHz(3500.f);
    for (std::size_t s = 0; s < n; ++s) {
        const float yl = bufL[i], yr = bufR[i];
        // The left tap feeds the right line and back: echoes alternate sides.
        bufL[i] = (sendL[s] + sendR[s]) * 0.5f + toneR.Low(yr) * feedback;
        // Only left echoes enter here: with a delay of 100, an impulse sounds left at 100, right
        // at 200, left at 300.
        bufR[i] = toneL.Low(yl) * feedback;
        if (++i == delaySamples) i = 0;
        left[s] += yl * wet;
        right[s] += yr * wet;
    }
}

}  // namespace contentgen
