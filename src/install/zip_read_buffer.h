// File functions for minizip that read the archive through one large
// buffer of their own.
//
// minizip reads the directory record by record and repositions the file
// before every read; through these functions a repositioning is only a
// number, and the file is read in blocks, so reading a package's directory
// costs a small fraction of the system calls. Behaviour is unchanged: the
// same bytes reach minizip at the same offsets.
//
// Thread: each opened archive is used by one thread at a time.
#pragma once

#include <minizip/ioapi.h>

// Fills `functions` for unzOpen2_64. The file name given to unzOpen2_64 is
// a narrow path; only reading is supported. Files are opened close-on-exec.
void FillBufferedReadFunctions(zlib_filefunc64_def* functions);
