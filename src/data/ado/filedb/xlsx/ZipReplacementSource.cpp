/*
 * Gives libzip a custom source that reads an archive from one descriptor while its new version is
 * written through a platform::FileReplacement. libzip drives it by commands: Call receives each
 * one, passes it to Do and turns a std::system_error into a libzip error. A write runs from
 * ZIP_SOURCE_BEGIN_WRITE, which creates written_, through the write commands to a commit or a
 * rollback, which drops it. Failures are kept in error_, from which libzip fetches them with
 * ZIP_SOURCE_ERROR.
 */
#include "data/ado/filedb/xlsx/ZipReplacementSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/FileDescriptor.h"
#include "platform/FileReplacement.h"

namespace quorvane::ado::filedb {
namespace {

// The state behind one zip_source. Once OpenZipReplacementSource has handed it over, libzip owns
// it and ends its life with ZIP_SOURCE_FREE.
class ReplacementSource {
  public:
    ReplacementSource(std::string path, int fd) : path_(std::move(path)), file_(fd) {
        zip_error_init(&error_);
    }
    ~ReplacementSource() { zip_error_fini(&error_); }
    ReplacementSource(const ReplacementSource&) = delete;
    ReplacementSource& operator=(const ReplacementSource&) = delete;

    // libzip's callback: no exception crosses into libzip.
    static zip_int64_t Call(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command) {
        auto* source = static_cast<ReplacementSource*>(self);
        // Handled apart from Do, since the object no longer exists afterwards and neither its
        // members nor error_ may be touched.
        if (command == ZIP_SOURCE_FREE) {
            delete source;
            return 0;
        }
        try {
            return source->Do(data, length, command);
        } catch (const std::system_error& error) {
            // The command tells which step failed, as the exception carries just the system's
            // error number: a failed Commit is reported as ZIP_ER_RENAME, a failed Write as
            // ZIP_ER_WRITE.
            const int code = command == ZIP_SOURCE_BEGIN_WRITE    ? ZIP_ER_TMPOPEN
                             : command == ZIP_SOURCE_COMMIT_WRITE ? ZIP_ER_RENAME
                                                                  : ZIP_ER_WRITE;
            zip_error_set(&source->error_, code, error.code().value());
            return -1;
        }
    }

  private:
    // Takes the reason from errno, so it must be called straight after the system call that
    // failed, before another call can change it.
    zip_int64_t Fail(int code) {
        zip_error_set(&error_, code, errno);
        return -1;
    }

    zip_int64_t Do(void* data, zip_uint64_t length, zip_source_cmd_t command) {
        switch (command) {
            case ZIP_SOURCE_OPEN:
                // Each opening starts again at the first byte, wherever the previous reading
                // stopped.
                position_ = 0;
                return 0;
            case ZIP_SOURCE_READ: {
                // pread takes its offset from position_ and leaves the descriptor's own offset
                // alone. It may return fewer bytes than asked for, and 0 at the end of the file;
                // position_ advances by what was really read.
                const ssize_t read = ::pread(file_.Get(), data, length, position_);
                if (read < 0) {
                    return Fail(ZIP_ER_READ);
                }
                position_ += read;
                return read;
            }
            case ZIP_SOURCE_CLOSE:
                return 0;
            case ZIP_SOURCE_STAT: {
                // Yields null, with error_ already set, when libzip's buffer is too small for a
                // zip_stat_t.
                auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &error_);
                struct stat info {};
                if (stat == nullptr) {
                    return -1;
                }
                if (::fstat(file_.Get(), &info) != 0) {
                    return Fail(ZIP_ER_READ);
                }
                zip_stat_init(stat);
                stat->size = static_cast<zip_uint64_t>(info.st_size);
                stat->mtime = info.st_mtime;
                // Tells libzip which fields are filled in; it must not rely on the others.
                stat->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(&error_, data, length);
            case ZIP_SOURCE_SEEK: {
                // Works out the target from the start, the current position or the end, and
                // refuses one outside the file. At position 100 of a 1000-byte file, -50 from the
                // end gives 950.
                const zip_int64_t offset = zip_source_seek_compute_offset(
                    static_cast<zip_uint64_t>(position_), Size(), data, length, &error_);
                if (offset < 0) {
                    return -1;
                }
                position_ = offset;
                return 0;
            }
            case ZIP_SOURCE_TELL:
                return position_;
            case ZIP_SOURCE_BEGIN_WRITE:
                // The write commands use written_ without testing it, so they depend on this one
                // having come first and succeeded.
                written_.emplace(path_);
                return 0;
            case ZIP_SOURCE_WRITE:
                written_->Write(std::string_view(static_cast<const char*>(data), length));
                return static_cast<zip_int64_t>(length);
            case ZIP_SOURCE_SEEK_WRITE: {
                const off_t end = ::lseek(written_->Descriptor(), 0, SEEK_END);
                const off_t at = ::lseek(written_->Descriptor(), 0, SEEK_CUR);
                if (end < 0 || at < 0) {
                    return Fail(ZIP_ER_SEEK);
                }
                const zip_int64_t offset = zip_source_seek_compute_offset(
                    static_cast<zip_uint64_t>(at), static_cast<zip_uint64_t>(end), data, length,
                    &error_);
                if (offset < 0) {
                    return -1;
                }
                return ::lseek(written_->Descriptor(), offset, SEEK_SET) < 0 ? Fail(ZIP_ER_SEEK)
                                                                             : 0;
            }
            case ZIP_SOURCE_TELL_WRITE: {
                const off_t at = ::lseek(written_->Descriptor(), 0, SEEK_CUR);
                return at < 0 ? Fail(ZIP_ER_TELL) : at;
            }
            case ZIP_SOURCE_COMMIT_WRITE:
                // If Commit throws, the reset is skipped and written_ stays until a rollback or
                // the destructor drops it.
                written_->Commit();
                written_.reset();
                return 0;
            case ZIP_SOURCE_ROLLBACK_WRITE:
                // Drops the replacement without a Commit.
                written_.reset();
                return 0;
            case ZIP_SOURCE_REMOVE:
                // An archive left without entries: the file goes, as libzip's own source does it.
                return ::unlink(platform::FollowLinks(path_).c_str()) != 0 ? Fail(ZIP_ER_REMOVE)
                                                                           : 0;
            case ZIP_SOURCE_SUPPORTS:
                // Declares the set of commands a writable source must answer, which libzip needs
                // before it will write an archive back through it.
                return ZIP_SOURCE_SUPPORTS_WRITABLE;
            default:
                // A command not handled above is an error for libzip, with no system error number
                // to go with it.
                zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0);
                return -1;
        }
    }

    // The length of the existing file, asked for anew on each seek. When fstat fails it is 0, so a
    // seek to a later position is refused.
    zip_uint64_t Size() const {
        struct stat info {};
        return ::fstat(file_.Get(), &info) == 0 ? static_cast<zip_uint64_t>(info.st_size) : 0;
    }

    std::string path_;
    platform::FileDescriptor file_;  // the file as it is, read while the new one is written
    zip_int64_t position_ = 0;
    // Holds a value only between ZIP_SOURCE_BEGIN_WRITE and the commit or rollback.
    std::optional<platform::FileReplacement> written_;
    zip_error_t error_;
};

}  // namespace

// Returns null with error filled in when the file can't be opened or the source can't be created;
// the ZipArchive constructor builds its message from that error.
zip_source* OpenZipReplacementSource(const std::string& path, zip_error* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            // A missing file gets libzip's own code, which says it all; other failures carry errno
            // along.
            zip_error_set(error, ZIP_ER_NOENT, 0);
        } else {
            zip_error_set(error, ZIP_ER_OPEN, errno);
        }
        return nullptr;
    }
    auto source = std::make_unique<ReplacementSource>(path, fd);
    zip_source* created = zip_source_function_create(&ReplacementSource::Call, source.get(), error);
    if (created != nullptr) {
        // Ownership passes to libzip only once the source exists. Until then the unique_ptr
        // deletes the object on failure; keeping it longer would delete it twice.
        source.release();
    }
    return created;
}

}  // namespace quorvane::ado::filedb
