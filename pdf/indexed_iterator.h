#pragma once
// A forward iterator over a list read by position, whose entries are made
// when asked (views into shared blocks, texts built from numbers): the list
// needs only size() and operator[].
#include <cstddef>
#include <iterator>

namespace qv {

template <class List, class Value>
class indexed_iterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Value;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Value;
    indexed_iterator() = default;
    indexed_iterator(const List* list, std::size_t i) : list_(list), i_(i) {}
    Value operator*() const { return (*list_)[i_]; }
    indexed_iterator& operator++()
    {
        ++i_;
        return *this;
    }
    indexed_iterator operator++(int)
    {
        indexed_iterator was = *this;
        ++i_;
        return was;
    }
    bool operator==(const indexed_iterator& other) const { return i_ == other.i_; }

private:
    const List* list_ = nullptr;
    std::size_t i_ = 0;
};

} // namespace qv
