#include "package/zip_entry_copy.h"

#include "package/pipelined_writer.h"

namespace {

// The pieces an entry is inflated into and written from. Small enough that a
// piece is still in the processor's cache when write() copies it into the
// file (with 256 KiB pieces that copy took six times as long), and not a
// whole number of pages: aligned writes of whole page runs let the kernel
// give the file large page-cache blocks, taken from the free memory that a
// virtual machine may have handed back to its host and must fault in again
// (the 1 GiB benchmark package took 1.1 s there with 128 KiB pieces and
// 0.7 s with 63 KiB ones).
constexpr std::size_t kBufferSize = 63 * 1024;
constexpr std::size_t kWriterBuffers = 6;

}  // namespace

ZipEntryCopier::ZipEntryCopier() = default;

ZipEntryCopier::~ZipEntryCopier() = default;

bool ZipEntryCopier::Copy(ZipDataSource* source, const ZipEntryData& data,
                          platform::ReplacementFile* file) {
  if (!reader_.Begin(source, data)) return false;
  bool ok = true;
  // Large files are written on the writer's thread while the next piece
  // inflates; small ones are not worth the hand-over.
  const bool pipelined = data.size > kBufferSize;
  if (pipelined && !writer_)
    writer_ = std::make_unique<PipelinedWriter>(kBufferSize, kWriterBuffers);
  if (!pipelined && buffer_.empty()) buffer_.resize(kBufferSize);
  if (pipelined) writer_->Begin(file);
  while (ok) {
    char* buffer = pipelined ? writer_->Acquire() : buffer_.data();
    const int64_t got = reader_.Read(buffer, kBufferSize);
    if (got < 0) ok = false;
    const std::size_t size = got > 0 ? static_cast<std::size_t>(got) : 0;
    if (pipelined) {
      ok = writer_->Submit(size) && ok;
    } else if (size > 0) {
      ok = file->Write(buffer, size);
    }
    if (got <= 0) break;
  }
  if (pipelined) ok = writer_->End() && ok;
  // A damaged entry may inflate cleanly: its CRC mismatch shows only here.
  return reader_.Finish() && ok;
}
