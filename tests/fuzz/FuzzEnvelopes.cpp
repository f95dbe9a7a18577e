/*
 * StepScene finds every motion and envelope a loaded scene holds and passes each to StepMotion or
 * StepEnvelope, and both of those hand each channel they reach to StepChannel. StepChannel follows
 * the key list from key 0, collects at most kSteppedKeys key times, and evaluates the channel at
 * frames built from those times. Meshes and lights are also cast to their concrete engine types,
 * because the interfaces do not reach a mesh's second motion or a light's role envelopes. No state
 * is kept between calls.
 */
#include "FuzzEnvelopes.h"

#include <algorithm>
#include <vector>

#include "ZKDXInterface.h"
#include "scene/Bone.h"
#include "scene/Light.h"
#include "scene/Mesh.h"

namespace {

constexpr unsigned kSteppedKeys = 16;
// Higher than any channel the engine names, so that every channel a surface keys is reached.
constexpr UINT kMaterialChannels = 32;

}  // namespace

void StepChannel(CChannelEnvelopeInterface& channel) {
  // Times are kept in list order, not sorted, so the midpoints taken later follow the file's
  // order.
  std::vector<float> times;
  for (CKeyInterface* key = channel.GetKey(UINT{0}); key != nullptr && times.size() < kSteppedKeys;
       key = key->GetNextKey())
    times.push_back(key->GetKeyTime());
  // A channel with no keys is still evaluated once, so that evaluating an empty key list is also
  // exercised.
  if (times.empty()) {
    channel.EvalEnvelope(0.0f);
    return;
  }
  // Both ends come from a search rather than from the first and last key, because the list order
  // need not be the time order.
  const auto [lowest, highest] = std::minmax_element(times.begin(), times.end());
  // Beyond both ends by more than a whole span, where the behaviours repeat, oscillate or
  // carry on.
  const float span = *highest - *lowest + 1.0f;
  std::vector<float> frames = {*lowest - 2.5f * span, *lowest - 0.5f, *highest + 0.5f,
                               *highest + 2.5f * span};
  for (size_t i = 0; i < times.size(); ++i) {
    frames.push_back(times[i]);
    // A midpoint lies between neighbours in list order, so it can fall backwards in time; for the
    // keys 5 then 1 it is 3.
    if (i + 1 < times.size()) frames.push_back(times[i] + (times[i + 1] - times[i]) / 2.0f);
  }
  for (float frame : frames) channel.EvalEnvelope(frame);
}

void StepEnvelope(CEnvelopeInterface* envelope) {
  if (envelope == nullptr) return;
  if (CChannelEnvelopeInterface* channel = envelope->GetChannelEnvelope()) StepChannel(*channel);
  envelope->CalcStep(0.0f);
}

void StepMotion(CMotionInterface* motion) {
  if (motion == nullptr) return;
  for (UINT c = 0; c < motion->GetNumberOfChannels(); ++c)
    if (CChannelEnvelopeInterface* channel = motion->GetChannel(c)) StepChannel(*channel);
  motion->Evaluate(1.0f);
}

void StepScene(CSceneInterface* scene) {
  if (scene == nullptr) return;
  StepEnvelope(scene->GetAmbLightIntensityEnvelope());
  for (UINT m = 0; m < scene->GetNumberOfMeshes(); ++m) {
    CMeshInterface* mesh = scene->GetMesh(m);
    if (mesh == nullptr) continue;
    StepMotion(mesh->GetMotion(0.0f));
    // Only a concrete CMesh exposes the second motion, so any other mesh type skips it.
    if (auto* concrete = dynamic_cast<CMesh*>(mesh)) StepMotion(concrete->GetSecondMotion());
    for (UINT b = 0; b < mesh->GetNumberOfBones(); ++b)
      if (CBone* bone = mesh->GetBone(b)) StepMotion(bone->GetMotion());
    StepEnvelope(mesh->GetEnvDissolve());
    // Every surface is asked for every channel number below kMaterialChannels, and StepEnvelope
    // ignores the channels that return null.
    for (UINT s = 0; s < mesh->GetNumberOfSurfaces(); ++s)
      if (CSurfaceInterface* surface = mesh->GetSurface(s))
        for (UINT channel = 0; channel < kMaterialChannels; ++channel)
          StepEnvelope(surface->GetMaterialEnvelope(channel));
  }
  for (UINT l = 0; l < scene->GetNumberOfLights(); ++l) {
    CLightInterface* light = scene->GetLight(l);
    if (light == nullptr) continue;
    StepMotion(light->GetMotion(0.0f));
    if (auto* concrete = dynamic_cast<CLight*>(light))
      for (UINT role = 0; role < CLight::ENVELOPE_COUNT; ++role)
        StepEnvelope(concrete->GetEnvelope(static_cast<CLight::EnvelopeRole>(role)));
  }
  for (UINT c = 0; c < scene->GetNumberOfCameras(); ++c)
    if (CCameraInterface* camera = scene->GetCamera(c)) {
      StepMotion(camera->GetMotion(0.0f));
      StepEnvelope(camera->GetZoomEnvelope(0));
    }
  for (UINT n = 0; n < scene->GetNumberOfNullObjects(); ++n)
    if (CNullInterface* null = scene->GetNull(n)) StepMotion(null->GetMotion(0.0f));
}
