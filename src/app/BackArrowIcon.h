// The Back button's picture: a blue arrow pointing left on a transparent background, drawn as a
// vector at whatever size in device pixels it is asked for, so that it is as sharp at a display
// scale of 1.5 or 2 as at 1; disabled, it is greyed as the style greys every picture.
#pragma once

#include <QIcon>

namespace shell {

QIcon BackArrowIcon();

}  // namespace shell
