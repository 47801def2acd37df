#pragma once

// Model texts may be absent (a null species or notes); callers that need a text pass them
// through here.
inline const char* EmptyIfNull(const char* text) {
    return text != nullptr ? text : "";
}
