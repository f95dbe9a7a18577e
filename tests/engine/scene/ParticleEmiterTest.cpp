// Particle emitters: the factory's names, the emitter's sprite, forces, particles and state.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "EngineContextScope.h"
#include "RecordingEngineLog.h"
#include "RecordingRenderer.h"
#include "RecordingSpriteBank.h"
#include "scene/ParticleEmiter.h"
#include "scene/ParticleEmiterFactory.h"

namespace {

// Walks the vertex declaration up to its terminating element, whose Stream is 0xFF, and reports
// whether any element before it has the given usage. The array must end with that terminator, or
// the loop reads past its end.
bool LayoutHas(const D3DVERTEXELEMENT9* elements, BYTE usage) {
  for (; elements->Stream != 0xFF; ++elements)
    if (elements->Usage == usage) return true;
  return false;
}

// Routes the factory's sprite creation into the recording bank: the context's renderer is the
// recording renderer, and that renderer's sprite storage is the bank. Each test can then inspect
// bank.requests and the fake sprites.
struct ParticleEmiterTest : testing::Test {
  // Runs after every member is built, so both the context scope and the renderer already exist
  // when they are linked together.
  void SetUp() override {
    renderer.spriteStorage = &bank;
    context->pRenderer = &renderer;
  }

  // Passes four distinct vectors, so a test can tell which argument lands in which getter. It also
  // passes fixed scalars 0.5, 7, 1.5, 9 and 33, and the two-entry texture array with a count of 2.
  CParticleEmiter* Create(const char* name, UINT particles = 4,
                          CMaterialInterface* material = nullptr) {
    const CVector3 vectors[4] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}};
    return factory.CreateParticleEmiter(name, particles, &vectors[0], &vectors[1], &vectors[2],
                                        &vectors[3], 0.5f, 7, 1.5f, textures, 2, material, 9, 33);
  }

  // The cast holds only because the recording bank hands out FakeSprite objects.
  FakeSprite* SpriteOf(CParticleEmiter* emiter) {
    return static_cast<FakeSprite*>(emiter->GetSprite());
  }

  EngineContextScope context;
  CRecordingEngineLog log;
  RecordingRenderer renderer;
  RecordingSpriteBank bank;
  // The two entries stay null, because only the array's address is compared with what reaches the
  // bank.
  SurfaceTexture* textures[2] = {};
  // Members are built in declaration order, so the context scope above is already installed when
  // GetEngineContext() is read here.
  CParticleEmiterFactory factory{GetEngineContext(), &log};
};

TEST_F(ParticleEmiterTest, CreatesANamedEmiterWithItsSpriteAndValues) {
  CParticleEmiter* emiter = Create("smoke", 5);
  ASSERT_NE(emiter, nullptr);
  // A successful creation logs its start line and its Done line, in that order.
  EXPECT_EQ(log.TextAt(CEngineLog::kLevelInfo), "- Creating Particle Emiter: smoke\n  - Done\n");

  ASSERT_EQ(bank.requests.size(), 1u);
  const RecordingSpriteBank::Request& request = bank.requests[0];
  EXPECT_EQ(request.name, "smoke");
  EXPECT_EQ(request.quadCount, 5u);
  EXPECT_EQ(request.surfaceTextures, textures);
  EXPECT_EQ(request.textureCount, 2u);
  EXPECT_EQ(request.material, nullptr);
  // The same orientation flags (16) and reuse value (1) that a script's sprite is made with
  // further down.
  EXPECT_EQ(request.orientationFlags, 16u);
  EXPECT_EQ(request.reuse, 1u);
  ASSERT_NE(request.elements, nullptr);

  // The sprite takes the emitter's sprite value, and every quad starts switched off.
  EXPECT_EQ(emiter->GetSpriteValue(), 33u);
  // With 5 particles the sprite gets 5 quads, each with an active flag of 0.
  EXPECT_EQ(SpriteOf(emiter)->quadActive, std::vector<UINT>(5, 0));

  // The creator's vectors arrive in the order third, first, second, fourth.
  EXPECT_EQ(emiter->GetVector3()->x, 1.0f);
  EXPECT_EQ(emiter->GetVector1()->x, 2.0f);
  EXPECT_EQ(emiter->GetVector2()->x, 3.0f);
  EXPECT_EQ(emiter->GetVector4()->x, 4.0f);
  EXPECT_EQ(emiter->GetFloatValue1(), 0.5f);
  EXPECT_EQ(emiter->GetFloatValue2(), 1.5f);
  // 9 is the value argument. 33 serves as both the sprite value and the sprite parameter.
  EXPECT_EQ(emiter->GetValue(), 9u);
  EXPECT_EQ(emiter->GetSpriteParameter(), 33u);
  EXPECT_EQ(emiter->GetNumberOfParticles(), 5u);
  // A newly created emitter reports itself stopped.
  EXPECT_EQ(emiter->IsStopped(), 1u);
}

TEST_F(ParticleEmiterTest, AMaterialChoosesTheLitLayout) {
  CMaterialInterface* material = reinterpret_cast<CMaterialInterface*>(&bank);  // never used
  ASSERT_NE(Create("lit", 1, material), nullptr);
  ASSERT_NE(Create("unlit", 1), nullptr);
  ASSERT_EQ(bank.requests.size(), 2u);
  EXPECT_EQ(bank.requests[0].material, material);
  // Only the request made with a material has a normal in its layout. Position and texture
  // coordinates are in both.
  EXPECT_TRUE(LayoutHas(bank.requests[0].elements, D3DDECLUSAGE_NORMAL));
  EXPECT_FALSE(LayoutHas(bank.requests[1].elements, D3DDECLUSAGE_NORMAL));
  for (const RecordingSpriteBank::Request& request : bank.requests) {
    EXPECT_TRUE(LayoutHas(request.elements, D3DDECLUSAGE_POSITION));
    EXPECT_TRUE(LayoutHas(request.elements, D3DDECLUSAGE_TEXCOORD));
  }
}

TEST_F(ParticleEmiterTest, NamesAreUniqueAndFoundExactly) {
  EXPECT_EQ(factory.GetParticleEmiter("a"), nullptr);  // empty factory
  CParticleEmiter* a = Create("a");
  EXPECT_EQ(factory.GetParticleEmiter("a"), a);  // the sole emitter
  CParticleEmiter* b = Create("b");
  CParticleEmiter* c = Create("c");
  EXPECT_EQ(factory.GetParticleEmiter("c"), c);  // the last of several
  EXPECT_EQ(factory.GetParticleEmiter("b"), b);
  // The factory's own lookup is case-sensitive: "C" does not find "c", unlike the sprite bank
  // below.
  EXPECT_EQ(factory.GetParticleEmiter("C"), nullptr);
  // A null name finds nothing instead of failing.
  EXPECT_EQ(factory.GetParticleEmiter(nullptr), nullptr);

  // Both the first and the last of the three names are refused, and each refusal logs the
  // duplicate line after the start line.
  for (const char* taken : {"a", "c"}) {
    log.entries.clear();
    EXPECT_EQ(Create(taken), nullptr) << taken;
    EXPECT_EQ(log.TextAt(CEngineLog::kLevelInfo),
              std::string("- Creating Particle Emiter: ") + taken +
                  "\n  - Already Exists Particle Emiter With Name: " + taken + "\n");
  }
  // Three requests, one each for a, b and c. Neither refused name nor the null name reaches the
  // bank.
  EXPECT_EQ(bank.requests.size(), 3u);  // no sprite for a refused name
  EXPECT_EQ(Create(nullptr), nullptr);
}

// The sprite bank names sprites without regard to case and shares them by name: an emitter
// whose name differs from another's only in case, or that a script's sprite already bears, makes
// no sprite, since it would draw its particles on the other's quads.
TEST_F(ParticleEmiterTest, AnEmiterNeverDrawsOnAnotherOwnersSprite) {
  // Makes the fake bank return an existing sprite for a name it already holds, ignoring case,
  // instead of making a new one.
  bank.sharesByName = true;
  CParticleEmiter* smoke = Create("Smoke", 4);
  ASSERT_NE(smoke, nullptr);
  // Made straight on the bank, not through the factory, the way a script would make it.
  bank.CreateSprite("script sprite", 2, nullptr, nullptr, 0, nullptr, 16, 1, 0);
  for (const char* name : {"smoke", "SCRIPT Sprite"}) {
    log.entries.clear();
    // Asks for 40 quads, not 4, so any reuse of the smoke sprite would show as a changed quad
    // count.
    EXPECT_EQ(Create(name, 40), nullptr) << name;
    EXPECT_EQ(
        log.TextAt(CEngineLog::kLevelError),
        std::string("ERROR!!! - Another Sprite Has The Name Of Particles Emiter: ") + name + "\n");
  }
  // The first emitter's sprite keeps its 4 quads.
  EXPECT_EQ(SpriteOf(smoke)->GetNumberOfSpriteQuads(), 4u);
  // Only the smoke sprite and the script's sprite exist.
  EXPECT_EQ(bank.sprites.size(), 2u);
  // Nothing is left of the refused emitters: their names find nothing.
  EXPECT_EQ(factory.GetParticleEmiter("smoke"), nullptr);
  EXPECT_EQ(factory.GetParticleEmiter("SCRIPT Sprite"), nullptr);
  EXPECT_EQ(factory.GetNumberOfParticleEmiters(), 1u);
}

// A name is kept cut to 255 characters; the full name still finds it and is still taken.
TEST_F(ParticleEmiterTest, ALongNameIsCutAndStillFindsItsEmiter) {
  // 300 characters, well over the 255 that are kept.
  const std::string name(300, 'n');
  CParticleEmiter* emiter = Create(name.c_str());
  ASSERT_NE(emiter, nullptr);
  EXPECT_EQ(std::strlen(emiter->GetName()), 255u);
  // The full 300-character name still matches, since only its first 255 characters are compared
  // with the stored name.
  EXPECT_EQ(factory.GetParticleEmiter(name.c_str()), emiter);
  // 255 'n's plus an 'x' are cut to the same 255 'n's as the stored name, so the name counts as
  // taken.
  EXPECT_EQ(Create((name.substr(0, 255) + "x").c_str()), nullptr);
}

// Without its sprite creation fails and leaves nothing behind: the name finds nothing and can
// be made once the sprite can.
TEST_F(ParticleEmiterTest, AFailedCreationLeavesNothingBehind) {
  // Keeps one emitter alive, so the count starts at 1 and must not move on a failure.
  ASSERT_NE(Create("kept"), nullptr);
  UINT made = 1;
  // Two ways to fail: the bank refuses while a renderer is present, or there is no renderer at
  // all. Both produce the same log lines.
  for (bool withRenderer : {true, false}) {
    SCOPED_TRACE(withRenderer ? "bank refuses" : "no renderer");
    const char* name = withRenderer ? "refused" : "no renderer";
    bank.refuse = true;
    context->pRenderer = withRenderer ? &renderer : nullptr;
    log.entries.clear();
    EXPECT_EQ(Create(name, 3), nullptr);
    EXPECT_EQ(log.TextAt(CEngineLog::kLevelInfo),
              std::string("- Creating Particle Emiter: ") + name +
                  "\n- Can't Create Sprites For Particles Emiter: " + name +
                  "\n  - Can't Initialize Sprite\n");
    EXPECT_EQ(factory.GetParticleEmiter(name), nullptr);
    // The failed creation adds nothing to the count.
    EXPECT_EQ(factory.GetNumberOfParticleEmiters(), made);

    bank.refuse = false;
    context->pRenderer = &renderer;
    // After the failure, the same name can be created once a sprite can be made.
    CParticleEmiter* emiter = Create(name);
    ASSERT_NE(emiter, nullptr);  // the name is free
    EXPECT_NE(emiter->GetSprite(), nullptr);
    EXPECT_EQ(factory.GetParticleEmiter(name), emiter);
    EXPECT_EQ(factory.GetNumberOfParticleEmiters(), ++made);
  }
}

TEST_F(ParticleEmiterTest, ForcesAndParticlesAreBoundedWithAWarning) {
  CParticleEmiter* emiter = Create("sparks", 3);
  ASSERT_NE(emiter, nullptr);
  log.entries.clear();

  const ParticleForce force = {{1, 2, 3, 4, 5}};
  // Index 7 is accepted silently, with no log entry.
  emiter->SetForce(7, &force);
  ASSERT_NE(emiter->GetForce(7), nullptr);
  EXPECT_EQ(std::memcmp(emiter->GetForce(7), &force, sizeof force), 0);
  EXPECT_EQ(log.entries.size(), 0u);

  // Index 8 is refused. The warning names 8 and the emitter.
  emiter->SetForce(8, &force);
  EXPECT_EQ(emiter->GetForce(8), nullptr);
  emiter->SetForce(0, nullptr);  // nothing to copy: the force stays zero
  EXPECT_EQ(emiter->GetForce(0)->dwValues[0], 0u);
  // With 3 particles the valid indices are 0 to 2, so 3 is refused.
  EXPECT_EQ(emiter->GetParticle(3), nullptr);
  // The warnings are logged at error level, in call order, each followed by the emitter's name in
  // parentheses.
  EXPECT_EQ(log.TextAt(CEngineLog::kLevelError),
            "WARNING!!! - Can't Set Particle's Force Greater Than: 8 (sparks)\n"
            "WARNING!!! - Can't Get Particle's Force Greater Than: 8 (sparks)\n"
            "WARNING!!! - Can't Get Particle With ID Greater Than: 3 (sparks)\n");

  // The highest valid particle exists and is all zero.
  const Particle* last = emiter->GetParticle(2);
  ASSERT_NE(last, nullptr);
  const Particle zero = {};
  EXPECT_EQ(std::memcmp(last, &zero, sizeof zero), 0);
}

TEST_F(ParticleEmiterTest, TheStateHoldsOneBitAtATime) {
  CParticleEmiter* emiter = Create("jet");
  ASSERT_NE(emiter, nullptr);
  // Each step gives the expected flags and start value after its action. The steps run in order on
  // the same emitter, so each one starts from the state the previous one left.
  struct Step {
    const char* name;
    void (*apply)(CParticleEmiter*);
    UINT started, stopped, paused, startValue;
  };
  // Start(12) starts the emitter with start value 12. Pause leaves only paused set and keeps 12.
  // Reset while paused changes nothing. Start(20) replaces the value. Stop clears it to 0. Reset
  // while stopped stays stopped.
  const Step steps[] = {
      {"start", [](CParticleEmiter* e) { e->Start(12); }, 1, 0, 0, 12},
      {"pause", [](CParticleEmiter* e) { e->Pause(); }, 0, 0, 1, 12},
      {"reset", [](CParticleEmiter* e) { e->Reset(); }, 0, 0, 1, 12},
      {"start again", [](CParticleEmiter* e) { e->Start(20); }, 1, 0, 0, 20},
      {"stop", [](CParticleEmiter* e) { e->Stop(); }, 0, 1, 0, 0},
      {"reset stopped", [](CParticleEmiter* e) { e->Reset(); }, 0, 1, 0, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.apply(emiter);
    EXPECT_EQ(emiter->IsStarted(), step.started);
    EXPECT_EQ(emiter->IsStopped(), step.stopped);
    EXPECT_EQ(emiter->IsPaused(), step.paused);
    EXPECT_EQ(emiter->GetStartValue(), step.startValue);
    // The current start value matches the start value after every step.
    EXPECT_EQ(emiter->GetCurrentStartValue(), step.startValue);
  }
}

TEST_F(ParticleEmiterTest, ResetSwitchesEveryParticleAndItsQuadOff) {
  CParticleEmiter* emiter = Create("rain", 3);
  ASSERT_NE(emiter, nullptr);
  FakeSprite* sprite = SpriteOf(emiter);
  // Started first, so the final check can show that Reset leaves the emitter started.
  emiter->Start(1);
  for (UINT i = 0; i < 3; ++i) {
    emiter->GetParticle(i)->dwActive = 1;
    emiter->GetParticle(i)->dwValues[0] = 100 + i;
    // Switches each quad on, so Reset has active quads to clear.
    sprite->SetIsActive(i, 1);
  }
  // The sprite parameter is forwarded to the sprite as its orientation flags: 64 arrives as 64.
  emiter->SetSpriteParameter(64);
  EXPECT_EQ(sprite->orientationFlags, 64u);

  emiter->Reset();

  EXPECT_EQ(sprite->quadActive, std::vector<UINT>(3, 0));
  for (UINT i = 0; i < 3; ++i) {
    EXPECT_EQ(emiter->GetParticle(i)->dwActive, 0u);
    EXPECT_EQ(emiter->GetParticle(i)->dwValues[0], 100 + i);  // only the flag is cleared
  }
  EXPECT_EQ(emiter->IsStarted(), 1u);
}

}  // namespace
