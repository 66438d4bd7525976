#include "analysis/lists/KeyedHash.h"

#include <bit>
#include <cstring>
#include <random>

namespace tolvane {

namespace {

struct SipState {
    std::uint64_t v0, v1, v2, v3;

    void Round() {
        v0 += v1;
        v1 = std::rotl(v1, 13) ^ v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16) ^ v2;
        v0 += v3;
        v3 = std::rotl(v3, 21) ^ v0;
        v2 += v1;
        v1 = std::rotl(v1, 17) ^ v2;
        v2 = std::rotl(v2, 32);
    }

    void Compress(std::uint64_t word) {
        v3 ^= word;
        Round();
        Round();
        v0 ^= word;
    }
};

// Eight bytes as a little-endian number, as the algorithm reads its input on every machine.
std::uint64_t LittleEndianWord(const char* bytes) {
    std::uint64_t word = 0;
    for (int i = 7; i >= 0; --i)
        word = (word << 8) | static_cast<unsigned char>(bytes[i]);
    return word;
}

}  // namespace

std::uint64_t SipHash(const HashKey& key, std::string_view bytes) {
    SipState state{key[0] ^ 0x736f6d6570736575ull, key[1] ^ 0x646f72616e646f6dull,
                   key[0] ^ 0x6c7967656e657261ull, key[1] ^ 0x7465646279746573ull};
    const std::size_t whole = bytes.size() & ~std::size_t{7};
    for (std::size_t i = 0; i < whole; i += 8)
        state.Compress(LittleEndianWord(bytes.data() + i));
    // The last word: the bytes left over and the length's low byte on top.
    std::uint64_t last = static_cast<std::uint64_t>(bytes.size() & 0xFF) << 56;
    for (std::size_t i = whole; i < bytes.size(); ++i)
        last |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i]))
                << (8 * (i - whole));
    state.Compress(last);
    state.v2 ^= 0xFF;
    for (int i = 0; i < 4; ++i)
        state.Round();
    return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}

const HashKey& ProcessHashKey() {
    static const HashKey key = [] {
        std::random_device random;
        HashKey drawn{};
        for (std::uint64_t& half : drawn)
            half = (std::uint64_t{random()} << 32) | random();
        return drawn;
    }();
    return key;
}

}  // namespace tolvane
