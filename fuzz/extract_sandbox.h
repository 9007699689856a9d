// The sandbox of the extraction fuzz targets: a package file and a base
// folder inside a fixed tree,
//
//   <sandbox>/outside.txt
//   <sandbox>/package.zip      the archive of the current input
//   <sandbox>/outer/neighbour.txt
//   <sandbox>/outer/base/      the install folder
//
// in memory (/dev/shm) when possible. Single-threaded, like libFuzzer.
#pragma once

#include <string>

namespace fuzz {

// Creates the sandbox and records everything outside the base folder. The
// folder's name holds the process id, so that fuzz/run can remove what a
// crashed run leaves behind; a normal exit removes it.
void CreateSandbox();

// Path of the archive to write for an input.
const std::string& SandboxPackage();

// Extracts the archive as the installer does: open, base folder, count, then
// read and extract each entry in order until the first failure.
void ExtractPackage();

// Aborts unless nothing outside the base folder changed (names, types,
// sizes, modes and times of every entry, the sandbox and outer folders
// included), the base folder is still a folder, and nothing under it is a
// link, a special file or a folder its owner cannot enter. Then empties the
// base folder for the next input.
void CheckSandboxAndEmptyBase();

}  // namespace fuzz
