#pragma once
// Dynamic containers: Record (named fields kept in insertion order: user data,
// anonymous records, saved data, option records), Array (a list of values)
// and Function (a callable value, e.g. a callback stored in a record).

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ClassInfo.h"
#include "core/NameIndex.h"
#include "core/Value.h"

namespace core {

class Record : public Object {
    CORE_CLASS(Record)
public:
    Record() = default;
    Record(std::initializer_list<std::pair<std::string, Value>> fields);

    // Null for a missing field. Finding a name costs O(1) on average.
    Value get(std::string_view name) const;
    bool has(std::string_view name) const noexcept;
    // Replaces the value of an existing field in place, else appends it
    // (O(1) amortised).
    void set(std::string_view name, Value v);
    // O(size): the later fields move up.
    bool remove(std::string_view name);
    void clear() noexcept {
        _fields.clear();
        _index.clear();
    }
    size_t size() const noexcept { return _fields.size(); }
    // Room for `count` fields, so that setting that many does not grow the
    // storage (the name index is still made as it is needed).
    void reserve(size_t count) { _fields.reserve(count); }
    const std::vector<std::pair<std::string, Value>>& fields() const noexcept { return _fields; }

    std::string toString() const override;

private:
    struct FieldName {
        const Record* record;
        const std::string& operator()(size_t i) const { return record->_fields[i].first; }
    };
    std::optional<size_t> find(std::string_view name) const;

    std::vector<std::pair<std::string, Value>> _fields;
    NameIndex _index;
};

class Array : public Object {
    CORE_CLASS(Array)
public:
    Array() = default;
    Array(std::initializer_list<Value> items) : items(items) {}
    explicit Array(std::vector<Value> v) : items(std::move(v)) {}

    int32_t length() const noexcept { return static_cast<int32_t>(items.size()); }
    // Null outside the list.
    Value get(int32_t i) const;
    // Grows the list with nulls to reach index i.
    void set(int32_t i, Value v);
    void push(Value v) { items.push_back(std::move(v)); }

    std::string toString() const override;

    std::vector<Value> items;
};

class Function : public Object {
    CORE_CLASS(Function)
public:
    using Body = std::function<Value(std::span<const Value>)>;
    explicit Function(Body body) : _body(std::move(body)) {}
    Value call(std::span<const Value> args = {}) const;

private:
    Body _body;
};

}  // namespace core
