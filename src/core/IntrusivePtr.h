#pragma once

#include <cstddef>
#include <list>
#include <utility>

#include "core/RefCounted.h"

// The owning handle of a RefCounted object; passed and returned by value.
// Counting is plain (one thread).
template <class T>
class IntrusivePtr {
public:
    IntrusivePtr() = default;
    IntrusivePtr(std::nullptr_t) {}
    IntrusivePtr(T* object) : m_object(object) { AddRef(); }
    IntrusivePtr(const IntrusivePtr& other) : m_object(other.m_object) { AddRef(); }
    IntrusivePtr(IntrusivePtr&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    template <class U>
    IntrusivePtr(const IntrusivePtr<U>& other) : m_object(other.Get())
    {
        AddRef();
    }
    ~IntrusivePtr() { Release(); }

    // The new object is taken before the old one is released, so assigning a
    // handle to itself (or to another handle of the same object) is safe.
    IntrusivePtr& operator=(T* object)
    {
        IntrusivePtr(object).Swap(*this);
        return *this;
    }
    IntrusivePtr& operator=(const IntrusivePtr& other) { return *this = other.m_object; }
    IntrusivePtr& operator=(IntrusivePtr&& other) noexcept
    {
        IntrusivePtr(std::move(other)).Swap(*this);
        return *this;
    }

    void Reset() { IntrusivePtr().Swap(*this); }
    void Swap(IntrusivePtr& other) noexcept { std::swap(m_object, other.m_object); }

    T* Get() const { return m_object; }
    T& operator*() const { return *m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    // Whether no other handle holds the object: a cache's test that only it
    // keeps an entry.
    bool IsOnlyHandle() const { return m_object != nullptr && static_cast<RefCounted*>(m_object)->m_refCount == 1; }

private:
    void AddRef()
    {
        if (m_object != nullptr) {
            ++static_cast<RefCounted*>(m_object)->m_refCount;
        }
    }
    void Release()
    {
        RefCounted* object = m_object;
        m_object = nullptr;
        if (object != nullptr && --object->m_refCount == 0) {
            delete object;
        }
    }

    T* m_object = nullptr;
};

template <class T, class U>
bool operator==(const IntrusivePtr<T>& a, const IntrusivePtr<U>& b)
{
    return a.Get() == b.Get();
}
template <class T, class U>
bool operator!=(const IntrusivePtr<T>& a, const IntrusivePtr<U>& b)
{
    return a.Get() != b.Get();
}
template <class T>
bool operator==(const IntrusivePtr<T>& a, std::nullptr_t)
{
    return a.Get() == nullptr;
}
template <class T>
bool operator!=(const IntrusivePtr<T>& a, std::nullptr_t)
{
    return a.Get() != nullptr;
}

// Handles in insertion order. Erasing releases; a dropped element may be set
// to null in place and purged later with remove(nullptr).
template <class T>
using PtrList = std::list<IntrusivePtr<T>>;
