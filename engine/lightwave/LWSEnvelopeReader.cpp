/*
 * Reads the envelope blocks of a LightWave scene file, appending each key to a channel envelope. A
 * block is a "{ Envelope" line, a key count, that many "Key" lines, a "Behaviors" line and a
 * closing brace. ReadMotion walks a motion's lines up to an empty one and sends each "Channel"
 * line's envelope to ReadEnvelope, while ReadValue reads either a constant or such an envelope.
 * Every line comes from the shared line reader m_file, which is given the announcing line's number
 * for its messages. Malformed input ends in m_file's Stop.
 */
#include "lightwave/LWSEnvelopeReader.h"

#include <cmath>
#include <cstring>

#include "lightwave/LWSFields.h"
#include "lightwave/LWSLineReader.h"
#include "scene/ChannelEnvelope.h"
#include "scene/ImportEnvelope.h"
#include "scene/Key.h"
#include "scene/Motion.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

// The first non-space character, when a decimal digit, is the kind. The next `digits` characters
// are read as hexadecimal into index, stopping at the first that is not. With 7 digits, "10000003"
// gives kind 1 and index 3, and an empty or all-space text gives 0 and 0.
void ParseID(const char* text, UINT digits, UINT& kind, UINT& index) {
  while (*text == ' ') ++text;
  kind = (*text >= '0' && *text <= '9') ? static_cast<UINT>(*text - '0') : 0;
  index = 0;
  if (*text == '\0') return;
  for (UINT i = 1; i <= digits; ++i) {
    const char c = text[i];
    UINT digit;
    if (c >= '0' && c <= '9') digit = static_cast<UINT>(c - '0');
    else if (c >= 'A' && c <= 'F') digit = static_cast<UINT>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f') digit = static_cast<UINT>(c - 'a' + 10);
    else return;
    index = index * 16 + digit;
  }
}

}  // namespace

void LWSEnvelopeReader::Malformed() const {
  m_file.Stop(kLwsTitle, "Unknown Envelope Format: %s\n", m_file.Line());
}

UINT LWSEnvelopeReader::ReadEnvelope(CChannelEnvelope& channel) {
  // The line that announced the envelope (a "Channel" line, a key with "(envelope)") names it.
  const UINT announced = m_file.LineNumber();
  m_file.ReadLine("The \"{ Envelope\" Line Of The Envelope", announced);
  if (!m_file.Begins("{ Envelope")) Malformed();
  m_file.ReadLine("The Key Count Of The Envelope", announced);
  int count = LWSFields::ReadInt(Column(m_file.Line(), 2));
  if (count < 0) Malformed();
  // A count of zero still reads one key line.
  if (count == 0) count = 1;

  // The keys stand in the order the file lists them, whatever their times, as the engine's
  // own files keep them.
  channel.RemoveAllKeys();
  for (int i = 0; i < count; ++i) {
    m_file.ReadLine("A \"Key\" Line Of The Envelope", announced);
    LWSKey key;
    ReadEnvelopeKey(m_file.Line(), m_framesPerSecond, key);
    // A time that is not a number has no place on the channel's time line.
    if (!std::isfinite(key.time)) Malformed();
    channel.AppendKeyData(key.value, key.time, key.shape, key.params[0], key.params[1],
                          key.params[2], key.params[3], key.params[4], key.params[5], 0.0f);
  }

  m_file.ReadLine("The \"Behaviors\" Line Of The Envelope", announced);
  const char* behaviours = Column(m_file.Line(), 2);
  if (std::strncmp(behaviours, "Behaviors", 9) != 0)
    m_file.Stop(kLwsTitle, "Wrong File Format: Behaviors Expected: %s", m_file.Line());
  LWSFields fields(behaviours);
  channel.SetPreBehaviour(static_cast<UINT>(fields.Int()));
  channel.SetPostBehaviour(static_cast<UINT>(fields.Int()));

  m_file.ReadLine("The \"}\" Closing The Envelope", announced);
  if (m_file.Line()[0] != '}')
    m_file.Stop(kLwsTitle, "Wrong File Format: } for Envelope Expected: %s", m_file.Line());

  m_file.MarkEnvelopeRead();
  return 1;
}

UINT LWSEnvelopeReader::ReadEnvelopeKey(const char* line, float framesPerSecond, LWSKey& key) {
  key = LWSKey();
  const char* word = Column(line, 2);
  if (std::strncmp(word, "Key", 3) != 0) return 0;
  LWSFields fields(word);
  key.value = fields.Float();
  // Key times are given in seconds and kept in frames: 0.5 at 30 frames per second becomes 15.
  key.time = fields.Float() * framesPerSecond;
  key.shape = static_cast<UINT>(fields.Int());
  for (float& param : key.params) param = fields.Float();
  return 1;
}

UINT LWSEnvelopeReader::ReadMotion(CMotion& motion, const char* owner) {
  const auto fail = [this, owner](int channel) {
    const unsigned long number = static_cast<UINT>(channel);
    if (owner == nullptr) m_file.Stop(kLwsTitle, "Can't Get Channel %lu Motion", number);
    m_file.Stop(kLwsTitle, "Can't Get Channel %lu Motion In %s", number, owner);
  };
  const UINT named = m_file.LineNumber();
  // Lines other than NumChannels and Channel are read and passed over.
  while (!m_file.IsEmptyLine()) {
    m_file.ReadLine("The Empty Line Ending The Motion", named);
    if (m_file.Begins("NumChannels")) {
      const int count = LWSFields(m_file.Line()).Int();
      // The count may equal MOTION_CHANNELS, while a channel number must stay below it.
      if (count < 0 || count > static_cast<int>(MOTION_CHANNELS)) fail(count);
      motion.SetNumberOfChannels(static_cast<UINT>(count));
    } else if (m_file.Begins("Channel")) {
      const int channel = LWSFields(m_file.Line()).Int();
      if (channel < 0 || channel >= static_cast<int>(MOTION_CHANNELS)) fail(channel);
      ReadEnvelope(*motion.GetChannel(static_cast<UINT>(channel)));
    }
  }
  return 1;
}

void LWSEnvelopeReader::ReadValue(ImportEnvelope& target, bool enveloped, const char* constant) {
  target.isEnvelope = enveloped ? 1 : 0;
  if (enveloped)
    ReadEnvelope(target.channel);
  else
    target.value = LWSFields::ReadFloat(constant);
}

void LWSEnvelopeReader::ReadValue(ImportEnvelope& target, const char* field) {
  // A field starting with "(envelope)" means the value's envelope follows on the next lines; any
  // other field is parsed as a constant.
  ReadValue(target, std::strncmp(field, "(envelope)", 10) == 0, field);
}

CVector3 LWSEnvelopeReader::ReadPivotRotation(const char* line, CMotion& motion) {
  LWSFields fields(line);
  float angles[3];
  for (float& angle : angles) angle = fields.Float() * kDegreesToRadians;
  // Each key of the heading channel and the two channels after it is shifted by the matching angle
  // in radians.
  for (UINT i = 0; i < 3; ++i) {
    for (CKey* key = motion.GetChannel(MOTION_HEADING + i)->FirstKey(); key != nullptr;
         key = key->Next())
      key->AddValue(angles[i]);
  }
  return CVector3(angles[0], angles[1], angles[2]);
}

void LWSEnvelopeReader::ParseItemID(const char* text, UINT& kind, UINT& index) {
  ParseID(text, 7, kind, index);
}

void LWSEnvelopeReader::ParseBoneItemID(const char* text, UINT& kind, UINT& index) {
  ParseID(text, 3, kind, index);
}
