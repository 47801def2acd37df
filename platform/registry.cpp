/*
 * Each factory starts from a default value, then sets the type and its matching field; the other
 * fields stay empty or zero, so equal inputs give equal values.
 */
#include "platform/registry.h"

#include <utility>

namespace platform {

RegistryValue RegistryValue::MakeText(std::string value) {
    RegistryValue v;
    v.type = RegistryType::Text;
    v.text = std::move(value);
    return v;
}

RegistryValue RegistryValue::MakeNumber(std::uint32_t value) {
    RegistryValue v;
    v.type = RegistryType::Number;
    v.number = value;
    return v;
}

RegistryValue RegistryValue::MakeMultiText(std::vector<std::string> values) {
    RegistryValue v;
    v.type = RegistryType::MultiText;
    v.texts = std::move(values);
    return v;
}

}  // namespace platform
