/*
 * Tests the Video for Windows layer by writing small AVI files with AviWriter into a temporary
 * folder and reading them back through the AVIFile, AVIStream, GetFrame, DrawDib and DIB section
 * calls. Each test keeps the order the API needs: open the file, get a stream, open a frame
 * decoder, read, then close the decoder and release the stream and file. Frames are judged by two
 * sample pixels against AviWriter's TopColour and BottomColour. The tolerance is zero for raw
 * video and wider for lossy Mjpeg. Further tests cover sound, open errors, released handles,
 * truncated files and refused bitmaps.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "AviWriter.h"
#include "TempDir.h"
#include "vfw.h"

namespace {

// At 10 frames per second, 12 frames last 1200 ms, the figure the time conversions below expect.
constexpr int kWidth = 64, kHeight = 48, kFps = 10, kFrames = 12, kRate = 8000;

// 0x00RRGGBB of the pixel at `at` (blue, green, red order, as DIBs store it).
uint32_t Colour(const BYTE* at) { return uint32_t{at[2]} << 16 | uint32_t{at[1]} << 8 | at[0]; }

::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance) {
  // Each of the blue, green and red bytes is compared on its own, so a lossy codec may drift up to
  // `tolerance` per channel. For example, 0x102030 against 0x0C2030 with tolerance 12 differs by 4
  // in red and passes.
  for (int shift : {0, 8, 16}) {
    const int a = actual >> shift & 0xFF, e = expected >> shift & 0xFF;
    if (std::abs(a - e) > tolerance)
      return ::testing::AssertionFailure()
             << std::hex << "0x" << actual << " is not near 0x" << expected;
  }
  return ::testing::AssertionSuccess();
}

// Checks the packed DIB of frame `n`: its header, and that its last row holds the top of the
// picture (bottom-up rows).
void ExpectFrame(const void* dib, int n, int tolerance) {
  ASSERT_NE(dib, nullptr) << "frame " << n;
  const auto* header = static_cast<const BITMAPINFOHEADER*>(dib);
  EXPECT_EQ(header->biSize, 40u);
  EXPECT_EQ(header->biWidth, kWidth);
  EXPECT_EQ(header->biHeight, kHeight);
  EXPECT_EQ(header->biBitCount, 24);
  EXPECT_EQ(header->biCompression, static_cast<DWORD>(BI_RGB));
  // Pixels start after the header and any colour table of 4-byte entries.
  const BYTE* bits = static_cast<const BYTE*>(dib) + header->biSize + header->biClrUsed * 4;
  // Rows are padded to a multiple of 4 bytes: 64 * 3 = 192, and (192 + 3) & ~3 stays 192.
  const size_t stride = (kWidth * 3 + 3) & ~3;
  // The first stored row is the bottom of the picture, checked at pixel 5. The last row, at offset
  // 47 * 192, holds the top, checked at pixel 60.
  EXPECT_TRUE(Near(Colour(bits + 5 * 3), AviWriter::BottomColour(n), tolerance)) << "frame " << n;
  EXPECT_TRUE(
      Near(Colour(bits + (kHeight - 1) * stride + 60 * 3), AviWriter::TopColour(n), tolerance))
      << "frame " << n;
}

TEST(VfwTest, VideoIsReadFrameByFrameWithItsSizesAndTimes) {
  const struct {
    AviWriter::Video codec;
    int tolerance;
  } cases[] = {{AviWriter::Video::Raw, 0}, {AviWriter::Video::Mjpeg, 12}};
  TempDir dir;
  // Paired with AVIFileExit after the loop, so every case runs between the two calls.
  AVIFileInit();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codec == AviWriter::Video::Raw ? "raw" : "mjpeg");
    // Each case writes over the same file in the same folder.
    AviWriter(kWidth, kHeight, kFps).WithVideo(c.codec).Write(dir / "Intro.avi", kFrames);

    PAVIFILE file = nullptr;
    // Mapped like every platform path: backslashes and any letter case.
    ASSERT_EQ(AVIFileOpenA(&file, (dir.Path() + "\\INTRO.AVI").c_str(), OF_READ, nullptr),
              AVIERR_OK);
    AVIFILEINFOA fileInfo{};
    ASSERT_EQ(AVIFileInfoA(file, &fileInfo, sizeof fileInfo), AVIERR_OK);
    EXPECT_EQ(fileInfo.dwStreams, 1u);
    EXPECT_EQ(fileInfo.dwWidth, static_cast<DWORD>(kWidth));
    EXPECT_EQ(fileInfo.dwHeight, static_cast<DWORD>(kHeight));
    EXPECT_EQ(fileInfo.dwLength, static_cast<DWORD>(kFrames));
    EXPECT_GT(std::strlen(fileInfo.szFileType), 0u);

    PAVISTREAM video = nullptr;
    ASSERT_EQ(AVIFileGetStream(file, &video, streamtypeVIDEO, 0), AVIERR_OK);
    AVISTREAMINFOA info{};
    ASSERT_EQ(AVIStreamInfoA(video, &info, sizeof info), AVIERR_OK);
    EXPECT_EQ(info.fccType, streamtypeVIDEO);
    EXPECT_EQ(info.rcFrame.right - info.rcFrame.left, kWidth);
    EXPECT_EQ(info.rcFrame.bottom - info.rcFrame.top, kHeight);
    // Rate over scale gives frames per second: 10.
    EXPECT_EQ(info.dwRate / info.dwScale, static_cast<DWORD>(kFps));
    EXPECT_EQ(AVIStreamStart(video), 0);
    EXPECT_EQ(AVIStreamLength(video), kFrames);
    // One frame lasts 100 ms, so 12 frames end at 1200 ms. 250 ms falls inside frame 2, which
    // spans 200 to 299 ms.
    EXPECT_EQ(AVIStreamSampleToTime(video, kFrames), 1200);
    EXPECT_EQ(AVIStreamSampleToTime(video, 1), 100);
    EXPECT_EQ(AVIStreamTimeToSample(video, 250), 2);

    PGETFRAME frames = AVIStreamGetFrameOpen(video, nullptr);
    ASSERT_NE(frames, nullptr);
    for (int n = 0; n < kFrames; ++n) ExpectFrame(AVIStreamGetFrame(frames, n), n, c.tolerance);
    // Back, far ahead, the same frame twice.
    for (int n : {5, 2, 2, 11, 0, 9}) ExpectFrame(AVIStreamGetFrame(frames, n), n, c.tolerance);
    // One past the last frame and one before the first both yield null rather than a frame.
    EXPECT_EQ(AVIStreamGetFrame(frames, kFrames), nullptr);
    EXPECT_EQ(AVIStreamGetFrame(frames, -1), nullptr);

    EXPECT_EQ(AVIStreamGetFrameClose(frames), AVIERR_OK);
    // Release returns the references left, and 0 means the object is gone.
    EXPECT_EQ(AVIStreamRelease(video), 0u);
    EXPECT_EQ(AVIFileRelease(file), 0u);
  }
  AVIFileExit();
}

TEST(VfwTest, SoundIsDeliveredAsPcmInTheFormatTheStreamReports) {
  const struct {
    AviWriter::Sound sound;
    WORD channels, bits;
    bool exact;  // PCM tracks come back byte for byte; compressed ones only as long
  } cases[] = {
      {AviWriter::Sound::Pcm16Stereo, 2, 16, true},
      {AviWriter::Sound::Pcm8Mono, 1, 8, true},
      {AviWriter::Sound::Mp2Stereo, 2, 16, false},
  };
  TempDir dir;
  for (const auto& c : cases) {
    // Labels each case by a number: 16-bit stereo shows as 162, 8-bit mono as 81.
    SCOPED_TRACE(c.bits * 10 + c.channels);
    AviWriter writer(kWidth, kHeight, kFps);
    // PCM cases use 8000 Hz; the Mp2 case is written at 32000 Hz.
    writer.WithSound(c.sound, c.exact ? kRate : 32000);
    writer.Write(dir / "s.avi", kFrames);
    const std::string expected = writer.SoundBytes(kFrames);

    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIFileOpenA(&file, (dir / "s.avi").c_str(), OF_READ, nullptr), AVIERR_OK);
    PAVISTREAM sound = nullptr;
    ASSERT_EQ(AVIFileGetStream(file, &sound, streamtypeAUDIO, 0), AVIERR_OK);
    LONG formatSize = 0;
    // A null buffer asks only for the size of the format.
    ASSERT_EQ(AVIStreamReadFormat(sound, AVIStreamStart(sound), nullptr, &formatSize), AVIERR_OK);
    ASSERT_EQ(formatSize, static_cast<LONG>(sizeof(WAVEFORMATEX)));
    WAVEFORMATEX format{};
    ASSERT_EQ(AVIStreamReadFormat(sound, 0, &format, &formatSize), AVIERR_OK);
    // The compressed Mp2 track is also reported as PCM, since it is delivered decoded.
    EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(format.nChannels, c.channels);
    EXPECT_EQ(format.wBitsPerSample, c.bits);
    EXPECT_EQ(format.nBlockAlign, c.channels * c.bits / 8);
    // For 8000 Hz 16-bit stereo, the block is 4 bytes, giving 32000 bytes per second.
    EXPECT_EQ(format.nAvgBytesPerSec, format.nSamplesPerSec * format.nBlockAlign);

    const LONG length = AVIStreamLength(sound);
    LONG bytes = 0, samples = 0;
    // A null buffer asks only for the byte and sample counts of the whole stream.
    ASSERT_EQ(AVIStreamRead(sound, 0, length, nullptr, 0, &bytes, &samples), AVIERR_OK);
    EXPECT_EQ(samples, length);
    EXPECT_EQ(bytes, length * format.nBlockAlign);
    std::string data(static_cast<size_t>(bytes), '\0');
    ASSERT_EQ(AVIStreamRead(sound, 0, length, data.data(), bytes, &bytes, &samples), AVIERR_OK);
    if (c.exact) {
      EXPECT_EQ(format.nSamplesPerSec, static_cast<DWORD>(kRate));
      EXPECT_EQ(data, expected);
      // 12 frames of sound at 8000 Hz make 9600 samples, which is 1200 ms.
      EXPECT_EQ(AVIStreamSampleToTime(sound, length), 1200);
    } else {
      // The encoder pads its last frame and adds its delay: a frame of samples either way.
      EXPECT_NEAR(length, kFrames * 32000 / kFps, 2 * 1152);
    }
    // A buffer smaller than one sample, and a start past the end.
    EXPECT_EQ(AVIStreamRead(sound, 0, 1, data.data(), format.nBlockAlign - 1, &bytes, &samples),
              AVIERR_BUFFERTOOSMALL);
    // A buffer one byte short of a block is refused as too small; a start past the end is a bad
    // parameter.
    EXPECT_EQ(AVIStreamRead(sound, length + 1, 1, data.data(), bytes, &bytes, &samples),
              AVIERR_BADPARAM);
    AVIStreamRelease(sound);
    AVIFileRelease(file);
  }
}

TEST(VfwTest, OpenFailuresGiveTheDocumentedErrors) {
  TempDir dir;
  // The text starts with RIFF, so only its content, not its first bytes, can mark it as a bad
  // format.
  dir.Write("text.avi", "RIFF this is not a video at all, only some words");
  AviWriter(kWidth, kHeight, kFps).Write(dir / "good.avi", 2);
  const struct {
    std::string path;
    UINT mode;
    HRESULT expected;
  } cases[] = {
      {dir / "missing.avi", OF_READ, AVIERR_FILEOPEN},
      {dir.Path(), OF_READ, AVIERR_FILEOPEN},
      {dir / "text.avi", OF_READ, AVIERR_BADFORMAT},
      {dir / "good.avi", OF_WRITE, AVIERR_READONLY},
  };
  for (const auto& c : cases) {
    // The handle is preset to a non-null value, so the check below proves a failed open clears it.
    PAVIFILE file = reinterpret_cast<PAVIFILE>(1);
    EXPECT_EQ(AVIFileOpenA(&file, c.path.c_str(), c.mode, nullptr), c.expected) << c.path;
    EXPECT_EQ(file, nullptr) << c.path;
  }
  // Pins the numeric values of the two error codes.
  EXPECT_EQ(AVIERR_BADFORMAT, static_cast<HRESULT>(0x80044066));
  EXPECT_EQ(AVIERR_FILEOPEN, static_cast<HRESULT>(0x8004406F));
}

TEST(VfwTest, MissingStreamsAndStaleHandlesAreRefused) {
  TempDir dir;
  // No sound is added, so the file holds only one video stream.
  AviWriter(kWidth, kHeight, kFps).Write(dir / "silent.avi", 2);
  PAVIFILE file = nullptr;
  ASSERT_EQ(AVIFileOpenA(&file, (dir / "silent.avi").c_str(), OF_READ, nullptr), AVIERR_OK);
  // Preset to non-null for the same reason as in the open failures.
  PAVISTREAM stream = reinterpret_cast<PAVISTREAM>(1);
  EXPECT_EQ(AVIFileGetStream(file, &stream, streamtypeAUDIO, 0), AVIERR_NODATA);
  EXPECT_EQ(stream, nullptr);
  // Index 1 asks for a second video stream, which this file lacks.
  EXPECT_EQ(AVIFileGetStream(file, &stream, streamtypeVIDEO, 1), AVIERR_NODATA);
  ASSERT_EQ(AVIFileGetStream(file, &stream, streamtypeVIDEO, 0), AVIERR_OK);
  // The stream and its decoder outlive the file they came from.
  EXPECT_EQ(AVIFileRelease(file), 0u);
  PGETFRAME frames = AVIStreamGetFrameOpen(stream, nullptr);
  // The decoder keeps its own reference, so releasing the test's one leaves 1.
  EXPECT_EQ(AVIStreamRelease(stream), 1u) << "the decoder holds the stream";
  ExpectFrame(AVIStreamGetFrame(frames, 1), 1, 0);
  EXPECT_EQ(AVIStreamGetFrameClose(frames), AVIERR_OK);

  AVIFILEINFOA info;
  // Once everything is released, each handle is refused: bad handle, length -1, null frame, and a
  // second close fails.
  EXPECT_EQ(AVIFileInfoA(file, &info, sizeof info), AVIERR_BADHANDLE);
  EXPECT_EQ(AVIStreamLength(stream), -1);
  EXPECT_EQ(AVIStreamGetFrame(frames, 0), nullptr);
  EXPECT_EQ(AVIStreamGetFrameClose(frames), AVIERR_BADHANDLE);
}

TEST(VfwTest, TruncatedFileGivesTheFramesItHasAndNoMore) {
  TempDir dir;
  AviWriter(kWidth, kHeight, kFps).Write(dir / "whole.avi", kFrames);
  std::ifstream whole(dir / "whole.avi", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(whole)),
                          std::istreambuf_iterator<char>());
  // Keeps only the first half of the bytes; the file must still open and give the frames those
  // bytes hold.
  dir.Write("cut.avi", bytes.substr(0, bytes.size() / 2));

  PAVIFILE file = nullptr;
  ASSERT_EQ(AVIFileOpenA(&file, (dir / "cut.avi").c_str(), OF_READ, nullptr), AVIERR_OK);
  PAVISTREAM video = nullptr;
  ASSERT_EQ(AVIFileGetStream(file, &video, streamtypeVIDEO, 0), AVIERR_OK);
  PGETFRAME frames = AVIStreamGetFrameOpen(
      video, reinterpret_cast<LPBITMAPINFOHEADER>(AVIGETFRAMEF_BESTDISPLAYFMT));
  ASSERT_NE(frames, nullptr);
  ExpectFrame(AVIStreamGetFrame(frames, 0), 0, 0);
  EXPECT_EQ(AVIStreamGetFrame(frames, kFrames - 1), nullptr) << "past what the file holds";
  // A repeated miss at the end must not stop the decoder from giving frame 1 afterwards.
  EXPECT_EQ(AVIStreamGetFrame(frames, kFrames - 1), nullptr) << "asked again at the end";
  ExpectFrame(AVIStreamGetFrame(frames, 1), 1, 0);
  AVIStreamGetFrameClose(frames);
  AVIStreamRelease(video);
  AVIFileRelease(file);
}

// The menu's sequence: a frame of the video stretched into a square top-down 32-bit DIB section.
TEST(VfwTest, FrameIsStretchedIntoATopDownDibSection) {
  TempDir dir;
  AviWriter(kWidth, kHeight, kFps).Write(dir / "menu.avi", 3);
  PAVIFILE file = nullptr;
  ASSERT_EQ(AVIFileOpenA(&file, (dir / "menu.avi").c_str(), OF_READ, nullptr), AVIERR_OK);
  PAVISTREAM video = nullptr;
  ASSERT_EQ(AVIFileGetStream(file, &video, streamtypeVIDEO, 0), AVIERR_OK);
  PGETFRAME frames = AVIStreamGetFrameOpen(video, nullptr);
  ASSERT_NE(frames, nullptr);

  constexpr int kSize = 128;
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = kSize;
  // A negative height makes the section top-down, so its first row in memory is the top of the
  // picture.
  header.biHeight = -kSize;
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  HDRAWDIB drawDib = DrawDibOpen();
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                    &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  ASSERT_NE(bits, nullptr);
  EXPECT_EQ(SelectObject(dc, bitmap), nullptr);

  auto* frame = static_cast<BITMAPINFOHEADER*>(AVIStreamGetFrame(frames, 2));
  ASSERT_NE(frame, nullptr);
  // The pixels follow the header and colour table, as in ExpectFrame.
  const BYTE* frameBits = reinterpret_cast<BYTE*>(frame) + frame->biSize + frame->biClrUsed * 4;
  // Stretches the 64 by 48 frame over the whole 128 by 128 section.
  ASSERT_TRUE(DrawDibDraw(drawDib, dc, 0, 0, kSize, kSize, frame, const_cast<BYTE*>(frameBits), 0,
                          0, kWidth, kHeight, 0));
  const BYTE* pixels = static_cast<const BYTE*>(bits);
  const BYTE* topLeft = pixels;
  // Row 127 starts 127 * 512 bytes in, and column 127 adds another 127 * 4.
  const BYTE* bottomRight = pixels + (kSize - 1) * kSize * 4 + (kSize - 1) * 4;
  EXPECT_TRUE(Near(Colour(topLeft), AviWriter::TopColour(2), 0));
  EXPECT_TRUE(Near(Colour(bottomRight), AviWriter::BottomColour(2), 0));
  // The fourth byte of a 32-bit pixel is expected as 0xFF.
  EXPECT_EQ(topLeft[3], 0xFF) << "opaque";

  // A rectangle outside either picture draws nothing.
  std::memset(bits, 0, kSize * kSize * 4);
  // Destination x of 1 with full width overruns the 128-wide section. Source y of 1 with full
  // height overruns the frame's 48 rows. Both calls are refused and the cleared pixel stays 0.
  EXPECT_FALSE(
      DrawDibDraw(drawDib, dc, 1, 0, kSize, kSize, frame, nullptr, 0, 0, kWidth, kHeight, 0));
  EXPECT_FALSE(
      DrawDibDraw(drawDib, dc, 0, 0, kSize, kSize, frame, nullptr, 0, 1, kWidth, kHeight, 0));
  EXPECT_EQ(Colour(topLeft), 0u);
  // Null bits: the pixels follow the header, as in a packed DIB. Into the top-left quarter only.
  ASSERT_TRUE(
      DrawDibDraw(drawDib, dc, 0, 0, kSize / 2, kSize / 2, frame, nullptr, 0, 0, -1, -1, 0));
  EXPECT_TRUE(Near(Colour(topLeft), AviWriter::TopColour(2), 0));
  EXPECT_EQ(Colour(bottomRight), 0u);

  // A bitmap can only be deleted once its DC is gone, and a second delete fails because the handle
  // no longer exists.
  EXPECT_FALSE(DeleteObject(bitmap)) << "still selected";
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_FALSE(DeleteObject(bitmap));
  EXPECT_TRUE(DrawDibClose(drawDib));
  AVIStreamGetFrameClose(frames);
  AVIStreamRelease(video);
  AVIFileRelease(file);
}

TEST(VfwTest, UnsupportedDibSectionsAreRefused) {
  const struct {
    LONG width, height;
    WORD bits;
    DWORD compression;
  } cases[] = {{16, 16, 8, BI_RGB},
               {16, 16, 32, BI_BITFIELDS},
               {0, 16, 32, BI_RGB},
               {16, 0, 32, BI_RGB},
               {100000, 16, 32, BI_RGB}};
  // Covers an 8-bit depth, bitfield masks, zero width, zero height and an oversized width; each is
  // refused and the bits pointer reset to null.
  for (const auto& c : cases) {
    BITMAPINFO info{};
    info.bmiHeader = {
        sizeof(BITMAPINFOHEADER), c.width, c.height, 1, c.bits, c.compression, 0, 0, 0, 0, 0};
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr)
        << c.width;
    EXPECT_EQ(bits, nullptr);
  }
}

// The test videos' writer says when the disk fills up half-way, and keeps nothing of FFmpeg's
// then: what it held shows in the address sanitizer's leak check.
TEST(VfwTest, AVideoWriteThatFailsHalfWayThrows) {
  // Writes to /dev/full fail for lack of space, so the writer must throw runtime_error.
  EXPECT_THROW(AviWriter(kWidth, kHeight, kFps).Write("/dev/full", 60), std::runtime_error);
}

}  // namespace
