// Temporary folders for tests.
//
// The test main (test_main.cc) points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME,
// XDG_CACHE_HOME and XDG_RUNTIME_DIR at a fresh folder before any test runs,
// and removes it when the process ends, so no test touches the real user's
// files. ctest runs every test case in a process of its own.
#pragma once

#include <string>

namespace testsupport {

// The temporary HOME of this test process (no trailing "/").
const std::string& TempHome();

// A fresh, empty folder below the temporary HOME, removed with it.
std::string MakeTempDir(const std::string& prefix = "dir");

// Writes `data` to `path` (creating parent folders); false on failure.
bool WriteFile(const std::string& path, const std::string& data);

// The whole content of `path`; empty when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace testsupport
