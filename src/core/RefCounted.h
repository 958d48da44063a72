#pragma once

#include <cstdint>

template <class T>
class IntrusivePtr;

// Base of every shared object. Objects start unowned (count 0); only
// IntrusivePtr changes the count, and the last handle deletes the object.
// An object that no handle ever takes lives and dies by its owner's scope.
class RefCounted {
public:
    virtual ~RefCounted() = default;

protected:
    RefCounted() = default;
    // A copy is a new object: it starts unowned whatever the original's count.
    RefCounted(const RefCounted&) : m_refCount(0) {}
    RefCounted& operator=(const RefCounted&) { return *this; }

private:
    template <class T>
    friend class IntrusivePtr;

    int32_t m_refCount = 0;
};
