// The objects command: what the Direct3D back ends hold and the heap in use, written whole at the
// next present, with the lines after it waiting for the file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "D3DTestDevice.h"
#include "TempDir.h"
#include "TestWindow.h"
#include "windows.h"
#include "zktest/ZkTestCommands.h"

namespace {

using Lines = D3DObjectCounts;

bool KeyDown(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

bool IsFile(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The report's lines as name and number; a line that is not "<name> <number>" fails the test.
Lines ReadReport(const std::string& path) {
  Lines lines;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::string name;
    size_t count = 0;
    std::string rest;
    EXPECT_TRUE(fields >> name >> count && !(fields >> rest)) << "line \"" << line << "\"";
    lines.emplace_back(name, count);
  }
  return lines;
}

// The lines the report should hold for these counts, the heap's taken from the report.
Lines Expected(const ZkTestD3DBackendObjects& objects, size_t heap) {
  Lines lines = NamedBackendObjects(objects);
  lines.emplace_back("heap", heap);
  return lines;
}

class ObjectsTest : public ::testing::TestWithParam<ZkTestD3DBackend> {
 protected:
  void SetUp() override {
    ZkTestCommandsReset();
    ShowWindow(window.Handle(), SW_SHOW);
    window.Pump();
    ASSERT_TRUE(device.ok()) << std::hex << device.result();
    ZkTestCommandsFeed("key 30 up\n");
    window.Pump();
  }
  void TearDown() override { ZkTestCommandsReset(); }
  // Commands a report into the folder and a key after it, presents, and reads the report.
  Lines ReportAtPresent(const std::string& name) {
    const std::string file = dir / name;
    ZkTestCommandsFeed(("objects " + file + "\nkey 30 down\n").c_str());
    window.Pump();
    EXPECT_FALSE(KeyDown('A')) << "held until the report is written";
    EXPECT_FALSE(IsFile(file)) << "written at the present, not before";
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    window.Pump();
    EXPECT_TRUE(KeyDown('A'));
    Lines lines = ReadReport(file);
    ZkTestCommandsFeed("key 30 up\n");
    window.Pump();
    return lines;
  }

  TestWindow window;
  CD3DTestDevice device{GetParam(), D3DCREATE_HARDWARE_VERTEXPROCESSING, window.Handle()};
  TempDir dir;
};

// Two reports a texture apart: the first with the texture drawn, the second after its release.
TEST_P(ObjectsTest, ReportsWhatTheBackEndHoldsAtThePresent) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
            D3D_OK);
  struct {
    float x, y, z, rhw;
    float u, v;
  } const quad[4] = {{0, 0, 0.5f, 1, 0, 0},
                     {64, 0, 0.5f, 1, 1, 0},
                     {0, 64, 0.5f, 1, 0, 1},
                     {64, 64, 0.5f, 1, 1, 1}};
  device->SetTexture(0, texture);
  device->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
  ASSERT_EQ(device->BeginScene(), D3D_OK);
  ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D3D_OK);
  device->EndScene();

  ZkTestD3DBackendObjects drawn;
  ZkTestD3DGetBackendObjects(&drawn);
  const Lines first = ReportAtPresent("objects.txt");
  ASSERT_EQ(first.size(), 9u);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  // glibc's heap in use; a sanitizer's own allocator serves instead, and glibc's then reads 0.
  EXPECT_GT(first.back().second, 0u) << "the heap in use";
#endif
  EXPECT_EQ(first, Expected(drawn, first.back().second));
  EXPECT_EQ(dir.Names(), std::set<std::string>{"objects.txt"}) << "written whole, then renamed";

  device->SetTexture(0, nullptr);
  texture->Release();
  const Lines second = ReportAtPresent("released.txt");
  ASSERT_EQ(second.size(), 9u);
  ZkTestD3DBackendObjects released = drawn;
  --released.textures;
  EXPECT_EQ(second, Expected(released, second.back().second));
}

TEST_P(ObjectsTest, AFileThatCannotBeWrittenIsReportedAndTheLinesGoOn) {
  ASSERT_EQ(mkdir((dir / "folder.txt").c_str(), 0700), 0);
  for (const char* name : {"missing/objects.txt", "folder.txt"}) {
    SCOPED_TRACE(name);
    testing::internal::CaptureStderr();
    ReportAtPresent(name);
    const std::string echoes = testing::internal::GetCapturedStderr();
    EXPECT_NE(echoes.find("zk-commands: objects " + (dir / name) + " failed: "), std::string::npos)
        << echoes;
  }
  EXPECT_EQ(dir.Names(), std::set<std::string>{"folder.txt"});
}

INSTANTIATE_TEST_SUITE_P(Backends, ObjectsTest,
                         ::testing::Values(ZK_D3D_BACKEND_GL, ZK_D3D_BACKEND_NULL),
                         [](const ::testing::TestParamInfo<ZkTestD3DBackend>& info) {
                           return info.param == ZK_D3D_BACKEND_GL ? "GL" : "Null";
                         });

}  // namespace
