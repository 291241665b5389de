#pragma once
// Path helpers of engine objects. Each helper knows how to name one engine
// object; the parameter operations address "<object path>/<key>" and answer
// the engine's own result.

#include <string>

namespace orvelle::thea {

class KTSDKHelper;

class TheaHelper {
public:
    virtual ~TheaHelper() = default;
    // The path of the helper's engine object; empty when the engine has none.
    virtual std::string BuildPath() const = 0;

    std::string GetPath() const { return BuildPath(); }
    KTSDKHelper GetChild(const std::string& name) const;

    bool SetBooleanParameter(const std::string& key, bool value) const;
    bool SetDoubleParameter(const std::string& key, float value) const;
    bool GetRealParameter(const std::string& key, float& value) const;
    bool SetRGBParameter(const std::string& key, float red, float green, float blue) const;
    bool SetStringParameter(const std::string& key, const std::string& value) const;
    // `command` stands where a key would, e.g. "Reset".
    bool ParseMessage(const std::string& command) const;
    // Resets the child object `child`, which need not be there: the engine refuses the
    // reset of an absent one, and that refusal is not a failure.
    void ResetIfPresent(const std::string& child) const;
    bool SetTransformParameter(const std::string& key, const float frame[12]) const;
    bool GetTransformParameter(const std::string& key, float frame[12]) const;

protected:
    TheaHelper() = default;
    TheaHelper(const TheaHelper&) = default;
    TheaHelper& operator=(const TheaHelper&) = default;

private:
    std::string PathOf(const std::string& key) const { return BuildPath() + "/" + key; }
};

// A fixed path.
class ConstantHelper : public TheaHelper {
public:
    explicit ConstantHelper(std::string path) : path_(std::move(path)) {}
    std::string BuildPath() const override { return path_; }

private:
    std::string path_;
};

// A fixed path, handed around by value.
class KTSDKHelper : public TheaHelper {
public:
    explicit KTSDKHelper(std::string path) : path_(std::move(path)) {}
    std::string BuildPath() const override { return path_; }

private:
    std::string path_;
};

// The helpers below ask the engine for the object's identifier on every
// call: an identifier changes when the engine replaces the object.
class IndexedHelper : public TheaHelper {
public:
    explicit IndexedHelper(int index) : index_(index) {}

protected:
    int index_;
};

class ModelHelper : public IndexedHelper {
public:
    using IndexedHelper::IndexedHelper;
    std::string BuildPath() const override;
};

class ModelMaterialHelper : public IndexedHelper {
public:
    using IndexedHelper::IndexedHelper;
    std::string BuildPath() const override;
};

class ModelSurfaceHelper : public IndexedHelper {
public:
    using IndexedHelper::IndexedHelper;
    std::string BuildPath() const override;
};

class ModelEmittanceHelper : public IndexedHelper {
public:
    using IndexedHelper::IndexedHelper;
    std::string BuildPath() const override;
};

class LightHelper : public IndexedHelper {
public:
    using IndexedHelper::IndexedHelper;
    std::string BuildPath() const override;
};

class CameraHelper : public IndexedHelper {
public:
    using IndexedHelper::IndexedHelper;
    std::string BuildPath() const override;
};

// A named child of another helper's object; the parent must outlive it.
class ChildHelper : public TheaHelper {
public:
    ChildHelper(const TheaHelper* parent, std::string name) : parent_(parent), name_(std::move(name)) {}
    std::string BuildPath() const override { return parent_->BuildPath() + "/" + name_; }

private:
    const TheaHelper* parent_;
    std::string name_;
};

// "./Scenes/<scene name>"
KTSDKHelper MakeSceneHelper();
// "./Scenes/<scene name>/Default Global Settings"
KTSDKHelper MakeGlobalSettingsHelper();
// The light's identifier as it is now.
KTSDKHelper MakeLightHelper(int light);

} // namespace orvelle::thea
