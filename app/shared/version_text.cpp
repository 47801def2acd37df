/*
 * Joins the four version numbers the build defines as macros into dotted text, or reports their
 * absence as nothing or as an empty string, depending on the function called.
 */
#include "app/shared/version_text.h"

#include <array>

std::optional<std::string> GetFileVersionString() {
#if defined(TORNIVO_FILE_VERSION_MAJOR) && defined(TORNIVO_FILE_VERSION_MINOR) && \
    defined(TORNIVO_FILE_VERSION_PATCH) && defined(TORNIVO_FILE_VERSION_BUILD)
    // The build stamps the project's version here, in place of a version resource.
    const std::array<int, 4> parts = {TORNIVO_FILE_VERSION_MAJOR, TORNIVO_FILE_VERSION_MINOR,
                                      TORNIVO_FILE_VERSION_PATCH, TORNIVO_FILE_VERSION_BUILD};
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            text += '.';
        }
        text += std::to_string(parts[i]);
    }
    return text;
#else
    // One missing macro of the four is enough to end here.
    return std::nullopt;
#endif
}

std::string ProgramVersionText() {
    return GetFileVersionString().value_or(std::string());
}
