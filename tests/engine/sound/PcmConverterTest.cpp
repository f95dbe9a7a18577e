#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "sound/PcmConverter.h"

namespace {

// A source over `samples` that yields at most `piece` bytes a call.
CPcmConverter::Source Over(const std::vector<int16_t>& samples, size_t& offset, int piece) {
  return [&samples, &offset, piece](BYTE* buffer, int length) -> UINT {
    const size_t bytes = std::min({samples.size() * 2 - offset, static_cast<size_t>(length),
                                   static_cast<size_t>(piece)});
    std::memcpy(buffer, reinterpret_cast<const BYTE*>(samples.data()) + offset, bytes);
    offset += bytes;
    return static_cast<UINT>(bytes);
  };
}

// Everything the converter makes of `samples`, read 4096 bytes at a time.
std::vector<int16_t> Convert(WORD channels, DWORD rate, const std::vector<int16_t>& samples,
                             int piece) {
  CPcmConverter converter;
  converter.Reset(channels, rate, 44100);
  size_t offset = 0;
  const CPcmConverter::Source source = Over(samples, offset, piece);
  std::vector<int16_t> out;
  BYTE block[4096];
  for (UINT count; (count = converter.Read(block, sizeof block, source)) > 0;) {
    EXPECT_EQ(count % 4, 0u);
    const size_t at = out.size();
    out.resize(at + count / 2);
    std::memcpy(out.data() + at, block, count);
  }
  return out;
}

std::vector<int16_t> Ramp(size_t samples, int step) {
  std::vector<int16_t> out;
  for (size_t i = 0; i < samples; ++i) out.push_back(static_cast<int16_t>((i * step) % 30000));
  return out;
}

TEST(PcmConverterTest, StereoAtTheOutputRatePassesThrough) {
  const std::vector<int16_t> samples = Ramp(10000, 7);
  EXPECT_EQ(Convert(2, 44100, samples, 1 << 20), samples);
}

TEST(PcmConverterTest, MonoIsHeardOnBothChannels) {
  const std::vector<int16_t> samples = Ramp(5001, 3);
  const std::vector<int16_t> out = Convert(1, 44100, samples, 1 << 20);
  ASSERT_EQ(out.size(), 2 * samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    EXPECT_EQ(out[2 * i], samples[i]) << i;
    EXPECT_EQ(out[2 * i + 1], samples[i]) << i;
  }
}

TEST(PcmConverterTest, HalfTheRateInterpolatesBetweenFrames) {
  // Stereo frames (l, r): output frame 2k is frame k, frame 2k + 1 lies halfway to frame k + 1.
  const std::vector<int16_t> samples = {0, 1000, 100, -1000, 300, 3000, -200, 0};
  const std::vector<int16_t> expected = {0,   1000,  50,   0,    100, -1000, 200,
                                         1000, 300, 3000, 50, 1500, -200, 0};
  EXPECT_EQ(Convert(2, 22050, samples, 1 << 20), expected);
}

TEST(PcmConverterTest, LengthFollowsTheRatesAndPiecesChangeNothing) {
  struct Case {
    WORD channels;
    DWORD rate;
  };
  const Case cases[] = {{1, 8000}, {2, 8000}, {1, 22050}, {2, 48000}, {1, 96000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " x " << c.rate);
    const size_t frames = 20000;
    const std::vector<int16_t> samples = Ramp(frames * c.channels, 5);
    const std::vector<int16_t> whole = Convert(c.channels, c.rate, samples, 1 << 20);
    // One output frame for every 1/44100 s from the first frame to the last.
    EXPECT_EQ(whole.size() / 2, (frames - 1) * 44100 / c.rate + 1);
    // A source that yields odd bytes a few at a time gives the same.
    EXPECT_EQ(Convert(c.channels, c.rate, samples, 3), whole);
  }
}

}  // namespace
