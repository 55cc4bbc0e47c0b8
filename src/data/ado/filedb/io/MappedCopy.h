// Copies bytes into a file's shared mapping. A page that the file no longer holds (another
// program cut the file short) raises the bus signal at the store; here the copy fails instead,
// so that the caller can report it like a failed write.
#pragma once

#include <cstddef>

namespace quorvane::ado::filedb {

// Returns false when the destination lies in a page that the mapped file no longer holds.
bool CopyToMapping(void* to, const void* from, std::size_t size);

}  // namespace quorvane::ado::filedb
