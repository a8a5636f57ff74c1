#pragma once
// An array of records that a pass fills anew each time. `clear` keeps the
// records made so far and `emplace_back` hands them out again, as the last
// fill left them, before it makes new ones, so a fill of no more records
// than an earlier one makes (and zeroes) none: whoever fills a record writes
// every field that its readers read. Iteration covers the records filled
// since the last `clear`.

#include <cstddef>
#include <vector>

namespace rigid_impl::util {

template <class T>
class RI_RowArray {
public:
    void clear() noexcept { count_ = 0; }
    // The next record: one left by an earlier fill, or a new one (which may
    // move the records, as a vector's growth does).
    T& emplace_back() {
        if (count_ == rows_.size()) rows_.emplace_back();
        return rows_[count_++];
    }
    void reserve(size_t room) { rows_.reserve(room); }
    size_t capacity() const noexcept { return rows_.capacity(); }
    size_t size() const noexcept { return count_; }
    bool empty() const noexcept { return count_ == 0; }
    T* data() noexcept { return rows_.data(); }
    T& operator[](size_t i) noexcept { return rows_[i]; }
    const T& operator[](size_t i) const noexcept { return rows_[i]; }
    T* begin() noexcept { return rows_.data(); }
    T* end() noexcept { return rows_.data() + count_; }
    const T* begin() const noexcept { return rows_.data(); }
    const T* end() const noexcept { return rows_.data() + count_; }

private:
    std::vector<T> rows_;
    size_t count_ = 0;
};

}  // namespace rigid_impl::util
