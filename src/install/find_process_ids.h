// Finding running processes of one executable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Ids of the running processes whose executable file name equals `name`
// exactly (case-sensitive). When `path` is not empty, only those whose
// executable's full path equals `path` count; both sides are compared as
// canonical paths (symbolic links resolved), case-sensitively. A process
// that cannot be examined (another user's, or one that has ended) does not
// count; a process list that cannot be read gives an empty result. A script
// shows as its interpreter and is not found by the script's name.
// Blocking reads of the process table; any thread.
std::vector<uint32_t> FindProcessIds(const std::wstring& name, const std::wstring& path);
