// quillan_sample_firmware FILE: writes the sample firmware image Sim40217.sim, a raw image loaded at
// 0x8000: a text header naming it, then 128 KiB of deterministic pseudo-random bytes, so that a transfer
// that drops, repeats or swaps a chunk shows in a byte compare.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quillan_sample_firmware FILE\n");
        return 2;
    }
    constexpr std::size_t Size = 128 * 1024;
    std::vector<unsigned char> image(Size);
    const std::string header = "KR40217 sample firmware image for the gateway simulator, version 1.000";
    std::uint32_t state = 0x40217U;
    for (std::size_t i = 0; i < Size; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        image[i] = static_cast<unsigned char>(i < header.size() ? header[i] : state & 0xFFU);
    }
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(image.data(), 1, image.size(), file) == image.size();
    if (std::fclose(file) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
