#include <gtest/gtest.h>

#include "pdf/filters.h"

TEST(Flate, RoundTripOfBinaryBytes)
{
    std::string data;
    for (int i = 0; i < 3000; ++i)
        data += static_cast<char>((i * 7) & 0xFF);
    const std::string packed = qv::flate_encode(data);
    ASSERT_FALSE(packed.empty());
    EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x78); // zlib header
    EXPECT_EQ(qv::flate_decode(packed), data);
}

TEST(Flate, DamagedInputs)
{
    EXPECT_FALSE(qv::flate_inflate("not zlib data").has_value());
    std::string text;
    unsigned seed = 1;
    for (int i = 0; i < 10000; ++i) {
        seed = seed * 1103515245u + 12345u;
        text += static_cast<char>('a' + (seed >> 16) % 26);
    }
    const std::string packed = qv::flate_encode(text);
    // Cut short: what inflated so far is kept, nothing crashes.
    const auto partial = qv::flate_inflate(packed.substr(0, packed.size() / 2));
    ASSERT_TRUE(partial.has_value());
    EXPECT_GT(partial->size(), 0u);
    EXPECT_EQ(*partial, text.substr(0, partial->size()));
    EXPECT_EQ(qv::flate_decode(""), "");
}
