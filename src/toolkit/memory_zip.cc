#include "toolkit/memory_zip.h"

#include <minizip/unzip.h>

#include <cstring>

namespace toolkit {
namespace {

// minizip's I/O table over one in-memory buffer. The "file name" handed to
// unzOpen2_64 is the buffer itself; every stream is that buffer.
using MemoryStream = MemoryZipStream;

voidpf ZCALLBACK OpenBuffer(voidpf /*opaque*/, const void* filename, int mode) {
  if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
  return const_cast<void*>(filename);
}

uLong ZCALLBACK ReadBuffer(voidpf /*opaque*/, voidpf stream, void* buf, uLong size) {
  auto* s = static_cast<MemoryStream*>(stream);
  std::size_t left = s->size - s->position;
  std::size_t count = size < left ? size : left;
  std::memcpy(buf, s->data + s->position, count);
  s->position += count;
  return static_cast<uLong>(count);
}

uLong ZCALLBACK WriteBuffer(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK TellBuffer(voidpf /*opaque*/, voidpf stream) {
  return static_cast<MemoryStream*>(stream)->position;
}

long ZCALLBACK SeekBuffer(voidpf /*opaque*/, voidpf stream, ZPOS64_T offset, int origin) {
  auto* s = static_cast<MemoryStream*>(stream);
  ZPOS64_T base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
      base = 0;
      break;
    case ZLIB_FILEFUNC_SEEK_CUR:
      base = s->position;
      break;
    case ZLIB_FILEFUNC_SEEK_END:
      base = s->size;
      break;
    default:
      return -1;
  }
  // Offsets are unsigned: minizip only seeks forward from the origin.
  if (offset > s->size || base + offset > s->size) return -1;
  s->position = static_cast<std::size_t>(base + offset);
  return 0;
}

int ZCALLBACK CloseBuffer(voidpf, voidpf) { return 0; }
int ZCALLBACK ErrorBuffer(voidpf, voidpf) { return 0; }

}  // namespace

std::unique_ptr<MemoryZip> MemoryZip::Open(const void* data, std::size_t size,
                                           const std::string& password) {
  if (data == nullptr || size == 0) return nullptr;
  std::unique_ptr<MemoryZip> zip(new MemoryZip());
  zip->buffer_.data = static_cast<const unsigned char*>(data);
  zip->buffer_.size = size;
  zip->password_ = password;

  zlib_filefunc64_def functions{};
  functions.zopen64_file = OpenBuffer;
  functions.zread_file = ReadBuffer;
  functions.zwrite_file = WriteBuffer;
  functions.ztell64_file = TellBuffer;
  functions.zseek64_file = SeekBuffer;
  functions.zclose_file = CloseBuffer;
  functions.zerror_file = ErrorBuffer;
  functions.opaque = nullptr;
  zip->unz_ = unzOpen2_64(&zip->buffer_, &functions);
  if (zip->unz_ == nullptr) return nullptr;
  return zip;
}

MemoryZip::~MemoryZip() {
  if (unz_ != nullptr) unzClose(static_cast<unzFile>(unz_));
}

bool MemoryZip::Read(const std::string& name, std::string* bytes) {
  bytes->clear();
  unzFile unz = static_cast<unzFile>(unz_);
  if (name.empty() || unzLocateFile(unz, name.c_str(), 1 /* case-sensitive */) != UNZ_OK) {
    return false;
  }
  // minizip decrypts every entry it is given a password for, so only an
  // encrypted entry (flag bit 0) gets one.
  unz_file_info64 info;
  if (unzGetCurrentFileInfo64(unz, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
    return false;
  }
  bool encrypted = (info.flag & 1) != 0;
  if (unzOpenCurrentFilePassword(unz, encrypted ? password_.c_str() : nullptr) != UNZ_OK) {
    return false;
  }

  std::string data;
  char chunk[16384];
  int got = 0;
  while ((got = unzReadCurrentFile(unz, chunk, sizeof(chunk))) > 0) data.append(chunk, got);
  // unzCloseCurrentFile reports a CRC mismatch once the whole entry was read;
  // a wrong password for an encrypted entry usually shows up here too.
  int closed = unzCloseCurrentFile(unz);
  if (got < 0 || closed != UNZ_OK) return false;
  bytes->swap(data);
  return true;
}

}  // namespace toolkit
