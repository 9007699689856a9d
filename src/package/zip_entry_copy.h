// Writing one ZIP entry's content into a file: read and inflated on the
// calling thread, written by a pipelined writer when the entry is large.
//
// Thread: one object is used by one thread at a time; it keeps its buffers
// (and the writer's thread, once made) from one entry to the next.
#pragma once

#include <memory>
#include <vector>

#include "package/zip_entry_data.h"
#include "platform/extract_output.h"

class PipelinedWriter;

class ZipEntryCopier {
 public:
  ZipEntryCopier();
  ~ZipEntryCopier();
  ZipEntryCopier(const ZipEntryCopier&) = delete;
  ZipEntryCopier& operator=(const ZipEntryCopier&) = delete;

  // Writes the content `data` describes, read from `source`, into `file`.
  // True when all of it was written and it checked out (size and CRC-32);
  // the file is left open either way, for the caller to finish or abandon.
  bool Copy(ZipDataSource* source, const ZipEntryData& data, platform::ReplacementFile* file);

 private:
  ZipEntryReader reader_;
  std::vector<char> buffer_;
  std::unique_ptr<PipelinedWriter> writer_;  // made on the first large entry
};
