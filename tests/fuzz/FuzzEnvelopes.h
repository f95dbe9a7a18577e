#pragma once
// Steps what a reader loaded through time, as the engine's frame passes would: each keyed
// channel is evaluated before its first key, at and between its keys in the order they stand
// (the order a file gives, whatever their times) and past its last key, so that evaluating any
// keys a file can hold is fuzzed along with reading them. Long channels are stepped over their
// first keys only, so that a large input does not cost time in proportion to its key count
// squared.
class CChannelEnvelopeInterface;
class CEnvelopeInterface;
class CMotionInterface;
class CSceneInterface;

void StepChannel(CChannelEnvelopeInterface& channel);
// Null: nothing to step.
void StepEnvelope(CEnvelopeInterface* envelope);
void StepMotion(CMotionInterface* motion);
// Every envelope a loaded scene holds: its ambient light, its meshes' motions, morph motions,
// bones, dissolves and surface channels, its lights', cameras' and nulls' motions and envelopes.
void StepScene(CSceneInterface* scene);
