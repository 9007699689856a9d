// The installer executable. Everything happens in RunInstaller.
#include "startup/entry.h"

int main() { return RunInstaller(); }
