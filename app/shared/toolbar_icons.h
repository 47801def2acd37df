#pragma once

#include <QIcon>

// The pictures of the toolbar buttons, of the project tree and the program's own icon (a
// segmented bowl, the same picture as resources/icons/tornivo.svg), drawn rather than loaded so
// the program needs no image files beside it, and drawn only when first shown.
QIcon ToolbarIcon(unsigned commandId);

// The pictures of the project panel's tree: its categories and the kinds of item they hold.
enum class ProjectTreePicture { Category, Plan, SupportingFile, Photo, Credit };
QIcon ProjectTreeIcon(ProjectTreePicture picture);

QIcon ProgramIcon();
