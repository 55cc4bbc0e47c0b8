// An open Paradox table file through pxlib, owned: the pxlib document, its FILE and the last
// error pxlib reported (pxlib reports errors through a callback, not through return values).
#pragma once

extern "C" {
#include <paradox.h>
}

#include <cstdio>
#include <string>

namespace quorvane::ado::filedb {

class PxDocument {
  public:
    // Raises FileFormatError naming the file when pxlib cannot read its header.
    PxDocument(const std::string& path, bool writable);
    ~PxDocument();
    PxDocument(const PxDocument&) = delete;
    PxDocument& operator=(const PxDocument&) = delete;

    pxdoc_t* Get() const { return doc_; }
    const pxhead_t& Head() const { return *doc_->px_head; }
    const std::string& Path() const { return path_; }
    // What pxlib last complained about, or fallback when it said nothing.
    std::string LastError(const std::string& fallback) const;
    // Frees memory pxlib allocated for a value it returned.
    void Free(void* memory) const { doc_->free(doc_, memory); }

  private:
    static void OnError(pxdoc_t* doc, int type, const char* message, void* data);

    std::string path_;
    std::string lastError_;
    std::FILE* file_ = nullptr;
    pxdoc_t* doc_ = nullptr;
    bool open_ = false;
};

}  // namespace quorvane::ado::filedb
