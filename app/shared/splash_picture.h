#pragma once

#include <QImage>

// The program's start-up picture, which the splash screen and the About box both show.
inline constexpr int kSplashPictureWidth = 462;
inline constexpr int kSplashPictureHeight = 419;

// A segmented bowl on the bench, painted by code so nothing is decoded while the program
// starts; a new picture on each call. A null image when there is no memory for it.
QImage SplashPicture();
