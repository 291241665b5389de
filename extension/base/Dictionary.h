#pragma once
// Typed access to one attribute dictionary of one host entity. Booleans are stored as
// the Integers 1 and 0. Every reader takes the caller's default in its out value and
// changes it only when a value of a readable kind is stored: a missing key, a nil or
// deleted entity, or a value of another kind (left by a foreign model) keeps the
// default and answers false. Readable kinds:
//   GetFloat  - any Integer or Float that is finite as a float;
//   GetInt    - an Integer in the int range, or a finite Float (cut toward zero);
//   GetBool   - an Integer or finite Float (true above 0), or Ruby true / false;
//   GetString, GetWString - a String.

#include "BaseMarked.h"
#include "SmartRubyPointer.h"

#include <memory>
#include <string>

class Dictionary : public BaseMarked {
public:
    Dictionary(VALUE entity, const std::string& dictionaryName, orvelle::iface::IMarkList* owner);
    ~Dictionary() override;

    VALUE Entity() const { return entity_->Value(); }
    const std::string& Name() const { return name_; }

    bool GetFloat(const std::string& name, const std::string& key, float& value) const;
    bool SetFloat(const std::string& name, const std::string& key, float value) const;
    bool GetInt(const std::string& name, const std::string& key, int& value) const;
    bool SetInt(const std::string& name, const std::string& key, int value) const;
    bool GetBool(const std::string& name, const std::string& key, bool& value) const;
    bool SetBool(const std::string& name, const std::string& key, bool value) const;
    bool GetString(const std::string& name, const std::string& key, std::string& value) const;
    bool GetWString(const std::string& name, const std::string& key, std::wstring& value) const;
    bool SetWString(const std::string& name, const std::string& key, const std::wstring& value) const;
    bool DeleteKey(const std::string& name, const std::string& key) const;
    // Whether a value (of any kind, nil aside) is stored under the key.
    bool Has(const std::string& name, const std::string& key) const;

private:
    bool EntityIsValid() const;
    // The stored value, held in `out` (a cell of this object's set); false when the
    // entity is not valid.
    bool Read(const std::string& name, const std::string& key, SmartRubyPointer& out) const;
    bool Write(const std::string& name, const std::string& key, VALUE value) const;

    std::unique_ptr<SmartRubyPointer> entity_;
    std::string name_;
};

// The raw get_attribute of any entity (nil when absent). The result is held by no cell:
// store it into one at once.
VALUE GetAttribute(RubyValueSet* set, VALUE entity, const std::string& dictionaryName, const std::string& key);
