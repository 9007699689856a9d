// Entries' content written before the extraction asks for it (while the
// package was still downloading), for the extraction to take instead of
// inflating the entries again.
#pragma once

#include <string>

#include "package/zip_entry_data.h"

class PreparedEntries {
 public:
  virtual ~PreparedEntries() = default;
  // Moves a closed file holding the checked content of the entry whose data
  // the directory describes as `data` (offset, method, sizes and CRC-32 all
  // equal) to `path`, a free name on the same volume. False, with nothing
  // moved, when there is no such file. Asking means the package is
  // complete. Any thread.
  virtual bool Take(const ZipEntryData& data, const std::string& path) = 0;
};
