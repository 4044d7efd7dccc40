#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

// Intrusive reference count. Objects start with a count of one owned by their
// creator; create() functions hand that reference to the autorelease pool,
// which drops it at the end of the frame.
class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();

    unsigned getReferenceCount() const { return refCount_; }

private:
    unsigned refCount_ = 1;
};

// Objects whose release is deferred to the end of the current frame.
class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();

    void add(Ref* object);
    // Releases every object added so far (objects added while draining are kept
    // for the next drain).
    void drain();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

// Releases a pointer and clears it; the usual tidy-up for retained members.
template <class T>
void safeRelease(T*& p) {
    if (p) {
        p->release();
        p = nullptr;
    }
}

// Allocates T, runs init() with the given arguments and autoreleases it; on a
// failed init the object is freed and null returned.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new T();
    if (object->init(static_cast<Args&&>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace eng

// Declares `static T* create()` following the allocate / init / autorelease rule.
#define ENGINE_CREATE_FUNC(T)                  \
    static T* create() {                       \
        return ::eng::createAutoreleased<T>(); \
    }
