// Feeds arbitrary bytes to the TGA reader. Whatever it reads, it asks for
// each row of the picture exactly once and writes only inside it.
#include "platform/tgareader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class MemoryInput : public ByteInput
{
public:
    MemoryInput(const std::uint8_t *data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    std::size_t read(std::uint8_t *to, std::size_t length) override
    {
        const std::size_t part = std::min(length, m_size - m_at);
        std::memcpy(to, m_data + m_at, part);
        m_at += part;
        return part;
    }

    bool seek(std::uint64_t position) override
    {
        if (position > m_size)
            return false;
        m_at = std::size_t(position);
        return true;
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    MemoryInput input(data, size);
    try {
        TgaReader reader(input);
        const auto width = std::size_t(reader.width());
        const auto height = std::size_t(reader.height());
        if (width * height > (std::size_t(1) << 22))
            return 0; // the loader's size checks come first; large pictures only make the run slow
        // Each row with a guard byte after it, which the reader must leave alone.
        const std::size_t stride = width * 3 + 1;
        std::vector<std::uint8_t> pixels(stride * height, 0xA5);
        std::vector<int> asked(height, 0);
        reader.readPixels([&](int y) {
            if (y < 0 || std::size_t(y) >= height || asked[std::size_t(y)]++ > 0)
                std::abort();
            return pixels.data() + std::size_t(y) * stride;
        });
        for (std::size_t y = 0; y < height; ++y) {
            if (asked[y] != 1 || pixels[y * stride + width * 3] != 0xA5)
                std::abort();
        }
    } catch (const DecodingRefusal &) {
    }
    return 0;
}
