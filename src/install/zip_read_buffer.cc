#include "install/zip_read_buffer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/random_access_file.h"

namespace {

// minizip reads the directory and the entries' local headers through the
// block; entries' data is read apart (zip_entry_data.h). A larger block
// would copy more of the package for every local header it fills in for.
constexpr std::size_t kBlockSize = 64 * 1024;

struct BufferedFile {
  platform::RandomAccessFile file;
  ZPOS64_T position = 0;  // where minizip reads next
  ZPOS64_T block_start = 0;
  std::size_t block_length = 0;
  bool failed = false;
  std::vector<char> block;
};

// Reads `size` bytes at `offset` straight from the file.
std::size_t ReadAt(BufferedFile* f, ZPOS64_T offset, char* out, std::size_t size) {
  int64_t got = f->file.ReadAt(offset, out, size);
  if (got < 0) {
    f->failed = true;
    return 0;
  }
  return static_cast<std::size_t>(got);
}

voidpf ZCALLBACK Open(voidpf, const void* filename, int mode) {
  if (filename == nullptr || (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
    return nullptr;
  auto* f = new BufferedFile;
  if (!f->file.Open(static_cast<const char*>(filename))) {
    delete f;
    return nullptr;
  }
  f->block.resize(kBlockSize);
  return f;
}

uLong ZCALLBACK Read(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* f = static_cast<BufferedFile*>(stream);
  char* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    if (f->position >= f->block_start && f->position < f->block_start + f->block_length) {
      std::size_t offset = static_cast<std::size_t>(f->position - f->block_start);
      std::size_t n = std::min<std::size_t>(size - done, f->block_length - offset);
      std::memcpy(out + done, f->block.data() + offset, n);
      done += n;
      f->position += n;
      continue;
    }
    if (size - done >= kBlockSize) {  // a large read skips the block
      std::size_t got = ReadAt(f, f->position, out + done, size - done);
      done += got;
      f->position += got;
      break;
    }
    f->block_start = f->position;
    f->block_length = ReadAt(f, f->position, f->block.data(), kBlockSize);
    if (f->block_length == 0) break;
  }
  return static_cast<uLong>(done);
}

uLong ZCALLBACK Write(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK Tell(voidpf, voidpf stream) {
  return static_cast<BufferedFile*>(stream)->position;
}

long ZCALLBACK Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  // Only a number changes: the next read decides whether the block serves it.
  auto* f = static_cast<BufferedFile*>(stream);
  if (origin == ZLIB_FILEFUNC_SEEK_SET) {
    f->position = offset;
  } else if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
    f->position += offset;
  } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
    f->position = f->file.size() + offset;
  } else {
    return -1;
  }
  return 0;
}

int ZCALLBACK Close(voidpf, voidpf stream) {
  auto* f = static_cast<BufferedFile*>(stream);
  bool closed = f->file.Close();
  delete f;
  return closed ? 0 : -1;
}

int ZCALLBACK Error(voidpf, voidpf stream) {
  return static_cast<BufferedFile*>(stream)->failed ? 1 : 0;
}

}  // namespace

void FillBufferedReadFunctions(zlib_filefunc64_def* functions) {
  functions->zopen64_file = Open;
  functions->zread_file = Read;
  functions->zwrite_file = Write;
  functions->ztell64_file = Tell;
  functions->zseek64_file = Seek;
  functions->zclose_file = Close;
  functions->zerror_file = Error;
  functions->opaque = nullptr;
}
