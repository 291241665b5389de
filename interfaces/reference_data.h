#pragma once
// The intrusive reference count shared by the extension and the GUI library.
// Counts are plain integers: every count change happens on the host's UI thread.

#include <cstdint>

class reference_data {
public:
    reference_data() = default;
    reference_data(const reference_data&) : count_(0) {}
    reference_data& operator=(const reference_data&) { return *this; }
    // First virtual slot: the deleting destructor, so either library can free
    // an object the other made.
    virtual ~reference_data() = default;

    void AddReference() { ++count_; }
    // Drops one reference; deletes the object when none is left.
    void ReleaseReference() {
        if (--count_ < 1) delete this;
    }
    std::int32_t ReferenceCount() const { return count_; }

private:
    std::int32_t count_ = 0;
};

// Holder of one reference_data object: storing adds a reference, Release drops it.
template <class T>
class reference_pointer {
public:
    reference_pointer() = default;
    reference_pointer(T* object) { Assign(object); }
    reference_pointer(const reference_pointer& other) { Assign(other.object_); }
    reference_pointer(reference_pointer&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    ~reference_pointer() { Release(); }

    reference_pointer& operator=(T* object) {
        Assign(object);
        return *this;
    }
    reference_pointer& operator=(const reference_pointer& other) {
        Assign(other.object_);
        return *this;
    }
    reference_pointer& operator=(reference_pointer&& other) noexcept {
        if (this != &other) {
            Release();
            object_ = other.object_;
            other.object_ = nullptr;
        }
        return *this;
    }

    void Release() {
        T* old = object_;
        object_ = nullptr;
        if (old) static_cast<reference_data*>(old)->ReleaseReference();
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    void Assign(T* object) {
        if (object == object_) return;
        if (object) static_cast<reference_data*>(object)->AddReference();
        T* old = object_;
        object_ = object;
        if (old) static_cast<reference_data*>(old)->ReleaseReference();
    }

    T* object_ = nullptr;
};
