/*
 * Loads a recording whole into memory, walks its RIFF chunks and splits the interleaved frames
 * into one vector per channel. ReadStereoWave takes its header fields and samples through
 * ReadLittleEndian, and Energy and Peak then each measure one channel of the result.
 */
#pragma once

// Reads the 16-bit stereo WAV files OpenAL Soft's wave writer records.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace TestSupport {

struct StereoSamples {
    std::vector<int16_t> left;
    std::vector<int16_t> right;
};

// The caller makes sure that at + width stays inside bytes, and width may be at most 4. The cast
// to uint8_t keeps a negative char from sign-extending over the higher bytes: 0x34 0x12 gives
// 0x1234.
inline uint32_t ReadLittleEndian(const std::vector<char>& bytes, size_t at, size_t width) {
    uint32_t value = 0;
    for (size_t i = 0; i < width; i++) {
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    }
    return value;
}

// None when the file is not a 16-bit stereo WAV file.
inline std::optional<StereoSamples> ReadStereoWave(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return std::nullopt;
    }
    // Both stay 0 until a fmt chunk has been read, so a data chunk that comes first is rejected.
    uint32_t channels = 0, bits = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = ReadLittleEndian(bytes, at + 4, 4);
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && at + 24 <= bytes.size()) {
            channels = ReadLittleEndian(bytes, at + 10, 2);
            bits = ReadLittleEndian(bytes, at + 22, 2);
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            if (channels != 2 || bits != 16) {
                return std::nullopt;
            }
            // A recording cut short has no size yet: the data runs to the end.
            const size_t end = size == 0 ? bytes.size() : std::min(bytes.size(), at + 8 + size);
            StereoSamples samples;
            for (size_t frame = at + 8; frame + 4 <= end; frame += 4) {
                samples.left.push_back(static_cast<int16_t>(ReadLittleEndian(bytes, frame, 2)));
                samples.right.push_back(
                    static_cast<int16_t>(ReadLittleEndian(bytes, frame + 2, 2)));
            }
            return samples;
        }
        // RIFF pads a chunk of odd size to an even length: size 5 moves on by 8 + 5 + 1 = 14
        // bytes.
        at += 8 + size + (size & 1u);
    }
    return std::nullopt;
}

inline double Energy(const std::vector<int16_t>& channel) {
    double sum = 0.0;
    for (int16_t sample : channel) {
        sum += static_cast<double>(sample) * sample;
    }
    return sum;
}

inline int Peak(const std::vector<int16_t>& channel) {
    int peak = 0;
    for (int16_t sample : channel) {
        // Widening to int before negating lets -32768 give 32768, which an int16_t cannot hold.
        peak = std::max(peak, sample < 0 ? -static_cast<int>(sample) : static_cast<int>(sample));
    }
    return peak;
}

}  // namespace TestSupport
