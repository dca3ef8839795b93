// The program's entry point; kept apart from the rest of the framework so
// that test programs, which bring their own main, never pull it in.
#include "framework/app.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return fw::RunApplication(); }
