// The entry of a delay-loaded program proper: the launcher calls it once the delayed
// libraries are in place.
#include <afxwin.h>
#include <skwin/DelayLoad.h>

extern "C" __attribute__((visibility("default"))) int SkvProgramMain(int argc, char** argv) {
  return AfxWinMain(argc, argv);
}
