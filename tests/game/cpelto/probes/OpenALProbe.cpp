// Opens the game's OpenAL device with whatever output the environment names, and prints the
// message boxes shown ("box <title>", then the text) and the exit code the game asks for before
// it leaves with it.
#include <cstdio>

#include "cpelto/OpenAL.h"
#include "zktest/ZkTestKernel.h"

int main() {
  ZkTestSetExitHook([](UINT code) {
    for (const ZkTestMessageBox& box : ZkTestMessageBoxes())
      printf("box %s\n%s\n", box.caption.c_str(), box.text.c_str());
    printf("exit %u\n", code);
    fflush(stdout);
  });
  ZkTestMessageBoxCapture(true);
  new COpenAL();
  printf("opened\n");
  return 0;
}
