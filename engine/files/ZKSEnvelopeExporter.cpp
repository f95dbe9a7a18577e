/*
 * Saves and loads an envelope in one of two forms: a constant "ENVN" float chunk, or an "ENVY"
 * container that wraps exactly one "CENV" channel chunk. Writing picks the form from
 * GetIsEnvelope, and reading picks it from the tag it reads first. For "ENVY", the channel is
 * first loaded into a LoadedChannel and is applied only after the outer payload size checks out,
 * so a bad container leaves the channel's old keys in place.
 */
#include "files/ZKSEnvelopeExporter.h"

#include "chunks/ChunkWriter.h"
#include "ZKDXInterface.h"
#include "files/ZKReader.h"
#include "files/ZKSChannelEnvelopeExporter.h"
#include "scene/ChannelEnvelope.h"

bool CZKSEnvelopeExporter::WriteEnvelope(CEnvelopeInterface* envelope, FILE* stream, UINT& total) {
  CChunkWriter out(stream, total);
  // Any flag other than 1, not only 0, writes the constant value as a single float chunk.
  if (envelope->GetIsEnvelope() != 1) return out.F32Chunk("ENVN", envelope->GetValue());
  return out.Container("ENVY", [&] {
    return m_pReader->GetChannelEnvelopeExporter()->WriteChannel(envelope->GetChannelEnvelope(),
                                                                 stream, total);
  });
}

bool CZKSEnvelopeExporter::ReadEnvelope(CEnvelopeInterface* envelope, CChunkReader& in) {
  // Every envelope of the scene graph keys a channel of the engine's own.
  auto* channel = dynamic_cast<CChannelEnvelope*>(envelope->GetChannelEnvelope());
  if (channel == nullptr) return false;
  ChunkTag tag;
  if (!in.Tag(tag)) return false;
  uint32_t size = 0;
  if (tag.Is("ENVN")) {
    float value = 0;
    if (!in.U32(size)) return false;
    // The ENVN payload must be exactly one four-byte float; a size of 8, for example, is refused
    // before anything is read.
    if (size != 4) {
      LogError(__LINE__, "ERROR! - Envelope size Is Incorrect\n");
      return false;
    }
    if (!in.F32(value)) return false;
    envelope->SetIsEnvelope(0);
    envelope->SetValue(value);
    return true;
  }
  if (!tag.Is("ENVY")) {
    LogError(__LINE__, "ERROR! - Unknown Chunk In Envelope: %s\n", tag.Text());
    return false;
  }
  if (!in.U32(size)) return false;
  CChunkReader::Payload payload(in, size);
  if (!payload.Fits()) {
    LogError(__LINE__, "ERROR! - Envelope size Is Incorrect\n");
    return false;
  }
  if (!in.NextTagIs("CENV")) {
    LogError(__LINE__, "ERROR! - Envelope Load Error, CENV Expected\n");
    return false;
  }
  CZKSChannelEnvelopeExporter* channels = m_pReader->GetChannelEnvelopeExporter();
  CZKSChannelEnvelopeExporter::LoadedChannel loaded;
  // LoadChannel uses the channel only to create keys, so a failure here leaves its keys and
  // behaviours as they were.
  if (!channels->LoadChannel(channel, in, loaded)) {
    LogError(__LINE__, "ERROR! - Can't Load Channel For Envelope\n");
    return false;
  }
  // This is checked before ApplyChannel, so an ENVY whose size does not match its one channel
  // fails while the channel still holds its old data.
  if (!payload.Finished()) {
    LogError(__LINE__, "ERROR! - Envelope size Is Incorrect\n");
    return false;
  }
  channels->ApplyChannel(loaded, channel);
  // The value goes to 0 while the flag still lets it be set.
  envelope->SetIsEnvelope(0);
  envelope->SetValue(0.0f);
  envelope->SetIsEnvelope(1);
  return true;
}
