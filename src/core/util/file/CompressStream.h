#pragma once

#include "core/IntrusivePtr.h"
#include "core/util/file/BaseFile.h"

// Whole-file compression through zlib (its stream format: header, deflate
// data, checksum), in blocks of 64 KiB. The source is read from its first
// byte and the output written from the target's first byte on; the target is
// not emptied first. Files must be held by IntrusivePtr: the handles are
// released before the call returns. Neither function logs.
//
// Results: 0 done; zlib's initialisation error when it refused to start
// (nothing read or written); -1 when the target took fewer bytes than given;
// for DecompressStream also -3 for corrupt or truncated data or a stream
// that asks for a preset dictionary, and -4 when zlib ran out of memory.
int CompressStream(IntrusivePtr<BaseFile> source, IntrusivePtr<BaseFile> target, int level);
int DecompressStream(IntrusivePtr<BaseFile> source, IntrusivePtr<BaseFile> target);
