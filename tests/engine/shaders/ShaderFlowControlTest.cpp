// Conditions, loops and calls of shader passes: IF on whole numbers and floats, FOREACH over a
// scene's lights, meshes and a mesh's surfaces, CALL of scene, mesh and built-in passes, and the
// blocks the compiler refuses.
#include <functional>
#include <limits>

#include "ProcessExitCatcher.h"
#include "RendererTestBench.h"
#include "ShaderSceneFixture.h"
#include "scene/Camera.h"
#include "shaders/PerPixelPass.h"

namespace {

using ShaderFlowControlTest = ShaderSceneFixture;

// Each case puts one RENDER inside an IF and one after its ENDIF, so INSIDE shows only when the
// condition holds. TRUE and FALSE stand for 1 and 0 on a whole number: X = 2 is neither, so it
// fails == TRUE yet passes != FALSE. Floats are compared with the literal as written, exponent
// included (2.5E2 is 250). Keywords and names are also matched when written in lower case.
TEST_F(ShaderFlowControlTest, ConditionsCompareWholeNumbersAndFloatsAsWritten) {
  struct Case {
    const char* declaration;
    const char* condition;
    bool holds;
  };
  const Case cases[] = {
      {"DWORD X = <1>", "IF X == TRUE", true},     {"DWORD X = <2>", "IF X == TRUE", false},
      {"DWORD X = <0>", "IF X == FALSE", true},    {"DWORD X = <2>", "IF X != FALSE", true},
      {"DWORD X = <1>", "if x != true", false},    {"FLOAT F = <0.0>", "IF F != 0", false},
      {"FLOAT F = <0.5>", "IF F != 0", true},      {"FLOAT F = <1.5>", "IF F == 1.5", true},
      {"FLOAT F = <1>", "IF F == 1.5", false},     {"FLOAT F = <-2>", "IF F == -2", true},
      {"FLOAT F = <2>", "IF F == -2", false},      {"FLOAT F = <250>", "IF F == 2.5E2", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.declaration) + " / " + c.condition);
    Reset();
    CShader* shader = CompileTechnique(Pass("P", std::string(c.declaration) + "\n" + c.condition +
                                                      "\nRENDER INSIDE\nENDIF\nRENDER AFTER\n"));
    ASSERT_NE(shader, nullptr) << Errors();
    RecordingShaderCommand::Runs().clear();
    // The pass reports success whether or not the condition held; a false IF only skips lines.
    ASSERT_EQ(shader->GetPass(0)->Execute(), 1u);
    // A pass run on its own has no current light, mesh or surface, so each recorded text ends in
    // three dashes, one for each of those objects.
    const std::string seen = " - - -";
    const Texts expected =
        c.holds ? Texts{"INSIDE" + seen, "AFTER" + seen} : Texts{"AFTER" + seen};
    EXPECT_EQ(Runs(), expected);
    EXPECT_TRUE(Errors().empty()) << Errors();
  }
}

// F is compiled as 0 and only then set to NaN, so both IFs compare a value that no comparison
// orders.
TEST_F(ShaderFlowControlTest, AnUnorderedFloatIsUnequalToEveryValue) {
  CShader* shader = CompileTechnique(
      Pass("P", "FLOAT F = <0>\nIF F == 0\nENDIF\nIF F != 0\nRENDER X\nENDIF\n"));
  ASSERT_NE(shader, nullptr) << Errors();
  CShaderPass* pass = shader->GetPass(0);
  // Only the float of the compiled value is changed; the copy keeps the rest of the value as it
  // was compiled.
  ShaderVariableValue nan = *pass->FindVariable("F")->GetValue();
  nan.scalar.fValue = std::numeric_limits<float>::quiet_NaN();
  pass->FindVariable("F")->SetValue(nan);
  auto* equal = dynamic_cast<CShaderProgramIf*>(pass->GetLine(1));
  auto* unequal = dynamic_cast<CShaderProgramIf*>(pass->GetLine(3));
  ASSERT_TRUE(equal && unequal);
  ASSERT_EQ(equal->Execute(), 1u);
  EXPECT_EQ(equal->GetSkip(), 1);  // past its ENDIF
  ASSERT_EQ(unequal->Execute(), 1u);
  // A skip of 0 goes on to RENDER X: with NaN the != test holds.
  EXPECT_EQ(unequal->GetSkip(), 0);
}

// FOREACH MESHES is only accepted in a shader that has a scene as its owner, so this pass compiles
// for SHADER_TARGET_SCENE.
TEST_F(ShaderFlowControlTest, BlocksCompileLinkedAndLogTheirLines) {
  CShader* shader = CompileTechnique(
      Pass("P", "DWORD X = <1>\nFOREACH MESHES\nIF X == TRUE\nENDIF\n; note\nENDFOR\n"
                "SUBROUTINE HELPER\nCALL SCENE.AMBIENTPASS\n"),
      SHADER_TARGET_SCENE);
  ASSERT_NE(shader, nullptr) << Errors();
  CShaderPass* pass = shader->GetPass(0);
  // DWORD 0, FOREACH 1, IF 2, ENDIF 3, ENDFOR 4, SUBROUTINE 5, CALL 6: the "; note" comment
  // compiles to no line, hence seven.
  ASSERT_EQ(pass->GetNumberOfLines(), 7u);
  auto* loop = dynamic_cast<CShaderProgramForEach*>(pass->GetLine(1));
  auto* condition = dynamic_cast<CShaderProgramIf*>(pass->GetLine(2));
  auto* endFor = dynamic_cast<CShaderProgramEndFor*>(pass->GetLine(4));
  auto* routine = dynamic_cast<CShaderProgramSubRoutine*>(pass->GetLine(5));
  auto* call = dynamic_cast<CShaderProgramCall*>(pass->GetLine(6));
  ASSERT_TRUE(loop && condition && endFor && routine && call);
  // The plural MESHES gives the mesh kind.
  EXPECT_EQ(loop->GetObjectKind(), CShaderProgramForEach::kMesh);
  EXPECT_TRUE(loop->IsBlockClosed());
  EXPECT_TRUE(condition->IsBlockClosed());
  EXPECT_EQ(condition->GetComparisonKind(), CShaderProgramIf::kCompareWhole);
  // TRUE is kept as the whole number 1.
  EXPECT_EQ(condition->GetWholeValue(), 1u);
  // With the next line at index + 1 + skip, ENDFOR at 4 gives 4 + 1 + (1 - 4 - 1) = 1. The skip is
  // the FOREACH index minus the ENDFOR index minus one.
  EXPECT_EQ(endFor->GetSkip(), 1 - 4 - 1);  // lands on the FOREACH again
  EXPECT_STREQ(routine->GetRoutineName(), "HELPER");
  EXPECT_EQ(call->GetCallKind(), CShaderProgramCall::kCallScene);
  EXPECT_STREQ(call->GetPassName(), "AMBIENTPASS");
  EXPECT_EQ(routine->Execute(), 0u);  // reaching it fails the pass
  // Each block line is logged at the info level as it compiles.
  for (const char* line :
       {"    - Compile ForEach Line: FOREACH MESHES\n", "    - Compile If Line: IF X == TRUE\n",
        "    - Compile EndIf Line: ENDIF\n", "    - Compile EndFor Line: ENDFOR\n",
        "    - Compile SubRoutine Line: SUBROUTINE HELPER\n",
        "    - Compile Call Line: CALL SCENE.AMBIENTPASS\n"})
    EXPECT_NE(Infos().find(line), std::string::npos) << line;
}

// Each body must fail to compile. Broken IF forms (unknown Y, a single =, <>, no value, a word
// where a float is needed) give 27, while a float tested against TRUE or a whole number against 1
// gives 15. A CALL with no dot, an unknown owner, or an owner the target may not reach gives 25,
// and a missing name gives 26. Unbalanced or crossed blocks are refused by CShaderPass with 256.
TEST_F(ShaderFlowControlTest, MalformedLinesAndBrokenBlocksFailTheirPass) {
  struct Case {
    const char* body;
    UINT targetKind;
    UINT error;
    const char* sender;
  };
  const char* kIf = "CShaderProgramIf::CShaderProgramIf";
  const char* kForEach = "CShaderProgramForEach::CShaderProgramForEach";
  const char* kCall = "CShaderProgramCall::CShaderProgramCall";
  const Case cases[] = {
      {"IF\nENDIF\n", SHADER_TARGET_MESH, 27, kIf},
      {"IF Y == TRUE\nENDIF\n", SHADER_TARGET_MESH, 27, kIf},
      {"DWORD X = <1>\nIF X = TRUE\nENDIF\n", SHADER_TARGET_MESH, 27, kIf},
      {"DWORD X = <1>\nIF X <> TRUE\nENDIF\n", SHADER_TARGET_MESH, 27, kIf},
      {"DWORD X = <1>\nIF X ==\nENDIF\n", SHADER_TARGET_MESH, 27, kIf},
      {"FLOAT F = <1>\nIF F == ONE\nENDIF\n", SHADER_TARGET_MESH, 27, kIf},
      {"FLOAT F = <1>\nIF F == TRUE\nENDIF\n", SHADER_TARGET_MESH, 15, kIf},
      {"DWORD X = <1>\nIF X == 1\nENDIF\n", SHADER_TARGET_MESH, 15, kIf},
      {"FOREACH\nENDFOR\n", SHADER_TARGET_SCENE, 27, kForEach},
      {"FOREACH CAMERA\nENDFOR\n", SHADER_TARGET_SCENE, 27, kForEach},
      {"CALL SCENE AMBIENTPASS\n", SHADER_TARGET_MESH, 25, kCall},
      {"CALL CAMERA.AMBIENTPASS\n", SHADER_TARGET_MESH, 25, kCall},
      {"CALL SCENES.AMBIENTPASS\n", SHADER_TARGET_MESH, 25, kCall},
      {"CALL SCENE.\n", SHADER_TARGET_MESH, 26, kCall},
      {"CALL MESH.DRAW\n", SHADER_TARGET_SCENE, 25, kCall},
      {"CALL SURFACE.DRAW\n", SHADER_TARGET_MESH, 25, kCall},
      {"SUBROUTINE\n", SHADER_TARGET_MESH, 26, kCall},
      {"ENDFOR\nFOREACH LIGHT\n", SHADER_TARGET_SCENE, 256, "CShaderPass"},
      {"ENDIF\n", SHADER_TARGET_SCENE, 256, "CShaderPass"},
      {"FOREACH LIGHT\nRENDER A\n", SHADER_TARGET_SCENE, 256, "CShaderPass"},
      {"DWORD X = <1>\nIF X == TRUE\n", SHADER_TARGET_SCENE, 256, "CShaderPass"},
      {"DWORD X = <1>\nFOREACH LIGHT\nIF X == TRUE\nENDFOR\nENDIF\n", SHADER_TARGET_SCENE, 256,
       "CShaderPass"},
      {"DWORD X = <1>\nIF X == TRUE\nFOREACH LIGHT\nENDIF\nENDFOR\n", SHADER_TARGET_SCENE, 256,
       "CShaderPass"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Reset();
    EXPECT_EQ(CompileTechnique(Pass("P", c.body), c.targetKind), nullptr);
    const std::string errors = Errors();
    // rfind from position 0 matches only at the start, so the case's own report must come first,
    // with CShader's report 5 somewhere after it.
    EXPECT_EQ(errors.rfind(Reported(c.error, c.sender), 0), 0u) << errors;
    EXPECT_NE(errors.find(Reported(5, "CShader")), std::string::npos) << errors;
  }
}

// Each light is paired with each mesh, in the order they were added. After both loops end, the
// last light and the last mesh stay current, as the END line shows.
TEST_F(ShaderFlowControlTest, NestedLoopsVisitEveryPairAndLeaveTheLastCurrent) {
  AddLight("sun", LIGHT_DISTANT);
  AddLight("lamp", LIGHT_POINT);
  AddMesh("box");
  AddMesh("ball");
  SceneShader(Pass("P", "FOREACH LIGHT\nFOREACH MESH\nRENDER PAIR\nENDFOR\nENDFOR\nRENDER END\n"));
  RunScene();
  EXPECT_EQ(Runs(), (Texts{"PAIR sun box -", "PAIR sun ball -", "PAIR lamp box -",
                           "PAIR lamp ball -", "END lamp ball -"}));
  // The loops start afresh on the next run.
  RecordingShaderCommand::Runs().clear();
  // Five texts again show that each FOREACH starts over on a new run rather than resuming past its
  // end.
  RunScene();
  EXPECT_EQ(Runs().size(), 5u);
}

// Singular and plural kind names are both accepted. Meshes with surface states 1 and 2 both count
// as transparent, while the two left untouched are passed over. After each loop, the last object
// it visited stays current.
TEST_F(ShaderFlowControlTest, TypedLoopsVisitOnlyTheirKind) {
  AddLight("sun", LIGHT_DISTANT);
  AddLight("lamp", LIGHT_POINT);
  AddLight("moon", LIGHT_DISTANT);
  AddLight("bulb", LIGHT_POINT);
  AddMesh("opaque");
  AddMesh("glass")->SetSurfaceState(1);
  AddMesh("stone");
  AddMesh("window")->SetSurfaceState(2);
  struct Case {
    const char* kind;
    Texts runs;
  };
  const Case cases[] = {
      {"POINTLIGHT", {"X lamp - -", "X bulb - -", "END bulb - -"}},
      {"DISTANTLIGHTS", {"X sun - -", "X moon - -", "END moon - -"}},
      // No spot light: the body never runs and the current light stays unset.
      {"SPOTLIGHT", {"END - - -"}},
      {"TRANSPARENTMESH", {"X - glass -", "X - window -", "END - window -"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    SceneShader(Pass("P", std::string("FOREACH ") + c.kind + "\nRENDER X\nENDFOR\nRENDER END\n"),
                std::string(c.kind) + ".ssh");
    RecordingShaderCommand::Runs().clear();
    RunScene();
    EXPECT_EQ(Runs(), c.runs);
  }
}

// The crate's three surfaces are visited in order and the last stays current. The bare mesh has
// none, so its body never runs and END shows the mesh with no surface.
TEST_F(ShaderFlowControlTest, SurfaceLoopsWalkTheMeshsSurfaces) {
  CMesh* crate = AddMesh("crate", 3);
  CMesh* bare = AddMesh("bare");
  const std::string pass = Pass("DRAW", "FOREACH SURFACE\nRENDER S\nENDFOR\nRENDER END\n");
  MeshShader(crate, pass);
  MeshShader(bare, pass);
  crate->Render("DRAW");
  bare->Render("DRAW");
  EXPECT_EQ(Runs(), (Texts{"S - crate crate.1", "S - crate crate.2", "S - crate crate.3",
                           "END - crate crate.3", "END - bare -"}));
}

// Meshes are walked by a scene's shader and surfaces by a mesh's: a loop over the other is refused
// when the file compiles, naming the file and the line, rather than ending the process when the
// loop first runs.
TEST_F(ShaderFlowControlTest, LoopsOverTheWrongOwnerAreRefusedWithTheFileAndTheLine) {
  CMesh* mesh = AddMesh("crate", 1);
  folder.Write("mesh.ssh", Technique(Pass("DRAW", "FOREACH MESH\nENDFOR\n")));
  folder.Write("scene.ssh", "# TYPE SCENE\n" + Technique(Pass("P", "FOREACH SURFACE\nENDFOR\n")));
  struct Case {
    const char* file;
    void* target;
    UINT kind;
    std::string errors;
  };
  const char* const sender = "CShaderProgramForEach::CShaderProgramForEach";
  const Case cases[] = {
      {"mesh.ssh", mesh, SHADER_TARGET_MESH,
       "ERROR!!! - ForEach MESH has to have a scene parent\n" + Reported(33, sender) +
           Failed("mesh.ssh", 3, "FOREACH MESH")},
      {"scene.ssh", scene, SHADER_TARGET_SCENE,
       "ERROR!!! - ForEach SURFACE has to have a mesh parent\n" + Reported(33, sender) +
           Failed("scene.ssh", 4, "FOREACH SURFACE")},
  };
  // An exit of the process arrives as a thrown ProcessExited; here it becomes a test failure, so
  // the other case still runs.
  ProcessExitCatcher exits;
  for (const Case& c : cases) {
    log.entries.clear();
    try {
      EXPECT_EQ(library->CreateShader(c.file, c.target, c.kind, nullptr, 0), nullptr) << c.file;
    } catch (const ProcessExited&) {
      ADD_FAILURE() << c.file << ": the process ended";
      continue;
    }
    // The log must start with the message about the parent, then the constructor's report 33, then
    // the line naming the file and line.
    EXPECT_EQ(Errors().rfind(c.errors, 0), 0u) << Errors();
  }
  EXPECT_TRUE(exits.Boxes().empty());
}

// A loop or a test that cannot run (here a mesh shader run for no mesh, so with no scene to
// walk) skips its block: the lines after it still run, once, and nothing loops for ever.
TEST_F(ShaderFlowControlTest, ALoopThatCannotRunSkipsItsBlock) {
  folder.Write("orphan.ssh", Technique(Pass("DRAW", "FOREACH LIGHT\nRENDER INSIDE\nENDFOR\nRENDER END\n")));
  CShader* shader = library->CreateShader("orphan.ssh", nullptr, SHADER_TARGET_MESH, nullptr, 0);
  ASSERT_NE(shader, nullptr) << Errors();
  log.entries.clear();
  // The pass still reports success and runs RENDER END once: the failing FOREACH skips its block
  // and the run goes on to the end.
  EXPECT_EQ(shader->GetPass(0)->Execute(), 1u);
  EXPECT_EQ(Runs(), (Texts{"END - - -"}));
  EXPECT_EQ(Errors(), Reported(256, "CShaderProgramForEach::Execute") +
                          "ERROR!!! - Shader Line Failed While Running: orphan.ssh, Line 3 (Pass DRAW), The "
                          "Pass Is Left Out From Now On\n");
}

TEST_F(ShaderFlowControlTest, SceneCallsRunTheirPassBetweenSavedStatesAndRestoreTheCurrentObjects) {
  AddLight("sun", LIGHT_DISTANT);
  AddLight("lamp", LIGHT_POINT);
  AddMesh("box");
  SceneShader(Pass("MAIN", "FOREACH LIGHT\nCALL SCENE.LIT\nCALL SCENE.NOSUCHPASS\nRENDER BACK\n"
                           "ENDFOR\n") +
              Pass("LIT ONLYCALLABLE", "RENDER CALLED\nFOREACH MESH\nENDFOR\nRENDER LIT\n"));
  RunScene();
  // Inside LIT no light is current, and its own mesh loop leaves box current. Back in MAIN, the
  // loop's light is current again and no mesh is. NOSUCHPASS runs nothing, so the counts cover
  // only the two calls of LIT, one per light.
  EXPECT_EQ(Runs(), (Texts{"CALLED - - -", "LIT - box -", "BACK sun - -", "CALLED - - -",
                           "LIT - box -", "BACK lamp - -"}));
  EXPECT_EQ(renderer.saves, 2);  // the unknown name saves nothing
  EXPECT_EQ(renderer.loads, 2);
}

TEST_F(ShaderFlowControlTest, MeshCallsPushTheMeshAndReachTheScenesPassOrBuiltInPass) {
  CMesh* crate = AddMesh("crate", 2);
  AddLight("sun", LIGHT_DISTANT);
  MeshShader(crate, Pass("DRAW", "FOREACH SURFACE\nCALL SCENE.AMBIENTPASS\nRENDER BACK\n"
                                 "ENDFOR\nCALL MESH.EXTRA\n") +
                        Pass("EXTRA", "RENDER EXTRA\n"));
  // Profile 0: the scene's shader; the walk there sees the crate as nested and skips it.
  SceneShader(Pass("AMBIENTPASS ONLYCALLABLE", "FOREACH LIGHT\nRENDER SCENE\nENDFOR\n"
                                                "RENDEROUTLINE DRAW\n"));
  // Each surface saves once for the scene's ambient pass, and CALL MESH.EXTRA saves once more: 2 +
  // 1 = 3. The scene pass's RENDEROUTLINE passes over the crate while it is being drawn, so the
  // call does not recurse.
  crate->Render("DRAW");
  EXPECT_EQ(Runs(), (Texts{"SCENE sun - -", "BACK - crate crate.1", "SCENE sun - -",
                           "BACK - crate crate.2", "EXTRA - crate crate.2"}));
  EXPECT_EQ(renderer.saves, 3);
  EXPECT_EQ(renderer.loads, 3);
  // The crate is off the stack of nested meshes once its draw ends.
  EXPECT_EQ(library->IsNestedMesh(crate), 0u);
  EXPECT_EQ(scene->GetCurrentLight(), nullptr);  // the caller's, put back

  // Profile 10: the per-pixel object's ambient pass, with the device states saved around it.
  auto* camera = new CCamera(&renderer, &log, scene);
  scene->AppendWorldObject(camera);
  ASSERT_EQ(scene->SetActiveCamera(0), 1u);
  CPerPixelPass perPixel(&renderer, library.get(), &log);
  context->pPerPixelPass = &perPixel;
  // With shadow mode 10, the ambient CALL goes to the per-pixel object instead of the scene's
  // shader, so no SCENE texts appear, yet each call still saves and loads.
  scene->SetShadowMode(10);
  renderer.sequence.clear();
  renderer.saves = renderer.loads = 0;
  RecordingShaderCommand::Runs().clear();
  crate->Render("DRAW");
  EXPECT_EQ(Runs(), (Texts{"BACK - crate crate.1", "BACK - crate crate.2", "EXTRA - crate crate.2"}));
  EXPECT_EQ(renderer.saves, 3);
  EXPECT_EQ(renderer.loads, 3);
  const Texts ambient = {"state 14=0", "state 23=3"};  // no depth writes, depth EQUAL
  ASSERT_GE(renderer.sequence.size(), 2u);
  // The first two state sets of the run come from the ambient pass.
  EXPECT_EQ(Texts(renderer.sequence.begin(), renderer.sequence.begin() + 2), ambient);
  EXPECT_EQ(library->IsNestedMesh(crate), 0u);

  // Profiles that draw no passes, and profile 0 without a scene shader, fail the line: its
  // file and line are named, the mesh is taken off the stack of nested meshes, and the mesh's
  // pass is left out after that run (a fresh compile runs it again).
  ProcessExitCatcher exits;
  // Profile 3 comes first, while the scene still has its shader; the shader is cleared only for
  // profile 0.
  for (UINT profile : {3u, 0u}) {
    SCOPED_TRACE(profile);
    if (profile == 0) scene->ClearShader();
    scene->SetShadowMode(profile);
    ASSERT_EQ(crate->GetShader()->Update(), 1u);
    log.entries.clear();
    try {
      crate->Render("DRAW");
      // The second draw skips the pass left out by the first, so the failure must be named only
      // once.
      crate->Render("DRAW");
    } catch (const ProcessExited&) {
      ADD_FAILURE() << "the CALL ended the process";
    }
    EXPECT_EQ(library->IsNestedMesh(crate), 0u);
    // The CALL stands on line 4 of the mesh's file.
    const std::string named =
        "ERROR!!! - Shader Line Failed While Running: mesh.ssh, Line 4 (Pass DRAW), The Pass Is "
        "Left Out From Now On\n";
    EXPECT_NE(Errors().find(named), std::string::npos) << Errors();
    EXPECT_EQ(Errors().find(named), Errors().rfind(named)) << "named once";
  }
  EXPECT_TRUE(exits.Boxes().empty());
}

// Both meshes compile the same text and share one shader, as checked just below.
TEST_F(ShaderFlowControlTest, ACallThatDrawsMeshesSharingTheCallersShaderLeavesTheCallersLoopAlone) {
  CMesh* crate = AddMesh("crate", 2);
  CMesh* barrel = AddMesh("barrel", 3);
  const std::string pass =
      Pass("DRAW", "FOREACH SURFACE\nRENDER S\nCALL SCENE.OTHERS\nRENDER BACK\nENDFOR\n");
  MeshShader(crate, pass);
  MeshShader(barrel, pass);
  ASSERT_EQ(crate->GetShader(), barrel->GetShader());
  // OTHERS draws the DRAW pass of the meshes; the crate, being drawn, is passed over. So only the
  // barrel runs through the shared shader, in the middle of the crate's loop.
  SceneShader(Pass("OTHERS ONLYCALLABLE", "RENDEROUTLINE DRAW\n"));
  crate->Render("DRAW");
  const Texts barrelRun = {"S - barrel barrel.1", "BACK - barrel barrel.1",
                           "S - barrel barrel.2", "BACK - barrel barrel.2",
                           "S - barrel barrel.3", "BACK - barrel barrel.3"};
  Texts expected = {"S - crate crate.1"};
  expected.insert(expected.end(), barrelRun.begin(), barrelRun.end());
  expected.push_back("BACK - crate crate.1");
  expected.push_back("S - crate crate.2");
  expected.insert(expected.end(), barrelRun.begin(), barrelRun.end());
  expected.push_back("BACK - crate crate.2");
  // After each barrel run, the crate's loop resumes at its next surface: the barrel's own walk
  // through the shared pass leaves the caller's loop position alone.
  EXPECT_EQ(Runs(), expected);
  // Afterwards the shared shader's target and the scene's current mesh are the crate again.
  EXPECT_EQ(crate->GetShader()->GetTarget(), crate);
  EXPECT_EQ(scene->GetCurrentMesh(), static_cast<CWorldObject*>(crate));
}

TEST_F(ShaderFlowControlTest, SurfaceCallsReachTheirOwnTheMeshsAndTheScenesPasses) {
  CMesh* crate = AddMesh("crate", 1);
  MeshShader(crate, Pass("DRAW", "RENDER MESHDRAW\n") + Pass("TINT", "RENDER MESHTINT\n"));
  SceneShader(Pass("GLOW ONLYCALLABLE", "RENDER SCENEGLOW\n"));
  auto* surface = dynamic_cast<CSurface*>(crate->GetSurface(0));
  ASSERT_NE(surface, nullptr);
  folder.Write("surface.ssh",
               "# TYPE SURFACE\n" +
                   Technique(Pass("DRAW", "CALL MESH.TINT\nCALL SURFACE.OWN\nCALL SCENE.GLOW\n") +
                             Pass("OWN", "RENDER SURFACEOWN\n")));
  ASSERT_EQ(surface->CreateShader("surface.ssh", nullptr, 0, 1), 1u) << Errors();
  crate->GetShader()->SetTarget(nullptr);  // as when another mesh ran the shared shader last
  // The crate is made current by hand, since the surface is rendered on its own. The mesh's passes
  // then see the crate and this surface as current, and so does the surface's own pass.
  scene->SetCurrentMesh(crate);
  surface->Render("DRAW");
  // A scene pass starts without a current mesh.
  EXPECT_EQ(Runs(), (Texts{"MESHTINT - crate crate.1", "SURFACEOWN - crate crate.1",
                           "SCENEGLOW - - -"}));
  EXPECT_EQ(crate->GetShader()->GetTarget(), nullptr);  // put back as it was
}

// The CALL line is run directly, with the crate as target but no current mesh. It returns 0,
// reports 256 from its Execute, and OTHER never runs.
TEST_F(ShaderFlowControlTest, ACallerThatIsNotTheCurrentMeshFailsTheLine) {
  CMesh* crate = AddMesh("crate");
  MeshShader(crate, Pass("DRAW", "CALL MESH.OTHER\n") + Pass("OTHER", "RENDER OTHER\n"));
  CShaderPass* pass = crate->GetShader()->GetPass(0);
  crate->GetShader()->SetTarget(crate);
  scene->SetCurrentMesh(nullptr);
  EXPECT_EQ(pass->GetLine(0)->Execute(), 0u);
  EXPECT_EQ(Errors(), Reported(256, "CShaderProgramCall::Execute"));
  EXPECT_TRUE(Runs().empty());
}

// MAIN calls LOOP, and LOOP calls itself; each CALL saves states first. Four saves succeed, so
// LOOP runs four times. The fifth save fails, the renderer reports no room left, and that call
// does not run the pass.
TEST_F(ShaderFlowControlTest, APassCallingItselfStopsWhenTheStatesRunOutAndTheCallerGetsItsStatesBack) {
  // The null-backend renderer is used so that the saves go to a renderer's own state stacks rather
  // than to the counters of the recording renderer.
  RendererTestBench bench(ZK_D3D_BACKEND_NULL);
  CShaderLibrary real(bench.renderer.get(), &log, ZK_SCHEME_GEFORCEFX, kEverySchemeBelowFX,
                      folder.Path().c_str(), lines);
  context->ports.sceneShaders.Set(&real);
  SceneShader(Pass("MAIN", "CALL SCENE.LOOP\n") +
              Pass("LOOP ONLYCALLABLE", "SETLIGHTENABLE\nCALL SCENE.LOOP\n"));
  // ALPHAREF is set to 0 and then the call record is cleared, so the last SetRenderState seen
  // belongs to the run. Its (24, 0) shows the outermost load put ALPHAREF back.
  bench.renderer->SetRenderState(D3DRS_ALPHAREF, 0);
  bench.ForgetCalls();
  RunScene();
  EXPECT_EQ(Runs(), (Texts{"RAISE 1", "RAISE 2", "RAISE 3", "RAISE 4"}));
  EXPECT_EQ(Errors(), "ERROR!!! - Can't Save States, Pass Not Called: LOOP\n");
  EXPECT_NE(bench.Errors().find("ERROR!!! - Not Enough Entries To Save RenderState State\n"),
            std::string::npos);
  EXPECT_EQ(bench.renderer->GetRenderState(D3DRS_ALPHAREF), 0u);
  const Texts calls = RendererTestBench::Calls({"SetRenderState"});
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), "SetRenderState(24, 0)");
  // Every level was given back: the stacks take four saves again.
  for (int level = 0; level < 4; ++level) EXPECT_EQ(bench.renderer->SaveStates(), 1u);
  // Four more saves succeeding shows every level was loaded back; these four loads balance those
  // saves.
  for (int level = 0; level < 4; ++level) bench.renderer->LoadStates();
}

}  // namespace
