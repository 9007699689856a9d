// What the streaming of a downloading package makes of one local header.
//
// These bytes come straight from the network, before the package's digest
// has matched: nothing here trusts them. A pure function, fuzzed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "package/zip_entry_data.h"

struct StreamedHeader {
  enum class Kind {
    kFileEntry,   // a file entry whose data can be inflated now
    kOtherEntry,  // a folder, or a method this reader does not inflate: skipped
    kEnd,         // the streaming ends here
  };
  Kind kind = Kind::kEnd;
  ZipEntryData data;  // the entry's data as the local header gives it
  uint64_t next = 0;  // where the next local header starts
};

// `bytes`: the local header that starts at `position` in the package, its
// fixed part and the variable part its sizes announce
// (ZipLocalHeaderVariableSize). kEnd for anything that is no such header, a
// header whose sizes follow the data (a data descriptor), an encrypted
// entry, or offsets past 2^64.
StreamedHeader ParseStreamedHeader(const unsigned char* bytes, std::size_t size, uint64_t position);
