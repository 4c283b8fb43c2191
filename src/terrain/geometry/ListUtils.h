// Generic list copying and reversal.
#pragma once

#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

namespace gpr {

class ListUtils {
  public:
    // A new list with the same elements in the same order.
    template <typename T>
    static std::vector<T> GetCopy(const std::vector<T>& data) {
        return data;
    }
    // A new list with the elements in reverse order; data is unchanged.
    template <typename T>
    static std::vector<T> GetReversed(const std::vector<T>& data) {
        return std::vector<T>(data.rbegin(), data.rend());
    }
    // Reverses data in place, swapping element i with element count - 1 - i.
    template <typename T>
    static void Reverse(std::vector<T>& data) {
        size_t count = data.size();
        for (size_t i = 0; i < count / 2; ++i)
            Swap(data, i, count - 1 - i);
    }
    // Exchanges elements a and b.
    template <typename T>
    static void Swap(std::vector<T>& data, size_t a, size_t b) {
        assert(a < data.size() && b < data.size());
        using std::swap;
        swap(data[a], data[b]);
    }
    // newData[i] = data[i] for every i < data.size(); newData must be at least as long.
    template <typename T>
    static void Copy(const std::vector<T>& data, std::vector<T>& newData) {
        assert(newData.size() >= data.size());
        for (size_t i = 0; i < data.size(); ++i)
            newData[i] = data[i];
    }
};

}  // namespace gpr
