#pragma once

#include <utility>

// Process-wide managers: Instance creates the one object on first use; the
// objects are destroyed after main returns, in the reverse order of their
// creation, so a manager outlives every manager created after it.
class SingletonRegistry {
public:
    struct Entry {
        void (*destroy)();
        Entry* next;
    };

    // Called once per creation; the first call hooks DestroyAll to the exit.
    static void Register(Entry& entry);
    // Destroys the registered managers, the latest first. A manager created
    // while this runs (a destructor reaching a later, already destroyed one)
    // is registered again and destroyed in its turn.
    static void DestroyAll();
};

// Base of a manager class T: T befriends Singleton<T> and keeps its
// constructor private. The constructor runs before the instance is stored,
// so it must not call its own Instance.
template <class T>
class Singleton {
public:
    static T* Instance() { return Make(); }
    // Whether Instance has made the object, without making it.
    static bool Exists() { return s_instance != nullptr; }

protected:
    // Instance for T's own first use that needs another constructor: makes
    // the object with the arguments, unless it exists already.
    template <class... Args>
    static T* Make(Args&&... arguments)
    {
        if (s_instance == nullptr) {
            T* created = new T(std::forward<Args>(arguments)...);
            s_instance = created;
            SingletonRegistry::Register(s_entry);
        }
        return s_instance;
    }

    Singleton() = default;
    ~Singleton() = default;
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

private:
    static void Destroy()
    {
        delete s_instance;
        s_instance = nullptr;
    }

    static inline T* s_instance = nullptr;
    static inline SingletonRegistry::Entry s_entry = {&Singleton<T>::Destroy, nullptr};
};

// Base of a manager T that tests may also make directly (T's constructor is
// public): the latest object made directly is the instance while it lives,
// and the one made before it is again once it goes, so a test's own object
// is never shadowed by one an earlier test left behind. Instance makes one,
// destroyed at exit, only when none lives.
template <class T>
class DirectSingleton {
public:
    static T* Instance()
    {
        if (s_current == nullptr) {
            s_made = new T();
            SingletonRegistry::Register(s_entry);
        }
        return static_cast<T*>(s_current);
    }
    // Whether an object lives, without making one.
    static bool Exists() { return s_current != nullptr; }

protected:
    // Kept as the base until T is whole: T is not yet constructed here.
    DirectSingleton() : m_previous(s_current)
    {
        s_current = this;
    }
    ~DirectSingleton()
    {
        // Objects may die in any order: unlink this one wherever it stands.
        DirectSingleton** link = &s_current;
        while (*link != nullptr && *link != this)
            link = &(*link)->m_previous;
        if (*link == this)
            *link = m_previous;
    }
    DirectSingleton(const DirectSingleton&) = delete;
    DirectSingleton& operator=(const DirectSingleton&) = delete;

private:
    static void Destroy()
    {
        delete s_made;
        s_made = nullptr;
    }

    DirectSingleton* m_previous;
    static inline DirectSingleton* s_current = nullptr;
    static inline T* s_made = nullptr;
    static inline SingletonRegistry::Entry s_entry = {&DirectSingleton<T>::Destroy, nullptr};
};
