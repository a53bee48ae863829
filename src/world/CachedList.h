#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Delvemark {

// Storage handed out by CachedList::ToArray: the list's own buffer, shared
// with it rather than copied. It stays valid for as long as the handle lives,
// even after the list has grown into a new buffer; until then it sees the
// list's writes (a Clear followed by an Add shows up at position 0).
template <class T>
class SharedArray {
public:
    SharedArray() = default;
    SharedArray(std::shared_ptr<T[]> storage, int32_t length)
        : storage(std::move(storage)), length(length) {}

    int32_t Length() const { return length; }
    bool Empty() const { return length == 0; }
    T* Data() const { return storage.get(); }
    T& operator[](int32_t i) const {
        if (i < 0 || i >= length) {
            throw std::out_of_range("SharedArray index " + std::to_string(i) + " outside length " +
                                    std::to_string(length));
        }
        return storage[static_cast<size_t>(i)];
    }
    T* begin() const { return storage.get(); }
    T* end() const { return storage.get() + length; }
    std::span<T> AsSpan() const { return {storage.get(), static_cast<size_t>(length)}; }

private:
    std::shared_ptr<T[]> storage;
    int32_t length = 0;
};

// The game's growable list. Emptying it keeps its storage, so a list that is
// cleared and refilled every frame or every chunk allocates only while it is
// still growing. Appends take the list's lock, so several threads may append
// to one list at once.
//
// Sharing rule (the chunk queues): any number of producer threads call Add /
// AddRange while one consumer thread reads (indexing, enumerating, Contains,
// IndexOf, Count) and, at moments when no producer appends to this list,
// clears it. Every other change (Remove, Insert, Pop, Sort, writes through
// the index) belongs to one thread at a time.
//
// Why readers are safe while a producer grows the buffer: growth copies the
// elements into a new buffer and publishes it through an atomic pointer, but
// the old buffer is not freed then. It is kept in `retiredBuffers` until the
// consumer's next Clear, Release or Trim, the points at which the consumer
// holds no reference into the list. So a reader that loaded the old buffer,
// or holds a reference to one of its elements, never touches freed memory,
// and Count's full memory ordering makes an element visible no later than the
// Count that includes it. The cost is at most one extra capacity's worth of
// memory between clears (the old buffers of a doubling list add up to less
// than the current one).
template <class T>
class CachedList {
public:
    static constexpr int32_t InitialSize = 32;

    // (left, right) -> above 0 when left belongs after right.
    using CompareFunc = int32_t (*)(const T& left, const T& right);

    CachedList() : CachedList(InitialSize) {}
    explicit CachedList(int32_t initialSize) { ReplaceWithFresh(std::max(initialSize, 0)); }

    CachedList(const CachedList& other) {
        std::lock_guard otherLock(other.threadLock);
        CopyFrom(other);
    }
    CachedList& operator=(const CachedList& other) {
        if (this != &other) {
            std::scoped_lock locks(threadLock, other.threadLock);
            CopyFrom(other);
            DropRetiredBuffers();
        }
        return *this;
    }
    ~CachedList() = default;

    int32_t Count() const { return count.load(); }
    int32_t Capacity() const { return capacity.load(); }
    // The current storage; entries at and beyond Count are leftovers.
    T* Data() const { return items.load(std::memory_order_acquire); }

    // Tests only against the storage length: entries at and beyond Count are
    // leftovers of earlier use, still readable. Outside the storage it throws.
    T& operator[](int32_t i) const {
        const int32_t length = capacity.load(std::memory_order_acquire);
        T* storage = items.load(std::memory_order_acquire);
        if (i < 0 || i >= length) {
            throw std::out_of_range("CachedList index " + std::to_string(i) +
                                    " outside storage of " + std::to_string(length));
        }
        return storage[static_cast<size_t>(i)];
    }

    void Add(const T& item) {
        std::lock_guard lock(threadLock);
        const int32_t used = count.load();
        if (used == capacity.load()) {
            AllocateMore();
        }
        items.load()[static_cast<size_t>(used)] = item;
        count.store(used + 1);
    }

    // The capacity ends strictly above the total: a capacity not below the
    // total still grows.
    void AddRange(const CachedList& other) {
        std::lock_guard lock(threadLock);
        const int32_t added = other.Count();
        const int32_t used = count.load();
        while (capacity.load() == 0 || used + added >= capacity.load()) {
            AllocateMore();
        }
        T* target = items.load();
        const T* source = other.Data();
        for (int32_t i = 0; i < added; i++) {
            target[static_cast<size_t>(used + i)] = source[static_cast<size_t>(i)];
        }
        count.store(used + added);
    }

    // Leftover entries stay in the storage (references held by them are not
    // released); the next appends overwrite them.
    void Clear() {
        count.store(0);
        ReleaseRetiredBuffers();
    }

    void Release() {
        std::lock_guard lock(threadLock);
        count.store(0);
        ReplaceWithFresh(InitialSize);
        DropRetiredBuffers();
    }

    void Trim() {
        std::lock_guard lock(threadLock);
        const int32_t used = count.load();
        if (used == 0) {
            ReplaceWithFresh(InitialSize);
        } else if (used < capacity.load()) {
            auto trimmed = std::make_shared<T[]>(static_cast<size_t>(used));
            std::copy_n(storage.get(), used, trimmed.get());
            ReplaceStorage(std::move(trimmed), used);
        }
        DropRetiredBuffers();
    }

    // The trimmed storage itself, not a copy (see SharedArray). The next Add
    // grows into a new buffer, since the storage is then full.
    SharedArray<T> ToArray() {
        if (count.load() == 0) {
            return SharedArray<T>();
        }
        Trim();
        std::lock_guard lock(threadLock);
        return SharedArray<T>(storage, capacity.load());
    }

    // Copies; a start or length outside the elements in use throws.
    std::vector<T> ToArray(int32_t start) const { return ToArray(start, Count() - start); }
    std::vector<T> ToArray(int32_t start, int32_t length) const {
        const int32_t used = Count();
        if (start < 0 || length < 0 || start > used || length > used - start) {
            throw std::out_of_range("CachedList range " + std::to_string(start) + "+" +
                                    std::to_string(length) + " outside " + std::to_string(used));
        }
        const T* source = Data();
        return std::vector<T>(source + start, source + start + length);
    }

    // Same capacity, same leftovers, same Count.
    CachedList Clone() const { return CachedList(*this); }

    void Insert(int32_t index, const T& item) {
        const int32_t used = count.load();
        if (index < 0 || index >= used) {
            Add(item);
            return;
        }
        if (used == capacity.load()) {
            std::lock_guard lock(threadLock);
            AllocateMore();
        }
        T* buffer = items.load();
        for (int32_t i = used; i > index; i--) {
            buffer[i] = buffer[i - 1];
        }
        buffer[index] = item;
        count.store(used + 1);
    }

    bool Contains(const T& item) const { return IndexOf(item) >= 0; }

    int32_t IndexOf(const T& item) const {
        const int32_t used = Count();
        const T* buffer = Data();
        for (int32_t i = 0; i < used; i++) {
            if (buffer[i] == item) {
                return i;
            }
        }
        return -1;
    }

    bool Remove(const T& item) {
        const int32_t position = IndexOf(item);
        if (position < 0) {
            return false;
        }
        RemoveAt(position);
        return true;
    }

    void RemoveAt(int32_t index) {
        const int32_t used = count.load();
        if (index < 0 || index >= used) {
            return;
        }
        T* buffer = items.load();
        for (int32_t i = index; i < used - 1; i++) {
            buffer[i] = buffer[i + 1];
        }
        buffer[used - 1] = T();
        count.store(used - 1);
    }

    // The default value when the list is empty.
    T Pop() {
        const int32_t used = count.load();
        if (used == 0) {
            return T();
        }
        T* buffer = items.load();
        T last = std::move(buffer[used - 1]);
        buffer[used - 1] = T();
        count.store(used - 1);
        return last;
    }

    // A stable exchange sort: a pass resumes two places before the first pair
    // the previous pass swapped, so a nearly sorted list (the common case)
    // costs little more than one walk. Equal elements are never swapped.
    template <class Compare>
    void Sort(Compare compare) {
        T* buffer = items.load();
        const int32_t last = count.load() - 1;
        int32_t start = 0;
        bool swapped = true;
        while (swapped) {
            swapped = false;
            for (int32_t k = start; k < last; k++) {
                if (compare(buffer[k], buffer[k + 1]) > 0) {
                    std::swap(buffer[k], buffer[k + 1]);
                    swapped = true;
                } else if (!swapped) {
                    start = k > 0 ? k - 1 : 0;
                }
            }
        }
    }

    // Enumeration reads Count and the storage afresh at every step, so elements
    // appended meanwhile are included.
    class Iterator {
    public:
        Iterator(const CachedList* list, int32_t position) : list(list), position(position) {}
        T& operator*() const { return list->Data()[position]; }
        T* operator->() const { return &list->Data()[position]; }
        Iterator& operator++() {
            position++;
            return *this;
        }
        bool operator!=(const Iterator&) const { return position < list->Count(); }

    private:
        const CachedList* list;
        int32_t position;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, 0); }

private:
    // Called under threadLock. The old storage is copied, not moved: a reader
    // may still be looking at it.
    void AllocateMore() {
        const int32_t oldLength = capacity.load();
        if (oldLength > INT32_MAX / 2) {
            throw std::length_error("CachedList cannot grow past int32 elements");
        }
        const int32_t newLength = std::max(oldLength * 2, InitialSize);
        auto grown = std::make_shared<T[]>(static_cast<size_t>(newLength));
        std::copy_n(storage.get(), oldLength, grown.get());
        retiredBuffers.push_back(storage);
        hasRetiredBuffers.store(true);
        ReplaceStorage(std::move(grown), newLength);
    }

    // Called under threadLock (or while constructing). The pointer is
    // published before the capacity, so a reader that sees the new capacity
    // also sees storage of that length.
    void ReplaceStorage(std::shared_ptr<T[]> replacement, int32_t length) {
        storage = std::move(replacement);
        items.store(storage.get(), std::memory_order_release);
        capacity.store(length, std::memory_order_release);
    }

    void ReplaceWithFresh(int32_t length) {
        ReplaceStorage(std::make_shared<T[]>(static_cast<size_t>(length)), length);
    }

    // Called under threadLock at the consumer's points (Release, Trim).
    void DropRetiredBuffers() {
        retiredBuffers.clear();
        hasRetiredBuffers.store(false);
    }

    void ReleaseRetiredBuffers() {
        if (!hasRetiredBuffers.load()) {
            return;
        }
        std::vector<std::shared_ptr<T[]>> released;
        std::lock_guard lock(threadLock);
        released.swap(retiredBuffers);
        hasRetiredBuffers.store(false);
    }

    // The caller holds other's lock (and its own when it has readers).
    void CopyFrom(const CachedList& other) {
        const int32_t length = other.capacity.load();
        auto copy = std::make_shared<T[]>(static_cast<size_t>(length));
        std::copy_n(other.storage.get(), length, copy.get());
        ReplaceStorage(std::move(copy), length);
        count.store(other.count.load());
    }

    mutable std::mutex threadLock;
    // Owner of the current buffer; replaced under threadLock only. Readers go
    // through `items`, which always points into it.
    std::shared_ptr<T[]> storage;
    std::atomic<T*> items{nullptr};
    std::atomic<int32_t> capacity{0};
    std::atomic<int32_t> count{0};
    std::vector<std::shared_ptr<T[]>> retiredBuffers;  // under threadLock
    std::atomic<bool> hasRetiredBuffers{false};
};

}  // namespace Delvemark
