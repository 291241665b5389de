#pragma once
// One Ruby value kept alive: a cell in the value set of its holder, which the holder's
// owner marks during every garbage collection.

#include "RubyCalls.h"
#include "RubyValueSet.h"

#include <ruby.h>

#include <array>
#include <string>

class SmartRubyPointer {
public:
    explicit SmartRubyPointer(RubyValueSet* set);
    SmartRubyPointer(RubyValueSet* set, VALUE value);
    SmartRubyPointer(const SmartRubyPointer&) = delete;
    SmartRubyPointer& operator=(const SmartRubyPointer&) = delete;
    virtual ~SmartRubyPointer();

    VALUE Value() const { return *cell_; }
    void Set(VALUE value) { *cell_ = value; }
    SmartRubyPointer& operator=(VALUE value) {
        *cell_ = value;
        return *this;
    }
    RubyValueSet* ValueSet() const { return set_; }

    SmartRubyPointer& SetString(const std::string& text);
    SmartRubyPointer& SetFloat(float value);

    // New Ruby values; none is stored in this pointer's cell.
    static VALUE NewString(const std::string& text);
    static VALUE NewWideString(const std::wstring& text);
    static VALUE NewFloat(float value);
    static VALUE NewDouble(double value);
    static VALUE NewInteger(int value);
    static VALUE NewBoolean(bool value);

    bool IsKindOf(VALUE rubyClass) const;
    bool RespondsTo(ID method) const;
    bool RespondsToName(const char* method) const;

    VALUE Call(ID method) const;
    VALUE CallByName(const char* method) const;

    // Calls `method` on the held value with native arguments converted to Ruby values.
    // Every converted argument sits in a cell of this pointer's set for the length of
    // the call, so the host cannot collect it while it runs the method.
    template <class... Args>
    VALUE Call(ID method, const Args&... args) const {
        ArgumentCells<sizeof...(Args)> cells(set_);
        std::size_t index = 0;
        ((cells.Store(index++, ToRubyArgument(args))), ...);
        return orvelle::ruby::RubyCallv(*cell_, method, static_cast<int>(sizeof...(Args)), cells.Values().data());
    }

    static VALUE ToRubyArgument(VALUE value) { return value; }
    static VALUE ToRubyArgument(const SmartRubyPointer& pointer) { return pointer.Value(); }
    static VALUE ToRubyArgument(const char* text) { return NewString(text); }
    static VALUE ToRubyArgument(const std::string& text) { return NewString(text); }
    static VALUE ToRubyArgument(const wchar_t* text) { return NewWideString(text); }
    static VALUE ToRubyArgument(const std::wstring& text) { return NewWideString(text); }
    static VALUE ToRubyArgument(float value) { return NewFloat(value); }
    static VALUE ToRubyArgument(double value) { return NewDouble(value); }
    static VALUE ToRubyArgument(int value) { return NewInteger(value); }
    static VALUE ToRubyArgument(bool value) { return NewBoolean(value); }

private:
    template <std::size_t N>
    class ArgumentCells {
    public:
        explicit ArgumentCells(RubyValueSet* set) : set_(set) {}
        ArgumentCells(const ArgumentCells&) = delete;
        ArgumentCells& operator=(const ArgumentCells&) = delete;
        ~ArgumentCells() {
            for (VALUE* cell : cells_)
                if (cell) ReleaseRubyCell(set_, cell);
        }
        void Store(std::size_t index, VALUE value) {
            cells_[index] = AcquireRubyCell(set_);
            *cells_[index] = value;
            values_[index] = value;
        }
        const std::array<VALUE, N>& Values() const { return values_; }

    private:
        RubyValueSet* set_;
        std::array<VALUE*, N> cells_{};
        std::array<VALUE, N> values_{};
    };

    VALUE* cell_;
    RubyValueSet* set_;
};
