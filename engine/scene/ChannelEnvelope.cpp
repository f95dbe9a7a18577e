/*
 * Evaluates one float channel at a given time and keeps the keyed list that feeds it. EvalEnvelope
 * first settles times outside the key range by the pre or post behaviour: reset, hold, wrap,
 * mirror, wrap with a value offset, or straight-line extrapolation. It then walks the list to the
 * span holding the time and interpolates with the shape of the key that ends the span. Unlink and
 * LinkAfter maintain the list and keep m_pFirstKey, m_pLastKey, the count and each key's owner in
 * step. AddKey and MoveKey insert by time, while AppendKey links at the end whatever the time.
 */
#include "scene/ChannelEnvelope.h"

#include <cmath>

#include "core/FatalError.h"
#include "scene/Key.h"

namespace {
// Message handed with kNoMemoryTitle to NewOrFatal each time a key is allocated in this file.
const char kNoKey[] = "Can't Allocate Memory For Key";

constexpr float kOneThird = 0.33333334f;
// How close, in time units, the bisection in Bez2Value must bring the curve's time to the wanted
// time.
constexpr float kBezierTolerance = 0.0001f;

struct WrappedTime {
  float time;
  double cycles;  // how many whole key ranges lie between the first key and the time
};

// Brings v into [lo, hi) by whole multiples of the key range, measured from lo so that a first
// key away from time 0 does not shift the phase.
WrappedTime WrapTime(float v, float lo, float hi) {
  // Example: keys from 1 to 3 and v = 6.5 give range 2, fromFirst 5.5, cycles 2 and time 2.5; v =
  // 0 gives cycles -1 and time 2. A zero range, possible when file-ordered keys put the first and
  // last at one time, returns lo with no cycles.
  const float range = hi - lo;
  if (range == 0.0f) return {lo, 0.0};
  const float fromFirst = v - lo;
  const double cycles = std::floor(static_cast<double>(fromFirst) / range);
  return {lo + (fromFirst - range * static_cast<float>(cycles)), cycles};
}

// Keys stand in the order their file gave them, so two of them may share a time: the span
// between them has no length and adds nothing, instead of dividing by zero.
float SpanRatio(float part, float whole) { return whole != 0.0f ? part / whole : 0.0f; }

// Even cycles run forwards; negative counts work too, since fmod(-1, 2) is -1 (odd) and fmod(-2,
// 2) is zero (even).
bool IsOddCycle(double cycles) { return std::fmod(cycles, 2.0) != 0.0; }

// The tangent leaving key0 toward key1, chosen by key0's shape; linear, stepped and unknown shapes
// give 0. TCB builds it from the neighbouring value differences weighted by tension, continuity
// and bias; with all three at 0 and no previous key it is just delta. Hermite and Bezier take the
// stored Param(1). When a previous key exists, the ratio of this span to the two-span length
// rescales it: keys at 0, 1 and 3 give 2/3.
float OutgoingTangent(const CKey& key0, const CKey& key1) {
  const float delta = key1.Value() - key0.Value();
  const CKey* previous = key0.Prev();
  switch (key0.Shape()) {
    case KEY_SHAPE_TCB: {
      const float a = (1.0f - key0.Tension()) * (1.0f + key0.Continuity()) * (1.0f + key0.Bias());
      const float b = (1.0f - key0.Tension()) * (1.0f - key0.Continuity()) * (1.0f - key0.Bias());
      if (previous == nullptr) return 0.5f * (a + b) * delta;
      return SpanRatio(key1.Time() - key0.Time(), key1.Time() - previous->Time()) *
             (a * (key0.Value() - previous->Value()) + b * delta);
    }
    case KEY_SHAPE_HERMITE:
    case KEY_SHAPE_BEZIER: {
      float tangent = key0.Param(1);
      if (previous != nullptr)
        tangent *= SpanRatio(key1.Time() - key0.Time(), key1.Time() - previous->Time());
      return tangent;
    }
    default:
      return 0.0f;
  }
}

// The tangent arriving at key1, chosen by key1's shape and built as OutgoingTangent mirrored: the
// next key replaces the previous one, continuity's sign flips in both weights, and Hermite and
// Bezier read Param(0). A linear key1 gives delta divided by the span's time length; stepped and
// unknown shapes give 0.
float IncomingTangent(const CKey& key0, const CKey& key1) {
  const float delta = key1.Value() - key0.Value();
  const CKey* next = key1.Next();
  switch (key1.Shape()) {
    case KEY_SHAPE_TCB: {
      const float a = (1.0f - key1.Tension()) * (1.0f - key1.Continuity()) * (1.0f + key1.Bias());
      const float b = (1.0f - key1.Tension()) * (1.0f + key1.Continuity()) * (1.0f - key1.Bias());
      if (next == nullptr) return 0.5f * (a + b) * delta;
      return SpanRatio(key1.Time() - key0.Time(), next->Time() - key0.Time()) *
             (b * (next->Value() - key1.Value()) + a * delta);
    }
    case KEY_SHAPE_HERMITE:
    case KEY_SHAPE_BEZIER: {
      float tangent = key1.Param(0);
      if (next != nullptr)
        tangent *= SpanRatio(key1.Time() - key0.Time(), next->Time() - key0.Time());
      return tangent;
    }
    case KEY_SHAPE_LINEAR:
      return SpanRatio(delta, key1.Time() - key0.Time());
    default:
      return 0.0f;
  }
}

// The cubic Bezier through four control values, in power form.
float Cubic(float p0, float p1, float p2, float p3, float s) {
  // Coefficients of the same curve in powers of s: at s = 0.5 the result is (p0 + 3 p1 + 3 p2 +
  // p3) / 8, and at s = 0 and 1 it is p0 and p3.
  const float c = 3.0f * (p1 - p0);
  const float b = 3.0f * (p2 - p1) - c;
  const float a = p3 - p0 - c - b;
  return a * s * s * s + b * s * s + c * s + p0;
}

// Interpolates a span ending in a BEZIER2D key, with (time, value) control points: key0, key0's
// outgoing handle, key1's incoming handle from its Param(0) and Param(1) offsets, and key1. A
// BEZIER2D key0 gives its handle as the offsets Param(2) and Param(3). Any other key0 puts it a
// third of the way along the span, at a third of its outgoing tangent. The time curve is inverted
// by bisection, and the value curve is read at the same parameter.
float Bez2Value(const CKey& key0, const CKey& key1, float time) {
  float outTime, outValue;
  if (key0.Shape() == KEY_SHAPE_BEZIER2D) {
    outTime = key0.Time() + key0.Param(2);
    outValue = key0.Value() + key0.Param(3);
  } else {
    outTime = key0.Time() + (key1.Time() - key0.Time()) * kOneThird;
    outValue = key0.Value() + OutgoingTangent(key0, key1) * kOneThird;
  }
  const float inTime = key1.Time() + key1.Param(0);
  const float inValue = key1.Value() + key1.Param(1);

  // Bisection for the curve parameter whose time is the wanted time. Large times cannot always
  // reach the tolerance in float, so the search also ends when the interval stops shrinking.
  float low = 0.0f, high = 1.0f;
  float s = low + (high - low) * 0.5f;
  float x = Cubic(key0.Time(), outTime, inTime, key1.Time(), s);
  while (std::fabs(time - x) > kBezierTolerance) {
    // A curve time not above the wanted time means the parameter must grow, so the lower end moves
    // up.
    if (!(x > time))
      low = s;
    else
      high = s;
    const float middle = low + (high - low) * 0.5f;
    // Once float can no longer split the interval, the midpoint equals an end; the current s is
    // kept and the value read there.
    if (!(middle > low && middle < high)) break;
    s = middle;
    x = Cubic(key0.Time(), outTime, inTime, key1.Time(), s);
  }
  // The value curve shares the parameter of the time curve, so the s found for the time applies
  // unchanged.
  return Cubic(key0.Value(), outValue, inValue, key1.Value(), s);
}

// The linear behaviour before the first key. False when the first key's shape has no line, in
// which case the caller interpolates at the time as it is.
bool ExtrapolateBefore(const CKey& first, float time, float* value) {
  // EvalEnvelope extrapolates only when the first and last keys differ, so a second key exists
  // here.
  const CKey& second = *first.Next();
  switch (first.Shape()) {
    // Continues the outgoing tangent as a straight line whose slope is the tangent divided by the
    // span's time length: a tangent of 4 across a span of 2 changes the value by 2 per time unit.
    case KEY_SHAPE_TCB:
    case KEY_SHAPE_HERMITE:
    case KEY_SHAPE_BEZIER:
      *value = first.Value() + SpanRatio((time - first.Time()) * OutgoingTangent(first, second),
                                         second.Time() - first.Time());
      return true;
    // The line through the first two keys, extended backwards.
    case KEY_SHAPE_LINEAR:
      *value = second.Value() + SpanRatio((time - second.Time()) * (first.Value() - second.Value()),
                                          first.Time() - second.Time());
      return true;
    case KEY_SHAPE_STEPPED:
      *value = first.Value();
      return true;
    // The slope is the line between the key's two handles, taking Param(0) and Param(1) as one
    // time and value offset and Param(2) and Param(3) as the other; handles at (-1, -2) and (1, 2)
    // give slope 2.
    case KEY_SHAPE_BEZIER2D: {
      // Handles with no time extent give no slope; the key's value stands.
      const float run = first.Param(0) - first.Param(2);
      *value = run == 0.0f ? first.Value()
                           : first.Value() + (time - first.Time()) * (first.Param(1) - first.Param(3)) / run;
      return true;
    }
    default:
      // Unknown shapes report false, and the caller interpolates at the unwrapped time.
      return false;
  }
}

// Mirror of ExtrapolateBefore at the end of the list: the last key's incoming tangent, the line
// through the last two keys, the last value held, or the slope between the last key's handles. Its
// Prev exists for the same reason.
bool ExtrapolateAfter(const CKey& last, float time, float* value) {
  const CKey& previous = *last.Prev();
  switch (last.Shape()) {
    case KEY_SHAPE_TCB:
    case KEY_SHAPE_HERMITE:
    case KEY_SHAPE_BEZIER:
      *value = last.Value() + SpanRatio((time - last.Time()) * IncomingTangent(previous, last),
                                        last.Time() - previous.Time());
      return true;
    case KEY_SHAPE_LINEAR:
      *value = previous.Value() +
               SpanRatio((time - previous.Time()) * (last.Value() - previous.Value()),
                         last.Time() - previous.Time());
      return true;
    case KEY_SHAPE_STEPPED:
      *value = last.Value();
      return true;
    case KEY_SHAPE_BEZIER2D: {
      const float run = last.Param(2) - last.Param(0);
      *value = run == 0.0f ? last.Value()
                           : last.Value() + (time - last.Time()) * (last.Param(3) - last.Param(1)) / run;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

// Keys in the list belong to the channel and are freed with it.
CChannelEnvelope::~CChannelEnvelope() { FreeKeys(); }

// The result goes to m_fValue, read through GetValue. With no keys it is 0, and a single key gives
// its value at any time whatever the behaviours.
void CChannelEnvelope::EvalEnvelope(float time) {
  if (m_pFirstKey == nullptr) {
    m_fValue = 0.0f;
    return;
  }
  const CKey& first = *m_pFirstKey;
  const CKey& last = *m_pLastKey;
  if (m_pFirstKey == m_pLastKey) {
    m_fValue = first.Value();
    return;
  }

  float offset = 0.0f;
  const bool before = time < first.Time();
  const bool after = time > last.Time();
  if (before || after) {
    // Only times strictly outside the keys consult a behaviour; a time equal to the first or last
    // key interpolates normally. An unknown behaviour value falls through and interpolates at the
    // time as given.
    const UINT behaviour = before ? m_dwPreBehaviour : m_dwPostBehaviour;
    switch (behaviour) {
      case BEHAVIOUR_RESET:
        m_fValue = 0.0f;
        return;
      case BEHAVIOUR_CONSTANT:
        m_fValue = before ? first.Value() : last.Value();
        return;
      case BEHAVIOUR_REPEAT:
        time = WrapTime(time, first.Time(), last.Time()).time;
        break;
      case BEHAVIOUR_OSCILLATE: {
        const WrappedTime wrapped = WrapTime(time, first.Time(), last.Time());
        // Odd cycles run backwards: mirror the time inside the key range.
        time = IsOddCycle(wrapped.cycles) ? first.Time() + last.Time() - wrapped.time
                                          : wrapped.time;
        break;
      }
      case BEHAVIOUR_OFFSET: {
        const WrappedTime wrapped = WrapTime(time, first.Time(), last.Time());
        time = wrapped.time;
        // Each whole range shifts the value by the rise from first to last key: keys valued 10 and
        // 20 with two cycles add 20, and a time one range before the start subtracts 10.
        offset = static_cast<float>(wrapped.cycles) * (last.Value() - first.Value());
        break;
      }
      case BEHAVIOUR_LINEAR: {
        float value;
        if (before ? ExtrapolateBefore(first, time, &value) : ExtrapolateAfter(last, time, &value)) {
          m_fValue = value;
          return;
        }
        break;
      }
      default:
        break;
    }
  }

  // The interval that holds the time; a time not comparable with the keys ends on the last one.
  const CKey* key0 = m_pFirstKey;
  while (key0->Next() != nullptr && !(key0->Next()->Time() >= time)) key0 = key0->Next();
  // key0 stops just before the first key at or after the time: keys at 0, 1 and 3 with time 2 give
  // the span from 1 to 3. A time before the first key gets the first span, and one past the last
  // key reaches the end with no next.
  const CKey* key1 = key0->Next();
  // With no next key the time lies past the last key, so the last two keys form the span and the
  // curve carries on beyond them.
  if (key1 == nullptr) {
    key1 = key0;
    key0 = key1->Prev() != nullptr ? key1->Prev() : key1;
  }
  // Exact key times return the stored value, which also skips SpanRatio on a span of zero length.
  if (time == key0->Time()) {
    m_fValue = key0->Value() + offset;
    return;
  }
  if (time == key1->Time()) {
    m_fValue = key1->Value() + offset;
    return;
  }

  const float u = SpanRatio(time - key0->Time(), key1->Time() - key0->Time());
  // The shape of the key ending the span picks the curve, so a linear second key makes the span
  // linear whatever the first key is.
  switch (key1->Shape()) {
    case KEY_SHAPE_TCB:
    case KEY_SHAPE_HERMITE:
    case KEY_SHAPE_BEZIER: {
      // Cubic Hermite weights: at u = 0.5 they are h1 = h2 = 0.5, h3 = 0.125 and h4 = -0.125. At u
      // = 0 only h1 remains and at u = 1 only h2, so the curve passes through both keys.
      const float u2 = u * u, u3 = u2 * u;
      const float h2 = 3.0f * u2 - 2.0f * u3;
      const float h1 = 1.0f - h2;
      const float h3 = u3 - 2.0f * u2 + u;
      const float h4 = u3 - u2;
      m_fValue = h3 * OutgoingTangent(*key0, *key1) + h4 * IncomingTangent(*key0, *key1) +
                 h1 * key0->Value() + h2 * key1->Value() + offset;
      return;
    }
    case KEY_SHAPE_LINEAR:
      m_fValue = key0->Value() + u * (key1->Value() - key0->Value()) + offset;
      return;
    // Stepped holds the earlier key's value until the next key's time.
    case KEY_SHAPE_STEPPED:
      m_fValue = key0->Value() + offset;
      return;
    case KEY_SHAPE_BEZIER2D:
      m_fValue = Bez2Value(*key0, *key1, time) + offset;
      return;
    default:
      m_fValue = offset;
      return;
  }
}

// Exact float comparison, returning the first match in list order; a list read from a file may
// hold several keys at one time, and a NaN time never matches.
CKey* CChannelEnvelope::FindKey(float time) const {
  for (CKey* key = m_pFirstKey; key != nullptr; key = key->m_pNext)
    if (key->m_fTime == time) return key;
  return nullptr;
}

CKeyInterface* CChannelEnvelope::GetKey(float time) { return FindKey(time); }

// Walks index links from the front, so the cost grows with the index; an out-of-range index gives
// null.
CKeyInterface* CChannelEnvelope::GetKey(UINT index) {
  if (index >= m_dwNumberOfKeys) return nullptr;
  CKey* key = m_pFirstKey;
  for (UINT i = 0; i < index; ++i) key = key->m_pNext;
  return key;
}

// A key not in this channel gives null from TakeKey, so nothing is deleted and 0 is returned.
UINT CChannelEnvelope::RemoveKey(CKeyInterface* key) {
  CKey* taken = TakeKey(key);
  delete taken;
  return taken != nullptr ? 1 : 0;
}

// Only the first key at that time is removed.
UINT CChannelEnvelope::RemoveKeyAtTime(float time) { return RemoveKey(FindKey(time)); }

// The search rejects keys of other channels, and pointers to no key at all, before any link is
// touched.
CKey* CChannelEnvelope::TakeKey(CKeyInterface* key) {
  for (CKey* candidate = m_pFirstKey; candidate != nullptr; candidate = candidate->m_pNext)
    if (candidate == key) {
      Unlink(candidate);
      return candidate;
    }
  return nullptr;
}

UINT CChannelEnvelope::GetKeyData(float time, float* value, UINT* shape, float* tension,
                                  float* continuity, float* bias, float* param0, float* param1,
                                  float* param2, float* param3) {
  const CKey* key = FindKey(time);
  if (key == nullptr) return 0;
  if (value != nullptr) *value = key->m_fValue;
  if (shape != nullptr) *shape = key->m_dwShape;
  if (tension != nullptr) *tension = key->m_fTension;
  if (continuity != nullptr) *continuity = key->m_fContinuity;
  if (bias != nullptr) *bias = key->m_fBias;
  float* params[] = {param0, param1, param2, param3};
  for (int i = 0; i < 4; ++i)
    if (params[i] != nullptr) *params[i] = key->m_fParams[i];
  return 1;
}

UINT CChannelEnvelope::SetKeyData(float value, float time, UINT shape, float tension,
                                  float continuity, float bias, float param0, float param1,
                                  float param2, float param3) {
  // The time only finds the key and is left unchanged, so the list order stays as it was.
  CKey* key = FindKey(time);
  if (key == nullptr) return 0;
  key->SetFields(value, shape, tension, continuity, bias, param0, param1, param2, param3);
  return 1;
}

UINT CChannelEnvelope::AddKey(CKeyInterface* keyInterface) {
  // Keys of another implementation fail the cast; a key with an owner is still in a channel.
  CKey* key = dynamic_cast<CKey*>(keyInterface);
  if (key == nullptr || key->m_pOwner != nullptr) return 0;
  return InsertByTime(key) ? 1 : 0;
}

UINT CChannelEnvelope::AddKeyData(float value, float time, UINT shape, float tension,
                                  float continuity, float bias, float param0, float param1,
                                  float param2, float param3) {
  CKey* key = NewOrFatal<CKey>(kNoMemoryTitle, kNoKey, value, time, shape, tension, continuity,
                              bias, param0, param1, param2, param3);
  // A refused new key is freed here, since no caller holds it.
  if (InsertByTime(key)) return 1;
  delete key;
  return 0;
}

UINT CChannelEnvelope::AppendKey(CKeyInterface* keyInterface) {
  CKey* key = dynamic_cast<CKey*>(keyInterface);
  if (key == nullptr || key->m_pOwner != nullptr) return 0;
  // No time check, so the list keeps the order the keys arrive in; on an empty list m_pLastKey is
  // null and the key becomes the first.
  LinkAfter(key, m_pLastKey);
  return 1;
}

UINT CChannelEnvelope::AppendKeyData(float value, float time, UINT shape, float tension,
                                     float continuity, float bias, float param0, float param1,
                                     float param2, float param3) {
  return AppendKey(NewOrFatal<CKey>(kNoMemoryTitle, kNoKey, value, time, shape, tension,
                                    continuity, bias, param0, param1, param2, param3));
}

// The key is the caller's until AddKey or AppendKey takes it.
CKeyInterface* CChannelEnvelope::CreateKey() { return NewOrFatal<CKey>(kNoMemoryTitle, kNoKey); }

UINT CChannelEnvelope::RemoveAllKeys() {
  FreeKeys();
  m_fValue = 0.0f;
  // Both behaviours go back to the defaults a new channel starts with.
  m_dwPreBehaviour = m_dwPostBehaviour = BEHAVIOUR_CONSTANT;
  return 1;
}

UINT CChannelEnvelope::CopyTo(CChannelEnvelope& target) const {
  // Copying onto itself would free the source keys, so it reports success and changes nothing.
  if (&target == this) return 1;
  CKey* copyFirst = nullptr;
  CKey* copyLast = nullptr;
  // The copies are chained among themselves first, and the target's old keys are freed only
  // afterwards, so the target's list is replaced in one step.
  for (const CKey* source = m_pFirstKey; source != nullptr; source = source->m_pNext) {
    CKey* copy = NewOrFatal<CKey>(kNoMemoryTitle, kNoKey, source->m_fValue, source->m_fTime,
                                  source->m_dwShape, source->m_fTension, source->m_fContinuity,
                                  source->m_fBias, source->m_fParams[0], source->m_fParams[1],
                                  source->m_fParams[2], source->m_fParams[3]);
    copy->m_pOwner = &target;
    copy->m_pPrev = copyLast;
    (copyLast != nullptr ? copyLast->m_pNext : copyFirst) = copy;
    copyLast = copy;
  }
  target.FreeKeys();
  target.m_pFirstKey = copyFirst;
  target.m_pLastKey = copyLast;
  // The copy has as many keys as the source, so the count carries over.
  target.m_dwNumberOfKeys = m_dwNumberOfKeys;
  target.m_fValue = m_fValue;
  target.m_dwPreBehaviour = m_dwPreBehaviour;
  target.m_dwPostBehaviour = m_dwPostBehaviour;
  return 1;
}

// Each neighbour's link, or the channel's first or last pointer when the key sits at that end,
// skips over the key. Clearing the owner lets AddKey and AppendKey accept the key again.
void CChannelEnvelope::Unlink(CKey* key) {
  (key->m_pPrev != nullptr ? key->m_pPrev->m_pNext : m_pFirstKey) = key->m_pNext;
  (key->m_pNext != nullptr ? key->m_pNext->m_pPrev : m_pLastKey) = key->m_pPrev;
  key->m_pPrev = key->m_pNext = nullptr;
  key->m_pOwner = nullptr;
  --m_dwNumberOfKeys;
}

// A null previous links the key at the front; on an empty list next is null too, so the key
// becomes both first and last.
void CChannelEnvelope::LinkAfter(CKey* key, CKey* previous) {
  CKey* next = previous != nullptr ? previous->m_pNext : m_pFirstKey;
  key->m_pPrev = previous;
  key->m_pNext = next;
  (previous != nullptr ? previous->m_pNext : m_pFirstKey) = key;
  (next != nullptr ? next->m_pPrev : m_pLastKey) = key;
  key->m_pOwner = this;
  ++m_dwNumberOfKeys;
}

// Example with keys at 1 and 3: time 2 links after 1 and time 5 after 3, while 3 and 0.5 find no
// place and give false. A NaN time fails every comparison and is refused.
bool CChannelEnvelope::InsertByTime(CKey* key) {
  if (m_pFirstKey == nullptr) {
    LinkAfter(key, nullptr);
    return true;
  }
  // Only keys strictly after a key of the list find a place: an equal time would break the
  // strict order, and the first key is never displaced.
  for (CKey* current = m_pFirstKey; current != nullptr; current = current->m_pNext) {
    if (!(current->m_fTime < key->m_fTime)) continue;
    if (current->m_pNext == nullptr || current->m_pNext->m_fTime > key->m_fTime) {
      LinkAfter(key, current);
      return true;
    }
  }
  return false;
}

void CChannelEnvelope::MoveKey(CKey* key, float time) {
  if (time == key->m_fTime) return;
  // A NaN time or one another key holds would leave no strict order to keep.
  if (std::isnan(time) || FindKey(time) != nullptr) return;
  // Unlink clears the owner, and LinkAfter sets it back.
  Unlink(key);
  key->m_fTime = time;
  // Unlike InsertByTime, the key may land in front: previous stays null when no remaining key is
  // earlier, and LinkAfter then makes it the first.
  CKey* previous = nullptr;
  for (CKey* current = m_pFirstKey; current != nullptr && current->m_fTime < time;
       current = current->m_pNext)
    previous = current;
  LinkAfter(key, previous);
}

void CChannelEnvelope::FreeKeys() {
  CKey* key = m_pFirstKey;
  while (key != nullptr) {
    // The next link is read before the delete, since the key's memory is gone after it.
    CKey* next = key->m_pNext;
    key->m_pOwner = nullptr;
    delete key;
    key = next;
  }
  m_pFirstKey = m_pLastKey = nullptr;
  m_dwNumberOfKeys = 0;
}
