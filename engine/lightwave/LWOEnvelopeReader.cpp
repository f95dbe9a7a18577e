/*
 * Loads an envelope by scanning forward from the first ENVL chunk for the one whose VX index
 * matches. It then reads that chunk's PRE and POST behaviours and its run of KEY/SPAN pairs into a
 * channel. The sub-chunks are walked twice: the first pass checks every header and length and
 * counts the keys, and the second pass reads them. The stream position is saved before the search
 * and restored afterwards. Each failure logs a warning and yields 0, and key times are multiplied
 * by the reader state's frames per second.
 */
#include "lightwave/LWOEnvelopeReader.h"

#include <cmath>

#include "core/EngineContext.h"
#include "core/EngineLog.h"
#include "lightwave/LWOChunkHelpers.h"
#include "scene/LWOImportBuffer.h"

namespace {

// Matches the size of KeyData::params.
constexpr UINT kMaxSpanParameters = 4;
// KEY: time and value; SPAN: the shape and at least the parameters its shape reads.
constexpr UINT kKeyLayout = 8;
// The shape ID takes four bytes; the rest of a SPAN's length is parameters, four bytes each.
constexpr UINT kShapeLayout = 4;
constexpr UINT kTCBParameters = 3;

// PRE, KEY and TCB are matched by their first three characters.
bool Begins(UINT id, const char (&prefix)[4]) {
  // Compares the ID's top three bytes with the three prefix characters packed high byte first, so
  // the fourth character is ignored: "KEY " and "KEYX" both match.
  return (id >> 8) ==
         (UINT(BYTE(prefix[0])) << 16 | UINT(BYTE(prefix[1])) << 8 | UINT(BYTE(prefix[2])));
}

}  // namespace

void LWOEnvelopeReader::Warn(const char* format, const char* found) {
  // The file name is always the first format argument; `found` is passed as a second one only when
  // given.
  const char* file = m_state.Buffer().fileName;
  if (found != nullptr)
    LogTo(GetEngineContext()->pLog, kLwoSource, CEngineLog::kLevelError, format, file, found);
  else
    LogTo(GetEngineContext()->pLog, kLwoSource, CEngineLog::kLevelError, format, file);
}

UINT LWOEnvelopeReader::SizeMismatch() {
  Warn("WARNING!!! - Size Mismatch When Reading ENVL For: %s\n");
  // Returns 0 so that failure paths can be written as `return SizeMismatch();`.
  return 0;
}

UINT LWOEnvelopeReader::ReadEnvelopeByIndex(ImportEnvelope& record, UINT index) {
  LWOStream& file = m_state.file;
  // Restored on every path at the end, found or not.
  const LWOStream::Mark back = file.Save();
  UINT result = 0;
  // Every ENVL chunk from the first on, whatever lies between them.
  file.Seek(m_state.firstENVL);
  for (;;) {
    UINT length = 0, found = 0;
    LWOStream::Region chunk;
    // A firstENVL of 0 means no ENVL chunk was seen, and it counts as not found.
    if (m_state.firstENVL == 0 || !file.NextChunkOf(LWOID("ENVL"))) {
      Warn("Can't Find ENVL Chunk For: %s\n");
      break;
    }
    if (!file.ReadU4(length) || !file.Enter(length, chunk) || !file.ReadVX(found)) {
      SizeMismatch();
      break;
    }
    // An envelope with another index is skipped whole by leaving its region, and the search goes
    // on.
    if (found != index) {
      file.Leave(chunk);
      continue;
    }
    record.isEnvelope = 1;
    record.value = 0.0f;
    result = ReadEnvelopeKeys(record.channel);
    if (result == 0) Warn("Can't Read Envelope Motion For: %s\n");
    break;
  }
  file.Restore(back);
  return result;
}

UINT LWOEnvelopeReader::ReadEnvelopeKeys(CChannelEnvelope& channel) {
  LWOStream& file = m_state.file;
  // A second envelope read into the same channel replaces the first.
  channel.RemoveAllKeys();
  const LWOStream::Mark start = file.Save();
  UINT keyCount = 0;
  // The first pass: any short header or length that overruns the chunk fails before a key is
  // added. The channel has already been emptied by then.
  while (file.Left() > 0) {
    UINT id = 0;
    WORD length = 0;
    if (!file.ReadID4(id) || !file.ReadU2(length) || !file.Skip(length)) return SizeMismatch();
    if (Begins(id, "KEY")) ++keyCount;
  }
  // Back to the first sub-chunk for the second pass.
  file.Restore(start);

  bool keysRead = false;
  while (file.Left() > 0) {
    // Lets a KEY be reread from its header, since ReadKeyAndSpan expects to read the ID itself.
    const LWOStream::Mark subChunk = file.Save();
    UINT id = 0;
    WORD length = 0;
    file.ReadID4(id);  // the first pass checked every header and length
    file.ReadU2(length);
    UINT behaviour = 0;
    if (Begins(id, "PRE")) {
      if (!ReadBehaviour(length, behaviour)) return SizeMismatch();
      channel.SetPreBehaviour(behaviour);
    } else if (id == LWOID("POST")) {
      if (!ReadBehaviour(length, behaviour)) return SizeMismatch();
      channel.SetPostBehaviour(behaviour);
    } else if (Begins(id, "KEY") && !keysRead) {
      // The keys and their spans come in a row from the first KEY on. They stand in the order
      // the file lists them, whatever their times, as a scene's envelopes do.
      file.Restore(subChunk);
      // All counted keys are read as one run. With three KEY chunks, there are three KEY/SPAN
      // reads from the first KEY on, and any other sub-chunk between them fails with a
      // KEY-expected warning.
      for (UINT i = 0; i < keyCount; ++i) {
        KeyData key;
        // A time that is not a number has no place on the channel's time line.
        if (ReadKeyAndSpan(key) == 0 || !std::isfinite(key.time)) {
          Warn("WARNING!!! - Can't Read Key In ENVL For: %s\n");
          return 0;
        }
        channel.AppendKeyData(key.value, key.time, key.shape, key.tension, key.continuity,
                              key.bias, key.params[0], key.params[1], key.params[2],
                              key.params[3]);
      }
      keysRead = true;
    } else {
      // SPAN and unknown sub-chunks outside the run are skipped by their length.
      file.Skip(length);
    }
  }
  // 1 even when the envelope has no KEY at all.
  return 1;
}

bool LWOEnvelopeReader::ReadBehaviour(UINT length, UINT& behaviour) {
  LWOStream& file = m_state.file;
  LWOStream::Region region;
  WORD value = 0;
  // A length under 2 fails. Bytes after the U2 are skipped when the region is left.
  if (!file.Enter(length, region) || !file.ReadU2(value)) return false;
  file.Leave(region);
  behaviour = value;
  return true;
}

UINT LWOEnvelopeReader::ReadKeyAndSpan(KeyData& key) {
  LWOStream& file = m_state.file;
  UINT id = 0;
  WORD length = 0;
  LWOStream::Region region;
  if (!file.ReadID4(id) || !Begins(id, "KEY")) {
    Warn("WARNING!!! - A KEY Chunk Expected When Reading ENVL For: %s But Found: %s\n",
         LWOIDText(id).text);
    return 0;
  }
  // A KEY needs at least its two floats; any further bytes are skipped by Leave. A time of 0.5 at
  // 30 frames per second becomes frame 15.
  if (!file.ReadU2(length) || length < kKeyLayout || !file.Enter(length, region) ||
      !file.ReadF4(key.time) || !file.ReadF4(key.value))
    return SizeMismatch();
  file.Leave(region);
  key.time *= m_state.framesPerSecond;
  return ReadSpan(key);
}

UINT LWOEnvelopeReader::ReadSpan(KeyData& key) {
  LWOStream& file = m_state.file;
  UINT id = 0;
  WORD length = 0;
  LWOStream::Region region;
  if (!file.ReadID4(id) || id != LWOID("SPAN")) {
    Warn("WARNING!!! - A SPAN Chunk Expected When Reading ENVL For: %s But Found: %s\n",
         LWOIDText(id).text);
    return 0;
  }
  UINT shape = 0;
  if (!file.ReadU2(length) || length < kShapeLayout || !file.Enter(length, region) ||
      !file.ReadID4(shape))
    return SizeMismatch();
  // A length of 20 gives 4 parameters, and so does 22, whose spare bytes Leave skips. A length of
  // 24 gives 5 and is refused.
  const UINT parameters = (length - kShapeLayout) / 4;
  if (parameters > kMaxSpanParameters) {
    Warn("WARNING!!! - Can't Read SPAN Chunk In ENVL For: %s Coz The Number Of Parameters "
         "Exceeds 4\n");
    return 0;
  }
  struct Shape {
    UINT id;
    UINT number;
  };
  static constexpr Shape kShapes[] = {{LWOID("HERM"), KEY_SHAPE_HERMITE},
                                      {LWOID("BEZI"), KEY_SHAPE_BEZIER},
                                      {LWOID("LINE"), KEY_SHAPE_LINEAR},
                                      {LWOID("STEP"), KEY_SHAPE_STEPPED},
                                      {LWOID("BEZ2"), KEY_SHAPE_BEZIER2D}};
  // An unknown shape ID keeps KeyData's default TCB shape with zero tension, continuity and bias,
  // and its parameters are skipped by Leave. A known shape reads as many parameters as the length
  // holds.
  if (Begins(shape, "TCB")) {
    // Tension, continuity and bias, whatever the length says beyond them.
    if (parameters < kTCBParameters || !file.ReadF4(key.tension) ||
        !file.ReadF4(key.continuity) || !file.ReadF4(key.bias))
      return SizeMismatch();
    key.shape = KEY_SHAPE_TCB;
  } else {
    for (const Shape& known : kShapes) {
      if (known.id != shape) continue;
      key.shape = known.number;
      for (UINT i = 0; i < parameters; ++i) file.ReadF4(key.params[i]);
    }
  }
  // Moves past any bytes of the SPAN not read.
  file.Leave(region);
  return 1;
}
