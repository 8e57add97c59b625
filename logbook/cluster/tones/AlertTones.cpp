// Writes the five alert sounds the logbook ships, as short 16-bit mono WAV files: each a few notes
// of a sine with a soft attack and decay, so they are told apart by ear. Run at build time:
//     talvor_alert_tones <folder>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;

struct Note {
    double hz;
    double seconds;
};

void put16(std::vector<unsigned char>& b, unsigned v) {
    b.push_back(static_cast<unsigned char>(v & 0xFF));
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

void put32(std::vector<unsigned char>& b, unsigned long v) {
    put16(b, unsigned(v & 0xFFFF));
    put16(b, unsigned((v >> 16) & 0xFFFF));
}

bool write(const std::string& path, const std::vector<Note>& notes) {
    std::vector<int16_t> samples;
    for (const Note& n : notes) {
        const int count = int(n.seconds * kRate);
        for (int i = 0; i < count; ++i) {
            const double t = double(i) / kRate;
            const double attack = std::fmin(1.0, t / 0.01);
            const double decay = std::exp(-3.0 * t / n.seconds);
            const double v = n.hz > 0 ? std::sin(2 * M_PI * n.hz * t) * attack * decay : 0;
            samples.push_back(int16_t(v * 0.6 * 32767));
        }
    }
    std::vector<unsigned char> b;
    const unsigned long data = samples.size() * 2;
    for (char c : std::string("RIFF"))
        b.push_back(static_cast<unsigned char>(c));
    put32(b, 36 + data);
    for (char c : std::string("WAVEfmt "))
        b.push_back(static_cast<unsigned char>(c));
    put32(b, 16);
    put16(b, 1); // PCM
    put16(b, 1); // mono
    put32(b, kRate);
    put32(b, kRate * 2);
    put16(b, 2);
    put16(b, 16);
    for (char c : std::string("data"))
        b.push_back(static_cast<unsigned char>(c));
    put32(b, data);
    for (int16_t s : samples)
        put16(b, unsigned(uint16_t(s)));
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const struct {
        const char* name;
        std::vector<Note> notes;
    } sounds[] = {
        {"Alert", {{880, 0.12}, {0, 0.03}, {880, 0.12}}},
        {"Blow", {{220, 0.35}}},
        {"Glass", {{1760, 0.25}}},
        {"Purr", {{330, 0.08}, {294, 0.08}, {330, 0.08}}},
        {"Temple", {{523, 0.15}, {784, 0.3}}},
    };
    for (const auto& s : sounds)
        if (!write(dir + "/" + s.name + ".wav", s.notes)) {
            std::fprintf(stderr, "cannot write %s/%s.wav\n", dir.c_str(), s.name);
            return 1;
        }
    return 0;
}
