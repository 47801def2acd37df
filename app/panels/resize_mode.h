#pragma once

// How a value typed into the Dimensions panel reaches the other selected rows.
enum ResizeMode : int {
    RESIZE_PROPORTIONAL = 0,  // scaled by typed / previous
    RESIZE_SPECIFIC = 1,      // set to the typed value
    RESIZE_UNIFORM = 2,       // shifted by typed - previous
};
