// Numbers the game's nodes read from a level's and the menu's XML: a number written with a tail
// is read as far as it goes and one with no number takes the node's default, each named once at
// the line that gave it.
#include <string>

#include "RealLevelFixture.h"
#include "cpelto/EntityWalking.h"
#include "cpelto/GameCamera.h"
#include "cpelto/MenuPicture.h"
#include "cpelto/MenuText.h"
#include "cpelto/MovableObject.h"
#include "cpelto/PeltoFurniture.h"
#include "cpelto/PeltoLevel.h"
#include "cpelto/PeltoPlayer.h"

namespace {

// Fixture that builds nodes from inline XML on a real level and player, so bad numbers in their
// attributes are read the way a level or menu file would read them.
class NumberParams : public RealLevelTest {
 protected:
  void SetUp() override {
    RealLevelTest::SetUp();
    // The level and player must exist before the node types are registered and anything is built.
    PrepareLevelAndPlayer();
    RegisterNodeType<CEntityWalking>("EntityWalking");
    RegisterNodeType<CMovableObject>("MovableObject");
    RegisterNodeType<CPeltoFurniture>("Furniture");
    RegisterNodeType<cpelto::CCamera>("GameCamera");
    RegisterNodeType<CMenuText>("MenuText");
    RegisterNodeType<CMenuPicture>("MenuPicture");
    // Writes the "walker" scene: one "body" mesh at the origin under "master_null". The
    // EntityWalking node's File attribute names it.
    SaveScene("walker", {{"body", {0, 0, 0}, "master_null"}}, {"master_null"});
  }
};

TEST_F(NumberParams, ATailOrNoNumberIsNamedOnceAtItsLineAndTheNodeKeepsASaneValue) {
  // A 5 by 4 map serves as both the element and the collision map, so the Width="5 cells" read as
  // 5 agrees with it.
  const std::string map = OpenMap(5, 4);
  WriteMaps(map, map);
  const char* const kLevelFile = "game\\levels\\castle\\config.xml";
  Build(R"(<Node Type="Level" Name="level"><Param File="ground.zks" Directory=""/>
<map file="elements.txt" collides="collision.txt" Width="5 cells" Height="4"/>
<Node Type="PeltoPlayer" Name="GamePlayer"><Param File="hero.zks" Directory="" InitX="1.5" InitZ="1.5" Velocity="fast"/>
<Param CameraX="-3m"/></Node>
<Node Type="EntityWalking" Name="walker"><Param File="walker.zks" Directory="" Velocity="2 cells" InitRotP="5deg" Enabled="1"/>
<Animation Id="3rd" Start="0" End="10"/></Node>
<Node Type="MovableObject" Name="box"><Param File="hero.zks" Directory="" InitRotH="90deg"/></Node>
<Node Type="Furniture" Name="chair"><Param File="hero.zks" Directory="" InitX="2.5x"/></Node>
</Node>)",
        nullptr, kLevelFile);
  Build(R"(<Node Type="GameCamera"><Param Enabled="1" ChangePositionTime="2s"/></Node>)", nullptr,
        kLevelFile);
  const char* const kMenuFile = "game\\vge_menu.xml";
  Build(R"(<Node Type="MenuText" Name="title"><Param Text="Go" CharOffset="32 up" Size="big"/></Node>
<Node Type="MenuPicture" Name="frame"><Param Width="200px" Height="tall"/></Node>)",
        nullptr, kMenuFile);
  // Without these frames, a value read again each frame could never be seen to warn a second time.
  for (int frame = 0; frame < 3; ++frame) Frame(0.1f);  // values read again every frame are named once

  const std::string level = std::string("WARNING: ") + kLevelFile + ", line ";
  const std::string menu = std::string("WARNING: ") + kMenuFile + ", line ";
  const std::string tail = ": what follows the number is left out\n";
  // A number with a tail warns that the tail is dropped. A word with no number warns with the
  // node's default: 1 for Velocity, 16 for Size, 0 for Height.
  for (const std::string& warning : {
           level + "2: Width=\"5 cells\" is read as 5" + tail,
           level + "3: Velocity=\"fast\" is no number, so it counts as 1\n",
           level + "4: CameraX=\"-3m\" is read as -3" + tail,
           level + "5: Velocity=\"2 cells\" is read as 2" + tail,
           level + "5: InitRotP=\"5deg\" is read as 5" + tail,
           level + "6: Id=\"3rd\" is read as 3" + tail,
           level + "7: InitRotH=\"90deg\" is read as 90" + tail,
           level + "8: InitX=\"2.5x\" is read as 2.5" + tail,
           level + "1: ChangePositionTime=\"2s\" is read as 2" + tail,
           menu + "1: CharOffset=\"32 up\" is read as 32" + tail,
           menu + "1: Size=\"big\" is no number, so it counts as 16\n",
           menu + "2: Width=\"200px\" is read as 200" + tail,
           menu + "2: Height=\"tall\" is no number, so it counts as 0\n",
       }) {
    SCOPED_TRACE(warning);
    // Exactly one occurrence each: not missing, and not repeated by the frames or by a second
    // read.
    EXPECT_EQ(Occurrences(warning), 1) << Log();
  }

  auto* castle = Node<CPeltoLevel>("CPeltoLevel");
  ASSERT_NE(castle, nullptr);
  EXPECT_EQ(castle->GetMapWidth(), 5u);
  auto* player = Node<CPeltoPlayer>("GamePlayer");
  ASSERT_NE(player, nullptr);
  // "fast" gave the default of 1, and it stays 1 after three frames.
  EXPECT_EQ(player->m_fVelocity, 1.0f) << "a player that walks, read again every frame";
  EXPECT_EQ(player->m_vecCameraOffset.x, -3.0f);
  auto* chair = Node<CPeltoFurniture>("chair");
  ASSERT_NE(chair, nullptr);
  ASSERT_NE(chair->GetMesh(0), nullptr);
  // "2.5x" reaches the mesh's local position as 2.5.
  EXPECT_EQ(LocalPosition(chair->GetMesh(0)).x, 2.5f);
  auto* camera = Node<cpelto::CCamera>("GameCamera");
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->GetGlideTime(), 2.0f);
  auto* frame = Node<CMenuPicture>("frame");
  ASSERT_NE(frame, nullptr);
  // "200px" reaches the picture as a width of 200.
  EXPECT_EQ(frame->GetWidth(), 200.0f);
}

}  // namespace
