/*
 * Writes a synthetic AVI test file with FFmpeg. The file holds a video track, MJPEG or raw BGR,
 * whose frames show two colour bands that change every frame, plus an optional sound track of
 * 8-bit mono PCM, 16-bit stereo PCM or MP2 carrying a repeating sample pattern. Write runs in a
 * fixed order: allocate the output context, add each track through AddTrack, open the file, write
 * the header, encode and flush all video, encode and flush all sound, then write the trailer.
 * Encode is the one path from a frame to packets in the file. Check turns every failing FFmpeg
 * call into an exception, and the unique_ptr holders release what was built.
 */
#include "AviWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}
#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Has one overload per FFmpeg type, so unique_ptr<T, Deleter> calls the matching free function.
// The format context closes its file first, and only if avio_open had set pb, because
// avformat_free_context leaves pb open.
struct Deleter {
  void operator()(AVFormatContext* c) const {
    if (c->pb) avio_closep(&c->pb);
    avformat_free_context(c);
  }
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
  void operator()(AVFrame* f) const { av_frame_free(&f); }
  void operator()(AVPacket* p) const { av_packet_free(&p); }
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};

// Negative FFmpeg codes become a runtime_error naming the step and the av_strerror text; zero and
// positive results pass through.
void Check(int result, const char* what) {
  if (result < 0) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(result, text, sizeof text);
    throw std::runtime_error(std::string("avi writer: ") + what + ": " + text);
  }
}

// Sends `frame` (null: flush) to `encoder` and writes every packet that comes out.
void Encode(AVFormatContext* output, AVCodecContext* encoder, AVStream* stream, AVFrame* frame) {
  Check(avcodec_send_frame(encoder, frame), "encode");
  std::unique_ptr<AVPacket, Deleter> packet(av_packet_alloc());
  for (;;) {
    const int received = avcodec_receive_packet(encoder, packet.get());
    // EAGAIN means the encoder wants more input. EOF comes only after a null flush frame has
    // drained everything. Both end this call normally.
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
    Check(received, "encode");
    // Packets carry the encoder's time base (1/fps for video, 1/sample rate for sound). The muxer
    // may have changed the stream's time base in avformat_write_header, so timestamps are
    // converted for each packet.
    av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
    packet->stream_index = stream->index;
    Check(av_interleaved_write_frame(output, packet.get()), "write");
  }
}

// The encoder is owned here. The stream belongs to the format context, which frees it, so it is
// only a raw pointer.
struct Track {
  std::unique_ptr<AVCodecContext, Deleter> encoder;
  AVStream* stream = nullptr;
};

Track AddTrack(AVFormatContext* output, AVCodecID id,
               const std::function<void(AVCodecContext*)>& setup) {
  const AVCodec* codec = avcodec_find_encoder(id);
  if (!codec) throw std::runtime_error("avi writer: no encoder");
  Track track;
  track.encoder.reset(avcodec_alloc_context3(codec));
  // setup fills in size, formats and time base before avcodec_open2, which reads them.
  setup(track.encoder.get());
  // This flag must be set before the encoder is opened to take effect.
  if (output->oformat->flags & AVFMT_GLOBALHEADER)
    track.encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  Check(avcodec_open2(track.encoder.get(), codec, nullptr), "open encoder");
  track.stream = avformat_new_stream(output, nullptr);
  if (!track.stream) throw std::runtime_error("avi writer: no stream");
  Check(avcodec_parameters_from_context(track.stream->codecpar, track.encoder.get()), "parameters");
  // The encoder's time base is only a request; the muxer may replace it when the header is
  // written.
  track.stream->time_base = track.encoder->time_base;
  return track;
}

}  // namespace

// Returns 0xRRGGBB with red stepping 40 per frame modulo 256, green fixed at 0xC0 and blue at
// 0x10. Frame 1 gives 0x3CC010; frame 6 wraps to red 4, giving 0x04C010.
uint32_t AviWriter::TopColour(int frame) {
  return static_cast<uint32_t>((frame * 40 + 20) % 256) << 16 | 0x00C000u | 0x10u;
}

// Red is fixed at 0x20 and blue at 0xE0, while green steps 40 per frame from 60. Frame 0 gives
// 0x203CE0.
uint32_t AviWriter::BottomColour(int frame) {
  return 0x200000u | static_cast<uint32_t>((frame * 40 + 60) % 256) << 8 | 0xE0u;
}

std::string AviWriter::SoundBytes(int frames) const {
  // Samples per video frame use integer division, so 44100 Hz at 30 fps gives 1470 per frame and
  // any remainder is dropped. The 16-bit branch serves both PCM_S16LE and MP2, since both use
  // interleaved S16.
  const int samples = frames * (m_sampleRate / m_fps);
  std::string bytes;
  if (m_sound == Sound::Pcm8Mono) {
    for (int i = 0; i < samples; ++i) bytes += static_cast<char>(i * 7 % 256);
  } else {
    for (int i = 0; i < samples; ++i)
      for (int channel = 0; channel < 2; ++channel) {
        // Values run from -8000 to 7999, and channel 1 is offset by 5000. At i = 0 that gives
        // -8000 and -3000. Each value is stored low byte first.
        const int16_t value = static_cast<int16_t>((i * 97 + channel * 5000) % 16000 - 8000);
        bytes += static_cast<char>(value & 0xFF);
        bytes += static_cast<char>(value >> 8 & 0xFF);
      }
  }
  return bytes;
}

void AviWriter::Write(const std::string& path, int frames) const {
  AVFormatContext* raw = nullptr;
  // The container is forced to AVI whatever the path's extension.
  Check(avformat_alloc_output_context2(&raw, nullptr, "avi", path.c_str()), "output");
  std::unique_ptr<AVFormatContext, Deleter> output(raw);

  const bool mjpeg = m_video == Video::Mjpeg;
  // MJPEG takes full-range YUVJ420P. Raw video stores the BGR24 drawing unchanged.
  const AVPixelFormat pixels = mjpeg ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_BGR24;
  Track video = AddTrack(output.get(), mjpeg ? AV_CODEC_ID_MJPEG : AV_CODEC_ID_RAWVIDEO,
                         [&](AVCodecContext* c) {
                           c->width = m_width;
                           c->height = m_height;
                           c->pix_fmt = pixels;
                           c->time_base = {1, m_fps};
                           c->framerate = {m_fps, 1};
                           // Sets a fixed quantiser of 2, which the QSCALE flag below makes the
                           // encoder use.
                           c->global_quality = FF_QP2LAMBDA * 2;
                           c->flags |= AV_CODEC_FLAG_QSCALE;
                         });
  Track sound;
  // Any sound value other than the two named ones falls through to 16-bit little-endian PCM.
  AVCodecID soundCodec = m_sound == Sound::Pcm8Mono    ? AV_CODEC_ID_PCM_U8
                         : m_sound == Sound::Mp2Stereo ? AV_CODEC_ID_MP2
                                                       : AV_CODEC_ID_PCM_S16LE;
  if (m_sound != Sound::None)
    sound = AddTrack(output.get(), soundCodec, [&](AVCodecContext* c) {
      c->sample_rate = m_sampleRate;
      c->sample_fmt = m_sound == Sound::Pcm8Mono ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16;
      av_channel_layout_default(&c->ch_layout, m_sound == Sound::Pcm8Mono ? 1 : 2);
      c->time_base = {1, m_sampleRate};
      c->bit_rate = 192000;
    });

  // Runs after both tracks exist and before the header, which is the first thing written into pb.
  Check(avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE), "open file");
  Check(avformat_write_header(output.get(), nullptr), "header");

  // Video: draw each frame in BGR, then convert to the encoder's pixels.
  std::unique_ptr<AVFrame, Deleter> bgr(av_frame_alloc()), frame(av_frame_alloc());
  bgr->format = AV_PIX_FMT_BGR24;
  frame->format = pixels;
  // Each frame gets its own buffer: bgr is drawn into, and frame receives the converted pixels.
  for (AVFrame* f : {bgr.get(), frame.get()}) {
    f->width = m_width;
    f->height = m_height;
    Check(av_frame_get_buffer(f, 0), "frame");
  }
  // Held, as every FFmpeg object here, so that a write that fails half-way keeps nothing.
  std::unique_ptr<SwsContext, Deleter> scaler(sws_getContext(
      m_width, m_height, AV_PIX_FMT_BGR24, m_width, m_height, pixels, SWS_POINT, nullptr, nullptr,
      nullptr));
  if (!scaler) throw std::runtime_error("avi writer: no scaler");
  for (int n = 0; n < frames; ++n) {
    for (int y = 0; y < m_height; ++y) {
      // Rows below height/2 are the top band. With height 5, rows 0 and 1 are top and rows 2 to 4
      // are bottom.
      const uint32_t colour = y < m_height / 2 ? TopColour(n) : BottomColour(n);
      uint8_t* row = bgr->data[0] + y * bgr->linesize[0];
      for (int x = 0; x < m_width; ++x) {
        // BGR24 stores blue first, so the low byte of 0xRRGGBB goes at 3x.
        row[3 * x] = colour & 0xFF;
        row[3 * x + 1] = colour >> 8 & 0xFF;
        row[3 * x + 2] = colour >> 16 & 0xFF;
      }
    }
    // The encoder may still hold a reference to the last buffer. If it does, this gives frame a
    // fresh copy, so sws_scale never overwrites data in use.
    Check(av_frame_make_writable(frame.get()), "frame");
    sws_scale(scaler.get(), bgr->data, bgr->linesize, 0, m_height, frame->data, frame->linesize);
    // pts counts frames, in units of the 1/fps time base.
    frame->pts = n;
    Encode(output.get(), video.encoder.get(), video.stream, frame.get());
  }
  // Flushing drains buffered video before any sound frame is sent.
  Encode(output.get(), video.encoder.get(), video.stream, nullptr);

  // Sound: the whole pattern, in blocks of the encoder's frame size.
  if (m_sound != Sound::None) {
    AVCodecContext* encoder = sound.encoder.get();
    const std::string bytes = SoundBytes(frames);
    // Bytes per sample across all channels: 1 for U8 mono and 4 for S16 stereo.
    const int blockAlign =
        encoder->ch_layout.nb_channels * av_get_bytes_per_sample(encoder->sample_fmt);
    const int total = static_cast<int>(bytes.size()) / blockAlign;
    // An encoder reporting frame_size 0 takes any sample count, and then blocks of 1024 are used.
    // Otherwise every block has the encoder's fixed size.
    const int chunk = encoder->frame_size > 0 ? encoder->frame_size : 1024;
    std::unique_ptr<AVFrame, Deleter> samples(av_frame_alloc());
    for (int at = 0; at < total; at += chunk) {
      // Releases the previous buffer and resets the fields, so each block gets a new buffer
      // instead of reusing one the encoder may still hold.
      av_frame_unref(samples.get());
      samples->format = encoder->sample_fmt;
      samples->sample_rate = encoder->sample_rate;
      Check(av_channel_layout_copy(&samples->ch_layout, &encoder->ch_layout), "layout");
      // A fixed-size encoder must get whole frames, so the last block is padded with the zeros
      // written below. With 3000 samples in blocks of 1152, the block at 2304 holds 696 real
      // samples and 456 zeros.
      samples->nb_samples = encoder->frame_size > 0 ? chunk : std::min(chunk, total - at);
      Check(av_frame_get_buffer(samples.get(), 0), "samples");
      std::fill_n(samples->data[0], samples->nb_samples * blockAlign, 0);
      const int count = std::min(samples->nb_samples, total - at);
      std::copy_n(bytes.data() + static_cast<size_t>(at) * blockAlign, count * blockAlign,
                  samples->data[0]);
      // pts is a sample index, matching the 1/sample-rate time base.
      samples->pts = at;
      Encode(output.get(), encoder, sound.stream, samples.get());
    }
    Encode(output.get(), encoder, sound.stream, nullptr);
  }
  // Written only after both tracks are flushed.
  Check(av_write_trailer(output.get()), "trailer");
}
