// Owns one reference to a Firebird interface (IAttachment, ITransaction, IStatement, ...) and
// releases (or disposes) it when destroyed, so that every error path gives the object back.
#pragma once

#include <utility>

namespace quorvane::ib {

template <typename T>
class FbRef {
  public:
    FbRef() = default;
    explicit FbRef(T* object) : object_(object) {}
    ~FbRef() { Reset(); }
    FbRef(const FbRef&) = delete;
    FbRef& operator=(const FbRef&) = delete;
    FbRef(FbRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    FbRef& operator=(FbRef&& other) noexcept {
        if (this != &other) {
            Reset(std::exchange(other.object_, nullptr));
        }
        return *this;
    }

    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

    void Reset(T* object = nullptr) {
        if (object_ != nullptr) {
            if constexpr (requires { object_->release(); }) {
                object_->release();
            } else {
                object_->dispose();  // builders are disposable, not reference-counted
            }
        }
        object_ = object;
    }

    // Firebird releases the object itself when commit, rollback, detach, free or close
    // succeeds; then the owner must forget it without releasing it again.
    void Forget() { object_ = nullptr; }

  private:
    T* object_ = nullptr;
};

}  // namespace quorvane::ib
