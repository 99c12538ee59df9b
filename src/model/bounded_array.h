#pragma once
// Fixed tables indexed from a lower bound other than 0 (lines from -1, texts
// from -10, ...). Every access is bounds checked; a bad index throws
// std::out_of_range instead of touching memory outside the table.

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <utility>
#include <vector>
#include <stdexcept>
#include <string>

namespace sonorel {
namespace detail {
// Position of index i in a table of Lo..Hi; throws outside it.
template <int Lo, int Hi>
std::size_t boundedOffset(long long i)
{
    if (i < Lo || i > Hi)
        throw std::out_of_range("table index " + std::to_string(i) + " outside " + std::to_string(Lo) + ".." +
                                std::to_string(Hi));
    return static_cast<std::size_t>(i - Lo);
}
}  // namespace detail

template <class T, int Lo, int Hi>
class BoundedArray {
    static_assert(Hi >= Lo);

public:
    static constexpr int low = Lo;
    static constexpr int high = Hi;
    static constexpr int size = Hi - Lo + 1;

    static constexpr bool contains(long long i) { return i >= Lo && i <= Hi; }

    T& operator[](long long i) { return data_[offset(i)]; }
    const T& operator[](long long i) const { return data_[offset(i)]; }

    void fill(const T& v) { data_.fill(v); }
    auto begin() { return data_.begin(); }
    auto end() { return data_.end(); }
    auto begin() const { return data_.begin(); }
    auto end() const { return data_.end(); }

private:
    static std::size_t offset(long long i) { return detail::boundedOffset<Lo, Hi>(i); }
    std::array<T, size> data_{};
};

// The same for a large table of records that a score fills from the low end:
// the table keeps a mark past which every record still holds a default value.
// Every way to reach a record for writing (the non-const index, non-const
// iteration, fill) moves the mark past it first, so no record can change
// beyond the mark. Copying, moving and clearing then touch only the records
// below the mark -- the larger of the two tables' marks for an assignment --
// and cost what the score reached, not the whole table. Reading through a
// const table leaves the mark alone. clear(), assignment and a fill with
// the default value (a clear) lower the mark: a reference taken before one
// of them must not be written through after it.
template <class T, int Lo, int Hi>
class MarkedBoundedArray {
    static_assert(Hi >= Lo);

public:
    static constexpr int low = Lo;
    static constexpr int high = Hi;
    static constexpr int size = Hi - Lo + 1;

    MarkedBoundedArray() = default;
    MarkedBoundedArray(const MarkedBoundedArray& other) : mark_(other.mark_)
    {
        for (std::size_t k = 0; k < mark_; ++k)
            data_[k] = other.data_[k];
    }
    MarkedBoundedArray(MarkedBoundedArray&& other) noexcept : mark_(other.mark_)
    {
        for (std::size_t k = 0; k < mark_; ++k)
            data_[k] = std::move(other.data_[k]);
    }
    MarkedBoundedArray& operator=(const MarkedBoundedArray& other)
    {
        if (this != &other) {
            // Past other's mark its records are default ones: copying them
            // clears what this table held there.
            const std::size_t n = std::max(mark_, other.mark_);
            for (std::size_t k = 0; k < n; ++k)
                data_[k] = other.data_[k];
            mark_ = other.mark_;
        }
        return *this;
    }
    MarkedBoundedArray& operator=(MarkedBoundedArray&& other) noexcept
    {
        if (this != &other) {
            // Moved from below other's mark only, so the records past it stay default.
            for (std::size_t k = 0; k < other.mark_; ++k)
                data_[k] = std::move(other.data_[k]);
            for (std::size_t k = other.mark_; k < mark_; ++k)
                data_[k] = T{};
            mark_ = other.mark_;
        }
        return *this;
    }

    static constexpr bool contains(long long i) { return i >= Lo && i <= Hi; }

    T& operator[](long long i)
    {
        const std::size_t k = offset(i);
        if (k >= mark_)
            mark_ = k + 1;
        return data_[k];
    }
    const T& operator[](long long i) const { return data_[offset(i)]; }

    // Every record back to a default one.
    void clear()
    {
        for (std::size_t k = 0; k < mark_; ++k)
            data_[k] = T{};
        mark_ = 0;
    }
    void fill(const T& v)
    {
        if constexpr (std::equality_comparable<T>) {
            if (v == T{}) {
                clear();
                return;
            }
        }
        data_.fill(v);
        mark_ = size;
    }
    // Records from this index on hold default values.
    int markIndex() const { return Lo + static_cast<int>(mark_); }

    auto begin()
    {
        mark_ = size;
        return data_.begin();
    }
    auto end()
    {
        mark_ = size;
        return data_.end();
    }
    auto begin() const { return data_.begin(); }
    auto end() const { return data_.end(); }

private:
    static std::size_t offset(long long i) { return detail::boundedOffset<Lo, Hi>(i); }
    std::array<T, size> data_{};
    std::size_t mark_ = 0;
};

// The same for a large table of which a score uses only the first few
// records: storage grows to the highest index written, and every record past
// it holds the fill value (a default record until fill() says otherwise).
// Copying, clearing and scanning cost what is in use, not the whole table.
// Iteration covers the records stored so far; those past them equal the fill
// value. Room for the whole table is reserved up front (untouched pages cost
// nothing), so a reference to a record stays valid while others are written.
template <class T, int Lo, int Hi>
class GrowingBoundedArray {
    static_assert(Hi >= Lo);

public:
    GrowingBoundedArray() { data_.reserve(size); }
    GrowingBoundedArray(const GrowingBoundedArray& other) : fill_(other.fill_)
    {
        data_.reserve(size);
        data_ = other.data_;
    }
    GrowingBoundedArray& operator=(const GrowingBoundedArray& other)
    {
        data_.reserve(size);
        data_ = other.data_;  // within the reserved room: no reallocation
        fill_ = other.fill_;
        return *this;
    }
    GrowingBoundedArray(GrowingBoundedArray&&) noexcept = default;
    GrowingBoundedArray& operator=(GrowingBoundedArray&&) noexcept = default;

    static constexpr int low = Lo;
    static constexpr int high = Hi;
    static constexpr int size = Hi - Lo + 1;

    static constexpr bool contains(long long i) { return i >= Lo && i <= Hi; }

    T& operator[](long long i)
    {
        const std::size_t k = offset(i);
        if (k >= data_.size()) {
            if (data_.capacity() < static_cast<std::size_t>(size))
                data_.reserve(size);  // a moved-from table
            data_.resize(k + 1, fill_);
        }
        return data_[k];
    }
    const T& operator[](long long i) const
    {
        const std::size_t k = offset(i);
        return k < data_.size() ? data_[k] : fill_;
    }

    void fill(const T& v)
    {
        data_.clear();
        fill_ = v;
    }
    // Every record past this index holds the fill value.
    int lastStored() const { return Lo + static_cast<int>(data_.size()) - 1; }
    auto begin() const { return data_.begin(); }
    auto end() const { return data_.end(); }

private:
    static std::size_t offset(long long i) { return detail::boundedOffset<Lo, Hi>(i); }
    std::vector<T> data_;
    T fill_{};
};

}  // namespace sonorel
