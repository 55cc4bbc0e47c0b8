/*
 * Wraps shapelib's default write, seek and flush so that the first failure on a thread is kept as
 * text. The order of calls matters: ClearWriteFailure, then the shapelib work done through
 * CheckedHooks, then WriteFailure. Results are passed on unchanged.
 */
#include "data/ado/filedb/dbase/ShapelibHooks.h"

#include <cerrno>
#include <cstring>

namespace quorvane::ado::filedb {
namespace {

thread_local std::optional<std::string> failure;

const SAHooks& DefaultHooks() {
    static const SAHooks hooks = [] {
        SAHooks defaults{};
        SASetupDefaultHooks(&defaults);
        return defaults;
    }();
    return hooks;
}

void Remember() {
    if (!failure) {
        // EIO stands in when a call failed without setting errno; the wrappers zero errno first so
        // that an older error is not reported.
        failure = std::strerror(errno != 0 ? errno : EIO);
    }
}

SAOffset CheckedWrite(void* p, SAOffset size, SAOffset count, SAFile file) {
    errno = 0;
    const SAOffset written = DefaultHooks().FWrite(p, size, count, file);
    // Counts items, not bytes, so a partial write is a failure too.
    if (written != count) {
        Remember();
    }
    return written;
}

// A seek first writes out what the stream holds, and fails when that write fails.
SAOffset CheckedSeek(SAFile file, SAOffset offset, int whence) {
    errno = 0;
    const SAOffset result = DefaultHooks().FSeek(file, offset, whence);
    if (result != 0) {
        Remember();
    }
    return result;
}

int CheckedFlush(SAFile file) {
    errno = 0;
    const int result = DefaultHooks().FFlush(file);
    if (result != 0) {
        Remember();
    }
    return result;
}

}  // namespace

const SAHooks& CheckedHooks() {
    static const SAHooks hooks = [] {
        // Starts as a copy, so calls not replaced below keep their defaults.
        SAHooks checked = DefaultHooks();
        checked.FWrite = CheckedWrite;
        checked.FSeek = CheckedSeek;
        checked.FFlush = CheckedFlush;
        return checked;
    }();
    return hooks;
}

void ClearWriteFailure() {
    failure.reset();
}

std::optional<std::string> WriteFailure() {
    return failure;
}

}  // namespace quorvane::ado::filedb
