// The program entry of an MFC-style program: everything happens in AfxWinMain.
#include <afxwin.h>

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
