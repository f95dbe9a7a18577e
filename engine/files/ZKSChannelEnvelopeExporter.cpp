#include "files/ZKSChannelEnvelopeExporter.h"

#include <memory>
#include <vector>

#include "chunks/ChunkWriter.h"
#include "ZKDXInterface.h"
#include "scene/ChannelEnvelope.h"
#include "files/ZKReader.h"
#include "files/ZKSKeyExporter.h"

bool CZKSChannelEnvelopeExporter::WriteChannel(CChannelEnvelopeInterface* channel, FILE* stream,
                                               UINT& total) {
  CChunkWriter out(stream, total);
  CZKSKeyExporter* keys = m_pReader->GetKeyExporter();
  return out.Container("CENV", [&] {
    const UINT count = channel->GetNumberOfKeys();
    if (!out.U32(count) || !out.U32(channel->GetPreBehaviour()) ||
        !out.U32(channel->GetPostBehaviour()) || !out.AddToTotal(kHeaderSize))
      return false;
    CKeyInterface* key = count > 0 ? channel->GetKey(0u) : nullptr;
    for (UINT written = 0; written < count; ++written, key = key->GetNextKey())
      // A list shorter than its count would write a chunk that lies about its keys.
      if (key == nullptr || !keys->WriteKey(key, stream, total)) return false;
    return true;
  });
}

bool CZKSChannelEnvelopeExporter::ReadChannel(CChannelEnvelope* channel, CChunkReader& in) {
  LoadedChannel loaded;
  if (!LoadChannel(channel, in, loaded)) return false;
  ApplyChannel(loaded, channel);
  return true;
}

bool CZKSChannelEnvelopeExporter::LoadChannel(CChannelEnvelope* keyMaker, CChunkReader& in,
                                              LoadedChannel& loaded) {
  uint32_t size = 0;
  if (!in.U32(size)) return false;
  CChunkReader::Payload payload(in, size);
  uint32_t count = 0, preBehaviour = 0, postBehaviour = 0;
  if (!payload.Fits()) {
    LogError(__LINE__, "ERROR! - Channel Envelope - Incorrect Size\n");
    return false;
  }
  if (!in.U32(count) || !in.U32(preBehaviour) || !in.U32(postBehaviour)) return false;
  // Every key takes a whole "KEYM" chunk, so a count the payload cannot hold is refused before
  // anything is allocated for it.
  const uint64_t keyChunk = 8 + CZKSKeyExporter::kKeySize;
  if (uint64_t{count} * keyChunk > in.BytesLeft()) {
    LogError(__LINE__, "ERROR! - Channel Envelope - Incorrect Size\n");
    return false;
  }

  std::vector<std::unique_ptr<CKeyInterface>>& keys = loaded.keys;
  keys.clear();
  keys.reserve(count);
  CZKSKeyExporter* keyExporter = m_pReader->GetKeyExporter();
  uint64_t keysFound = 0;
  while (in.NextTagIs("KEYM")) {
    ++keysFound;
    // Keys beyond the count are only counted, for the message below.
    if (keys.size() == count) {
      if (!in.SkipChunk()) break;
      continue;
    }
    std::unique_ptr<CKeyInterface> key(keyMaker->CreateKey());
    if (key == nullptr) {
      LogError(__LINE__, "ERROR! - Can't Allocate Memory For Keys\n");
      return false;
    }
    if (!keyExporter->ReadKey(key.get(), in)) {
      LogError(__LINE__, "ERROR! - Can't Load Key\n");
      return false;
    }
    keys.push_back(std::move(key));
  }
  if (keysFound != count) {
    LogError(__LINE__, "ERROR! - Wrong Number Of Keys In Channel: %llu - %u\n",
             static_cast<unsigned long long>(keysFound), count);
    return false;
  }
  if (!payload.Finished()) {
    LogError(__LINE__, "ERROR! - Channel Envelope - Incorrect Size\n");
    return false;
  }
  loaded.preBehaviour = preBehaviour;
  loaded.postBehaviour = postBehaviour;
  return true;
}

void CZKSChannelEnvelopeExporter::ApplyChannel(LoadedChannel& loaded, CChannelEnvelope* channel) {
  channel->RemoveAllKeys();
  channel->SetPreBehaviour(loaded.preBehaviour);
  channel->SetPostBehaviour(loaded.postBehaviour);
  // The keys stand in the order of the file, each linked to the one before it, whatever their
  // times: the file is taken as it was written.
  for (std::unique_ptr<CKeyInterface>& key : loaded.keys)
    if (channel->AppendKey(key.get()) != 0) key.release();  // the channel owns it now
  loaded.keys.clear();
}
