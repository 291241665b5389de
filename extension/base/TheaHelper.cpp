/*
 * Implements the helpers' engine operations. Each operation builds "<path>/<key>" through PathOf,
 * which calls BuildPath anew every time, and passes it to the engine from Engine(), returning the
 * engine's answer. The indexed helpers' BuildPath asks the engine for the identifier of their
 * index, converted by EngineString. The factory functions return a KTSDKHelper whose path is fixed
 * when it is made.
 */
#include "TheaHelper.h"

#include "EngineLibrary.h"

namespace orvelle::thea {

KTSDKHelper TheaHelper::GetChild(const std::string& name) const {
    // The child's path is captured now, so, unlike a ChildHelper, it does not follow later changes
    // of this helper's path.
    return KTSDKHelper(PathOf(name));
}

bool TheaHelper::SetBooleanParameter(const std::string& key, bool value) const {
    // The temporary path lives until the end of the full expression, so its c_str stays valid
    // during the engine call.
    return Engine().SetBooleanParameter(PathOf(key).c_str(), value);
}

bool TheaHelper::SetDoubleParameter(const std::string& key, float value) const {
    // The value passed on is a float, whatever the parameter's name says.
    return Engine().SetDoubleParameter(PathOf(key).c_str(), value);
}

bool TheaHelper::GetRealParameter(const std::string& key, float& value) const {
    return Engine().GetRealParameter(PathOf(key).c_str(), &value);
}

bool TheaHelper::SetRGBParameter(const std::string& key, float red, float green, float blue) const {
    return Engine().SetRGBParameter(PathOf(key).c_str(), red, green, blue);
}

bool TheaHelper::SetStringParameter(const std::string& key, const std::string& value) const {
    return Engine().SetStringParameter(PathOf(key).c_str(), value.c_str());
}

bool TheaHelper::ParseMessage(const std::string& command) const {
    return Engine().ParseMessage(PathOf(command).c_str());
}

void TheaHelper::ResetIfPresent(const std::string& child) const {
    // EngineUnchecked is used here instead of Engine, and the engine's answer is dropped.
    EngineUnchecked().ParseMessage(PathOf(child + "/Reset").c_str());
}

// `frame` points to twelve floats.
bool TheaHelper::SetTransformParameter(const std::string& key, const float frame[12]) const {
    return Engine().SetTransformParameter(PathOf(key).c_str(), frame);
}

bool TheaHelper::GetTransformParameter(const std::string& key, float frame[12]) const {
    return Engine().GetTransformParameter(PathOf(key).c_str(), frame);
}

std::string ModelHelper::BuildPath() const {
    return EngineString(Engine().GetModelIdentifier(index_));
}
std::string ModelMaterialHelper::BuildPath() const {
    return EngineString(Engine().GetModelMaterialIdentifier(index_));
}
std::string ModelSurfaceHelper::BuildPath() const {
    return EngineString(Engine().GetModelSurfaceIdentifier(index_));
}
std::string ModelEmittanceHelper::BuildPath() const {
    return EngineString(Engine().GetModelEmittanceIdentifier(index_));
}
std::string LightHelper::BuildPath() const {
    return EngineString(Engine().GetLightIdentifier(index_));
}
std::string CameraHelper::BuildPath() const {
    return EngineString(Engine().GetCameraIdentifier(index_));
}

KTSDKHelper MakeSceneHelper() {
    // The scene name is read once, so this helper keeps naming that scene even if the name changes
    // later.
    return KTSDKHelper("./Scenes/" + EngineString(Engine().GetSceneName()));
}

KTSDKHelper MakeGlobalSettingsHelper() {
    return MakeSceneHelper().GetChild("Default Global Settings");
}

KTSDKHelper MakeLightHelper(int light) {
    // The identifier is read once, unlike LightHelper(light), which asks the engine again on every
    // call.
    return KTSDKHelper(EngineString(Engine().GetLightIdentifier(light)));
}

} // namespace orvelle::thea
