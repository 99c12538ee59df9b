#pragma once
// Fixed tables indexed from a lower bound other than 0 (lines from -1, texts
// from -10, ...). Every access is bounds checked; a bad index throws
// std::out_of_range instead of touching memory outside the table.

#include <array>
#include <stdexcept>
#include <string>

namespace sonorel {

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
    static std::size_t offset(long long i)
    {
        if (!contains(i))
            throw std::out_of_range("table index " + std::to_string(i) + " outside " +
                                    std::to_string(Lo) + ".." + std::to_string(Hi));
        return static_cast<std::size_t>(i - Lo);
    }
    std::array<T, size> data_{};
};

}  // namespace sonorel
