#pragma once

#include <string>

struct ProjectProperties;

// What the design view asks of the main frame. The frame implements it; tests use a stub. The
// view works without a frame: it then reads no zoom text and shows no dialog.
class ViewFrame {
public:
    virtual ~ViewFrame() = default;

    // The text of the zoom bar's zoom box ("100%"); empty when there is no zoom box.
    virtual std::string ZoomText() const = 0;

    // Runs the sponsor dialog modally, with no parent, on the sponsor's picture file, web address
    // and name. The view calls it once the paint that found the sponsor due has finished.
    virtual void ShowSponsorDialog(const std::string& picturePath, const std::string& url,
                                   const std::string& name) = 0;

    // Runs the Author Information dialog on the values; true when it closed with OK, the values
    // then holding what it returned. A frame without the dialog shows nothing.
    virtual bool EditProjectProperties(ProjectProperties& /*values*/) { return false; }
};
