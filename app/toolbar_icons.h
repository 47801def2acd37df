#pragma once

#include <QIcon>

// The pictures of the toolbar buttons and the program's own icon (a segmented bowl, the same
// picture as resources/icons/tornivo.svg), drawn rather than loaded so the program needs no
// image files beside it.
QIcon ToolbarIcon(unsigned commandId);
QIcon ProgramIcon();
