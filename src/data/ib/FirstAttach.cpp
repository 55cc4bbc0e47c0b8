#include "data/ib/FirstAttach.h"

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

namespace quorvane::ib {
namespace {

struct FileAttaches {
    std::mutex first;  // held by the attach that goes first
    std::atomic<bool> attached{false};
};

// A name with a ':' is a server's "host:path" or "host/port:path"; any other is a local file,
// known by its path made absolute, so that two spellings of one file share their entry.
std::string LocalFileKey(const std::string& name) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::weakly_canonical(name, error);
    return error ? name : absolute.string();
}

FileAttaches& AttachesOf(const std::string& key) {
    static std::mutex registry;
    static std::map<std::string, std::unique_ptr<FileAttaches>> files;
    const std::lock_guard lock(registry);
    std::unique_ptr<FileAttaches>& entry = files[key];
    if (!entry) {
        entry = std::make_unique<FileAttaches>();
    }
    return *entry;
}

}  // namespace

void AttachFirstAlone(const std::string& name, const std::function<void()>& attach) {
    if (name.find(':') != std::string::npos) {
        attach();
        return;
    }
    FileAttaches& file = AttachesOf(LocalFileKey(name));
    if (file.attached.load(std::memory_order_acquire)) {
        attach();
        return;
    }
    const std::lock_guard lock(file.first);
    attach();
    file.attached.store(true, std::memory_order_release);
}

}  // namespace quorvane::ib
